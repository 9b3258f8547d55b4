/*
 * Supplies what graphics share: a hit test against the object's rectangle, and the colour they
 * draw with.
 */
#include "platform/ui/graphic.h"

#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace slime {

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

bool Graphic::hitTest(Vec2 p) const {
    RectTransform* rt = rectTransform();
    return rt && rt->containsScreenPoint(p);
}

void Graphic::describe(Describer& d) {
    d.field("color", color);
    d.field("raycastTarget", raycastTarget);
}

// The alphas multiply: colour 0.8, tint 0.5 and group 0.5 draw at 0.2.
Color Graphic::drawColor(float groupAlpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
}

}  // namespace slime
