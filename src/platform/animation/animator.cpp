/*
 * Plays keyframed states on an object and its children. build() runs once, on the first Play() or
 * step(), and resolves the names in the tracks into bindings; from then on step() takes each layer
 * through transitions, time, events and pose. runs_ and bindings_ are indexed like the layers and
 * states they were built from, so that data must keep its shape afterwards. Layers are applied in
 * order, so where two write the same property the later one wins.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/portable.h"
#include "platform/core/scene.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Animator);

namespace {
// Frame times arrive as floats: 20 frames of 0.02 s sum to a hair under 0.4 s. Event windows are
// widened by this much so an event at 0.4 s fires on the 20th frame (and only once).
constexpr double kTimeSlack = 1e-5;

// kAnchoredPosition and kField are written through the component's describe(); the other kinds go
// straight to the transform or the object.
enum Kind { kPosition = 1, kAnchoredPosition, kRotation, kScale, kActive, kField };

// Writes up to four numbers into the field of that name, whatever its type (number, bool, vector,
// colour); with write == false it only reports whether such a field exists.
class FieldWriter final : public PassiveDescriber {
public:
    // The name and the numbers are referenced, not copied, so both must outlive the writer.
    FieldWriter(const std::string& name, const float* v, int n, bool write, bool colourOnly = false)
        : name_(name), v_(v), n_(n), write_(write), colourOnly_(colourOnly) {}
    bool found = false;

    void field(const char* n, bool& f) override {
        // Numbers between two keys count as true from 0.5 upwards.
        if (match(n, false)) f = v_[0] >= 0.5f;
    }
    void field(const char* n, int& f) override {
        if (match(n, false)) f = int(std::lround(v_[0]));
    }
    void field(const char* n, float& f) override {
        if (match(n, false)) f = v_[0];
    }
    void field(const char* n, double& f) override {
        if (match(n, false)) f = v_[0];
    }
    void field(const char* n, Vec2& f) override {
        // Components the keys do not supply keep their value: the single number 5 turns (3, 7)
        // into (5, 7).
        if (match(n, false)) f = {v_[0], n_ > 1 ? v_[1] : f.y};
    }
    void field(const char* n, Vec3& f) override {
        if (match(n, false)) f = {v_[0], n_ > 1 ? v_[1] : f.y, n_ > 2 ? v_[2] : f.z};
    }
    void field(const char* n, Color& f) override {
        // Three numbers leave the alpha as it is, so a track can tint something while other code
        // fades it.
        if (match(n, true)) f = {v_[0], n_ > 1 ? v_[1] : f.g, n_ > 2 ? v_[2] : f.b, n_ > 3 ? v_[3] : f.a};
    }
    // Fields inside list elements are not the component's own and never match.
    void beginElement(size_t) override { ++depth_; }
    void endElement() override { --depth_; }

private:
    // Records the first match and blocks later fields of the same name. When probing it returns
    // false even on a match, so the caller leaves the field untouched and only `found` tells the
    // result.
    bool match(const char* n, bool isColour) {
        if (found || depth_ > 0 || name_ != n || (colourOnly_ && !isColour)) return false;
        found = true;
        return write_;
    }
    const std::string& name_;
    const float* v_;
    int n_;
    bool write_;
    bool colourOnly_;
    int depth_ = 0;
};

// Runs the component's own describe() with writing switched off; the zeros are filler and never
// reach a field.
bool hasField(Component& c, const std::string& field, bool colourOnly) {
    float zero[4] = {};
    FieldWriter probe(field, zero, 4, false, colourOnly);
    c.describe(probe);
    return probe.found;
}

// Picks the argument's type from its text: "true" becomes a bool, "2.5" a float, "jump" stays a
// string, and empty text gives a default CallArg. Text that reads as a number therefore cannot be
// passed as a string.
CallArg parseArgument(const std::string& text) {
    if (text.empty()) return {};
    if (text == "true") return true;
    if (text == "false") return false;
    if (float f = 0; parseFloat(text, f)) return f;
    return text;
}
}  // namespace

// ---- data --------------------------------------------------------------------------------------

void AnimationKey::describe(Describer& d) {
    d.field("time", time);
    d.field("value", value);
    // Used only when `value` is empty; readKeys then takes the four colour channels as the key's
    // numbers.
    d.field("color", color);
}

void AnimationTrack::describe(Describer& d) {
    d.field("path", path);
    d.field("property", property);
    d.field("interpolation", interpolation);
    d.list("keys", keys);
}

void AnimationEventKey::describe(Describer& d) {
    d.field("time", time);
    d.field("function", function);
    d.field("argument", argument);
}

void AnimationState::describe(Describer& d) {
    d.field("name", name);
    d.field("length", length);
    d.field("loop", loop);
    d.field("speed", speed);
    d.list("tracks", tracks);
    d.list("events", events);
}

void AnimationCondition::describe(Describer& d) {
    d.field("parameter", parameter);
    d.field("value", value);
}

void AnimationTransition::describe(Describer& d) {
    d.field("from", from);
    d.field("to", to);
    d.list("conditions", conditions);
    d.field("hasExitTime", hasExitTime);
    d.field("exitTime", exitTime);
}

void AnimatorLayer::describe(Describer& d) {
    d.field("name", name);
    d.field("defaultState", defaultState);
    d.list("states", states);
    d.list("transitions", transitions);
}

void AnimatorParameter::describe(Describer& d) {
    d.field("name", name);
    d.field("value", value);
}

void Animator::describe(Describer& d) {
    d.list("parameters", parameters);
    d.list("layers", layers);
    d.field("speed", speed);
    d.field("unscaledTime", unscaledTime);
    d.method("Play", &Animator::playOnFirstLayer);
}

}  // namespace slime

namespace slime {

// ---- playback ----------------------------------------------------------------------------------

Animator::~Animator() = default;

// Being in the system's list is what gets this animator stepped; it has no update of its own here.
void Animator::awake() { scene().system<AnimationSystem>().add(*this); }

void Animator::onDestroy() {
    // Looks the system up and accepts that there may be none, in which case there is no list to
    // leave.
    if (auto* s = scene().findSystem<AnimationSystem>()) s->remove(*this);
}

float Animator::stateLength(const AnimationState& s) const {
    if (s.length > 0) return s.length;
    float end = 0;
    for (auto& t : s.tracks)
        for (auto& k : t.keys) end = std::max(end, k.time);
    for (auto& e : s.events) end = std::max(end, e.time);
    return end;
}

// Returns -1 for a bad layer as well as for an unknown name, so callers may pass on unchecked
// input. Among states of the same name the first is found.
int Animator::findState(int layer, const std::string& name) const {
    if (layer < 0 || layer >= int(layers.size())) return -1;
    auto& states = layers[size_t(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

AnimatorParameter* Animator::findParameter(const std::string& name) {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::build() {
    built_ = true;
    const std::string who = "Animator on '" + gameObject().path() + "'";
    // Both tables are sized before any state is entered, because enter() indexes runs_ directly.
    runs_.assign(layers.size(), {});
    bindings_.assign(layers.size(), {});
    for (size_t l = 0; l < layers.size(); ++l) {
        AnimatorLayer& layer = layers[l];
        bindings_[l].resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            AnimationState& state = layer.states[s];
            for (AnimationTrack& track : state.tracks) {
                Binding b;
                // A track that cannot be bound is dropped with a warning, and the state's other
                // tracks still play.
                if (bindTrack(track, who + ": state '" + state.name + "' track '" + track.property + "'", b))
                    bindings_[l][s].push_back(std::move(b));
            }
        }
        checkTransitions(int(l), who);
        enterDefaultState(int(l), who);
    }
}

// Fills the binding in stages: the object, then the kind and component, then the keys. On false it
// may be half filled and must be discarded, as build() does.
bool Animator::bindTrack(const AnimationTrack& track, const std::string& where, Binding& b) {
    SceneObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
    if (!target) {
        log::warning(where + ": no object '" + track.path + "' below the animator");
        return false;
    }
    b.object = target;
    int wanted = 0;  // numbers per key; 0 accepts 1..4
    if (!bindProperty(track.property, *target, where, b, wanted)) return false;
    // A held track keeps the earlier key's value until the next key is reached. Without this, an
    // active track with 0 at 0 s and 1 at 1 s would blend and switch on at 0.5 s.
    b.hold = b.kind == kActive || track.interpolation == "constant";
    return readKeys(track, wanted, where, b);
}

// What the track's property names on the target: the binding's kind, and the component written.
bool Animator::bindProperty(const std::string& property, SceneObject& target, const std::string& where, Binding& b,
                            int& wanted) {
    if (property == "position") {
        b.kind = kPosition;
        // Objects whose RectTransform has an anchoredPosition field are animated through that
        // field; everything else keeps the plain local position chosen above.
        for (auto& c : target.components())
            if (c->typeName() == "RectTransform" && hasField(*c, "anchoredPosition", false)) {
                b.kind = kAnchoredPosition;
                b.component = c.get();
                b.field = "anchoredPosition";
            }
    } else if (property == "rotation") {
        b.kind = kRotation;
        wanted = 1;
    } else if (property == "scale") {
        b.kind = kScale;
    } else if (property == "active") {
        b.kind = kActive;
        wanted = 1;
    } else if (property == "color") {
        b.kind = kField;
        b.field = "color";
        // readKeys also accepts three numbers for this count, which leaves the alpha alone.
        wanted = 4;
        // The first component with a field "color" of colour type is taken; a field of that name
        // with another type does not count.
        for (auto& c : target.components())
            if (hasField(*c, "color", true)) {
                b.component = c.get();
                break;
            }
        if (!b.component) {
            log::warning(where + ": object '" + target.path() + "' has no component with a colour");
            return false;
        }
    } else if (size_t dot = property.find('.'); dot != std::string::npos) {
        b.kind = kField;
        // Split at the first dot: everything before it is the component's type, and any further
        // dots belong to the field name.
        std::string type = property.substr(0, dot);
        b.field = property.substr(dot + 1);
        // A component of the right type without the field is passed over, so the first one that
        // has both is bound.
        for (auto& c : target.components())
            if (c->typeName() == type && hasField(*c, b.field, false)) {
                b.component = c.get();
                break;
            }
        if (!b.component) {
            log::warning(where + ": object '" + target.path() + "' has no " + type + " with a field '" + b.field + "'");
            return false;
        }
    } else {
        log::warning(where + ": unknown property (use position, rotation, scale, active, color or Type.field)");
        return false;
    }
    return true;
}

// The track's keys, sorted by time, as flat arrays; every key needs the same count of numbers.
bool Animator::readKeys(const AnimationTrack& track, int wanted, const std::string& where, Binding& b) {
    std::vector<const AnimationKey*> keys;
    for (auto& k : track.keys) keys.push_back(&k);
    // Pointers are sorted so the track's own data keeps its order. The sort is stable, so two keys
    // at the same time make a jump: values run towards the first listed, and from that moment on
    // the last listed applies.
    std::stable_sort(keys.begin(), keys.end(), [](auto* a, auto* b2) { return a->time < b2->time; });
    if (keys.empty()) {
        log::warning(where + ": no keys");
        return false;
    }
    for (auto* k : keys) {
        int n = k->value.empty() ? 4 : int(k->value.size());
        // The earliest key sets the count and all later ones must match it, so colour keys with
        // three and four numbers cannot be mixed in one track.
        if (b.stride == 0) b.stride = n;
        if (n != b.stride || n > 4 || (wanted && n != wanted && !(wanted == 4 && n == 3))) {
            log::warning(where + ": key at " + std::to_string(k->time) + " has " + std::to_string(n) +
                         " numbers; every key needs the same count (" +
                         (wanted ? std::to_string(wanted) : std::string("1 to 4")) + ")");
            return false;
        }
        // Times and numbers are stored apart: the numbers of key i start at i * stride in
        // `values`, which is how applyPose finds them.
        b.times.push_back(k->time);
        if (k->value.empty())
            b.values.insert(b.values.end(), {k->color.r, k->color.g, k->color.b, k->color.a});
        else
            b.values.insert(b.values.end(), k->value.begin(), k->value.end());
    }
    return true;
}

// Only reports the problems; step() skips such transitions by its own checks.
void Animator::checkTransitions(int l, const std::string& who) {
    for (auto& t : layers[size_t(l)].transitions) {
        if (t.conditions.empty() && !t.hasExitTime)
            log::warning(who + ": transition to '" + t.to + "' has neither conditions nor an exit time; ignored");
        if (findState(l, t.to) < 0) log::warning(who + ": transition to unknown state '" + t.to + "'");
    }
}

void Animator::enterDefaultState(int l, const std::string& who) {
    const AnimatorLayer& layer = layers[size_t(l)];
    // Without a name the first state is the default. A name that is not found does not fall back
    // to it: the layer then enters nothing here.
    int first = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : findState(l, layer.defaultState);
    if (first < 0 && !layer.defaultState.empty())
        log::warning(who + ": default state '" + layer.defaultState + "' does not exist");
    if (first >= 0) enter(l, first, 0);
}

// Expects valid indices, which its callers get from findState. The time is a fraction of the
// state's length, so 0.5 in a 2 s state starts at 1 s. The generation goes up even when the same
// state is entered again; that is how step() and fireEvents() notice a jump made inside an event.
void Animator::enter(int layer, int state, float normalizedTime) {
    LayerRun& run = runs_[size_t(layer)];
    const AnimationState& s = layers[size_t(layer)].states[size_t(state)];
    run.state = state;
    run.time = double(normalizedTime) * stateLength(s);
    // A start further in begins the window just past the start time, so events at or before that
    // point are skipped.
    run.eventTime = normalizedTime <= 0 ? -kTimeSlack : run.time + kTimeSlack;  // events at 0 fire on entry
    ++run.generation;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    // Built here so that Play() works before the first step; a later build would enter the default
    // state over the one asked for.
    if (!built_) build();
    int s = findState(layer, state);
    if (s < 0) {
        log::warning("Animator on '" + gameObject().path() + "': no state '" + state + "' on layer " +
                     std::to_string(layer));
        return;
    }
    enter(layer, s, normalizedTime);
}

// Only stores the value; transitions read it in the next step(). An unknown name is reported once
// and then ignored, so a script that sets it every frame does not flood the log.
void Animator::SetBool(const std::string& name, bool value) {
    if (AnimatorParameter* p = findParameter(name)) {
        p->value = value;
        return;
    }
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.push_back(name);
    log::warning("Animator on '" + gameObject().path() + "': parameter '" + name + "' does not exist");
}

// An unknown parameter reads as false, so a condition that expects false passes on it.
bool Animator::GetBool(const std::string& name) const {
    for (auto& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

std::string Animator::currentState(int layer) const {
    if (layer < 0 || size_t(layer) >= runs_.size() || runs_[size_t(layer)].state < 0) return {};
    return layers[size_t(layer)].states[size_t(runs_[size_t(layer)].state)].name;
}

// Not wrapped for looping states: 5 s into a 2 s loop gives 2.5, so an exit time of 1 means one
// full cycle. A state without length counts as finished and returns 1.
float Animator::normalizedTime(int layer) const {
    if (layer < 0 || size_t(layer) >= runs_.size() || runs_[size_t(layer)].state < 0) return 0;
    const LayerRun& run = runs_[size_t(layer)];
    float len = stateLength(layers[size_t(layer)].states[size_t(run.state)]);
    return len > 0 ? float(run.time / len) : 1.f;
}

void Animator::step(float dt) {
    if (!built_) build();
    dt *= speed;
    for (size_t l = 0; l < layers.size() && l < runs_.size(); ++l) {
        LayerRun& run = runs_[l];
        if (run.state < 0) continue;
        // Transitions see the parameters as this frame's scripts left them.
        for (const AnimationTransition& t : layers[l].transitions) {
            const std::string& current = layers[l].states[size_t(run.state)].name;
            bool anyState = t.from.empty() || t.from == "Any State";
            // A transition from any state is skipped while its target is already playing;
            // otherwise it would restart that state every frame for as long as its conditions
            // hold.
            if (anyState ? t.to == current : t.from != current) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;
            // Measured before this frame's time is added, so a state that reaches its exit time in
            // this step leaves in the next one.
            if (t.hasExitTime && normalizedTime(int(l)) < t.exitTime) continue;
            // True for an empty list, which lets a transition with only an exit time through.
            bool pass = std::all_of(t.conditions.begin(), t.conditions.end(),
                                    [&](const AnimationCondition& c) { return GetBool(c.parameter) == c.value; });
            int to = findState(int(l), t.to);
            // The first transition in list order that passes is taken, at most one per layer and
            // step. An unknown target does not end the search.
            if (pass && to >= 0) {
                enter(int(l), to, 0);
                break;
            }
        }
        const AnimationState& state = layers[l].states[size_t(run.state)];
        // Both speeds multiply: a frame of 0.02 s at animator speed 2 and state speed 0.5 advances
        // 0.02 s. The time is not clamped here; applyPose wraps or limits it.
        run.time += double(dt) * state.speed;
        unsigned generation = run.generation;
        double from = run.eventTime;
        // Moved forward before the events run, since an event that enters a state sets its own
        // window, which a later write would overwrite. Each window starts where the last one
        // ended, so no moment is covered twice.
        run.eventTime = run.time + kTimeSlack;
        fireEvents(int(l), from, run.eventTime);
        // The pose is skipped because the layer is now in a freshly entered state; that state's
        // pose is written by the next step.
        if (destroyPending() || run.generation != generation) continue;  // an event moved the layer on
        applyPose(int(l));
    }
}

void Animator::fireEvents(int layer, double from, double to) {
    LayerRun& run = runs_[size_t(layer)];
    const AnimationState& state = layers[size_t(layer)].states[size_t(run.state)];
    // With no time passed, or with time running backwards, the window is empty and nothing fires.
    if (state.events.empty() || to <= from) return;
    const double length = stateLength(state);
    const unsigned generation = run.generation;
    // Occurrences of each event in (from, to], in time order; a looping state repeats them every
    // length seconds (at most a few cycles per frame: a long hitch does not replay a hundred loops).
    struct Due {
        double at;
        size_t index;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < state.events.size(); ++i) {
        const double te = state.events[i].time;
        if (state.loop && length > 0) {
            // The first cycle whose occurrence lies after `from`. Example: an event at 0.25 in a 1
            // s loop with from = 2.5 gives floor(2.25) + 1 = 3, so it is next due at 3.25.
            double k = std::floor((from - te) / length) + 1;
            for (int n = 0; n < 4; ++n, k += 1) {
                double at = te + k * length;
                if (at > to) break;
                if (at > from) due.push_back({at, i});
            }
        } else if (te > from && te <= to && te <= length + kTimeSlack) {
            // The run time of a state that does not loop goes on past its end, so the length check
            // is what keeps events placed beyond an explicit length from firing.
            due.push_back({te, i});
        }
    }
    // Merges the events into one timeline; those due at the same moment keep their order in the
    // data.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    for (const Due& d : due) {
        // Copy: the call may change the state machine or even this animator's data.
        AnimationEventKey e = state.events[d.index];
        callEvent(e);
        // Once an event has moved the layer on, the remaining ones belong to a state that is no
        // longer playing and are dropped.
        if (destroyPending() || run.generation != generation) return;
    }
}

void Animator::callEvent(const AnimationEventKey& e) {
    CallArg arg = parseArgument(e.argument);
    // Not the animator itself: an event that restarted its own state machine mid-step would be
    // hard to follow in data; other components on the object may call Play() if they must.
    std::vector<Ref<Component>> receivers;
    // Collected up front because a called method may add or remove components, which would upset a
    // loop over the live list.
    for (auto& c : gameObject().components())
        if (c.get() != this) receivers.emplace_back(c.get());
    bool handled = false;
    // Every component that has the method gets the call, not just the first; one destroyed by an
    // earlier receiver is passed over.
    for (auto& r : receivers)
        if (r && !r->destroyPending() && invokeMethodByName(*r, e.function, arg)) handled = true;
    if (!handled)
        log::warning("Animator on '" + gameObject().path() + "': animation event '" + e.function +
                     "' has no receiver (no component on the object lists that method)");
}

void Animator::applyPose(int layer) {
    const LayerRun& run = runs_[size_t(layer)];
    const AnimationState& state = layers[size_t(layer)].states[size_t(run.state)];
    const double length = stateLength(state);
    double t = run.time;
    // Loops wrap and other states stay on their last pose: at 5 s a 2 s loop shows 1 s, while a
    // single run shows 2 s.
    if (length > 0) t = state.loop ? std::fmod(t, length) : std::min(t, length);
    for (Binding& b : bindings_[size_t(layer)][size_t(run.state)]) {
        SceneObject* object = b.object.get();
        // The target may have been destroyed since the binding was made.
        if (!object) continue;
        // The pair of keys around t, and how far between them.
        const size_t n = b.times.size();
        // Example: with keys at 0, 1 and 3 s and t = 2, hi is 2, lo is 1 and f becomes 0.5. Before
        // the first key or after the last, both indices meet on that key and f stays 0. readKeys
        // guarantees at least one key, so n - 1 is valid.
        size_t hi = size_t(std::upper_bound(b.times.begin(), b.times.end(), float(t)) - b.times.begin());
        size_t lo = hi == 0 ? 0 : hi - 1;
        if (hi >= n) hi = n - 1;
        float f = 0;
        if (!b.hold && hi != lo && b.times[hi] > b.times[lo])
            f = float((t - b.times[lo]) / (b.times[hi] - b.times[lo]));
        float v[4] = {};
        for (int i = 0; i < b.stride; ++i) {
            float a = b.values[lo * size_t(b.stride) + size_t(i)], c = b.values[hi * size_t(b.stride) + size_t(i)];
            // With f at 0, as on held tracks, this is exactly the earlier key's number.
            v[i] = a + (c - a) * f;
        }
        Transform& tr = object->transform();
        switch (b.kind) {
            case kPosition: {
                Vec3 p = tr.localPosition();
                tr.setLocalPosition({v[0], b.stride > 1 ? v[1] : p.y, b.stride > 2 ? v[2] : p.z});
                break;
            }
            case kRotation: tr.setLocalRotation(v[0]); break;
            case kScale: {
                Vec3 s = tr.localScale();
                tr.setLocalScale({v[0], b.stride > 1 ? v[1] : s.y, b.stride > 2 ? v[2] : s.z});
                break;
            }
            case kActive:
                // Calls setActive only when the state really changes, not on every frame.
                if (object->activeSelf() != (v[0] >= 0.5f)) object->setActive(v[0] >= 0.5f);
                break;
            case kAnchoredPosition:
            case kField:
                if (Component* c = b.component.get()) {
                    // For colour tracks the writer accepts only a colour field, the same rule
                    // bindProperty used to choose the component, so the write lands on the field
                    // that was found then.
                    FieldWriter w(b.field, v, b.stride, true, b.field == "color" && b.kind == kField && b.stride >= 3);
                    c->describe(w);
                }
                break;
        }
    }
}

}  // namespace slime
