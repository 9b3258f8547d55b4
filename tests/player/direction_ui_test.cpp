/*
 * Walks the world-space aim indicator through one gesture: a press, three finger positions, a
 * switch-off and a restart. Pointer positions go in as screen pixels, and the results are read in
 * world units from the indicator's piece renderers, the vertices of its middle piece and the log.
 * The camera is in place and one frame has run before the first updateOn.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "player/direction_ui.h"
#include "player_fixture.h"

using namespace slime;
using namespace slime::test;

namespace {

// A 1920 x 1080 screen showing 10 world units of height: 108 pixels per unit, centre (0, 0).
TEST_F(PlayerTest, WorldIndicatorFollowsPressAndFingerInWorldUnits) {
    SceneObject& camObject = scene->createObject("Main Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 0, -10});
    camObject.addComponent<Camera>().orthographicSize = 5;
    auto& ui = scene->createObject("world aim").addComponent<directionUI>();
    frames(1);

    pointerAt({960 + 108, 540}, PointerEvent::Type::Down);  // (1, 0) in the world
    ui.updateOn({960, 540});
    EXPECT_TRUE(log::contains("creatQuad"));
    // The last two fingers are out of reach: 540 pixels are 5 units and 1080 are 10, yet the tip
    // stops 3 units from the start and keeps its direction.
    struct Case {
        Vec2 finger;
        Vec2 up;
        float length;
    } cases[] = {{{960 + 108, 540}, {1, 0}, 1}, {{960, 540 + 540}, {0, 3}, 3}, {{960 - 1080, 540}, {-3, 0}, 3}};
    for (const Case& c : cases) {
        pointerAt(c.finger);
        frames(1);
        auto* up = ui.pieceRenderer("up");
        auto* down = ui.pieceRenderer("down");
        ASSERT_TRUE(up && down);
        EXPECT_NEAR(down->transform().position().x, 0, 1e-4f);
        EXPECT_NEAR(down->transform().position().y, 0, 1e-4f);
        EXPECT_NEAR(up->transform().position().x, c.up.x, 1e-4f);
        EXPECT_NEAR(up->transform().position().y, c.up.y, 1e-4f);
        EXPECT_NEAR(ui.length, c.length, 1e-4f);
        EXPECT_EQ(up->sortingOrder, 2);
        const auto& v = ui.pieceRenderer("mid")->getComponent<MeshFilter>()->mesh().vertices();
        EXPECT_NEAR(v[1].y - v[0].y, c.length, 1e-4f);
    }
    EXPECT_GE(log::count("updateQuad"), 3);

    ui.updateOff();
    EXPECT_TRUE(log::contains("off"));
    // The log line is there as soon as updateOff returns; the flags are read ten frames later, by
    // which time the indicator has gone out.
    frames(10);
    EXPECT_FALSE(ui.update);
    EXPECT_FALSE(ui.pieceRenderer("mid")->enabled());
    ui.updateOn({960, 540});
    EXPECT_TRUE(log::contains("restart"));
    EXPECT_TRUE(ui.pieceRenderer("mid")->enabled());
    EXPECT_TRUE(ui.update);
}

}  // namespace
