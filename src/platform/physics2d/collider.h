#pragma once
// 2D colliders: polygon, box and circle. Solid colliders take part in the rigid-body simulation;
// triggers only report overlaps (onTriggerEnter / Stay / Exit on the components of both objects,
// when at least one of the two objects has a RigidBody2D). A collider whose object has no
// RigidBody2D is static and follows its transform when a script moves it.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/core/bounds.h"
#include "platform/core/slot_map.h"
#include "platform/physics2d/physics_material.h"
#include "platform/physics2d/shape_overlap.h"

namespace slime {

class RigidBody2D;
class PhysicsWorld2D;

class Collider : public Component {
public:
    enum class Kind { Polygon, Box, Circle };
    virtual Kind kind() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool t);

    // The shared material, or nullptr when none is set (PhysicsMaterial::defaultMaterial() applies).
    const std::shared_ptr<PhysicsMaterial>& sharedMaterial() const { return material_.shared(); }
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial> m);
    // sharedMaterial() or the default material.
    const PhysicsMaterial& material() const;

    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o);

    // World-space bounding box of the shape as it is now. Without a shape (too few points, broken
    // numbers): the box of the finite points, else an empty box at the transform, else NaN (meets nothing).
    Bounds bounds() const;
    // True when the world point lies inside the shape (edges included).
    bool overlapPoint(Vec2 worldPoint) const;
    // True while this collider and other overlap (triggers: as of the last physics step;
    // solids: a Box2D contact is touching).
    bool isTouching(const Collider& other) const;
    // The rigid body on this object, or nullptr.
    RigidBody2D* attachedRigidbody() const;

    // World-space outline: polygon points or box corners transformed, in order. A circle gives one
    // point, its world centre (offset applied). Box corners, around the offset in local space:
    // (+w/2, +h/2), (+w/2, -h/2), (-w/2, -h/2), (-w/2, +h/2).
    std::vector<Vec2> worldPoints() const;
    // The shape as it is now, for the exact overlap tests; polygon points are written to storage
    // (which must outlive the returned view). No shape (it overlaps nothing) for fewer than 3
    // points, an outline without area (zero-size box, collinear points, zero scale), a circle of
    // radius 0 or less, or non-finite numbers.
    WorldShape worldShape(std::vector<Vec2>& storage) const;
    // Outline in the object's local space, offset applied (polygon points or box corners); a circle
    // gives none.
    void localOutline(std::vector<Vec2>& out) const;

    void describe(Describer& d) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Shape changed: rebuild fixtures and refresh the broadphase. (The physics step also notices
    // fields changed through describe(), by comparing against what it built.)
    void shapeChanged();
    bool isTrigger_ = false;
    Vec2 offset_{};
    Asset<PhysicsMaterial> material_;

private:
    friend class PhysicsWorld2D;
    SlotHandle physicsHandle_;  // in the physics world's collider table; empty when not registered
};

class PolygonCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Polygon; }
    // Local-space outline (any winding, concave allowed). Settable every step.
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(const std::vector<Vec2>& pts);
    // Number of paths; we keep one path per collider.
    int pathCount() const { return 1; }
    void describe(Describer& d) override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

class BoxCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Box; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);
    void describe(Describer& d) override;

private:
    Vec2 size_{1, 1};
};

class CircleCollider final : public Collider {
public:
    Kind kind() const override { return Kind::Circle; }
    float radius() const { return radius_; }
    void setRadius(float r);
    // Radius in world units (local radius times the larger of |scale.x|, |scale.y|).
    float worldRadius() const;
    Vec2 worldCenter() const;
    void describe(Describer& d) override;

private:
    float radius_ = 0.5f;
};

}  // namespace slime
