// The sandbox scene as a player meets it: the slime spawned on the ground, one drag onto the
// nearest platform through the real input area, and the jump budget after landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "progress/level_mananger.h"
#include "physics/soft_body_fixture.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics2d/collider.h"
#include "platform/render/screen.h"
#include "platform/core/time.h"
#include "player/direction_gui.h"
#include "player/jump.h"
#include "player/player_input.h"
#include "fresh_start.h"

using namespace slime;
using slime::test::worstRadiusError;

namespace {

class SandboxTest : public ::testing::Test {
public:
    void SetUp() override {
        test::startFresh();
        scene = std::make_unique<Scene>("sandbox");
        scene->system<InputSystem>();
        std::string error;
        ASSERT_TRUE(loadSceneFile(*scene, "sandbox", error)) << error;
    }
    void TearDown() override {
        scene.reset();
        Time::reset();
        Input::reset();
    }
    // One frame with these pointer events (screen pixels, y up).
    void frame(std::initializer_list<std::pair<PointerEvent::Type, Vec2>> events = {}) {
        for (auto& [type, at] : events) Input::queue({type, at, PointerEvent::kReplay});
        scene->frame(0.02f);
    }
    jump* player() const { return levelMananger::instance ? levelMananger::instance->nowPlayer.get() : nullptr; }
    // A full-strength drag (twice the jump's minimum length, 160 pixels on a 1080-pixel screen: this
    // one is 200) at `degrees` from the x axis, through the real input area over a dozen frames.
    void fullDrag(float degrees) {
        const Vec2 press{700, 300};
        const float angle = degrees * kDeg2Rad;
        const Vec2 release = press + Vec2{std::cos(angle), std::sin(angle)} * 200;
        frame({{PointerEvent::Type::Down, press}});
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
        for (int i = 1; i <= 10; ++i) frame({{PointerEvent::Type::Move, Vec2::lerp(press, release, i / 10.f)}});
        EXPECT_TRUE(playerInput::instance->directionUI->update);  // aiming
        frame({{PointerEvent::Type::Up, release}});
        EXPECT_EQ(Time::timeScale(), 1);
    }
    void tap() { frame({{PointerEvent::Type::Down, {1200, 600}}, {PointerEvent::Type::Up, {1200, 600}}}); }
    std::unique_ptr<Scene> scene;
};

// How far (degrees) the outline has turned from its rest orientation: the direction from the
// outline's centre to the point whose rest vertex is topmost, against straight up.
float tilt(const WobboBody& body) {
    const auto& rest = body.Shape().mEdgeVertices;
    const size_t top = size_t(std::max_element(rest.begin(), rest.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; }) -
                              rest.begin());
    Vec2 centre;
    for (const auto& pm : body.mEdgePointMasses) centre += pm.mPosition;
    centre /= float(body.EdgePointMassCount());
    const Vec2 up = body.mEdgePointMasses[top].mPosition - centre;
    return std::fabs(std::atan2(up.x, up.y)) * kRad2Deg;
}

TEST_F(SandboxTest, TheSlimeSpawnsOnTheGroundReadyToJump) {
    for (int i = 0; i < 100; ++i) frame();
    jump* j = player();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->gameObject().name(), "slime");
    EXPECT_EQ(j->jumps(), 1);
    ASSERT_TRUE(j->sBody);
    const Vec2 at = j->sBody->Position();
    EXPECT_NEAR(at.x, -6, 0.3f);
    EXPECT_NEAR(at.y, 1, 0.25f);  // radius 1 on the ground's top at 0
    EXPECT_LT(worstRadiusError(*j->sBody), 0.2f);  // a little squashed by its weight
    EXPECT_TRUE(playerInput::instance && playerInput::instance->directionUI);
    for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;
}

// One full-strength drag up and to the right lands the slime on the platform 5 units up and 8
// across. It lands and stays there, face up, without a brake: no rolling off, no creeping.
TEST_F(SandboxTest, OneDragLandsTheSlimeOnTheNearestPlatformWhereItRestsWithOneJump) {
    for (int i = 0; i < 60; ++i) frame();
    jump* j = player();
    ASSERT_NE(j, nullptr);
    WobboSpringBody& body = *j->sBody;
    ASSERT_NEAR(body.Position().y, 1, 0.25f);
    SceneObject* platform = scene->find("platform near");
    ASSERT_NE(platform, nullptr);
    const Bounds top = platform->getComponent<Collider>()->bounds();

    // The flight is straight while gravity is held off, so the aim goes over the platform's edge.
    fullDrag(50);
    EXPECT_EQ(j->jumps(), 0);

    // In flight: the body keeps its shape and lands on the platform's top, which refills the jump.
    float worstShape = 0;
    int landedAt = -1;
    for (int i = 0; i < 150 && landedAt < 0; ++i) {
        frame();
        worstShape = std::max(worstShape, worstRadiusError(body));
        if (j->jumps() == 1) landedAt = i;
    }
    ASSERT_GE(landedAt, 0) << "never landed; at " << body.Position().x << ", " << body.Position().y;
    EXPECT_LT(worstShape, 0.2f);
    EXPECT_GT(body.Position().y, top.max.y);  // on top, not below or inside
    EXPECT_GT(body.Position().x, top.min.x);
    EXPECT_LT(body.Position().x, top.max.x);

    // It squashes on landing and wobbles, then settles where it landed.
    float landingSquash = 0;
    for (int i = 0; i < 50; ++i) {
        frame();
        landingSquash = std::max(landingSquash, worstRadiusError(body));
    }
    EXPECT_GT(landingSquash, 0.15f) << "a slime, not a ball";
    EXPECT_LT(landingSquash, 0.6f);
    const Vec2 rest = body.Position();
    for (int i = 0; i < 150; ++i) {
        frame();
        ASSERT_LT(Vec2::distance(body.Position(), rest), 0.1f) << i;
        ASSERT_LT(tilt(body), 3.f) << i;
    }
    EXPECT_NEAR(body.Position().y, top.max.y + 1, 0.25f);
    EXPECT_LT(worstRadiusError(body), 0.2f);

    // A tap brakes without spending the jump; the slime stays put.
    tap();
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_LT(Vec2::distance(body.Position(), rest), 0.1f);
    EXPECT_EQ(j->jumps(), 1);
}

// Launched flat along the ground at full strength, a tap takes nearly all its speed at once; what
// the body's inside still carries dies out within a second.
// A slime left resting long enough falls asleep; the next drag must still launch it.
TEST_F(SandboxTest, ASlimeThatRestedUntilItFellAsleepStillJumps) {
    for (int i = 0; i < 60; ++i) frame();
    jump* j = player();
    ASSERT_NE(j, nullptr);
    WobboSpringBody& body = *j->sBody;
    for (int i = 0; i < 300 && body.IsAwake(); ++i) frame();
    ASSERT_FALSE(body.IsAwake()) << "the case needs a sleeping slime";
    const Vec2 rest = body.Position();

    fullDrag(50);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(j->jumps(), 0);
    EXPECT_GT(body.Position().y, rest.y + 1) << "the jump was spent but the slime did not move";
}

TEST_F(SandboxTest, ATapBrakesALaunchedSlimeToRest) {
    for (int i = 0; i < 60; ++i) frame();
    jump* j = player();
    ASSERT_NE(j, nullptr);
    WobboSpringBody& body = *j->sBody;
    fullDrag(0);
    for (int i = 0; i < 10; ++i) frame();
    const float launched = body.velocity.magnitude();
    ASSERT_GT(launched, 10.f);
    tap();
    EXPECT_LT(body.velocity.magnitude(), 0.1f * launched);
    const float brakedAt = body.Position().x;
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_LT(std::fabs(body.velocity.x), 0.2f);
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_LT(std::fabs(body.Position().x - brakedAt), 0.5f);
    EXPECT_LT(std::fabs(body.velocity.x), 0.05f);
    EXPECT_LT(tilt(body), 3.f);
}

TEST_F(SandboxTest, FallingOutOfTheWorldRespawnsTheSlime) {
    for (int i = 0; i < 5; ++i) frame();
    jump* first = player();
    ASSERT_NE(first, nullptr);
    first->sBody->SetPositionAngleAll({-6, -30}, 0, true, true);
    frame();
    frame();
    jump* second = player();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(log::contains("revive"));
    EXPECT_NEAR(second->transform().position().x, -6, 0.3f);
    EXPECT_EQ(second->jumps(), 1);
}

}  // namespace
