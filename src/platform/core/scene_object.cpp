/*
 * Implements the tree side of a scene object: active state, moving between parents, lookup by path
 * and adding components. Each object is owned by exactly one list, its parent's children or the
 * scene's roots, and parent_ must agree with that list. Changes that alter whether an object is
 * effectively active are reported to the scene, which runs the component callbacks.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace slime {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), transform_(*this) {
    name_ = std::move(name);
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    bool nowActive = activeInHierarchy();
    // Switching on a child of an inactive parent changes only its own flag. Its components hear of
    // it once the parent is active too.
    if (wasActive != nowActive) scene_.notifyActivity(*this, nowActive);
}

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose is read before the move, because it depends on the parent chain.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    bool wasActive = activeInHierarchy();

    auto& from = parent_ ? parent_->children_ : scene_.roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out before the erase; otherwise erasing the entry would delete this
    // object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    auto& to = newParent ? newParent->children_ : scene_.roots_;
    to.push_back(std::move(self));
    parent_ = newParent;
    transform_.version_ += 1u << 20;  // a different chain: make sure change detection sees it

    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent of scale 4 gives local scale 0.5. A parent scale near zero
        // cannot be divided out, so the world value is kept.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        transform_.setLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                                  safeDiv(worldScale.z, parentScale.z)});
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) scene_.notifyActivity(*this, nowActive);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->name() != head) continue;
        if (slash == std::string_view::npos) return c.get();
        // Siblings may share a name: if the first "arm" has no "hand", the next "arm" is tried.
        if (auto* r = c->findChild(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The owner must be set before registerComponent, which asks for the component's object and
    // may call awake() at once.
    c->owner_ = this;
    components_.push_back(std::move(c));
    componentsChanged();
    scene_.registerComponent(ref);
    return ref;
}

}  // namespace slime
