// Launchers and jump boosters in running scenes with the game's slime: trampolines, jump
// platforms, double-jump boxes and balls, launched hazards on a timetable.
#include <gtest/gtest.h>

#include <cmath>

#include "forces_fixture.h"
#include "mechanics/forces/hazards.h"
#include "mechanics/forces/launchers.h"
#include "mechanics/platforms/platform_scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/render/renderer.h"

namespace slime::test {
namespace {

using LauncherTest = ForcesTest;

// A drag on screen of `pixels` along `direction` (a full-strength launch at 1920x1080 from 160).
void drag(jump& j, Vec2 direction, float pixels = 200) {
    const Vec2 from{900, 500};
    j.move(from, from + direction.normalized() * pixels);
}

TEST_F(LauncherTest, ATrampolineThrowsTheSlimeAlongItsDirection) {
    floor(-1);
    auto& pad = box("trampoline", {0, -0.5f}, {4, 1}).addComponent<trampoline>();
    pad.dirction = {0, 3};
    pad.force = 1500;
    WobboSpringBody& slime = slimeAt({0, 3});
    log::clearHistory();
    seconds(0.6f);
    EXPECT_TRUE(log::contains("trig"));
    EXPECT_EQ(pad.mdirction, Vec2(0, 1));
    seconds(0.3f);
    EXPECT_GT(centre(slime).y, 4) << "thrown well above where it fell from";

    // An immovable body cannot be kicked: no infinite force reaches it.
    WobboSpringBody& rock = slimeAt({20, 0});
    rock.setMass(20000);
    log::clearHistory();
    pad.onTriggerEnter(colliderOf(rock));
    EXPECT_TRUE(log::contains("trig"));
    EXPECT_FALSE(log::contains("finite"));
    for (const WobboPointMass& pm : rock.mEdgePointMasses) EXPECT_TRUE(std::isfinite(pm.externalForce.y));
}

TEST_F(LauncherTest, AJumpPlatformReplacesTheMotionAlongItsVelocityAndRefillsAnEmptySlime) {
    // What the platform gives, from the velocity the slime arrives with.
    struct Case {
        Vec2 v;
        bool changeXY;
        Vec2 arriving;
        Vec2 (*given)(Vec2 arrived);
    };
    const Case cases[] = {
        {{0, 10}, false, {4, 0}, [](Vec2 a) { return Vec2{a.x, 10}; }},   // across v: kept
        {{0, 10}, false, {4, -6}, [](Vec2 a) { return Vec2{a.x, 10}; }},  // along v: replaced
        {{0, 10}, true, {4, -6}, [](Vec2) { return Vec2{0, 10}; }},       // the whole velocity
        {{0, 0}, false, {4, -6}, [](Vec2 a) { return a; }},  // no v: nothing to replace, no division by 0
        {{0, 0}, false, {0, 0}, [](Vec2 a) { return a; }},
    };
    for (const Case& c : cases) {
        SetUp();
        auto& platform = box("jump platform", {30, 0}, {2, 1}).addComponent<jumpPlatform>();
        platform.v = c.v;
        platform.changeXY = c.changeXY;
        platform.t = 0.7f;
        WobboSpringBody& slime = slimeAt({0, 0});
        slime.affectedByGravity = false;
        steps(1);
        slime.SetLinearVelocity(c.arriving);
        steps(1);
        const Vec2 arrived = slime.velocity, given = c.given(arrived);
        platform.onTriggerEnter(colliderOf(slime));
        EXPECT_NEAR(platform.ve.x, given.x, 1e-4f) << c.v.y << " " << c.changeXY;
        EXPECT_NEAR(platform.ve.y, given.y, 1e-4f) << c.v.y << " " << c.changeXY;
        EXPECT_FLOAT_EQ(slime.removeGravityTime, 0.7f);
        steps(1);
        // The step's drag takes a few percent off.
        EXPECT_NEAR(meanVelocity(slime).x, given.x, 0.1f * given.magnitude() + 1e-3f);
        EXPECT_NEAR(meanVelocity(slime).y, given.y, 0.1f * given.magnitude() + 1e-3f);
    }

    for (int before : {0, 1, 2}) {
        SetUp();
        auto& platform = box("jump platform", {0, 0}, {2, 1}).addComponent<jumpPlatform>();
        platform.v = {0, 10};
        WobboSpringBody& slime = slimeAt({0, 3});
        steps(1);
        jumpOf(slime).setJumps(before);
        seconds(0.5f);  // falls through the platform
        EXPECT_GT(slime.velocity.y, 5) << "sent up";
        EXPECT_EQ(jumpOf(slime).jumps(), before == 0 ? 1 : before);
    }
}

TEST_F(LauncherTest, TwoJumpsAfterADoubleJumpBox) {
    floor(-1);
    WobboSpringBody& slime = slimeAt({0, 0.05f});
    jump& j = jumpOf(slime);
    steps(1);
    drag(j, {1, 1});
    EXPECT_EQ(j.jumps(), 0);
    auto& booster = box("double jump box", {0, 3}, {8, 8}).addComponent<doubleJumpBox>();
    steps(2);
    EXPECT_EQ(j.jumps(), 2);
    booster.onTriggerEnter(colliderOf(slime));  // again: still 2
    EXPECT_EQ(j.jumps(), 2);
    destroy(&booster.gameObject());
    seconds(0.6f);  // past the cool-down

    drag(j, {0, 1});
    steps(1);
    EXPECT_EQ(j.jumps(), 1);
    EXPECT_GT(meanVelocity(slime).y, 20);
    seconds(0.6f);
    drag(j, {0, -1});
    steps(1);
    EXPECT_EQ(j.jumps(), 0);
    EXPECT_LT(meanVelocity(slime).y, -20) << "the second jump, straight down";
    seconds(0.6f);
    const float before = meanVelocity(slime).y;
    drag(j, {0, 1});
    steps(1);
    EXPECT_LT(meanVelocity(slime).y, before + 5) << "no third jump in the air";
}

TEST_F(LauncherTest, ADoubleJumpBallGivesOneJumpThenHidesForItsWaitTime) {
    auto& ball = box("double jump ball", {0, 0}, {2, 2}).addComponent<doubleJumpBall>();
    ball.waitTime = 1;
    WobboSpringBody& slime = slimeAt({10, 0});
    slime.affectedByGravity = false;
    steps(1);
    jumpOf(slime).setJumps(2);
    slime.SetPositionAngleAll({0, 0}, 0, true, true);
    steps(1);
    EXPECT_EQ(jumpOf(slime).jumps(), 1) << "one jump, also from 2";
    EXPECT_TRUE(ball.disappear);
    EXPECT_FALSE(ball.getComponent<Collider>()->enabled());
    EXPECT_FALSE(ball.getComponent<Renderer>()->enabled());

    jumpOf(slime).setJumps(0);
    ball.onTriggerEnter(colliderOf(slime));  // hidden: nothing
    EXPECT_EQ(jumpOf(slime).jumps(), 0);
    slime.SetPositionAngleAll({10, 0}, 0, true, true);
    seconds(1.05f);
    EXPECT_FALSE(ball.disappear);
    EXPECT_TRUE(ball.getComponent<Collider>()->enabled());
    EXPECT_TRUE(ball.getComponent<Renderer>()->enabled());
    slime.SetPositionAngleAll({0, 0}, 0, true, true);
    steps(1);
    EXPECT_EQ(jumpOf(slime).jumps(), 1) << "usable again";
}

TEST_F(LauncherTest, TheLauncherTimetableWrapsAndLaunchesOnePerFrame) {
    SceneObject& spawner = scene->createObject("spawner");
    auto& timetable = spawner.addComponent<loopLaunch>();
    timetable.loopTime = 1;
    timetable.lanchTime = {0.1f, 0.15f, 0.5f};
    timetable.lanchObject = {"prefabs/forces/spike_ball"};  // fewer templates than times: the first
    auto launched = [&] {
        int n = 0;
        for (const auto& child : spawner.children())
            if (!child->destroyPending() && child->getComponent<touchExplode>()) ++n;
        return n;
    };
    steps(26);  // 0.52 s
    EXPECT_EQ(launched(), 3);
    steps(25);
    EXPECT_EQ(timetable.index, 0) << "wrapped at the end of the period";
    EXPECT_LT(timetable.nowTime, 0.05f);
    steps(25);
    EXPECT_EQ(launched(), 6);

    // A long frame passing both early times launches one now and the other on the next frame.
    for (int i = 0; i < 40 && timetable.index != 0; ++i) steps(1);
    ASSERT_EQ(timetable.index, 0);
    ASSERT_LT(timetable.nowTime, 0.05f);
    scene->frame(0.3f);
    EXPECT_EQ(timetable.index, 1);
    scene->frame(0.02f);
    EXPECT_EQ(timetable.index, 2);
    EXPECT_FALSE(log::contains("cannot"));
}

TEST_F(LauncherTest, AHazardThrowsTheSlimeAwayFromItselfWhereverItIsAndIsGone) {
    // Far from the world origin, to the slime's right: the slime is thrown left.
    SceneObject& hazard = box("spike ball", {102, 50}, {1.5f, 1.5f});
    auto& spike = hazard.addComponent<touchExplode>();
    spike.explodeBox = hazard.getComponent<Collider>();
    spike.explodeForce = 600;
    auto& flight = hazard.addComponent<launchObject>();
    flight.v = {-3, 0, 0};
    flight.go = true;
    WobboSpringBody& slime = slimeAt({100, 50});
    slime.affectedByGravity = false;
    log::clearHistory();
    seconds(0.3f);
    EXPECT_TRUE(log::contains("slime"));
    EXPECT_LT(meanVelocity(slime).x, -5) << "away from the hazard, not towards the origin";
    EXPECT_NEAR(meanVelocity(slime).y, 0, 1);
    EXPECT_FALSE(scene->find("spike ball"));

    // Entered outside explodeBox: only the log line.
    SceneObject& dud = box("dud", {0, 20}, {6, 6});
    auto& quiet = dud.addComponent<touchExplode>();
    quiet.explodeBox = box("far box", {0, 40}, {1, 1}).getComponent<Collider>();
    quiet.explodeForce = 600;
    WobboSpringBody& other = slimeAt({0, 20});
    other.affectedByGravity = false;
    log::clearHistory();
    steps(3);
    EXPECT_TRUE(log::contains("slime"));
    EXPECT_TRUE(scene->find("dud"));
    EXPECT_LT(meanVelocity(other).magnitude(), 0.1f);
}

TEST_F(LauncherTest, ALaunchedHazardEndsOnALaunchEndAndAnAutoDestoryRemovesItsObject) {
    SceneObject& hazard = box("spike ball", {0, 0}, {1, 1});
    hazard.addComponent<touchExplode>();
    auto& flight = hazard.addComponent<launchObject>();
    flight.v = {5, 0, 0};
    flight.go = true;
    // Moved by its script: a kinematic body, so that it meets the static end.
    hazard.addComponent<RigidBody2D>().setBodyType(RigidbodyType2D::Kinematic);
    box("end", {3, 0}, {1, 4}, true).setTag("launchEnd");
    seconds(0.4f);
    EXPECT_GT(hazard.transform().position().x, 1.5f);
    seconds(0.4f);
    EXPECT_FALSE(scene->find("spike ball")) << "ended at the launchEnd";

    for (float time : {0.f, -1.f, 0.1f}) {
        auto& timer = scene->createObject("short lived").addComponent<autoDestory>();
        timer.time = time;
        steps(1);
        EXPECT_EQ(scene->find("short lived") != nullptr, time > 0) << time;
        steps(5);
        EXPECT_FALSE(scene->find("short lived")) << time;
    }
}

using JumpPadArtTest = PlatformSceneTest;

// A jump pad's arrow turns to where the pad throws, in the world, however the pad itself is turned;
// a pad that throws nowhere shows none. The arrow is art only: no collider of its own.
TEST_F(JumpPadArtTest, AJumpPadsArrowPointsWhereThePadThrows) {
    struct Case {
        const char* v;
        float padRotation;
        float arrow;  // world degrees; the art points up at 0
    };
    const Case cases[] = {
        {"[0, 16]", 0, 0},
        {"[50, 12]", 0, std::atan2(12.f, 50.f) * 180 / 3.14159265f - 90},
        {"[-8, 8]", 0, 45},
        {"[0, -10]", 0, -180},
        {"[4, 26]", 30, std::atan2(26.f, 4.f) * 180 / 3.14159265f - 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        SceneObject& pad = build(std::string(R"({"prefab": "prefabs/forces/jump_pad", "transform": {"rotation": )") +
                                 std::to_string(c.padRotation) + R"(}, "components": {"jumpPlatform": {"v": )" + c.v + "}}}");
        steps(1);
        SceneObject* arrow = pad.findChild("arrow");
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(arrow->activeSelf());
        EXPECT_NEAR(std::remainder(arrow->transform().rotation() - c.arrow, 360.f), 0, 1e-3f);
        EXPECT_FALSE(arrow->getComponent<Collider>());
    }
    SceneObject& still = build(R"({"prefab": "prefabs/forces/jump_pad", "components": {"jumpPlatform": {"v": [0, 0]}}})");
    steps(1);
    ASSERT_TRUE(still.findChild("arrow"));
    EXPECT_FALSE(still.findChild("arrow")->activeSelf());
}

}  // namespace
}  // namespace slime::test
