// Push buttons, their platforms and click relays, and the two spring joints, with the game's slime.
#include <gtest/gtest.h>

#include "mechanics/platforms/buttons.h"
#include "mechanics/platforms/moving_platforms.h"
#include "mechanics/platforms/platform_scene.h"
#include "physics/wobbo_body.h"
#include "platform/core/log.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"

namespace slime::test {
namespace {

using State = button::buttonState;

// The rig is one JSON tree whose parts refer to each other by name: the joint ties the cap to the
// anchor, and the lift names the cap as its button. A test gets the root back and picks the parts
// out with findChild.
class ButtonTest : public PlatformSceneTest {
public:
    // A button cap 1.2 x 0.3 on a spring anchored at (0, 0), pressed at 0.25 below its rest, and a
    // lift 4 to the right that goes up 2 and back when it fires.
    SceneObject& rig() {
        // With gravityScale 0 the cap does not sink by itself and rests at the anchor, and
        // fixedAngle keeps it level when the slime lands off centre. One lift cycle is 0.5 s up,
        // 0.5 s waiting and 0.5 s down: 1.5 s, or 75 steps.
        return build(R"({"name": "button rig", "children": [
          {"name": "anchor"},
          {"name": "cap", "tag": "ground",
           "components": [{"type": "BoxCollider", "size": [1.2, 0.3]}, {"type": "ground", "groundBox": "cap"},
                          {"type": "RigidBody2D", "gravityScale": 0, "fixedAngle": true},
                          {"type": "SpriteRenderer", "color": "#ffffff"},
                          {"type": "rigidBodySpringJoint", "target": "anchor", "k": 1500, "c": 600, "dis": 0.6},
                          {"type": "button", "triDis": 0.25, "interactiveColor": "#ff8000"}]},
          {"name": "lift", "transform": {"position": [4, 0, 0]},
           "components": [{"type": "BoxCollider", "size": [2, 0.4]}, {"type": "tVelocity"},
                          {"type": "buttonMoveObject", "moveXY": [0, 2], "duration": 0.5, "waitTime": 0.5,
                           "button": "cap"}]}]})");
    }
};

// Follows one full press: pushed and frozen, then released, returned and armed again. The floor's
// top is at y = -2.5, well under the pressed cap, so it catches the slime without getting in the
// cap's way.
TEST_F(ButtonTest, TheSlimePressesAButtonOnceItsPlatformGoesOutAndBackAndTheButtonReArms) {
    SceneObject& r = rig();
    SceneObject& cap = *r.findChild("cap");
    SceneObject& lift = *r.findChild("lift");
    auto& b = *cap.getComponent<button>();
    floor({0, -3}, {30, 1});
    WobboSpringBody& body = slime({0, 2.5f});
    // stepUntil returns the number of steps it took; reaching the limit means the condition did
    // not come about, so the result is compared with that same limit.
    const int pressed = stepUntil([&] { return b.state() == State::anInteractive; }, 100);
    ASSERT_LT(pressed, 100) << "the falling slime pushed the cap down past triDis";
    EXPECT_EQ(log::count("buttonOn"), 1);
    EXPECT_EQ(cap.getComponent<RigidBody2D>()->bodyType(), RigidbodyType2D::Static) << "frozen where it was pushed";
    EXPECT_FALSE(b.springJoint->enabled());
    EXPECT_EQ(cap.getComponent<SpriteRenderer>()->material().color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // 26 steps are 0.52 s, so the 0.5 s rise has just ended and the lift is in its wait at the
    // top.
    steps(26);
    EXPECT_EQ(log::count("buttonOn"), 1) << "once per press, however long it stays down";
    EXPECT_NEAR(lift.transform().position().y, 2, 0.05f) << "the lift went up";
    // Left on the cap, the slime would weigh on it as it returns. With the 26 steps before, the
    // next 60 make 1.72 s, past the lift's 1.5 s cycle.
    body.setPosition({-8, -1.5f});  // off the button
    steps(60);  // 0.5 s up, 0.5 s there, 0.5 s down
    EXPECT_NEAR(lift.transform().position().y, 0, 0.05f) << "and came back";
    // The way back must leave moveXY as the level gave it; if it stayed reversed, the next press
    // would send the lift down from its rest.
    EXPECT_EQ(lift.getComponent<buttonMoveObject>()->moveXY, (Vec2{0, 2}));
    const int rearmed = stepUntil([&] { return b.state() == State::interactivie; }, 100);
    EXPECT_LT(rearmed, 100) << "the spring brought the cap back and the button is pressable again";
    EXPECT_NEAR(cap.getComponent<SpriteRenderer>()->material().color.g, 0.5f, 0.01f) << "orange again";
}

// A third of triDis 0.25 is about 0.083, so a cap 0.2 from its rest stays in anToIn and one at
// 0.05 becomes pressable.
TEST_F(ButtonTest, AReturningButtonStaysGreyUntilItIsWithinAThirdOfItsPressDistance) {
    SceneObject& r = rig();
    SceneObject& cap = *r.findChild("cap");
    auto& b = *cap.getComponent<button>();
    steps(1);
    cap.getComponent<rigidBodySpringJoint>()->setEnabled(false);
    cap.transform().setPosition({0, -0.2f, 0});  // within triDis but not within a third of it
    b.setState(State::anToIn);
    // Switched off a second time in case the change of state turned the joint on again; a live
    // spring would pull the cap home before the check.
    cap.getComponent<rigidBodySpringJoint>()->setEnabled(false);  // hold it there
    steps(5);
    EXPECT_EQ(b.state(), State::anToIn);
    cap.transform().setPosition({0, -0.05f, 0});
    steps(2);
    EXPECT_EQ(b.state(), State::interactivie);
}

// k and c are 0 throughout, so no spring or damping force acts and the joint's two other rules
// show by themselves: it stops a slow body near the target and clamps a far one to dis.
TEST_F(ButtonTest, ARigidBodySpringSettlesSlowBodiesNearItsTargetAndHoldsFarOnesAtItsLimit) {
    struct Case {
        Vec2 from, velocity;
        Vec2 expectedVelocity;
    };
    const Case cases[] = {
        {{0.04f, 0}, {0.1f, 0}, {0, 0}},       // near and slow: stopped
        {{0.04f, 0}, {0.3f, 0}, {0.3f, 0}},    // near but fast: left alone
    };
    for (const Case& c : cases) {
        // gtest calls SetUp once per test, so the loop calls it again to begin each case afresh.
        SetUp();
        SceneObject& o = build(R"({"name": "held", "children": [{"name": "anchor"},
          {"name": "body", "transform": {"position": [)" + std::to_string(c.from.x) + R"(, 0, 0]},
           "components": [{"type": "CircleCollider", "radius": 0.1},
                          {"type": "RigidBody2D", "gravityScale": 0},
                          {"type": "rigidBodySpringJoint", "target": "anchor", "k": 0, "c": 0, "dis": 1}]}]})");
        auto& rb = *o.findChild("body")->getComponent<RigidBody2D>();
        rb.setVelocity(c.velocity);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedVelocity.x, 1e-4f) << c.velocity.x;
    }
    SetUp();
    SceneObject& o = build(R"({"name": "held", "children": [{"name": "anchor", "transform": {"position": [1, 1, 0]}},
      {"name": "body", "transform": {"position": [4, 5, 0]},
       "components": [{"type": "CircleCollider", "radius": 0.1}, {"type": "RigidBody2D", "gravityScale": 0},
                      {"type": "rigidBodySpringJoint", "target": "anchor", "k": 0, "c": 0, "dis": 2}]}]})");
    steps(1);
    // The body starts (3, 4) from the anchor, a distance of 5 along (0.6, 0.8). Clamped to 2 it
    // lands at (1 + 1.2, 1 + 1.6) = (2.2, 2.6).
    const Vec3 at = o.findChild("body")->transform().position();
    EXPECT_NEAR(at.x, 1 + 2 * 0.6f, 1e-3f) << "2 from the target, on the line towards where it was";
    EXPECT_NEAR(at.y, 1 + 2 * 0.8f, 1e-3f);
}

TEST_F(ButtonTest, ASoftBodySpringPullsTheSlimeTowardsItsTarget) {
    floor({0, -0.5f}, {30, 1});
    build(R"({"name": "hook", "transform": {"position": [5, 1, 0]}})");
    WobboSpringBody& body = slime({0, 0.9f});
    auto& spring = body.gameObject().addComponent<wobboBodySpringJoint>();
    // A component added in code gets no values from JSON, so the target and constants are set
    // before the first step runs it.
    spring.target = scene->find("hook");
    spring.k = 400;
    spring.c = 4;
    // 100 steps are 2 s, in which the slime must cover more than 3 of the 5 units to the hook.
    steps(100);
    EXPECT_GT(body.Position().x, 3);
}

class ClickRelayTest : public PlatformSceneTest {
public:
    SceneObject& mover() {
        return build(R"({"name": "mover", "components": [{"type": "touchMoveObject", "moveXY": [1, 0]}]})");
    }
    buttonInvokeMethod& relay(const std::string& method) {
        SceneObject& o = build(R"({"name": "ui button", "components": [{"type": "Button"},
            {"type": "buttonInvokeMethod", "obj": "/mover", "component": "touchMoveObject", "method": ")" + method +
                               R"(", "find": true}]})");
        // One step runs before the relay is handed back, as the tests click at once through r.bu.
        steps(1);
        return *o.getComponent<buttonInvokeMethod>();
    }
};

TEST_F(ClickRelayTest, AClickReachesTheObjectAgainAfterItWasReplaced) {
    SceneObject& first = mover();
    auto& r = relay("change");
    r.bu->onClick.invoke();
    EXPECT_FLOAT_EQ(first.transform().position().x, 1);
    EXPECT_TRUE(log::contains("invoke"));
    destroy(first);
    // This step lets the removal take effect before a new mover takes the name. `first` dangles
    // from here on, and a relay that kept its old pointer would fail the second click.
    steps(1);
    SceneObject& second = mover();
    steps(1);
    r.bu->onClick.invoke();
    EXPECT_FLOAT_EQ(second.transform().position().x, 1) << "the new object under the same name";
}

TEST_F(ClickRelayTest, OnlyOperationsTheTypeListsForLevelsCanBeCalled) {
    SceneObject& m = mover();
    struct Case {
        const char* method;
        const char* message;
    };
    for (const Case& c : {Case{"doSomethingEnter", "has no operation 'doSomethingEnter'"},
                          Case{"touchEnter", "has no operation 'touchEnter'"}}) {
        // Cleared on each pass, so that a line logged for one method cannot count for the next.
        log::clearHistory();
        auto& r = relay(c.method);
        r.bu->onClick.invoke();
        EXPECT_FALSE(log::contains("invoke")) << c.method;
        bool named = false;
        for (const auto& line : log::history()) named |= line.text.find(c.message) != std::string::npos;
        EXPECT_TRUE(named) << c.method;
    }
    // Neither refused call moved the mover, so the refusal is more than a log line.
    EXPECT_FLOAT_EQ(m.transform().position().x, 0);
}

}  // namespace
}  // namespace slime::test
