/*
 * Keeps a value and a handle size in 0..1 and shows them through the handle's anchors. Pointer
 * input runs the other way: a press stores the grip in offset_, dragTo turns the pointer position
 * into a value, and setValue moves the handle before it tells the listeners.
 */
#include "platform/ui/scrollbar.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Scrollbar);

void Scrollbar::describe(Describer& d) {
    d.field("handleRect", handleRect);
    d.field("direction", direction, {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"});
    d.field("interactable", interactable);
    d.field("value", value_);
    d.field("size", size_);
    d.field("onValueChanged", onValueChanged);
    d.method("setValue", &Scrollbar::setValue);
}

bool Scrollbar::isInteractable() const { return interactable && GroupState::of(gameObject()).interactable; }

// Does not look at interactable, so a disabled bar still takes these events and they do not reach
// an ancestor.
bool Scrollbar::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag;
}

void Scrollbar::setValueWithoutNotify(float v) {
    value_ = mathf::clamp01(v);
    updateHandle();
}

void Scrollbar::setValue(float v) {
    float old = value_;
    setValueWithoutNotify(v);
    // Compared after clamping, so setting 1.5 on a bar already at 1 raises nothing.
    if (value_ != old) onValueChanged.invoke(value_);
}

void Scrollbar::setSize(float s) {
    size_ = mathf::clamp01(s);
    updateHandle();
}

void Scrollbar::updateHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const int a = axis();
    // The handle start covers only the free part: value 0.25 with size 0.2 gives 0.2, so anchors
    // 0.2 to 0.4; reversed, 0.6 to 0.8.
    float start = (reversed() ? 1 - value_ : value_) * (1 - size_);
    Vec2 lo = h->anchorMin(), hi = h->anchorMax();
    if (a == 0) {
        lo = {start, 0};
        hi = {start + size_, 1};
    } else {
        lo = {0, start};
        hi = {1, start + size_};
    }
    h->setAnchors(lo, hi);
}

void Scrollbar::dragTo(Vec2 p) {
    RectTransform* h = handleRect.get();
    SceneObject* areaObject = h ? h->gameObject().parent() : nullptr;
    RectTransform* area = areaObject ? areaObject->getComponent<RectTransform>() : nullptr;
    if (!area) return;
    const int a = axis();
    UiRect r = area->rect();
    Vec2 local = area->screenToLocal(p) - offset_ - r.min();
    float length = a == 0 ? r.width : r.height;
    float travel = length * (1 - size_);  // how far the handle's corner can move
    // A handle as long as its area cannot move, and dividing by zero travel is avoided.
    if (travel <= 0) return;
    // From the handle's centre to its lower corner. In an area 200 long with size 0.2, a pointer
    // at 100 gives corner 80 of travel 160, so value 0.5.
    float corner = (a == 0 ? local.x : local.y) - size_ * length * 0.5f;
    float v = corner / travel;
    setValue(reversed() ? 1 - v : v);
}

void Scrollbar::onPointerDown(const UiPointerEvent& e) {
    if (!isInteractable()) return;
    offset_ = {};
    RectTransform* h = handleRect.get();
    if (h && h->containsScreenPoint(e.position)) {
        // Grabbed the handle: keep the grip point under the pointer.
        SceneObject* areaObject = h->gameObject().parent();
        RectTransform* area = areaObject ? areaObject->getComponent<RectTransform>() : nullptr;
        if (area) {
            // The local position is the pivot, so adding the rect's centre gives the handle's
            // centre in the area's space.
            Vec2 centre = h->transform().localPosition().xy() + h->rect().center();
            offset_ = area->screenToLocal(e.position) - centre;
        }
        // Grabbing alone leaves the value as it is; a track press keeps offset_ at zero, so later
        // drags centre the handle on the pointer.
        return;
    }
    dragTo(e.position);  // pressed the track: the handle jumps under the pointer
}

void Scrollbar::onDrag(const UiPointerEvent& e) {
    if (isInteractable()) dragTo(e.position);
}

}  // namespace slime
