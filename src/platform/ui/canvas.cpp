/*
 * Computes a canvas's scale factor and size from the current screen on each call, and lists the
 * canvas with its scene's CanvasSystem from awake to destruction.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas_system.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Canvas);

void Canvas::describe(Describer& d) {
    d.field("sortingOrder", sortingOrder);
    d.field("uiScaleMode", uiScaleMode, {"constantPixelSize", "scaleWithScreenSize"});
    d.field("referenceResolution", referenceResolution);
    d.field("matchWidthOrHeight", matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return 1;
    // A broken reference (zero, negative, not a number) keeps pixels as they are.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    // With match 0.5, a 3840x540 screen against 1920x1080 gives w = 1 and h = -1, which blend to
    // 0, so the factor is 1.
    const float w = std::log2(float(Screen::width()) / referenceResolution.x);
    const float h = std::log2(float(Screen::height()) / referenceResolution.y);
    const float f = std::exp2(mathf::lerp(w, h, mathf::clamp01(matchWidthOrHeight)));
    // A screen side of 0 has a log of minus infinity; falling back to 1 keeps size() from dividing
    // by 0 or NaN.
    return std::isfinite(f) && f > 0 ? f : 1;
}

Vec2 Canvas::size() const {
    const float f = scaleFactor();
    return {float(Screen::width()) / f, float(Screen::height()) / f};
}

void Canvas::awake() { scene().system<CanvasSystem>().add(*this); }

void Canvas::onDestroy() {
    // The system holds plain pointers, so the canvas must leave its list before it is gone.
    if (auto* s = scene().findSystem<CanvasSystem>()) s->remove(*this);
}

}  // namespace slime
