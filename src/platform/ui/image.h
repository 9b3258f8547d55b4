#pragma once
// A picture filling its rect: a sprite stretched to the rect, or without a sprite a plain colour.
//
// Shapes: the circle draws (and hit-tests) the ellipse inscribed in the rect; the colour wipe
// between screens is a circle image scaled up from a point. A plain-colour rectangle with a
// cornerRadius gets round, smooth corners (buttons, panels, cards); the radius is in UI units and
// shrinks to half the shorter side on small rects. Hit testing keeps the whole rect.
//
// preserveAspect fits a sprite into the rect without stretching it (centred, letterboxed).
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/graphic.h"

namespace slime {

class Image final : public Graphic {
public:
    enum class Shape { Rectangle = 0, Circle = 1 };

    Asset<Sprite> sprite;
    Shape shape = Shape::Rectangle;
    float cornerRadius = 0;  // UI units; plain-colour rectangles only
    bool preserveAspect = false;

    const std::shared_ptr<Sprite>& getSprite() const { return sprite.shared(); }
    void setSprite(std::shared_ptr<Sprite> s) { sprite.set(std::move(s)); }

    bool hitTest(Vec2 screenPoint) const override;
    void drawUi(DrawList& list, float groupAlpha) override;
    void describe(Describer& d) override;

private:
    void drawRounded(DrawList& list, const UiRect& r, const Affine2D& m, Color c) const;
};

}  // namespace slime
