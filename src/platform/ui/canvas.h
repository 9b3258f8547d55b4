#pragma once
// Root of a screen-space UI: everything below it is laid out in screen pixels (y up, origin at the
// bottom-left corner) and drawn over the world, canvases in ascending sortingOrder, each one's
// elements in hierarchy order (later siblings and children cover earlier ones). The canvas keeps
// its own transform at the screen origin, unrotated.
//
// Scale mode: with constantPixelSize (the default) one UI unit is one screen pixel. With
// scaleWithScreenSize the layout is authored for referenceResolution and the whole canvas is
// scaled to the screen: the factor blends the width ratio (matchWidthOrHeight 0) and the height
// ratio (1) in log space, so a match of 0.5 treats a doubled width and a halved height alike.
// Children of such a canvas then see a screen of (screen size / factor) units.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0..1

    // Screen pixels per UI unit (1 in constant pixel size).
    float scaleFactor() const;
    // The canvas's own rectangle in UI units: the screen divided by the scale factor.
    Vec2 size() const;

    void describe(Describer& d) override;
    void awake() override;
    void onDestroy() override;
};

}  // namespace slime
