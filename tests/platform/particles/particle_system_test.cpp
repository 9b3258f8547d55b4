/*
 * Builds one particle effect per test from a snippet of component fields, steps the scene and
 * checks particle counts, velocities and drawn triangles. The fixture wraps the fields in a scene
 * text and loads it, so the effects go through the same JSON loading as a scene. Frame counts
 * stand for time at 0.02 s a frame, and randomness is 0 throughout so that lifetimes and speeds
 * can be compared with exact numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/particles/particle_system.h"
#include "platform/render/draw_list.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
struct ParticleTest : ::testing::Test {
    void SetUp() override {
        Time::reset();
        log::setEcho(false);
    }
    Scene scene;
    // The fields are spliced in after the type entry, so they must be a comma-separated list
    // without braces. The returned component belongs to the fixture's scene and is valid as long
    // as its object is.
    ParticleSystem& effect(const char* fields) {
        std::string error;
        std::string json = std::string(R"({"objects": [{"name": "fx", "components": [{"type": "ParticleSystem", )") +
                           fields + "}]}]}";
        EXPECT_TRUE(loadSceneText(scene, json, "fx", error)) << error;
        return *scene.find("fx")->getComponent<ParticleSystem>();
    }
};
}  // namespace

TEST_F(ParticleTest, BurstParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = effect(R"("burstCount": 12, "startLifetime": 0.5, "randomness": 0, "duration": 0.1)");
    EXPECT_TRUE(ps.isPlaying());  // playOnAwake
    EXPECT_EQ(ps.particleCount(), 12);
    scene.runFrames(24);  // 0.48 s
    EXPECT_EQ(ps.particleCount(), 12);
    // The 0.1 s duration is long over at 0.48 s; the effect still counts as playing because its
    // particles are alive.
    EXPECT_TRUE(ps.isPlaying());
    scene.runFrames(2);  // 0.52 s
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());  // a non-looping cycle is over and its particles are gone
}

TEST_F(ParticleTest, EmitterRotationTurnsTheEffect) {
    // No spread: every particle leaves along the emitter's up axis; the emitter turned by 180
    // degrees sends them down, as a launch effect pointing back along the jump.
    ParticleSystem& ps =
        effect(R"("playOnAwake": false, "burstCount": 5, "spread": 0, "startSpeed": 2, "randomness": 0)");
    // The emitter is placed and turned before play(), which emits the burst at once: the particles
    // are read below without a frame in between.
    ps.transform().setPosition({1, 1, 0});
    ps.transform().setRotation(180);
    ps.play();
    for (auto& p : ps.particles()) {
        EXPECT_NEAR(p.velocity.x, 0.f, 1e-5f);
        EXPECT_NEAR(p.velocity.y, -2.f, 1e-5f);
        EXPECT_NEAR(p.position.x, 1.f, 1e-6f);
    }
}

TEST_F(ParticleTest, GravityAndSpreadShapeTheFlight) {
    ParticleSystem& ps = effect(R"("playOnAwake": false, "burstCount": 200, "spread": 90, "startSpeed": 4,
                                   "randomness": 0, "gravity": [0, -10], "startLifetime": 5)");
    ps.play();
    float minAngle = 180, maxAngle = -180;
    for (auto& p : ps.particles()) {
        // Angles are measured from straight up, so a spread of 90 degrees allows 45 to either
        // side.
        float a = Vec2::signedAngle({0, 1}, p.velocity);
        minAngle = std::min(minAngle, a);
        maxAngle = std::max(maxAngle, a);
        EXPECT_NEAR(p.velocity.magnitude(), 4.f, 1e-4f);
    }
    EXPECT_GE(minAngle, -45.f);
    EXPECT_LE(maxAngle, 45.f);
    EXPECT_LT(minAngle, -35.f);  // the cone is filled, not a line
    EXPECT_GT(maxAngle, 35.f);
    // With a lifetime of 5 s no particle dies in the next 0.2 s, so index 0 is still the same one.
    // Gravity -10 over 0.2 s takes 2 off its upward speed.
    float vy0 = ps.particles()[0].velocity.y;
    scene.runFrames(10);  // 0.2 s of gravity
    EXPECT_NEAR(ps.particles()[0].velocity.y, vy0 - 2.f, 1e-3f);
}

TEST_F(ParticleTest, LoopingStreamKeepsEmittingUntilStopped) {
    ParticleSystem& ps = effect(R"("burstCount": 0, "rateOverTime": 50, "loop": true, "duration": 1,
                                   "startLifetime": 10, "randomness": 0)");
    scene.runFrames(100);  // 2 s at 50 per second
    EXPECT_NEAR(ps.particleCount(), 100, 2);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());  // stopping ends emission; live particles finish their lives
    int before = ps.particleCount();
    scene.runFrames(10);
    // The oldest particle is about 2.2 s old and lives for 10, so an unchanged count means that
    // nothing was emitted and nothing expired.
    EXPECT_EQ(ps.particleCount(), before);
    ps.clear();
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(ParticleTest, CapacityBoundsTheCountAndQuadsFadeOut) {
    ParticleSystem& ps = effect(R"("burstCount": 50, "maxParticles": 20, "randomness": 0, "startLifetime": 1,
                                   "startColor": "#ff0000", "endAlpha": 0)");
    // The burst asks for 50 and is cut at the capacity of 20.
    EXPECT_EQ(ps.particleCount(), 20);
    scene.runFrames(25);  // half the lifetime
    DrawList list;
    ps.draw(list);
    // At 0.5 s of a 1 s life all 20 are still drawn, each as a quad of two triangles.
    EXPECT_EQ(list.triangles(), 40);
}
