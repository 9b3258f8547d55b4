/*
 * Works out collider geometry in world space on demand and tells the physics world when a setting
 * changes. No shape is cached here: worldShape() reads the current transform on each call, and
 * bounds(), overlapPoint() and, except for circles, worldPoints() are built on it. Setters store
 * the value first and then call shapeChanged(), which reaches PhysicsWorld2D only while the
 * collider holds a valid handle. Registration is requested in awake().
 */
#include "platform/physics2d/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

SLIME_REGISTER_COMPONENT(PolygonCollider);
SLIME_REGISTER_COMPONENT(BoxCollider);
SLIME_REGISTER_COMPONENT(CircleCollider);

void Collider::setTrigger(bool t) {
    isTrigger_ = t;
    shapeChanged();
}

void Collider::setSharedMaterial(std::shared_ptr<PhysicsMaterial> m) {
    material_.set(std::move(m));
    shapeChanged();
}

const PhysicsMaterial& Collider::material() const {
    return material_ ? *material_ : *PhysicsMaterial::defaultMaterial();
}

void Collider::setOffset(Vec2 o) {
    offset_ = o;
    shapeChanged();
}

void Collider::localOutline(std::vector<Vec2>& out) const {
    out.clear();
    if (kind() == Kind::Polygon) {
        for (Vec2 p : static_cast<const PolygonCollider*>(this)->points()) out.push_back(p + offset_);
    } else if (kind() == Kind::Box) {
        Vec2 h = static_cast<const BoxCollider*>(this)->size() * 0.5f;
        // A negative size gives the same box as a positive one and the corners keep their order:
        // size (-2, 1) gives h = (1, 0.5), so the first corner is still offset + (1, 0.5).
        h = {std::fabs(h.x), std::fabs(h.y)};
        out.push_back(offset_ + Vec2{h.x, h.y});
        out.push_back(offset_ + Vec2{h.x, -h.y});
        out.push_back(offset_ + Vec2{-h.x, -h.y});
        out.push_back(offset_ + Vec2{-h.x, h.y});
    }
}

WorldShape Collider::worldShape(std::vector<Vec2>& storage) const {
    if (kind() == Kind::Circle) {
        auto* circle = static_cast<const CircleCollider*>(this);
        storage.clear();
        float r = circle->worldRadius();
        // Written as a negated test so that a NaN radius also ends here; r <= 0 would let it
        // through.
        if (!(r > 0)) return {};  // a dot (zero radius or scale) is gone, as a block scaled away should be
        return WorldShape::circle(circle->worldCenter(), r);
    }
    Affine2D m = transform().localToWorld();
    if (kind() == Kind::Polygon) {
        // localOutline and the transform in one pass.
        const std::vector<Vec2>& local = static_cast<const PolygonCollider*>(this)->points();
        storage.resize(local.size());
        // The offset is added before the matrix, so it scales and turns with the object: offset
        // (1, 0) under a scale of 2 moves the shape 2 units.
        for (size_t i = 0; i < local.size(); ++i) storage[i] = Vec2(m.apply(local[i] + offset_));
    } else {
        localOutline(storage);
        for (Vec2& p : storage) p = Vec2(m.apply(p));
    }
    // Likewise an outline without area: a zero-size box, a collinear outline, a zero scale.
    return WorldShape::outline(storage.data(), int(storage.size()));
}

std::vector<Vec2> Collider::worldPoints() const {
    std::vector<Vec2> pts;
    // worldShape() leaves the storage empty for a circle, so the centre is returned directly.
    if (kind() == Kind::Circle) return {static_cast<const CircleCollider*>(this)->worldCenter()};
    worldShape(pts);
    return pts;
}

Bounds Collider::bounds() const {
    std::vector<Vec2> pts;
    // pts is filled even when the outline has no area, which lets the fallback below still box a
    // collapsed outline.
    WorldShape s = worldShape(pts);
    if (s.type != WorldShape::Type::None) return s.bounds;
    // No shape: one or two points still have a box; broken numbers leave a box that meets nothing.
    bool finite = std::all_of(pts.begin(), pts.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    // all_of is true for an empty list, so the empty check is what sends circles and polygons
    // without points on to the next fallback.
    if (!pts.empty() && finite) return boundsOfPoints(pts.data(), int(pts.size()));
    Vec2 at = kind() == Kind::Circle ? static_cast<const CircleCollider*>(this)->worldCenter() : Vec2(transform().position());
    if (std::isfinite(at.x) && std::isfinite(at.y)) return {at, at};
    return {{NAN, NAN}, {NAN, NAN}};
}

bool Collider::overlapPoint(Vec2 worldPoint) const {
    std::vector<Vec2> pts;
    return shapeContainsPoint(worldShape(pts), worldPoint);
}

bool Collider::isTouching(const Collider& other) const {
    auto* world = scene().findSystem<PhysicsWorld2D>();
    return world && world->touching(*this, other);
}

RigidBody2D* Collider::attachedRigidbody() const { return gameObject().getComponentCached<RigidBody2D>(); }

void Collider::describe(Describer& d) {
    d.field("isTrigger", isTrigger_);
    d.field("offset", offset_);
    d.field("sharedMaterial", material_);
}

void Collider::awake() { scene().system<PhysicsWorld2D>().addCollider(*this); }

void Collider::onEnable() { shapeChanged(); }

void Collider::onDisable() {
    if (auto* world = scene().findSystem<PhysicsWorld2D>()) world->colliderInterrupted(*this);
}

void Collider::onDestroy() {}  // the world drops the collider in componentDestroyed()

void Collider::shapeChanged() {
    // Without a handle the world has no entry to refresh, so a setter called before registration
    // just stores its value.
    if (!physicsHandle_.valid()) return;
    if (auto* world = scene().findSystem<PhysicsWorld2D>()) world->colliderChanged(*this);
}

void PolygonCollider::setPoints(const std::vector<Vec2>& pts) {
    points_ = pts;
    shapeChanged();
}

void PolygonCollider::describe(Describer& d) {
    Collider::describe(d);
    d.field("points", points_, FieldCheck::atLeastCount(3, "points"));
}

void BoxCollider::setSize(Vec2 s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::describe(Describer& d) {
    Collider::describe(d);
    d.field("size", size_, FieldCheck::positive());
}

void CircleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

float CircleCollider::worldRadius() const {
    Vec3 s = transform().lossyScale();
    // The circle stays a circle under uneven scale: radius 0.5 with scale (2, -3) gives 0.5 * 3 =
    // 1.5. A negative radius counts as 0, for which worldShape() returns no shape.
    return std::max(radius_, 0.f) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vec2 CircleCollider::worldCenter() const { return Vec2(transform().transformPoint(offset_)); }

void CircleCollider::describe(Describer& d) {
    Collider::describe(d);
    d.field("radius", radius_, FieldCheck::positive());
}

}  // namespace slime
