#pragma once
// The scene's 2D physics: Box2D for rigid bodies and solid contacts, our own trigger pass.
//
// In every fixed step (after the components' fixedUpdate): transforms moved by scripts are pushed
// to Box2D, Box2D steps with the current fixed step, dynamic poses come back to the transforms,
// then the trigger pass finds overlapping pairs (broadphase + exact shape tests) and delivers
// onTriggerEnter / Stay / Exit, then onCollisionEnter for solid contacts that began.
#include <memory>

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

    // Global gravity, (0, -9.81) by default.
    static Vec2 gravity();
    static void setGravity(Vec2 g);

    void fixedStep() override;
    void componentDestroyed(Component& c) override;
    void objectActivityChanged(SceneObject& o, bool active) override;

    // Colliders whose shapes contain the world point, in creation order.
    std::vector<Collider*> overlapPointAll(Vec2 worldPoint) const;
    Collider* overlapPoint(Vec2 worldPoint) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace slime
