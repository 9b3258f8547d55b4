#pragma once
// A 2D rigid body backed by Box2D. Angles in degrees, angular velocity in degrees per second.
// Colliders on the same object become its shapes. Poses come back to the transform after every
// physics step; moving the transform from a script teleports the body in the next step.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/slot_map.h"

class b2Body;  // Box2D's, owned by PhysicsWorld2D; the library stays out of this header

namespace slime {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class RigidBody2D final : public Component {
public:
    RigidbodyType2D bodyType() const { return bodyType_; }
    // Changeable at run time; switching to Static stops the body.
    void setBodyType(RigidbodyType2D t);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    // Total mass in kg; from the shapes (density 1 per square unit; 1 without solid shapes) unless
    // set explicitly (at least 0.0001).
    float mass() const;
    void setMass(float m);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float g);
    bool fixedAngle() const { return fixedAngle_; }
    void setFixedAngle(bool f);
    // Velocity damping per second (linear and angular), >= 0.
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    bool isSleeping() const;
    bool isAwake() const { return !isSleeping(); }
    void wakeUp();
    void sleep();
    // A body that is not simulated (or a disabled component, or one whose transform is not finite)
    // takes part in nothing: no motion, no contacts, no triggers.
    bool simulated() const { return simulated_; }
    void setSimulated(bool s);

    // Force in newtons (Force) or impulse in N*s (Impulse); torque in N*m or N*m*s. Wakes the body.
    // Setters and forces ignore non-finite values (with a warning), so one bad number cannot
    // poison the simulation.
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // World position and rotation of the body (the transform's, after the last step).
    Vec2 position() const;
    float rotation() const;
    // Moves the body to p (rotation to degrees) during the next physics step, sweeping through the
    // space between (contacts and triggers on the way), as a kinematic platform moves.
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
    // Writes every setting (type, gravity, damping, fixed angle, enabled, mass) to the Box2D body.
    void pushSettings();
    // Pushes settings that changed behind the setters' back (describe()); cheap when none did.
    void syncSettings();
    bool participates() const;  // active, enabled, simulated and somewhere finite
    // False (with one warning per body) when a script hands in a non-finite value.
    bool finiteInput(const char* what, float a, float b = 0);

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1;
    float mass_ = -1;  // < 0: from the shapes
    bool fixedAngle_ = false;
    float linearDrag_ = 0, angularDrag_ = 0.05f;
    bool simulated_ = true;
    // Velocity set before the Box2D body exists.
    Vec2 pendingVelocity_{};
    float pendingAngularVelocity_ = 0;
    // Pending movePosition / moveRotation targets for the next step.
    bool movePending_ = false, rotatePending_ = false;
    Vec2 moveTarget_{};
    float rotateTarget_ = 0;
    float appliedMass_ = -2;  // mass_ as last written to the body
    SlotHandle physicsHandle_;  // in the physics world's body table; empty when not registered
    bool poseBroken_ = false;  // the transform is not finite: the body sits out until it is
    bool warnedInput_ = false;
    b2Body* body_ = nullptr;
    // The sleep state the physics world keeps for a body it holds out of Box2D's step (a kinematic
    // body at rest without shapes or joints). Box2D has the held body asleep, so its awake flag
    // tells only of a wake since the last step.
    struct IdleHold {
        bool held = false;
        bool awake = false;
        float sleepTime = 0;  // as Box2D times it: seconds at rest, awake
        bool box2dTimerZero = true;  // not held: Box2D's own sleep timer is known to be zero
    } idle_;
};

}  // namespace slime
