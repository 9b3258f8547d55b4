#pragma once
// Base of everything the UI draws (images, texts, run-time meshes). A graphic fills its object's
// RectTransform; without one it draws nothing and is never hit.
//
// Drawn colour = color x tint x the alpha of the canvas groups above. The tint belongs to whoever
// drives the graphic's look (a button's state colours), so `color` stays the designer's.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class DrawList;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // takes part in hit testing

    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    RectTransform* rectTransform() const;

    // Whether a screen point counts as on this graphic (its rectangle by default).
    virtual bool hitTest(Vec2 screenPoint) const;
    // Adds the graphic's triangles in screen pixels; groupAlpha multiplies the alpha.
    virtual void drawUi(DrawList& list, float groupAlpha) = 0;

    void describe(Describer& d) override;

protected:
    // color x tint with the group alpha applied.
    Color drawColor(float groupAlpha) const;

private:
    Color tint_ = Color::white();
};

}  // namespace slime
