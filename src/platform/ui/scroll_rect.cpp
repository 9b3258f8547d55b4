/*
 * Turns drags, scrollbar values and leftover speed into new anchored positions for the content
 * rect. Drags and the glide go through moveContent, which applies the movement limits, while
 * setNormalizedPosition places the content directly; both then refresh the scrollbars. Ranges and
 * limits come from bounds, which measures content and viewport in the viewport's local space. The
 * bars can move the content only after start has attached the listeners, and update has to keep
 * running during a drag, because it measures the speed that the glide later uses.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"

namespace slime {

SLIME_REGISTER_COMPONENT(ScrollRect);

void ScrollRect::describe(Describer& d) {
    d.field("content", content);
    d.field("viewport", viewport);
    d.field("horizontal", horizontal);
    d.field("vertical", vertical);
    d.field("movementType", movementType, {"unrestricted", "elastic", "clamped"});
    d.field("inertia", inertia);
    d.field("decelerationRate", decelerationRate);
    d.field("horizontalScrollbar", horizontalScrollbar);
    d.field("verticalScrollbar", verticalScrollbar);
}

RectTransform* ScrollRect::view() const { return viewport ? viewport.get() : getComponent<RectTransform>(); }

// Claims drags only, so presses and clicks are left to an ancestor that handles them.
bool ScrollRect::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag;
}

// Attaches at most once to the same bar. The lambda holds this, so the id is kept for onDestroy to
// detach it before the bar can call a destroyed view.
void ScrollRect::listen(Scrollbar* bar, int axis) {
    Listening& l = listening_[axis];
    if (!bar || l.bar.get() == bar) return;
    l.bar = bar;
    l.id = bar->onValueChanged.addListener([this, axis](float v) {
        // Ignores changes that updateScrollbars itself causes; otherwise content and bar would
        // keep driving each other.
        if (movingFromScrollbar_) return;
        movingFromScrollbar_ = true;
        if (axis == 0)
            setHorizontalNormalizedPosition(v);
        else
            setVerticalNormalizedPosition(v);
        movingFromScrollbar_ = false;
    });
}

void ScrollRect::start() {
    listen(horizontalScrollbar.get(), 0);
    listen(verticalScrollbar.get(), 1);
    updateScrollbars();
}

void ScrollRect::onDestroy() {
    for (auto& l : listening_)
        if (Scrollbar* bar = l.bar.get()) bar->onValueChanged.removeListener(l.id);
}

// On false the outputs are not filled in, so callers must check the result first.
bool ScrollRect::bounds(UiRect& viewBounds, UiRect& contentBounds) const {
    RectTransform* v = view();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    viewBounds = v->rect();
    Vec2 corners[4];
    c->worldCorners(corners);
    // Starting from a real corner rather than zero keeps the origin out of the box when the
    // content lies wholly to one side of it.
    Vec2 lo = v->screenToLocal(corners[0]), hi = lo;
    for (Vec2 w : corners) {
        Vec2 p = v->screenToLocal(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

Vec2 ScrollRect::normalizedPosition() const {
    UiRect vb, cb;
    if (!bounds(vb, cb)) return {};
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        float room = contentSize - viewSize;
        // Content that fits has no room to scroll; answering 0 or 1 here also avoids dividing by
        // zero.
        if (room <= 0) return viewMin > contentMin ? 1.f : 0.f;
        // With the view from 0 to 400 and content 1000 wide starting at -150, this is 150 / 600 =
        // 0.25.
        return (viewMin - contentMin) / room;
    };
    return {axis(vb.x, vb.width, cb.x, cb.width), axis(vb.y, vb.height, cb.y, cb.height)};
}

// Adds the distance between the wanted and current content minimum to anchoredPosition, which
// works because both spaces share one scale. p is not clamped, so callers keep it within 0..1.
void ScrollRect::setNormalizedPosition(Vec2 p) {
    UiRect vb, cb;
    RectTransform* c = content.get();
    if (!c || !bounds(vb, cb)) return;
    Vec2 target = c->anchoredPosition();
    // Content minimum that shows position p: viewMin - p * (contentSize - viewSize).
    target.x += (vb.x - p.x * (cb.width - vb.width)) - cb.x;
    target.y += (vb.y - p.y * (cb.height - vb.height)) - cb.y;
    c->setAnchoredPosition(target);
    updateScrollbars();
}

// The other axis is read and written back, which gives it a zero shift while its content is larger
// than the view.
void ScrollRect::setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

Vec2 ScrollRect::clampOffset(Vec2 anchored) const {
    if (movementType == MovementType::Unrestricted) return anchored;
    UiRect vb, cb;
    RectTransform* c = content.get();
    if (!c || !bounds(vb, cb)) return anchored;
    // Shift the content bounds by the proposed move, then pull them back over the viewport.
    Vec2 move = anchored - c->anchoredPosition();
    // Corrects the move m, not the position. For a view from 0 to 400 and content 1000 wide at
    // -150, a move of 200 would open a gap of 50 at the start and becomes 150; a move of -500
    // would end at 350 and becomes -450.
    auto clampAxis = [](float& m, float viewMin, float viewSize, float contentMin, float contentSize) {
        float lo = contentMin + m, hi = lo + contentSize;
        if (contentSize <= viewSize) {
            m -= lo - viewMin;  // smaller than the view: pinned to its start
            return;
        }
        if (lo > viewMin) m -= lo - viewMin;
        else if (hi < viewMin + viewSize) m += viewMin + viewSize - hi;
    };
    clampAxis(move.x, vb.x, vb.width, cb.x, cb.width);
    clampAxis(move.y, vb.y, vb.height, cb.y, cb.height);
    return c->anchoredPosition() + move;
}

void ScrollRect::moveContent(Vec2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    c->setAnchoredPosition(clampOffset(anchored));
    updateScrollbars();
}

// The handle's share is the visible part of the content: a view of 400 over 1000 gives 0.4, and
// empty content gives a full bar.
void ScrollRect::updateScrollbars() {
    UiRect vb, cb;
    if (!bounds(vb, cb)) return;
    Vec2 n = normalizedPosition();
    movingFromScrollbar_ = true;
    if (Scrollbar* h = horizontalScrollbar.get()) {
        h->setSize(cb.width > 0 ? std::min(1.f, vb.width / cb.width) : 1.f);
        h->setValue(n.x);
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        v->setSize(cb.height > 0 ? std::min(1.f, vb.height / cb.height) : 1.f);
        v->setValue(n.y);
    }
    movingFromScrollbar_ = false;
}

void ScrollRect::onBeginDrag(const UiPointerEvent& e) {
    RectTransform* v = view();
    if (!v || !content) return;
    dragging_ = true;
    velocity_ = {};
    // From the press point, so the content stays under the finger past the drag threshold.
    pointerStart_ = v->screenToLocal(e.pressPosition);
    contentStart_ = content->anchoredPosition();
    lastDragPosition_ = contentStart_;
}

// Measures from the start of the drag, not from the last event, so steps cut off by the clamp
// never add up to a drift between finger and content.
void ScrollRect::onDrag(const UiPointerEvent& e) {
    RectTransform* v = view();
    if (!dragging_ || !v || !content) return;
    Vec2 offset = v->screenToLocal(e.position) - pointerStart_;
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    moveContent(contentStart_ + offset);
}

void ScrollRect::onEndDrag(const UiPointerEvent&) { dragging_ = false; }

void ScrollRect::update() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    if (dragging_) {
        // Speed of the content while dragged, smoothed, for the glide after the release.
        if (dt > 0) {
            Vec2 now = c->anchoredPosition();
            Vec2 v = (now - lastDragPosition_) / dt;
            // The weight grows with frame time: at 0.02 s a new sample counts for 20 %, and from
            // 0.1 s it replaces the old speed entirely.
            velocity_ = Vec2::lerp(velocity_, v, std::min(1.f, dt * 10));
            lastDragPosition_ = now;
        }
        return;
    }
    // Below one unit per second the glide counts as finished.
    if (!inertia || velocity_.sqrMagnitude() < 1.f || dt <= 0) {
        velocity_ = {};
        return;
    }
    // Raising to dt makes the slowdown independent of frame rate: with 0.135, two steps of 0.5 s
    // each leave about 37 %, together 13.5 %.
    velocity_ *= std::pow(decelerationRate, dt);
    Vec2 before = c->anchoredPosition();
    moveContent(before + velocity_ * dt);
    // The clamp may shorten the step. At speed 600 and dt 0.02 the step is 12 units; moving less
    // than 6 counts as blocked.
    Vec2 moved = c->anchoredPosition() - before;
    // Against a clamped end the glide stops on that axis.
    if (std::fabs(moved.x) < std::fabs(velocity_.x * dt) * 0.5f) velocity_.x = 0;
    if (std::fabs(moved.y) < std::fabs(velocity_.y * dt) * 0.5f) velocity_.y = 0;
}

}  // namespace slime
