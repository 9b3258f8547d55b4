/*
 * Computes world poses on demand by walking the chain of parents; the parent links live in the
 * scene object, and no world value is cached here. Matrices carry points between local and world
 * space, while world rotation and scale are folded separately as a plain sum and product of local
 * values. World setters convert into the parent's space and then go through the local setters,
 * which raise the version that worldVersion() adds up along the chain.
 */
#include "platform/core/transform.h"

#include "platform/core/scene_object.h"

namespace slime {

// The right operand acts first: (A * B).apply(p) equals A.apply(B.apply(p)), so swapping the
// operands changes the result.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.sz = sz * o.sz;
    r.tz = sz * o.tz + tz;
    return r;
}

Affine2D Affine2D::inverse() const {
    Affine2D r;
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-20f) det = det < 0 ? -1e-20f : 1e-20f;  // a zero scale maps onto a point
    float inv = 1.f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Undoes the translation after the inverted linear part. With scale 2 and tx 6, r.a is 0.5 and
    // r.tx is -3, so x = 10 maps back to 2.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    float z = std::fabs(sz) < 1e-20f ? 1e-20f : sz;
    r.sz = 1.f / z;
    r.tz = -tz / z;
    return r;
}

Transform* Transform::parent() const { return owner_.parent() ? &owner_.parent()->transform() : nullptr; }

void Transform::setParent(Transform* p, bool worldPositionStays) {
    owner_.setParent(p ? &p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return int(owner_.children().size()); }
Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children()[size_t(index)]->transform();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
}
void Transform::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    ++version_;
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
}

Affine2D Transform::localMatrix() const {
    float r = localRotation_ * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Affine2D m;
    m.a = cs * localScale_.x;
    m.b = sn * localScale_.x;
    m.c = -sn * localScale_.y;
    m.d = cs * localScale_.y;
    m.tx = localPosition_.x;
    m.ty = localPosition_.y;
    m.sz = localScale_.z;
    m.tz = localPosition_.z;
    return m;
}

Affine2D Transform::localToWorld() const {
    Affine2D m = localMatrix();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    if (!parent()) return localPosition_;
    return parent()->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 p) {
    // Only the parent's matrix is inverted, since the local position is expressed in the parent's
    // space.
    setLocalPosition(parent() ? parent()->inverseTransformPoint(p) : p);
}

float Transform::rotation() const {
    float r = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
    return mathf::wrapAngle(r) == -180.f ? 180.f : mathf::wrapAngle(r);
}

void Transform::setRotation(float degrees) {
    float parentRot = 0;
    for (Transform* p = parent(); p; p = p->parent()) parentRot += p->localRotation_;
    // With ancestors adding up to 30 degrees, asking for 90 stores a local 60. The difference is
    // stored unwrapped; rotation() wraps on reading.
    setLocalRotation(degrees - parentRot);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vec3::scale(s, p->localScale_);
    return s;
}

Vec2 Transform::right() const { return mathf::rotate({1, 0}, rotation()); }
Vec2 Transform::up() const { return mathf::rotate({0, 1}, rotation()); }

uint64_t Transform::worldVersion() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent()) v += t->version_;
    return v;
}

}  // namespace slime
