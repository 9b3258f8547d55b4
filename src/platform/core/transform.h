#pragma once
// Position, rotation about z (degrees, counter-clockwise) and scale of a scene object, relative to
// its parent. World values compose the chain of parents: world = parent * T(pos) * R(rot) * S(scale).
#include <cstdint>

#include "platform/core/math.h"

namespace slime {

class SceneObject;

// 2D affine map (x, y) plus an independent z row; enough for rotations about z and any scale.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;  // columns: x axis (a, b), y axis (c, d)
    float tx = 0, ty = 0;
    float sz = 1, tz = 0;  // z' = sz * z + tz
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D inverse() const;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return owner_; }
    Transform* parent() const;
    // Keeps the world pose when worldPositionStays (as a level designer dragging in an editor would).
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* child(int index) const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }  // degrees about z
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;  // world
    void setPosition(Vec3 p);
    float rotation() const;  // world, degrees about z (sum of the chain)
    void setRotation(float degrees);
    // World scale as the product of the chain's local scales (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;

    // Directions of the local axes in world space (unit length).
    Vec2 right() const;
    Vec2 up() const;

    Vec3 transformPoint(Vec3 p) const { return localToWorld().apply(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return localToWorld().inverse().apply(p); }
    // Rotation only, no scale (as directions are unit vectors).
    Vec2 transformDirection(Vec2 d) const { return mathf::rotate(d, rotation()); }
    Vec2 inverseTransformDirection(Vec2 d) const { return mathf::rotate(d, -rotation()); }
    // Rotation and scale, no translation.
    Vec2 transformVector(Vec2 v) const { return localToWorld().applyVector(v); }

    Affine2D localMatrix() const;
    Affine2D localToWorld() const;

    // Grows whenever this transform's or any ancestor's pose changes; cheap change detection for
    // systems (e.g. static colliders that follow scripted motion).
    uint64_t worldVersion() const;

private:
    friend class SceneObject;
    SceneObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    uint64_t version_ = 1;
};

}  // namespace slime
