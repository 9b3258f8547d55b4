#pragma once
// Draws a sprite on its object: the sprite's rectangle placed so that its pivot sits on the
// object's origin, tinted with color x material colour, transformed by the object's transform.
//
// Draw modes: simple draws the sprite at its own size (rect / pixels per unit); sliced stretches
// it to `size`; tiled repeats it at its own size to fill `size`, cutting the last row and column.
// flipX / flipY mirror the picture about the object's origin.
#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace slime {

class SpriteRenderer final : public Renderer {
public:
    enum class DrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

    Asset<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;

    const std::shared_ptr<Sprite>& getSprite() const { return sprite.shared(); }
    void setSprite(std::shared_ptr<Sprite> s) { sprite.set(std::move(s)); }
    // Size in world units for sliced and tiled drawing; the sprite's own size until set.
    Vec2 size() const;
    void setSize(Vec2 s) { size_ = s; }

    void draw(DrawList& list) override;
    void describe(Describer& d) override;

private:
    Vec2 size_{};  // zero: the sprite's size
};

}  // namespace slime
