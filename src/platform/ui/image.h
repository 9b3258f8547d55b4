#pragma once
// A picture filling its rect: a sprite stretched to the rect, or without a sprite a plain colour.
// The circle shape draws (and hit-tests) the ellipse inscribed in the rect instead: the colour
// wipe between screens is a circle image scaled up from a point.
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace slime {

class Image final : public Graphic {
public:
    enum class Shape { Rectangle = 0, Circle = 1 };

    Asset<Sprite> sprite;
    Shape shape = Shape::Rectangle;

    const std::shared_ptr<Sprite>& getSprite() const { return sprite.shared(); }
    void setSprite(std::shared_ptr<Sprite> s) { sprite.set(std::move(s)); }

    bool hitTest(Vec2 screenPoint) const override;
    void drawUi(DrawList& list, float groupAlpha) override;
    void describe(Describer& d) override;
};

}  // namespace slime
