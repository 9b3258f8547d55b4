/*
 * Plays small animation state machines loaded from scene text and checks what they do to the
 * objects around them. The fixture loads the coin scene afresh for each test; a test then sets a
 * parameter or plays a state, advances the scene frame by frame and reads back transforms, the
 * probe's fields or the log. Parameter changes take effect only when a frame runs, so the order of
 * setting, stepping and checking matters. The expected numbers assume 0.02 s per frame. Time and
 * the log are shared between tests, so they are reset before a scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/event_list.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
// Receives animation events and carries a colour the animator can drive.
class animEventProbe final : public Component {
public:
    // Counts calls instead of setting a flag, so that an event fired twice shows up as 2.
    int calls = 0;
    float lastValue = 0;
    Color color;
    void collected() { ++calls; }
    void setValue(float v) { lastValue = v; }
    // The strings given here are the names the scene text uses: a track's "property" finds the
    // colour, an event's "function" finds a method. Renaming one side alone breaks the link at run
    // time, not at compile time.
    void describe(Describer& d) override {
        d.field("color", color);
        d.method("collected", &animEventProbe::collected);
        d.method("setValue", &animEventProbe::setValue);
    }
};
// Lets the scene text create the probe through its "type" name; the coin and its child each carry
// one.
SLIME_REGISTER_COMPONENT(animEventProbe);

// A coin: bobs while idle; "get" switches to a 0.4 s collect state that fades the child "sprite",
// shrinks the coin and calls collected() at its end, then hides the sprite.
const char* kCoin = R"({"objects": [{"name": "coin", "components": [
  {"type": "animEventProbe"},
  {"type": "Animator",
   "parameters": [{"name": "get", "value": false}],
   "layers": [{"defaultState": "idle",
     "states": [
       {"name": "idle", "loop": true, "length": 1,
        "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]},
                                                     {"time": 1, "value": [0, 0, 0]}]}],
        "events": [{"time": 0.25, "function": "setValue", "argument": "2.5"}]},
       {"name": "collect", "loop": false, "length": 0.4,
        "tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.4, "value": [0, 0, 1]}]},
                   {"path": "sprite", "property": "color",
                    "keys": [{"time": 0, "color": "#ffffffff"}, {"time": 0.4, "color": "#ffffff00"}]},
                   {"path": "sprite", "property": "active", "keys": [{"time": 0, "value": [1]}, {"time": 0.4, "value": [0]}]}],
        "events": [{"time": 0.4, "function": "collected"}]},
       {"name": "spin", "loop": true, "length": 1,
        "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": [0]}, {"time": 1, "value": [360]}]}]}],
     "transitions": [{"from": "idle", "to": "collect", "conditions": [{"parameter": "get", "value": true}]},
                     {"from": "collect", "to": "idle", "hasExitTime": true, "exitTime": 1,
                      "conditions": [{"parameter": "get", "value": false}]}]}]}],
  "children": [{"name": "sprite", "components": [{"type": "animEventProbe"}]}]}]})";

// The pointers refer to objects inside the scene member, so they are valid only as long as the
// scene keeps those objects.
struct AnimatorTest : ::testing::Test {
    void SetUp() override {
        Time::reset();
        log::setEcho(false);
        log::clearHistory();
        std::string error;
        // A fatal failure in SetUp skips the test body, so no test runs with the pointers still
        // null.
        ASSERT_TRUE(loadSceneText(scene, kCoin, "coin scene", error)) << error;
        coin = scene.find("coin");
        animator = coin->getComponent<Animator>();
        probe = coin->getComponent<animEventProbe>();
        sprite = coin->findChild("sprite");
    }
    Scene scene;
    SceneObject* coin = nullptr;
    SceneObject* sprite = nullptr;
    Animator* animator = nullptr;
    animEventProbe* probe = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, KeysInterpolateAndLoop) {
    scene.runFrames(10);  // 0.2 s of 1 s: 0.4 of the way up
    EXPECT_NEAR(coin->transform().localPosition().y, 0.4f, 1e-4f);
    scene.runFrames(40);  // 1.0 s: wrapped to the start
    EXPECT_NEAR(coin->transform().localPosition().y, 0.f, 1e-4f);
    // 0.6 s into the second cycle is 0.1 s past the peak at 0.5 s: 1 - 0.1 / 0.5 = 0.8.
    scene.runFrames(30);  // 1.6 s
    EXPECT_NEAR(coin->transform().localPosition().y, 0.8f, 1e-4f);
    EXPECT_EQ(animator->currentState(), "idle");
}

TEST_F(AnimatorTest, BoolParameterDrivesTheTransition) {
    scene.runFrames(5);
    animator->SetBool("get", true);
    EXPECT_EQ(animator->currentState(), "idle");  // parameters are read when the animator steps
    // This frame both takes the transition and advances the new state by 0.02 s, so nine more
    // frames make 0.2 s, half of collect's 0.4 s.
    scene.frame(0.02f);
    EXPECT_EQ(animator->currentState(), "collect");
    scene.runFrames(9);  // 0.2 s into collect
    EXPECT_NEAR(coin->transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(sprite->getComponent<animEventProbe>()->color.a, 0.5f, 1e-4f);
    // Halfway between the keys 1 and 0 the sprite is still active; it is hidden only once the end
    // is reached.
    EXPECT_TRUE(sprite->activeSelf());
    // With "get" still set the exit-time transition back to idle does not pass.
    scene.runFrames(30);
    EXPECT_EQ(animator->currentState(), "collect");
    EXPECT_FALSE(sprite->activeSelf());
    // The state's end was passed long ago, so the parameter was all that held the transition back
    // and one frame is enough.
    animator->SetBool("get", false);
    scene.frame(0.02f);
    EXPECT_EQ(animator->currentState(), "idle");
}

TEST_F(AnimatorTest, AnimationEventCallsTheMethodByNameOnce) {
    // Twenty frames of 0.02 s reach the event at 0.4 s, counting the one that enters collect. The
    // calls are read from the coin's own probe, not from the one on the sprite.
    animator->SetBool("get", true);
    scene.runFrames(19);  // 0.38 s into collect
    EXPECT_EQ(probe->calls, 0);
    scene.frame(0.02f);  // 0.40 s: the event's time
    EXPECT_EQ(probe->calls, 1);
    scene.runFrames(20);  // a non-looping state holds its end and does not fire again
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(AnimatorTest, LoopingEventsFireEveryCycleWithTheirArgument) {
    scene.runFrames(12);  // 0.24 s
    EXPECT_FLOAT_EQ(probe->lastValue, 0.f);
    // The step from 0.24 s to 0.26 s jumps over the event at 0.25 s, which must fire although no
    // frame lands on it. Its argument is the text "2.5" in the data and arrives as a float.
    scene.frame(0.02f);
    EXPECT_FLOAT_EQ(probe->lastValue, 2.5f);
    // Cleared because the value left by the first cycle would satisfy the last check even if the
    // event did not fire again.
    probe->lastValue = 0;
    scene.runFrames(50);  // the next cycle passes 1.25 s
    EXPECT_FLOAT_EQ(probe->lastValue, 2.5f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownNamesWarn) {
    // The third argument is where in the state to start. Unlike a parameter change, the switch is
    // visible before any frame runs. Five frames add 0.1 to 0.5, and 0.6 of 360 degrees is 216.
    animator->Play("spin", 0, 0.5f);
    EXPECT_EQ(animator->currentState(), "spin");
    scene.runFrames(5);  // 0.5 + 0.1 of a turn
    EXPECT_NEAR(coin->transform().localRotation(), 216.f, 1e-3f);
    // An unknown state on a real layer, then a real state on an unknown layer: both leave the
    // current state alone.
    animator->Play("fly", 0);
    animator->Play("spin", 3);
    EXPECT_EQ(animator->currentState(), "spin");
    EXPECT_TRUE(log::contains("Animator on 'coin': no state 'fly' on layer 0"));
    // Set twice on purpose: a missing parameter is reported once, not on every call, which would
    // flood the log if done each frame.
    animator->SetBool("jumping", true);
    animator->SetBool("jumping", true);
    EXPECT_EQ(log::count("Animator on 'coin': parameter 'jumping' does not exist"), 1);
}

TEST_F(AnimatorTest, EventListsPlayStatesByNameAndKeepTheStateMachine) {
    // A button's click in data: Play with the state's name as its constant argument. Looking the
    // method up must leave the layers and their states as they were.
    ASSERT_TRUE(invokeMethodByName(*animator, "Play", CallArg(std::string("spin"))));
    EXPECT_EQ(animator->currentState(), "spin");
    ASSERT_EQ(animator->layers.size(), 1u);
    EXPECT_EQ(animator->layers[0].states.size(), 3u);
    EXPECT_EQ(animator->parameters.size(), 1u);
    // Started without an offset, spin runs from 0: 25 frames are 0.5 s of its 1 s turn.
    scene.runFrames(25);  // half a turn
    EXPECT_NEAR(coin->transform().localRotation(), 180.f, 1e-3f);
}

// Each entry is wrong in its own way: a path to no object, an unknown property, too many or too
// few values for a key, and an event without a receiver. Loading must still succeed, with the
// problems showing up only in the log.
TEST(AnimatorDataTest, BadTracksAreWarningsNotFailures) {
    Time::reset();
    log::setEcho(false);
    log::clearHistory();
    Scene scene;
    std::string error;
    ASSERT_TRUE(loadSceneText(scene, R"({"objects": [{"name": "a", "components": [{"type": "Animator", "layers": [{"states": [
        {"name": "s", "tracks": [{"path": "missing", "property": "position", "keys": [{"time": 0, "value": [1, 2]}]},
                                 {"property": "wobble", "keys": [{"time": 0, "value": [1]}]},
                                 {"property": "rotation", "keys": [{"time": 0, "value": [1, 2]}]},
                                 {"property": "scale", "keys": [{"time": 0, "value": [2, 2]}, {"time": 1, "value": [2, 2, 2]}]}],
         "events": [{"time": 0, "function": "nobodyHasThis"}]}]}]}]}]})",
                              "bad animator", error))
        << error;
    scene.runFrames(3);
    // Looks for a fragment within each logged line, so the checks do not depend on the rest of the
    // wording.
    auto has = [](const std::string& part) {
        for (auto& l : log::history())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("no object 'missing'"));
    EXPECT_TRUE(has("track 'wobble': unknown property"));
    EXPECT_TRUE(has("track 'rotation': key at"));
    EXPECT_TRUE(has("track 'scale': key at"));
    EXPECT_TRUE(has("'nobodyHasThis' has no receiver"));
    // The second scale key is well formed, yet the bad first one rules out the whole track, so the
    // scale keeps its default of 1 instead of becoming 2.
    EXPECT_EQ(scene.find("a")->transform().localScale().x, 1.f);
}
