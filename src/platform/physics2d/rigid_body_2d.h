#pragma once
// A 2D rigid body backed by Box2D. Angles in degrees, angular velocity in degrees per second.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class RigidBody2D final : public Component {
public:
    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D t);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    // Total mass; from the density of the shapes unless set explicitly.
    float mass() const;
    void setMass(float m);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float g);
    bool fixedAngle() const { return fixedAngle_; }
    void setFixedAngle(bool f);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    bool isSleeping() const;
    bool isAwake() const { return !isSleeping(); }
    void wakeUp();
    void sleep();
    bool simulated() const { return simulated_; }
    void setSimulated(bool s);

    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // World position and rotation of the body (the transform's, after the last step).
    Vec2 position() const;
    float rotation() const;
    void movePosition(Vec2 p);
    void moveRotation(float degrees);
    Vec2 getPointVelocity(Vec2 worldPoint) const;

    void describe(Describer& d) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld2D;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1;
    float mass_ = -1;  // < 0: from the shapes
    bool fixedAngle_ = false;
    float linearDrag_ = 0, angularDrag_ = 0.05f;
    bool simulated_ = true;
    // Velocity set before the Box2D body exists.
    Vec2 pendingVelocity_{};
    float pendingAngularVelocity_ = 0;
    void* body_ = nullptr;  // b2Body*, owned by PhysicsWorld2D (kept opaque: Box2D stays in one .cpp)
};

}  // namespace slime
