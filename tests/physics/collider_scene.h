/*
 * Builds scene objects that carry one box, polygon or circle collider, placed through a shared
 * helper, and can then give such a collider a rigid body to make it move.
 */
#pragma once
// Small scenes of colliders for the soft-body collision tests.
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/core/time.h"

namespace slime::testing {

// The returned references point into `scene`, so use them only while this struct lives.
struct ColliderScene {
    Scene scene{"colliders"};

    // Time is static state shared between scenes, so building another ColliderScene resets it for
    // the earlier one too.
    ColliderScene() { Time::reset(); }

    // Scale applies to x and y only; z stays 1.
    SceneObject& object(const std::string& name, Vec2 position = {}, float rotation = 0, Vec2 scale = {1, 1}) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(Vec3(position));
        o.transform().setRotation(rotation);
        o.transform().setLocalScale(Vec3(scale.x, scale.y, 1));
        return o;
    }
    // Boxes share the name "box", so keep the returned reference rather than looking one up by
    // name.
    BoxCollider& box(Vec2 size, Vec2 position = {}, Vec2 offset = {}) {
        auto& b = object("box", position).addComponent<BoxCollider>();
        b.setSize(size);
        b.setOffset(offset);
        return b;
    }
    PolygonCollider& polygon(const std::vector<Vec2>& points, Vec2 position = {}, float rotation = 0,
                             Vec2 scale = {1, 1}) {
        auto& p = object("polygon", position, rotation, scale).addComponent<PolygonCollider>();
        p.setPoints(points);
        return p;
    }
    // `offset` is set on the collider, apart from the object's `position`.
    CircleCollider& circle(float radius, Vec2 position = {}, Vec2 offset = {}, Vec2 scale = {1, 1}) {
        auto& c = object("circle", position, 0, scale).addComponent<CircleCollider>();
        c.setRadius(radius);
        c.setOffset(offset);
        return c;
    }
    // A dynamic rigid body without gravity, moving at `velocity` (units/s) and `angularVelocity` (deg/s).
    static RigidBody2D& moving(Collider& collider, Vec2 velocity, float angularVelocity = 0) {
        // Added to the collider's own object, so the two move together.
        auto& rb = collider.gameObject().addComponent<RigidBody2D>();
        rb.setGravityScale(0);
        rb.setVelocity(velocity);
        rb.setAngularVelocity(angularVelocity);
        return rb;
    }
};

}  // namespace slime::testing
