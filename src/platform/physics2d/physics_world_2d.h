#pragma once
// The scene's 2D physics: Box2D for rigid bodies and solid contacts, our own trigger pass.
//
// In every fixed step (after the components' fixedUpdate): transforms moved by scripts are pushed
// to Box2D, Box2D steps with the current fixed step, dynamic poses come back to the transforms,
// then the trigger pass finds overlapping pairs (broadphase + exact shape tests) and delivers
// onTriggerEnter / Stay / Exit, then onCollisionEnter for solid contacts that began.
//
// Trigger pairs: two enabled colliders on active objects (never two on the same object), at least
// one a trigger and at least one on an object whose RigidBody2D takes part and is not static.
// Events go to every active and enabled component of both objects, each receiving the other
// collider, ordered by the creation order of the two colliders. A collider that is disabled, whose
// object is deactivated, or that is destroyed, leaves its pairs with exactly one onTriggerExit
// (in the next pass, or when it is really destroyed at the end of the frame). Shapes without area
// (a block scaled to nothing, a zero-size box, a collinear outline) overlap nothing.
// Non-finite numbers never reach Box2D: a body or static collider whose transform is not finite
// takes part in nothing until it is moved somewhere finite; a body given a broken pose by a script
// stays at its last one (both with a warning).
// The world is created on demand by the first collider or rigid body that wakes up.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace slime {

class Collider;
class RigidBody2D;

class PhysicsWorld2D final : public SceneSystem {
public:
    explicit PhysicsWorld2D(Scene& scene);
    ~PhysicsWorld2D() override;
    int order() const override { return 100; }

    // Global gravity in m/s^2, (0, -9.81) by default; applies to every scene from its next step.
    static Vec2 gravity();
    static void setGravity(Vec2 g);

    void fixedStep() override;
    void componentDestroyed(Component& c) override;
    void objectActivityChanged(SceneObject& o, bool active) override;

    // Enabled colliders on active objects whose shapes contain the world point, in creation order.
    std::vector<Collider*> overlapPointAll(Vec2 worldPoint) const;
    Collider* overlapPoint(Vec2 worldPoint) const;

    // Trigger pairs overlapping as of the last pass (tests, debug overlay).
    size_t triggerPairCount() const;

    // Kinematic bodies standing still without solid shapes or joints (every slime's) are kept out
    // of Box2D's step, their sleep timed by Box2D's rules; switched off, Box2D steps them. Either
    // way they move and sleep alike (tests compare the two).
    void setHoldIdleBodies(bool on);
    size_t heldIdleBodyCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class RigidBody2D;
    void addCollider(Collider& c);
    void colliderChanged(Collider& c);
    // The collider stopped being active and enabled: its pairs end in the next pass, even when it
    // is enabled again before then (exit, then enter).
    void colliderInterrupted(Collider& c);
    bool touching(const Collider& a, const Collider& b) const;
    void addBody(RigidBody2D& rb);

    std::unique_ptr<Impl> impl_;
};

}  // namespace slime
