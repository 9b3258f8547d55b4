/*
 * Keeps the object tree, takes components through awake, enable, start, disable and destroy, and
 * drives both them and the systems through each frame. New components enter by registerComponent
 * and activate, then wait in pendingStart_ until runStarts. Destruction is split: requestDestroy
 * only marks, and flushDestroyed runs the callbacks and frees at the end of the frame. Callbacks
 * may create or destroy things at almost any point, so the code walks copies, life tokens or
 * indexes instead of live iterators in those places, and sets state flags before making the call
 * they guard.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace slime {
namespace {
Scene* currentScene = nullptr;
}

// Scenes stack up: creating A and then B makes B current, and destroying B makes A current again.
Scene::Scene(std::string name) : name_(std::move(name)), previousCurrent_(currentScene) { currentScene = this; }

Scene::~Scene() {
    tearingDown_ = true;
    sequences_.stopAll();
    for (Component* c : components_) {
        if (!c) continue;
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
    }
    // Systems hear of the destruction only after every component has had its callbacks, so an
    // onDestroy can still use systems that know the other components.
    for (Component* c : components_)
        if (c)
            for (SceneSystem* s : systemsSnapshot()) s->componentDestroyed(*c);
    // Stops sequences that the callbacks above may have started.
    sequences_.stopAll();
    components_.clear();
    pendingStart_.clear();
    // The objects go before the systems, so systems still exist while component destructors run.
    roots_.clear();
    orderedSystems_.clear();
    systems_.clear();
    if (currentScene == this) currentScene = previousCurrent_;
}

Scene* Scene::current() { return currentScene; }

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    // The object lives on the heap, so this reference stays valid when its unique_ptr moves into
    // the parent's list or the roots.
    SceneObject& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return ref;
}

static SceneObject* findIn(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view name,
                           bool includeInactive) {
    for (auto& o : list) {
        // Skipping an object skips its whole subtree. That is why the object's own flag is enough
        // here: the walk reaches a child only through active ancestors.
        if (!includeInactive && !o->activeSelf()) continue;
        if (o->destroyPending()) continue;
        if (o->name() == name) return o.get();
        if (auto* r = findIn(o->children(), name, includeInactive)) return r;
    }
    return nullptr;
}

static SceneObject* findPath(const std::vector<std::unique_ptr<SceneObject>>& roots, std::string_view path,
                             bool includeInactive) {
    // A leading slash is optional. "/a/b/c" gives head "a", and "b/c" is searched below that root;
    // "/a" names the root itself.
    if (!path.empty() && path[0] == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots) {
        if (r->name() != head || r->destroyPending()) continue;
        SceneObject* o = slash == std::string_view::npos ? r.get() : r->findChild(path.substr(slash + 1));
        // findChild ignores active flags, so the whole chain is checked here. On a failure the
        // next root of the same name gets its turn.
        if (o && (includeInactive || o->activeInHierarchy())) return o;
    }
    return nullptr;
}

SceneObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(roots_, nameOrPath, false);
    return findIn(roots_, nameOrPath, false);
}

SceneObject* Scene::findIncludingInactive(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(roots_, nameOrPath, true);
    return findIn(roots_, nameOrPath, true);
}

static void collectTagged(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view tag,
                          std::vector<SceneObject*>& out) {
    for (auto& o : list) {
        // An inactive or doomed object hides its descendants too. Matches come out parent first,
        // then children in order.
        if (!o->activeSelf() || o->destroyPending()) continue;
        if (o->compareTag(tag)) out.push_back(o.get());
        collectTagged(o->children(), tag, out);
    }
}

std::vector<SceneObject*> Scene::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    collectTagged(roots_, tag, out);
    return out;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    // Collects every match just to return the first, so it costs a full walk of the active tree.
    auto all = findObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// ---- life cycle ---------------------------------------------------------------------------

Scene::BuildScope::BuildScope(Scene& s) : scene(s) { ++scene.buildDepth_; }

Scene::BuildScope::~BuildScope() {
    // Only the outermost scope awakes anything; a nested build leaves its components to the scope
    // around it.
    if (--scene.buildDepth_ > 0) return;
    // Awake what was built, in creation order, now that every field and reference is set.
    std::vector<detail::LifeTokenHandle> built;
    // The list is emptied first because an awake() may build another template, whose own scope
    // then handles just its new components. Tokens are kept because one awake() may destroy a
    // component later in the list.
    built.swap(scene.deferredAwake_);
    for (auto& t : built) {
        auto* c = t->target ? static_cast<Component*>(t->target) : nullptr;
        // Components on inactive objects are passed over; notifyActivity awakes them when their
        // object first becomes active.
        if (c && !c->destroyPending() && c->gameObject().activeInHierarchy()) scene.activate(*c);
    }
}

void Scene::registerComponent(Component& c) {
    components_.push_back(&c);
    if (buildDepth_ > 0) {
        deferredAwake_.push_back(c.lifeToken());
        return;
    }
    if (c.gameObject().activeInHierarchy()) activate(c);
}

// Brings a component as far as its state allows, and can be called again at any time: the flags
// make awake() run once and onEnable() once per enabling. The token tells whether the component
// survived each callback.
void Scene::activate(Component& c) {
    auto token = c.lifeToken();
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // awake() may have destroyed the component or switched its object off, and then onEnable()
        // must not follow.
        if (!token->target || c.destroyPending() || !c.gameObject().activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        c.onEnable();
        if (!token->target) return;
    }
    // A component switched off and on before its start can be queued twice; runStarts skips the
    // second entry because started_ is set by then.
    if (c.enabled_ && !c.started_) pendingStart_.push_back(&c);
}

void Scene::notifyActivity(SceneObject& o, bool active) {
    // Components of o and of every descendant whose own flag is on change state together.
    std::vector<SceneObject*> stack{&o};
    // All affected components are gathered before any callback runs, since a callback may change
    // the tree being walked. The stack visits the last child first: with children A and B, B's
    // subtree comes before A's.
    std::vector<detail::LifeTokenHandle> affected;
    while (!stack.empty()) {
        SceneObject* cur = stack.back();
        stack.pop_back();
        for (auto& c : cur->components_) affected.push_back(c->lifeToken());
        for (auto& ch : cur->children_)
            if (ch->activeSelf_) stack.push_back(ch.get());
    }
    for (auto& t : affected) {
        auto* c = t->target ? static_cast<Component*>(t->target) : nullptr;
        if (!c || c->destroyPending()) continue;
        if (active) {
            activate(*c);
        } else {
            // Sequences stop even for a component that is not enabled, and reactivation does not
            // restart them here.
            sequences_.stopOwner(c);
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->onDisable();
            }
        }
    }
    for (SceneSystem* s : systemsSnapshot()) s->objectActivityChanged(o, active);
}

void Scene::runStarts() {
    // A start() may create components that need starting too; they land in the emptied list and
    // are handled in the next round. The limit of 64 rounds ends an endless chain, leaving the
    // rest for the next call.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        std::vector<detail::LifeTokenHandle> tokens;
        for (Component* c : batch) tokens.push_back(c->lifeToken());
        for (auto& t : tokens) {
            auto* c = t->target ? static_cast<Component*>(t->target) : nullptr;
            // A component that is disabled or inactive now drops out of the queue; activate queues
            // it again when its object comes back.
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void Scene::requestDestroy(Object& o) {
    // Repeated requests are ignored, so an object enters the list once.
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    // A component marked for destruction is no longer found on its object.
    if (auto* c = dynamic_cast<Component*>(&o); c && c->owner_) c->owner_->componentsChanged();
    pendingDestroy_.push_back(&o);
}

// Runs the farewell callbacks for a whole subtree, an object's own components before those of its
// children. It frees nothing: destroyNow does that afterwards by erasing the top object.
void Scene::destroySubtree(SceneObject& o) {
    o.componentsChanged();
    for (auto& c : o.components_) {
        Component& comp = *c;
        comp.destroyPending_ = true;
        sequences_.stopOwner(&comp);
        if (comp.enabledNotified_) {
            comp.enabledNotified_ = false;
            comp.onDisable();
        }
        if (comp.awoken_) comp.onDestroy();
        for (SceneSystem* s : systemsSnapshot()) s->componentDestroyed(comp);
        // The slot is nulled, not erased, so indexes into components_ keep their meaning until
        // flushDestroyed removes the gaps.
        std::replace(components_.begin(), components_.end(), &comp, static_cast<Component*>(nullptr));
        std::erase(pendingStart_, &comp);
    }
    for (auto& ch : o.children_) {
        ch->destroyPending_ = true;
        destroySubtree(*ch);
    }
}

void Scene::destroyNow(Object& obj) {
    if (auto* so = dynamic_cast<SceneObject*>(&obj)) {
        destroySubtree(*so);
        auto& list = so->parent_ ? so->parent_->children_ : roots_;
        auto it = std::find_if(list.begin(), list.end(), [so](auto& p) { return p.get() == so; });
        if (it != list.end()) list.erase(it);  // deletes the subtree; every Ref to it empties
        return;
    }
    auto* c = dynamic_cast<Component*>(&obj);
    if (!c) return;
    sequences_.stopOwner(c);
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    for (SceneSystem* s : systemsSnapshot()) s->componentDestroyed(*c);
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    std::erase(pendingStart_, c);
    // The owner is fetched while the component still exists, as the erase below frees it. The
    // version change makes getComponentCached forget its pointer.
    SceneObject& owner = *c->owner_;
    owner.componentsChanged();
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Scene::flushDestroyed() {
    // Callbacks may request more destruction, which the next round handles. After 64 rounds the
    // remainder waits for the next frame.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        std::vector<detail::LifeTokenHandle> batch;
        for (Object* o : pendingDestroy_) batch.push_back(o->lifeToken());
        pendingDestroy_.clear();
        for (auto& t : batch)
            if (t->target) destroyNow(*t->target);  // a child of something destroyed first is gone already
    }
    std::erase(components_, static_cast<Component*>(nullptr));
}

// ---- systems ------------------------------------------------------------------------------

SceneSystem* Scene::addSystem(std::type_index t, std::unique_ptr<SceneSystem> s) {
    SceneSystem* raw = s.get();
    systems_[t] = std::move(s);
    orderedSystems_.push_back(raw);
    // The stable sort keeps systems of equal order in creation order: with orders 0 and 10
    // present, a new 0 goes between them.
    std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
    return raw;
}

// Systems created inside a phase (a first tween made in a trigger callback, say) join from the
// next phase on; iterating a copy keeps the running phase from seeing the list re-sorted.
std::vector<SceneSystem*> Scene::systemsSnapshot() const { return orderedSystems_; }

// The same copy for the phases of the frame (which never runs inside itself), kept from frame to
// frame so that taking it allocates nothing.
const std::vector<SceneSystem*>& Scene::phaseSystems() {
    // The next phase overwrites this list, so a caller must finish its loop before asking again.
    phaseSystems_ = orderedSystems_;
    return phaseSystems_;
}

SceneSystem* Scene::getSystem(std::type_index t) const {
    auto it = systems_.find(t);
    return it == systems_.end() ? nullptr : it->second.get();
}

// ---- the frame ----------------------------------------------------------------------------

void Scene::frame(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    constexpr float kMaxFrameTime = 1.f / 3.f;  // a long hitch must not become a huge step
    float clamped = std::min(realSeconds, kMaxFrameTime);
    // Unscaled time keeps the full hitch while game time is capped. A frame of 0.5 s at time scale
    // 1 gives an unscaled delta of 0.5 but a delta of about 0.333.
    Time::unscaledDeltaTime_ = realSeconds;
    Time::deltaTime_ = clamped * Time::timeScale_;
    Time::unscaledTime_ += realSeconds;
    Time::time_ += Time::deltaTime_;
    ++Time::frameCount_;

    for (SceneSystem* sys : phaseSystems()) sys->input();

    Time::fixedAccumulator_ += Time::deltaTime_;
    int steps = 0;
    // Leftover time carries over: with a 0.02 s step, a 0.05 s frame runs two steps and keeps
    // 0.01, so the next such frame runs three, if the step limit allows. The small tolerance stops
    // rounding from delaying a step that is due.
    while (Time::fixedAccumulator_ + 1e-6 * Time::fixedDeltaTime_ >= Time::fixedDeltaTime_) {
        if (steps >= Time::maxFixedSteps_) {
            // Past the limit the backlog is dropped; carrying it over would make the following
            // frames slower still.
            Time::fixedAccumulator_ = 0;
            break;
        }
        float stepLength = Time::fixedDeltaTime_;
        Time::inFixedStep_ = true;
        Time::fixedTime_ += stepLength;
        runStarts();
        // The count is fixed before the loop, so components added by a callback wait for a later
        // pass. Indexing survives the reallocation such an addition can cause.
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
        }
        for (SceneSystem* sys : phaseSystems()) sys->fixedStep();
        ++Time::fixedStepCount_;
        if (afterFixedStep) afterFixedStep();
        Time::inFixedStep_ = false;
        // Subtract the step that ran, even if a script changed the fixed step meanwhile.
        Time::fixedAccumulator_ -= stepLength;
        ++steps;
    }
    // The tolerance can let a step run slightly early and leave a tiny negative remainder.
    if (Time::fixedAccumulator_ < 0) Time::fixedAccumulator_ = 0;

    runStarts();
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->update();
    }

    sequences_.tick();
    for (SceneSystem* sys : phaseSystems()) sys->frameUpdate();

    // Counted again to take in components created since update(), though started_ holds them back
    // until a runStarts has reached them.
    n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
    for (SceneSystem* sys : phaseSystems()) sys->lateUpdate();
    if (drawing_)
        for (SceneSystem* sys : phaseSystems()) sys->render();

    // Whatever requestDestroy marked during the frame stays allocated up to here, so pointers to
    // it held by the phases above remain valid.
    flushDestroyed();
}

void Scene::runFrames(int frames, float realSeconds) {
    for (int i = 0; i < frames; ++i) frame(realSeconds);
}

void Scene::applicationQuit() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]) c->onApplicationQuit();
}

}  // namespace slime
