#pragma once
// Placement of a UI element inside its parent's rectangle, in screen pixels with y up.
//
// Anchors are fractions of the parent rectangle (anchorMin = (0, 0) its bottom-left corner,
// anchorMax = (1, 1) its top-right). The element's size is the distance between its anchors plus
// sizeDelta; its pivot (a fraction of its own size) sits at the pivot's point between the anchors
// plus anchoredPosition. With both anchors at (0.5, 0.5) anchoredPosition is therefore the offset
// from the parent's centre: under a canvas, from the centre of the screen.
//
// The rect drives its object's transform: the local position becomes the pivot's point in the
// parent's local space (where the parent's pivot is the origin). Rotation and scale stay the
// transform's and turn or grow the element about its pivot. A rect directly under a canvas is
// placed in the canvas's rectangle (the whole screen, in the canvas's units); one under an object
// without a rect, in the whole screen.
//
// Setters update the transform at once (and lay out the children again when the size changes),
// so transform().position() is current right after them. Fields written by other means (data,
// the animator) take effect when the canvas lays out at the start of the next input or drawing.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

// A rectangle in some local space: x, y of the bottom-left corner, width, height.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    // x, y anchored position with the transform's local z.
    Vec3 anchoredPosition3D() const;
    Vec2 sizeDelta() const { return sizeDelta_; }

    void setAnchorMin(Vec2 a);
    void setAnchorMax(Vec2 a);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 p);
    void setAnchoredPosition(Vec2 p);
    void setAnchoredPosition3D(Vec3 p);
    void setSizeDelta(Vec2 s);
    // Makes the element `size` pixels along one axis whatever its anchors (sizeDelta absorbs it).
    void setSizeWithCurrentAnchors(Axis axis, float size);

    // The element's rectangle in its own local space (the pivot is the origin).
    UiRect rect() const;
    // The parent's rectangle in the parent's local space (the screen for a top-level element).
    UiRect parentRect() const;
    // The four corners in screen pixels, counter-clockwise from the bottom-left.
    void worldCorners(Vec2 (&corners)[4]) const;
    // True when the screen point lies inside the (possibly rotated or scaled) rectangle.
    bool containsScreenPoint(Vec2 p) const;
    // The screen point in the element's local space (pivot at the origin).
    Vec2 screenToLocal(Vec2 p) const;

    // Writes the local position from the anchors; with children, lays them out as well.
    void layout(bool withChildren = true);

    void describe(Describer& d) override;
    void awake() override;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace slime
