/*
 * Drives a tVelocity component through whole scene frames and checks what it measures from the
 * platform's transform. Each test sets the transform, runs one frame, then reads the tracker, so a
 * measured value is the change since the previous frame.
 */
#include "physics/t_velocity.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace slime {
namespace {

constexpr float kTol = 1e-3f;

struct TrackerScene {
    Scene scene{"tracker"};
    // Declared after scene because members initialise in that order and this one calls into it.
    SceneObject& platform = scene.createObject("platform");
    TrackerScene() { Time::reset(); }
};

TEST(tVelocity, MeasuresVelocityPerSecondAndTurnPerFrame) {
    TrackerScene s;
    s.platform.transform().setPosition({1, 2, 0});
    s.platform.transform().setRotation(10);
    auto& tracker = s.platform.addComponent<tVelocity>();
    // The first frame only records the starting pose: the platform already stands at (1, 2), yet
    // velocity stays 0.
    s.scene.frame(0.02f);
    EXPECT_EQ(tracker.lastPosition, Vec2(1, 2));
    EXPECT_NEAR(tracker.velocity.x, 0, kTol);
    EXPECT_NEAR(tracker.angleV, 0, kTol);

    s.platform.transform().setPosition({1.04f, 2, 0});  // 2 units/s at 50 frames/s
    s.platform.transform().setRotation(13);
    s.scene.frame(0.02f);
    EXPECT_NEAR(tracker.velocity.x, 2, kTol);
    EXPECT_NEAR(tracker.velocity.y, 0, kTol);
    EXPECT_NEAR(tracker.angleV, 3, kTol) << "degrees per frame, not per second";
    EXPECT_NEAR(tracker.lastAngle, 13, kTol);

    // A rotation written wrapped turns the short way round.
    s.platform.transform().setRotation(353);
    // From 13 to 353 is +340 degrees, which wraps to -20.
    s.scene.frame(0.02f);
    EXPECT_NEAR(tracker.angleV, -20, kTol);
}

TEST(tVelocity, NoMoveKeepsTheConfiguredValues) {
    TrackerScene s;
    auto& tracker = s.platform.addComponent<tVelocity>();
    tracker.noMove = true;
    tracker.velocity = {2, 0};
    tracker.angleV = 1;
    s.platform.transform().setPosition({5, 0, 0});
    s.scene.frame(0.02f);
    s.platform.transform().setPosition({6, 0, 0});
    // Moving from 5 to 6 in 0.02 s would measure 50 units/s; noMove leaves velocity, angleV and
    // lastPosition all untouched.
    s.scene.frame(0.02f);
    EXPECT_EQ(tracker.velocity, Vec2(2, 0));
    EXPECT_EQ(tracker.angleV, 1.f);
    EXPECT_EQ(tracker.lastPosition, Vec2());
}

// A frame of zero game time (time scale 0) must not turn the velocity into infinity.
TEST(tVelocity, FrameOfZeroGameTimeKeepsTheLastVelocity) {
    TrackerScene s;
    auto& tracker = s.platform.addComponent<tVelocity>();
    s.scene.frame(0.02f);
    s.platform.transform().setPosition({0.02f, 0, 0});
    s.scene.frame(0.02f);
    ASSERT_NEAR(tracker.velocity.x, 1, kTol);
    Time::setTimeScale(0);
    s.platform.transform().setPosition({0.04f, 0, 0});
    // The position is still recorded although the velocity is kept.
    s.scene.frame(0.02f);
    EXPECT_NEAR(tracker.velocity.x, 1, kTol);
    EXPECT_NEAR(tracker.lastPosition.x, 0.04f, kTol);
}

}  // namespace
}  // namespace slime
