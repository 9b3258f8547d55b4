#pragma once
// A sprite: a rectangle of a texture, its pixels per world unit and its pivot.
//
// Rectangles are in texture pixels with the origin at the texture's bottom-left corner and y up,
// the orientation of texture coordinates, so a sprite's texture coordinates are rect / size.
//
// Resource paths:
//   "textures/slime"        the whole of data/textures/slime.png as one sprite
//   "textures/tiles#grass"  the sprite named "grass" of the sheet data/textures/tiles.json
//   "textures/tiles#2"      the third sprite of that sheet
// A sheet is a small JSON file beside the PNG:
//   {"pixelsPerUnit": 64, "smooth": true,
//    "sprites": [{"name": "grass", "rect": [0, 64, 64, 64], "pivot": [0.5, 0.5]}, ...]}
// (per-sprite "pixelsPerUnit" overrides the sheet's; pivot is a fraction of the rectangle,
// (0.5, 0.5) the centre, which is the default).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace slime {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, PixelRect rect, float pixelsPerUnit = 100.f, Vec2 pivot = {0.5f, 0.5f},
           std::string name = {});
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> wholeTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& name() const { return name_; }
    PixelRect rect() const { return rect_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Fraction of the rectangle that sits on the object's origin.
    Vec2 pivot() const { return pivot_; }
    // Size in world units (rect size / pixels per unit): the host's sprite bounds.
    Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Texture coordinates of the rectangle's bottom-left and top-right corners (0..1, y up).
    Vec2 uvMin() const;
    Vec2 uvMax() const;

private:
    std::shared_ptr<Texture> texture_;
    PixelRect rect_;
    float pixelsPerUnit_;
    Vec2 pivot_;
    std::string name_;
};

// Every sprite of one texture, in the order of its sheet file.
class SpriteSheet {
public:
    std::shared_ptr<Texture> texture;
    std::vector<std::shared_ptr<Sprite>> sprites;
    // By name, or by index written as a number; nullptr when there is no such sprite.
    std::shared_ptr<Sprite> find(const std::string& nameOrIndex) const;

    // Parses sheet JSON for a texture; nullptr with a message naming `source` on bad data.
    static std::shared_ptr<SpriteSheet> parse(const std::string& json, std::shared_ptr<Texture> texture,
                                              const std::string& source, std::string& error);
};

}  // namespace slime
