/*
 * Checks how sprite sheets and materials are parsed from JSON, and how game art is loaded by path.
 * Good input is compared with sizes and texture coordinates worked out by hand. Bad input must
 * give an empty result and an error message that names the culprit, so the error string is cleared
 * before those calls, or an old message could satisfy the check.
 */
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"

using namespace slime;

TEST(SpriteSheet, ParsesRectanglesAndRejectsBadOnesWithAMessage) {
    auto tex = Texture::solid(128, 64, Color::white());
    std::string error;
    auto sheet = SpriteSheet::parse(
        R"({"pixelsPerUnit": 64, "sprites": [{"name": "grass", "rect": [0, 0, 64, 64]},
             {"rect": [64, 0, 64, 32], "pivot": [0.5, 0], "pixelsPerUnit": 32}]})",
        tex, "tiles.json", error);
    ASSERT_TRUE(sheet) << error;
    ASSERT_EQ(sheet->sprites.size(), 2u);
    EXPECT_EQ(sheet->find("grass"), sheet->sprites[0]);
    // A sprite without a name is found by its index in the list, written as text.
    EXPECT_EQ(sheet->find("1"), sheet->sprites[1]);
    EXPECT_EQ(sheet->find("2"), nullptr);
    EXPECT_EQ(sheet->sprites[0]->size(), (Vec2{1, 1}));
    // The sprite's own 32 pixels per unit replaces the sheet's 64: 64 / 32 = 2 wide and 32 / 32 =
    // 1 tall.
    EXPECT_EQ(sheet->sprites[1]->size(), (Vec2{2, 1}));
    EXPECT_EQ(sheet->sprites[1]->pivot(), (Vec2{0.5f, 0}));
    EXPECT_EQ(sheet->sprites[1]->uvMin(), (Vec2{0.5f, 0}));
    // Fractions of the 128x64 texture: (64 + 64) / 128 = 1 and 32 / 64 = 0.5.
    EXPECT_EQ(sheet->sprites[1]->uvMax(), (Vec2{1, 0.5f}));

    const char* bad[] = {
        "not json",
        R"({"sprites": 3})",
        R"({"sprites": [{"rect": [0, 0, 64]}]})",
        R"({"sprites": [{"rect": [100, 0, 64, 64]}]})",  // outside the texture
        R"({"sprites": [{"rect": [0, 0, 0, 64]}]})",
        R"({"pixelsPerUnit": -1, "sprites": []})",
        R"({"sprites": [{"rect": [0, 0, 8, 8], "pivot": "middle"}]})",
    };
    for (const char* text : bad) {
        error.clear();
        EXPECT_FALSE(SpriteSheet::parse(text, tex, "tiles.json", error)) << text;
        EXPECT_NE(error.find("tiles.json"), std::string::npos) << error;
    }
}

TEST(SpriteSheet, GameArtLoadsByPathAndMissingArtIsAMessage) {
    Resources::clearCache();
    std::string error;
    // The part after # picks one sprite by name from the sheet.
    auto grass = Resources::load<Sprite>("textures/tiles#grass", error);
    ASSERT_TRUE(grass) << error;
    EXPECT_EQ(grass->size(), (Vec2{1, 1}));  // 64 pixels at 64 pixels per unit
    auto slime = Resources::load<Sprite>("textures/slime", error);
    ASSERT_TRUE(slime) << error;
    EXPECT_EQ(slime->texture()->width(), 256);
    // The slime is round: a clear corner, an opaque middle.
    EXPECT_LT(slime->texture()->pixel(2, 2).a, 0.01f);
    EXPECT_GT(slime->texture()->pixel(128, 200).a, 0.99f);
    auto material = Resources::load<Material>("textures/slime", error);
    ASSERT_TRUE(material) << error;
    // Compares pointers: the material and the sprite loaded from one path must share a single
    // texture, not hold two equal ones.
    EXPECT_EQ(material->mainTexture, slime->texture());

    error.clear();
    EXPECT_FALSE(Resources::load<Sprite>("textures/tiles#lava", error));
    EXPECT_NE(error.find("lava"), std::string::npos);
    error.clear();
    EXPECT_FALSE(Resources::load<Texture>("textures/no_such_picture", error));
    EXPECT_NE(error.find("no_such_picture"), std::string::npos);
    error.clear();
    // An unknown key is an error and not skipped, so a misspelt setting is reported.
    EXPECT_FALSE(Material::parse(R"({"colour": "#ffffff"})", "m", error));
    EXPECT_NE(error.find("colour"), std::string::npos);
}
