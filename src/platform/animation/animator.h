#pragma once
// Keyframe animation of an object and its children, driven by a small state machine.
//
// An animator has layers; each layer plays one state at a time. A state is a set of tracks (one
// property of one object each, keyed over time), a length, a loop flag and timed events. Bool
// parameters and transitions move a layer between states; Play() jumps there directly.
//
//   {"type": "Animator",
//    "parameters": [{"name": "get", "value": false}],
//    "layers": [{"defaultState": "idle",
//      "states": [
//        {"name": "idle", "loop": true, "tracks": [
//           {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]},
//                                                      {"time": 0.5, "value": [1.1, 1.1, 1]}]}]},
//        {"name": "collect", "loop": false, "length": 0.4,
//         "tracks": [{"path": "sprite", "property": "color", "keys": [{"time": 0, "color": "#ffffffff"},
//                                                                     {"time": 0.4, "color": "#ffffff00"}]}],
//         "events": [{"time": 0.4, "function": "deleMyself"}]}],
//      "transitions": [{"from": "idle", "to": "collect", "conditions": [{"parameter": "get", "value": true}]}]}]}
//
// Properties of a track: "position" (local position; the anchored position of a UI rect),
// "rotation" (degrees about z), "scale", "active" (the object's active flag, 0 or 1), "color" (the
// first component on the object with a colour field named "color": sprite renderers, UI images and
// texts), or "Type.field" for any number, vector, colour or bool field of a component of that type.
// Keys hold "value" as a list of numbers (1 for rotation and active, 2 or 3 for vectors, 4 for a
// colour) or "color" as a colour. Values between keys are linear ("interpolation": "constant" holds
// each key until the next); "active" always holds.
//
// Time: states advance with the scaled frame time (unscaledTime: the real frame time) after every
// update() and before lateUpdate(). A looping state wraps at its length; a non-looping one stays on
// its last pose. Events call the method named `function` on the components of the animator's own
// object (any component whose describe() lists it), when the state's time passes the event's time.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/core/math.h"

namespace slime {

struct AnimationKey {
    float time = 0;
    std::vector<float> value;
    Color color;  // used when value is empty
    void describe(Describer& d);
};

struct AnimationTrack {
    std::string path;      // object below the animator's object; "" is that object itself
    std::string property;  // see above
    std::string interpolation = "linear";  // or "constant"
    std::vector<AnimationKey> keys;
    void describe(Describer& d);
};

struct AnimationEventKey {
    float time = 0;
    std::string function;
    // Optional constant argument: "true"/"false", a number, or any other text as a string.
    std::string argument;
    void describe(Describer& d);
};

struct AnimationState {
    std::string name;
    float length = 0;  // seconds; 0 means the time of the last key or event
    bool loop = true;
    float speed = 1;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventKey> events;
    void describe(Describer& d);
};

struct AnimationCondition {
    std::string parameter;
    bool value = true;  // the transition needs the bool parameter to equal this
    void describe(Describer& d);
};

struct AnimationTransition {
    std::string from;  // "" or "Any State": from every other state of the layer
    std::string to;
    std::vector<AnimationCondition> conditions;
    bool hasExitTime = false;  // also wait until the state's normalised time reaches exitTime
    float exitTime = 1;
    void describe(Describer& d);
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // "" starts with the first state
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;
    void describe(Describer& d);
};

struct AnimatorParameter {
    std::string name;
    bool value = false;
    void describe(Describer& d);
};

class Animator final : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    float speed = 1;
    bool unscaledTime = false;

    // Jumps the layer to the state at normalizedTime (0..1 of its length). An unknown state or
    // layer is a warning and changes nothing.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    // Bool parameters; an undeclared name is a warning (once per name) and reads false.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // Name of the state a layer plays ("" for an empty or unknown layer).
    std::string currentState(int layer = 0) const;
    // Time in the current state in units of its length (grows past 1 as it loops or holds).
    float normalizedTime(int layer = 0) const;

    // Advances every layer by dt seconds (before the animator speed), fires events, applies poses.
    // The animation system calls it once per frame.
    void step(float dt);

    void describe(Describer& d) override;
    void awake() override;
    void onDestroy() override;

    ~Animator() override;

private:
    void playOnFirstLayer(const std::string& state) { Play(state, 0); }
    // One track compiled for playback: its target and its keys as flat arrays (stride floats a key).
    struct Binding {
        Ref<SceneObject> object;
        Ref<Component> component;  // written for "color" and "Type.field" tracks
        int kind = 0;
        int stride = 0;
        bool hold = false;  // constant interpolation
        std::string field;
        std::vector<float> times;
        std::vector<float> values;
    };
    struct LayerRun {
        int state = -1;
        double time = 0;
        double eventTime = 0;  // events after this time (and up to `time`) are still due
        unsigned generation = 0;  // grows on every state change (events may change state)
    };
    // Compiles every layer's tracks, checks its transitions and enters its default state.
    void build();
    bool bindTrack(const AnimationTrack& track, const std::string& where, Binding& b);
    bool bindProperty(const std::string& property, SceneObject& target, const std::string& where, Binding& b,
                      int& wanted);
    static bool readKeys(const AnimationTrack& track, int wanted, const std::string& where, Binding& b);
    void checkTransitions(int layer, const std::string& who);
    void enterDefaultState(int layer, const std::string& who);
    void enter(int layer, int state, float normalizedTime);
    void applyPose(int layer);
    void fireEvents(int layer, double from, double to);
    void callEvent(const AnimationEventKey& e);
    int findState(int layer, const std::string& name) const;
    float stateLength(const AnimationState& s) const;
    AnimatorParameter* findParameter(const std::string& name);

    std::vector<LayerRun> runs_;
    std::vector<std::vector<std::vector<Binding>>> bindings_;  // [layer][state][track]
    std::vector<std::string> warned_;
    bool built_ = false;
};

}  // namespace slime
