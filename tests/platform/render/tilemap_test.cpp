/*
 * Draws a small tilemap into a DrawList, with no renderer or picture, and counts its triangles,
 * then checks that a palette name absent from the sheet is reported in the log.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"
#include "platform/render/tilemap.h"

using namespace slime;

namespace {

std::shared_ptr<SpriteSheet> twoTiles() {
    std::string error;
    auto sheet = SpriteSheet::parse(R"({"pixelsPerUnit": 32, "sprites": [{"name": "a", "rect": [0, 0, 32, 32]},
                                                                       {"name": "b", "rect": [32, 0, 32, 32]}]})",
                                    Texture::solid(64, 32, Color::white()), "two.json", error);
    EXPECT_TRUE(sheet) << error;
    return sheet;
}

}  // namespace

TEST(Tilemap, DrawsOneQuadPerTileInItsCellAndNamesSpritesTheSheetLacks) {
    log::setEcho(false);
    // Starts from an empty history, so the message found at the end was logged by this test.
    log::clearHistory();
    Scene scene("tilemap");
    SceneObject& o = scene.createObject("map");
    o.transform().setPosition({10, 0, 0});
    auto& map = o.addComponent<Tilemap>();
    map.sheet.set(twoTiles(), "two");
    map.legend = "ab";
    map.palette = {"a", "b"};
    // Each character picks the palette name at its place in the legend. The rows differ in length
    // and hold two tiles each, so 4 tiles * 2 triangles = 8.
    map.rows = {"a.b", "bb"};
    map.cellSize = {2, 1};
    DrawList list;
    map.draw(list);
    EXPECT_EQ(list.triangles(), 2 * 4) << "four tiles; '.' is an empty cell";
    // Column 2 * width 2 = 4 and row 1 * height 1 = 1; the object's own x of 10 is not added.
    EXPECT_EQ(map.cellCorner(2, 1), (Vec2{4, 1})) << "in the object's space, bottom row first";

    map.palette = {"a", "missing"};
    map.draw(list);
    bool named = false;
    for (auto& line : log::history()) named |= line.text.find("no sprite 'missing'") != std::string::npos;
    EXPECT_TRUE(named);
}
