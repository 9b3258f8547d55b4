// The sandbox scene as a player meets it: the slime spawned on the ground, one drag onto the
// nearest platform through the real input area, and the jump budget after landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level_mananger.h"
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
#include "platform/time/time.h"
#include "player/direction_gui.h"
#include "player/jump.h"
#include "player/player_input.h"

using namespace slime;

namespace {

// Largest relative difference between an edge point's distance from the outline's centre and its
// rest distance: 0 for the rest shape, about 1 for a body turned inside out.
float shapeError(const WobboBody& body) {
    const Vec2 restCentre = WobboShapeTools::FindCenter(body.Shape().mEdgeVertices);
    Vec2 centre;
    for (const auto& pm : body.mEdgePointMasses) centre += pm.mPosition;
    centre /= float(body.EdgePointMassCount());
    float worst = 0;
    for (int32_t i = 0; i < body.EdgePointMassCount(); ++i) {
        const float rest = Vec2::distance(body.Shape().mEdgeVertices[size_t(i)], restCentre);
        const float now = Vec2::distance(body.mEdgePointMasses[size_t(i)].mPosition, centre);
        worst = std::max(worst, std::fabs(now - rest) / rest);
    }
    return worst;
}

class SandboxTest : public ::testing::Test {
public:
    void SetUp() override {
        Time::reset();
        Input::reset();
        log::setEcho(false);
        log::clearHistory();
        Screen::setSize(1920, 1080);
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
    std::unique_ptr<Scene> scene;
};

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
    EXPECT_LT(shapeError(*j->sBody), 0.2f);  // a little squashed by its weight
    EXPECT_TRUE(playerInput::instance && playerInput::instance->directionUI);
    for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;
}

// A full-strength drag (twice the jump's minimum length, 160 pixels on a 1080-pixel screen) up
// and to the right lands the slime on the platform 5 units up and 8 across; a tap then brakes it.
TEST_F(SandboxTest, OneDragLandsTheSlimeOnTheNearestPlatformWhereItRestsWithOneJump) {
    for (int i = 0; i < 60; ++i) frame();
    jump* j = player();
    ASSERT_NE(j, nullptr);
    WobboSpringBody& body = *j->sBody;
    ASSERT_NEAR(body.Position().y, 1, 0.25f);
    SceneObject* platform = scene->find("platform near");
    ASSERT_NE(platform, nullptr);
    const Bounds top = platform->getComponent<Collider>()->bounds();

    const Vec2 press{700, 300};
    const float angle = 66 * kDeg2Rad;
    const Vec2 release = press + Vec2{std::cos(angle), std::sin(angle)} * 200;
    frame({{PointerEvent::Type::Down, press}});
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    for (int i = 1; i <= 10; ++i) frame({{PointerEvent::Type::Move, Vec2::lerp(press, release, i / 10.f)}});
    EXPECT_TRUE(playerInput::instance->directionUI->update);  // aiming
    frame({{PointerEvent::Type::Up, release}});
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(j->jumps(), 0);

    // In flight: the body keeps its shape and lands on the platform's top, which refills the jump.
    float worstShape = 0;
    int landedAt = -1;
    for (int i = 0; i < 150 && landedAt < 0; ++i) {
        frame();
        worstShape = std::max(worstShape, shapeError(body));
        if (j->jumps() == 1) landedAt = i;
    }
    ASSERT_GE(landedAt, 0) << "never landed; at " << body.Position().x << ", " << body.Position().y;
    EXPECT_LT(worstShape, 0.2f);
    EXPECT_GT(body.Position().y, top.max.y);  // on top, not below or inside
    EXPECT_GT(body.Position().x, top.min.x);
    EXPECT_LT(body.Position().x, top.max.x);

    // A tap brakes; the slime then stays on the platform with its one jump (a soft round body
    // still rocks a little on its rest shape, so "stays" means within a fraction of its size).
    frame();
    frame({{PointerEvent::Type::Down, {1200, 600}}, {PointerEvent::Type::Up, {1200, 600}}});
    EXPECT_EQ(j->jumps(), 1);
    for (int i = 0; i < 50; ++i) frame();
    const Vec2 rest = body.Position();
    for (int i = 0; i < 150; ++i) {
        frame();
        EXPECT_LT(Vec2::distance(body.Position(), rest), 0.6f) << i;
    }
    EXPECT_NEAR(body.Position().y, top.max.y + 1, 0.25f);
    EXPECT_GT(body.Position().x, top.min.x);
    EXPECT_LT(body.Position().x, top.max.x);
    EXPECT_EQ(j->jumps(), 1);
    EXPECT_LT(shapeError(body), 0.2f);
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
