// Moving, rotating and one-way platforms with the game's slime on them.
#include <gtest/gtest.h>

#include <cmath>


#include "mechanics/forces/force_zones.h"
#include "mechanics/platforms/buttons.h"
#include "mechanics/platforms/friction_share.h"
#include "mechanics/platforms/moving_platforms.h"
#include "mechanics/platforms/platform_scene.h"
#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"

namespace slime::test {
namespace {

// Adds nothing of its own: building objects, spawning the slime and stepping come from
// PlatformSceneTest. The tests count 50 steps as one second.
class MovingPlatformTest : public PlatformSceneTest {};

// A 4 x 0.5 platform whose top is at y = 0, with `components` after its collider.
std::string platformAt(float x, const std::string& components, const std::string& extra = "") {
    // The centre at y = -0.25 plus half the height of 0.5 puts the top at 0. `components` follows
    // a comma, so it must hold at least one component or the JSON breaks. `extra` lands after the
    // closed array and has to bring its own leading comma.
    return R"({"name": "platform", "tag": "ground", "transform": {"position": [)" + std::to_string(x) +
           R"(, -0.25, 0]},
      "components": [{"type": "BoxCollider", "size": [4, 0.5]}, {"type": "ground", "groundBox": "."},
                     {"type": "tVelocity"}, )" + components + "]" + extra + "}";
}

TEST_F(MovingPlatformTest, AShuttleWithoutPausesAlternatesItsLegsAndCarriesTheSlime) {
    SceneObject& p = build(platformAt(0, R"({"type": "autoMoveObject", "moveXY": [3, 0], "duration": 1, "waitTime": 0})"));
    WobboSpringBody& body = slime({0, 0.6f});
    steps(50);  // first leg: 1 s to the right
    EXPECT_NEAR(p.transform().position().x, 3, 0.05f);
    EXPECT_GT(body.Position().x, 2) << "the slime rode along";
    // Half of the 1 s leg back, from 3 towards 0, gives 1.5. A platform that paused at the end
    // would still be near 3.
    steps(25);  // straight into the leg back, no pause at the end
    EXPECT_NEAR(p.transform().position().x, 1.5f, 0.3f);
    steps(25);
    EXPECT_NEAR(p.transform().position().x, 0, 0.05f);
    // The slime may slide a little, but the platform reaches 2 to each side of its centre, so an
    // offset under 1.2 keeps the slime's centre above it.
    EXPECT_NEAR(body.Position().x, p.transform().position().x, 1.2f) << "still on the platform";
    EXPECT_GT(body.Position().y, 0);
}

// Each travelling platform shows its track: a dotted line from where it starts to the end of its
// leg, which stays put while the platform travels along it.
TEST_F(MovingPlatformTest, ATravellingPlatformsTrackSpansItsLegAndStaysPut) {
    for (const char* prefab : {"prefabs/platforms/shuttle", "prefabs/platforms/touch_lift", "prefabs/platforms/button_lift"}) {
        SCOPED_TRACE(prefab);
        SceneObject& p = build(std::string(R"({"prefab": ")") + prefab + R"(", "transform": {"position": [2, 1, 0]}})");
        steps(1);
        SceneObject* track = p.findChild("track");
        ASSERT_TRUE(track);
        Vec2 leg;
        // Each prefab carries a different mover type, so the leg is read from whichever of the
        // three components is found.
        if (auto* a = p.getComponent<autoMoveObject>()) leg = a->moveXY;
        if (auto* t = p.getComponent<touchMoveObject>()) leg = t->moveXY;
        if (auto* b = p.getComponent<buttonMoveObject>()) leg = b->moveXY;
        // The track is centred halfway along the leg, in world coordinates. With the platform at
        // (2, 1), a leg of (4, 0) would put the middle at (4, 1).
        const Vec3 middle{2 + leg.x / 2, 1 + leg.y / 2, 0};
        EXPECT_NEAR(track->getComponent<SpriteRenderer>()->size().x, leg.magnitude(), 1e-4f);
        // The angle of the leg in degrees: a leg straight up, such as (0, 3), gives 90.
        EXPECT_NEAR(track->transform().rotation(), std::atan2(leg.y, leg.x) * 180 / 3.14159265f, 1e-3f);
        // The track is a child of the platform and would normally move with it. Staying put means
        // its world position has to be restored, and the step below gives that a chance to happen.
        p.transform().setPosition({5, 3, 0});  // the platform on its way
        steps(1);
        EXPECT_NEAR(track->transform().position().x, middle.x, 1e-4f);
        EXPECT_NEAR(track->transform().position().y, middle.y, 1e-4f);
    }
}

TEST_F(MovingPlatformTest, AShuttleSetsItsFrictionShareForEachPhase) {
    struct Case {
        const char* shares;
        float moving, resting;
    };
    // The first case leaves both fields out and so checks their defaults of 0. The second string
    // starts with a comma because it is spliced in behind waitTime.
    for (const Case& c : {Case{"", 0, 0}, Case{R"(, "movingShare": 0.8, "restingShare": 0.02)", 0.8f, 0.02f}}) {
        // GoogleTest runs SetUp once per test, so each pass of the loop calls it again before
        // building its own platform.
        SetUp();
        // vPercent starts at 0.5, which neither case expects, so a match shows that the mover
        // wrote the value.
        SceneObject& p = build(platformAt(0, std::string(R"({"type": "moveObjectFriction", "vPercent": 0.5},
            {"type": "autoMoveObject", "moveXY": [2, 0], "duration": 1, "waitTime": 1)") + c.shares + "}"));
        auto share = [&] { return findFrictionShare(p)->vPercent; };
        // 25 steps are 0.5 s, the middle of the 1 s leg. The 50 after them reach 1.5 s, the middle
        // of the 1 s pause.
        steps(25);
        EXPECT_FLOAT_EQ(share(), c.moving) << "during a leg";
        steps(50);
        EXPECT_FLOAT_EQ(share(), c.resting) << "during a pause";
    }
}

TEST_F(MovingPlatformTest, ALegOfNoTimeIsRefusedWhenTheLevelLoads) {
    for (const char* type : {"autoMoveObject", "touchMoveObject"}) {
        const std::string error = loadError(std::string(R"({"name": "p", "components": [{"type": ")") + type +
                                            R"(", "duration": 0}]})");
        // The message has to name the field. loadError gives an empty string when the object loads
        // and "?" when it fails without a message, and neither contains "duration".
        EXPECT_NE(error.find("duration"), std::string::npos) << type << ": " << error;
    }
}

TEST_F(MovingPlatformTest, ATouchedMoverGoesOneLegPerTouchAndIgnoresTouchesWhileMoving) {
    SceneObject& p = build(platformAt(0, R"({"type": "touchMoveObject", "moveXY": [2, 0], "duration": 1})"));
    auto& mover = *p.getComponent<touchMoveObject>();
    WobboSpringBody& body = slime({0, 0.8f});
    // listen turns false when a touch starts a leg. stepUntil returns its limit of 100 when it
    // never saw that happen, which the assertion below rules out.
    const int touched = stepUntil([&] { return !mover.listen; }, 100);
    ASSERT_LT(touched, 100) << "the slime never touched it";
    // 30 steps are 0.6 s, still inside the 1 s leg. With the next 25 the total is 1.1 s, just past
    // its end.
    steps(30);
    EXPECT_FALSE(mover.listen);
    steps(25);  // the leg is over; the slime rests on it all the while
    EXPECT_NEAR(p.transform().position().x, 2, 0.05f) << "one leg, not restarted by the touches on every step";
    EXPECT_EQ(log::count("move Obj moveEnd"), 1);
    // The leg is negated when it ends, from 2 to -2, so that the next one leads back to the start.
    EXPECT_EQ(mover.moveXY.x, -2) << "the next touch brings it back";
    EXPECT_GT(body.Position().y, 0);
}

TEST_F(MovingPlatformTest, APathFollowerTimesItsLoopFromItsPath) {
    struct Case {
        const char* path;
        const char* loop;
        float duration;
        Vec3 after1s;
    };
    // A path of length 4 at speed 2 takes 2 s, so after 1 s the restart mover is halfway, at x =
    // 2. The yoyo mover needs 4 s each way and has covered a quarter, x = 1.
    const Case cases[] = {
        {"[[0, 0, 0], [4, 0, 0]]", "restart", 2, {2, 0, 0}},
        {"[[0, 0, 0], [4, 0, 0]]", "yoyo", 4, {1, 0, 0}},  // each way twice the length over the speed
        {"[[1, 1, 0]]", "restart", 0, {1, 1, 0}},            // one waypoint: a path of no length
    };
    for (const Case& c : cases) {
        SetUp();
        // Without this, a duration logged by an earlier case could satisfy the log check of a
        // later one.
        log::clearHistory();
        SceneObject& o = build(std::string(R"({"name": "mover", "components": [{"type": "moveByPath", "path": )") +
                               c.path + R"(, "speed": 2, "loopType": ")" + c.loop + R"("}]})");
        steps(50);
        auto& m = *o.getComponent<moveByPath>();
        EXPECT_FLOAT_EQ(m.duration, c.duration) << c.loop;
        // std::to_string writes six decimals, so the log must contain the duration in that form,
        // such as "2.000000".
        EXPECT_TRUE(log::contains(std::to_string(c.duration))) << c.loop;
        EXPECT_NEAR(o.transform().position().x, c.after1s.x, 0.05f) << c.loop;
        EXPECT_NEAR(o.transform().position().y, c.after1s.y, 0.05f) << c.loop;
    }
    // The duration is the path length over the speed, so a speed of 0 has no usable result and
    // must be refused with an error naming the field.
    EXPECT_NE(loadError(R"({"name": "m", "components": [{"type": "moveByPath", "speed": 0}]})").find("speed"),
              std::string::npos);
}

TEST_F(MovingPlatformTest, ASpinnerWithANegativeSpeedTurnsClockwise) {
    SceneObject& o = build(R"({"name": "spinner", "transform": {"rotation": 10},
                                "components": [{"type": "rotate", "rotateSpeed": -90}]})");
    steps(50);
    // One second at -90 degrees per second takes 10 to -80. The raw angle is compared, so an
    // equivalent 280 would fail.
    EXPECT_NEAR(o.transform().rotation(), 10 - 90, 0.5f);
}

TEST_F(MovingPlatformTest, ASeesawTipsTowardsTheSideTheSlimeSitsOnUpToItsLimit) {
    SceneObject& s = build(R"({"name": "seesaw", "tag": "ground",
        "components": [{"type": "BoxCollider", "size": [6, 0.4]}, {"type": "ground", "groundBox": "."},
                       {"type": "tVelocity"},
                       {"type": "seesaw", "rotateAngle": 15, "mul": 0.5, "mass": 1}]})");
    // The floor's top is at -3.5. The beam's ends drop only about 3 x sin 15 = 0.8, so the floor
    // does not limit the tilt.
    floor({0, -4}, {20, 1});
    WobboSpringBody& body = slime({2, 1});
    steps(40);
    // The checks need a signed angle, with a clockwise tilt below zero, so the rotation is wrapped
    // before it is compared.
    const float early = mathf::wrapAngle(s.transform().rotation());
    EXPECT_LT(early, -0.5f) << "the right end goes down under the slime";
    EXPECT_TRUE(log::contains("enter"));
    steps(200);
    // The half degree beyond 15 is tolerance. The check after it makes sure the beam went on
    // tipping after the first 40 steps.
    EXPECT_GE(mathf::wrapAngle(s.transform().rotation()), -15.5f) << "never past rotateAngle";
    EXPECT_LT(mathf::wrapAngle(s.transform().rotation()), early);
    (void)body;
}

TEST_F(MovingPlatformTest, TheSlimePassesUpThroughAOneWayPlatformAndLandsOnIt) {
    SceneObject& p = build(R"({"name": "one way", "tag": "ground", "transform": {"position": [0, 3, 0]},
        "components": [{"type": "BoxCollider", "size": [4, 0.4]}, {"type": "ground", "groundBox": "."},
                       {"type": "oneWayPlatform"}]})");
    floor({0, -0.5f}, {20, 1});
    WobboSpringBody& body = slime({0, 0.6f});
    // The platform was built before the slime: point it at the slime now.
    auto& oneWay = *p.getComponent<oneWayPlatform>();
    oneWay.col = body.getComponent<Collider>();
    steps(2);
    EXPECT_FALSE(oneWay.mCol->enabled()) << "the slime is wholly below it";
    // Without drag this launch would rise 22 x 22 / (2 x 30), about 8 units. Drag takes some of
    // that, but enough must remain to clear the platform's top at 3.2.
    body.changeVelocity({0, 22});  // the slime falls at 30 units/s^2 with a drag of 2.5
    float highest = 0;
    // The peak lies somewhere within these 3 s, so the height is sampled after each step. The
    // remaining steps let the slime fall back and settle.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        highest = std::max(highest, body.Position().y);
    }
    EXPECT_GT(highest, 3.5f) << "it went up through the platform";
    EXPECT_TRUE(oneWay.mCol->enabled());
    EXPECT_NEAR(body.Position().y, 3.2f + 0.88f, 0.2f) << "and landed on top (the slime rests 0.88 above what it sits on)";
}

TEST_F(MovingPlatformTest, AOneWayPlatformKeepsItsStateWhileTheObjectOverlapsItVertically) {
    SceneObject& p = build(R"({"name": "one way", "components": [{"type": "BoxCollider", "size": [4, 0.4]},
                                                                 {"type": "oneWayPlatform"}]})");
    // As a trigger the object gives no solid contact, so the test can place it anywhere, even
    // inside the platform.
    SceneObject& thing = build(R"({"name": "thing", "transform": {"position": [0, -3, 0]},
                                   "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    auto& oneWay = *p.getComponent<oneWayPlatform>();
    oneWay.col = thing.getComponent<Collider>();
    struct Move {
        float y;
        bool enabled;
    };
    // The order matters, because the two overlapping positions keep whatever state came before. At
    // 0 the collider stays off after -3, while at 0.2 it stays on after 3.
    for (const Move& m : {Move{-3, false}, Move{0, false}, Move{3, true}, Move{0.2f, true}, Move{-3, false}}) {
        thing.transform().setPosition({0, m.y, 0});
        steps(1);
        EXPECT_EQ(oneWay.mCol->enabled(), m.enabled) << "at y " << m.y;
    }
}

TEST_F(MovingPlatformTest, AFlipBlockPlaysItsFlipWhenTheSlimeEnters) {
    // The data lists no transition between the two states, so idle can become "flip" only when
    // code plays that state, and the animator stays there after its 0.5 s.
    SceneObject& f = build(R"({"name": "flip block", "transform": {"position": [0, -0.5, 0]},
        "components": [{"type": "BoxCollider", "size": [2, 1]},
                       {"type": "Animator", "parameters": [{"name": "play", "value": true}],
                        "layers": [{"defaultState": "idle", "states": [{"name": "idle"}, {"name": "flip", "length": 0.5}]}]},
                       {"type": "flip"}]})");
    slime({0, 0.7f});
    steps(30);
    EXPECT_TRUE(log::contains("tri"));
    auto& ani = *f.getComponent<Animator>();
    EXPECT_EQ(ani.currentState(0), "flip") << "the slime set it off";
    // The parameter starts as true in the data above, so reading false afterwards shows that it
    // was cleared.
    f.getComponent<flip>()->dontPlay();
    EXPECT_FALSE(ani.GetBool("play"));
}

}  // namespace
}  // namespace slime::test
