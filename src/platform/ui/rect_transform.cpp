/*
 * Turns anchors, pivot, position and size delta into a rectangle and a transform position. The
 * rectangle is not stored: rect() works it out from the parent's on each call, up the hierarchy.
 * layout() writes only the pivot's place into the Transform, so setters must call it after
 * changing a value. Corners and hit tests combine both, and are right only once layout() has run.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"

namespace slime {

SLIME_REGISTER_COMPONENT(RectTransform);

void RectTransform::describe(Describer& d) {
    d.field("anchorMin", anchorMin_);
    d.field("anchorMax", anchorMax_);
    d.field("pivot", pivot_);
    d.field("anchoredPosition", anchoredPosition_);
    d.field("sizeDelta", sizeDelta_);
}

void RectTransform::awake() { layout(false); }

// A RectTransform on the parent wins over a Canvas there; with neither, or no parent, the screen
// is used.
UiRect RectTransform::parentRect() const {
    if (SceneObject* p = gameObject().parent()) {
        if (auto* pr = p->getComponent<RectTransform>()) return pr->rect();
        // A scaling canvas offers fewer (or more) units than the screen has pixels.
        if (auto* c = p->getComponent<Canvas>()) {
            Vec2 s = c->size();
            return {0, 0, s.x, s.y};
        }
    }
    return {0, 0, float(Screen::width()), float(Screen::height())};
}

// The origin is the pivot, so size 200 x 100 with pivot (0.5, 0.5) gives (-100, -50, 200, 100).
// The size is the anchors' share of the parent plus sizeDelta: anchors 0 to 1 in a width of 800
// with -20 give 780.
UiRect RectTransform::rect() const {
    UiRect parent = parentRect();
    Vec2 size = Vec2::scale(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::layout(bool withChildren) {
    UiRect parent = parentRect();
    Vec2 lo = parent.min() + Vec2::scale(anchorMin_, parent.size());
    Vec2 hi = parent.min() + Vec2::scale(anchorMax_, parent.size());
    // The pivot sits at its own fraction between the anchors. With lo -200, hi 200, pivot 0.25 and
    // position 10, x is -200 + 100 + 10 = -90.
    Vec2 pivotPoint = lo + Vec2::scale(hi - lo, pivot_) + anchoredPosition_;
    Transform& t = transform();
    Vec3 p = t.localPosition();
    if (p.x != pivotPoint.x || p.y != pivotPoint.y) t.setLocalPosition({pivotPoint.x, pivotPoint.y, p.z});
    if (!withChildren) return;
    // A child without a RectTransform ends the descent, so rects below it are not placed from
    // here.
    for (auto& child : gameObject().children())
        if (auto* r = child->getComponent<RectTransform>()) r->layout(true);
}

Vec3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, transform().localPosition().z};
}

void RectTransform::setAnchorMin(Vec2 a) {
    anchorMin_ = a;
    layout();
}
void RectTransform::setAnchorMax(Vec2 a) {
    anchorMax_ = a;
    layout();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    layout();
}
void RectTransform::setPivot(Vec2 p) {
    pivot_ = p;
    layout();
}
void RectTransform::setAnchoredPosition(Vec2 p) {
    anchoredPosition_ = p;
    layout(false);  // the children sit in this rect's own space: moving it does not move them in it
}
void RectTransform::setAnchoredPosition3D(Vec3 p) {
    anchoredPosition_ = p.xy();
    // z goes in first, because layout() reads it back and keeps it while setting x and y.
    Vec3 l = transform().localPosition();
    transform().setLocalPosition({l.x, l.y, p.z});
    layout(false);
}
void RectTransform::setSizeDelta(Vec2 s) {
    sizeDelta_ = s;
    layout();
}

// Solves rect() for sizeDelta: size 300 with anchors spanning half of a width of 800 gives 300 -
// 400 = -100. The size is not pinned; it still follows the parent if the anchors are apart.
void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    UiRect parent = parentRect();
    float parentSize = i == 0 ? parent.width : parent.height;
    float anchorSpan = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    float delta = size - anchorSpan * parentSize;
    if (i == 0)
        sizeDelta_.x = delta;
    else
        sizeDelta_.y = delta;
    layout();
}

// Order is lower left, lower right, upper right, upper left in local space, whatever the rotation.
void RectTransform::worldCorners(Vec2 (&corners)[4]) const {
    UiRect r = rect();
    Affine2D m = transform().localToWorld();
    corners[0] = m.apply(Vec3(r.x, r.y, 0)).xy();
    corners[1] = m.apply(Vec3(r.x + r.width, r.y, 0)).xy();
    corners[2] = m.apply(Vec3(r.x + r.width, r.y + r.height, 0)).xy();
    corners[3] = m.apply(Vec3(r.x, r.y + r.height, 0)).xy();
}

Vec2 RectTransform::screenToLocal(Vec2 p) const { return transform().inverseTransformPoint(Vec3(p)).xy(); }

bool RectTransform::containsScreenPoint(Vec2 p) const {
    // A rect scaled to nothing (the wipe circle before it grows) covers no point.
    Affine2D m = transform().localToWorld();
    // At a zero determinant the matrix has no inverse, which screenToLocal() needs, so this test
    // must come first.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    return rect().contains(screenToLocal(p));
}

}  // namespace slime
