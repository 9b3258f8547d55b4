/*
 * Keeps a rigid body's settings in plain fields and copies them to a Box2D body once the physics
 * world has supplied one. Setters store a value and call pushSettings(), which does nothing
 * without a body; syncSettings() catches fields changed in other ways. Until the body exists,
 * velocities wait in pending fields, while forces are dropped. Move requests are only recorded
 * here for the next physics step. The world owns the Box2D body, so this code never frees it.
 */
#include "platform/physics2d/rigid_body_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"

namespace slime {

SLIME_REGISTER_COMPONENT(RigidBody2D);

namespace {
// Floor for an explicit mass. Box2D replaces a dynamic body's mass of zero with 1 kg, so a mass of
// 0 is raised to this instead.
constexpr float kMinMass = 1e-4f;

b2BodyType toBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    // Reached for Dynamic and also for a value outside the enum, so bad data gives a dynamic body.
    return b2_dynamicBody;
}
}  // namespace

// pushSettings() writes this to Box2D as the enabled flag and syncSettings() compares against it,
// so a new condition belongs here.
bool RigidBody2D::participates() const { return simulated_ && !poseBroken_ && isActiveAndEnabled(); }

bool RigidBody2D::finiteInput(const char* what, float a, float b) {
    if (std::isfinite(a) && std::isfinite(b)) return true;
    // One flag serves every kind of input: after a warning about velocity, a bad force is still
    // ignored but no longer logged.
    if (!warnedInput_) {
        warnedInput_ = true;
        log::warning(std::string("rigid body on '") + gameObject().path() + "': " + what +
                     " is not a finite number; ignored");
    }
    return false;
}

void RigidBody2D::pushSettings() {
    b2Body* b = body_;
    if (!b) return;
    int type = int(bodyType_);
    if (type < 0 || type > 2) bodyType_ = RigidbodyType2D::Dynamic;  // bad data: the safe default
    // Template numbers too large for a float arrive as infinity: back to the defaults.
    if (!std::isfinite(gravityScale_)) gravityScale_ = 1;
    if (!std::isfinite(linearDrag_)) linearDrag_ = 0;
    if (!std::isfinite(angularDrag_)) angularDrag_ = 0.05f;
    if (!std::isfinite(mass_)) mass_ = -1;
    b2BodyType bt = toBox2D(bodyType_);
    bool typeChanged = b->GetType() != bt;
    if (typeChanged) {
        b->SetType(bt);  // static: velocities drop to zero; it wakes the body
        appliedMass_ = -2;
        idle_.box2dTimerZero = true;
    }
    b->SetGravityScale(gravityScale_);
    // Negative damping would speed the body up, so it is clamped. The field keeps its value, and
    // syncSettings() must clamp in the same way or it would see a difference on every call.
    b->SetLinearDamping(std::max(0.f, linearDrag_));
    b->SetAngularDamping(std::max(0.f, angularDrag_));
    b->SetFixedRotation(fixedAngle_);
    b->SetEnabled(participates());
    // SetType() recomputes the mass from the shapes, so an explicit mass has to be written again
    // after a type change even if the number is the same. The initial appliedMass_ of -2 differs
    // from the default mass_ of -1, so the first push gets past this line.
    if (appliedMass_ == mass_ && !typeChanged) return;
    appliedMass_ = mass_;
    if (bt != b2_dynamicBody) return;
    // Starts from the shapes' own mass, so the ratio below is not taken from an earlier explicit
    // mass.
    b->ResetMassData();
    if (mass_ < 0) return;
    // Explicit mass: keep the centre from the shapes and scale the inertia with the mass, so the
    // body keeps its proportions (a body without solid shapes has no rotational inertia).
    b2MassData md;
    b->GetMassData(&md);
    float target = std::max(mass_, kMinMass);
    // Shapes weighing 2 kg with mass_ 6 give a ratio of 3, so the inertia triples too. Without
    // shape mass the ratio is 0, which avoids dividing by zero and leaves no inertia.
    float ratio = md.mass > 0 ? target / md.mass : 0;
    md.I *= ratio;
    md.mass = target;
    b->SetMassData(&md);
}

void RigidBody2D::syncSettings() {
    b2Body* b = body_;
    if (!b) return;
    // Exact float comparison works because pushSettings() wrote these same values. A non-finite
    // setting also differs from what the body holds, so it leads to a push that restores the
    // default.
    if (b->GetType() != toBox2D(bodyType_) || b->GetGravityScale() != gravityScale_ ||
        b->GetLinearDamping() != std::max(0.f, linearDrag_) || b->GetAngularDamping() != std::max(0.f, angularDrag_) ||
        b->IsFixedRotation() != fixedAngle_ || b->IsEnabled() != participates() || appliedMass_ != mass_)
        pushSettings();
}

void RigidBody2D::setBodyType(RigidbodyType2D t) {
    bodyType_ = t;
    if (t == RigidbodyType2D::Static) {
        // Otherwise a velocity set earlier would still be waiting if the type changed back before
        // the body exists.
        pendingVelocity_ = {};
        pendingAngularVelocity_ = 0;
    }
    pushSettings();
}

Vec2 RigidBody2D::velocity() const {
    if (b2Body* b = body_) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return pendingVelocity_;
}

void RigidBody2D::setVelocity(Vec2 v) {
    if (!finiteInput("velocity", v.x, v.y)) return;
    if (b2Body* b = body_) {
        if (b->GetType() != b2_staticBody) b->SetLinearVelocity({v.x, v.y});
    } else if (bodyType_ != RigidbodyType2D::Static) {
        pendingVelocity_ = v;
    }
}

float RigidBody2D::angularVelocity() const {
    // Box2D works in radians per second; the pending value is already in degrees, so only this
    // branch converts.
    if (b2Body* b = body_) return b->GetAngularVelocity() * kRad2Deg;
    return pendingAngularVelocity_;
}

void RigidBody2D::setAngularVelocity(float degreesPerSecond) {
    if (!finiteInput("angular velocity", degreesPerSecond)) return;
    if (b2Body* b = body_) {
        // Fixed rotation in Box2D only stops torques from acting; an angular velocity set directly
        // would still turn the body.
        if (b->GetType() != b2_staticBody && !fixedAngle_) b->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
    } else if (bodyType_ != RigidbodyType2D::Static) {
        pendingAngularVelocity_ = degreesPerSecond;
    }
}

float RigidBody2D::mass() const {
    // Applies the same floor as pushSettings(), so a described mass of 0 reads as 0.0001.
    if (mass_ >= 0) return std::max(mass_, kMinMass);
    b2Body* b = body_;
    if (!b) return 1;
    if (b->GetType() == b2_dynamicBody) return b->GetMass();
    // Box2D gives kinematic and static bodies no mass; report what the shapes would weigh.
    float m = 0;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetMassData(&md);
        m += md.mass;
    }
    // No shapes, or shapes without mass, report 1, as a missing body does.
    return m > 0 ? m : 1;
}

void RigidBody2D::setMass(float m) {
    if (!finiteInput("mass", m)) return;
    // Negative values are raised as well, so this setter cannot go back to the mass from the
    // shapes: setMass(-1) gives 0.0001.
    mass_ = std::max(m, kMinMass);
    pushSettings();
}

void RigidBody2D::setGravityScale(float g) {
    if (!finiteInput("gravity scale", g)) return;
    gravityScale_ = g;
    pushSettings();
}

void RigidBody2D::setFixedAngle(bool f) {
    fixedAngle_ = f;
    pushSettings();
}

void RigidBody2D::setLinearDrag(float d) {
    if (!finiteInput("linear drag", d)) return;
    linearDrag_ = d;
    pushSettings();
}

void RigidBody2D::setAngularDrag(float d) {
    if (!finiteInput("angular drag", d)) return;
    angularDrag_ = d;
    pushSettings();
}

bool RigidBody2D::isSleeping() const {
    b2Body* b = body_;
    // A held body is asleep in Box2D even while it counts as awake, so idle_ overrides the flag.
    // Static bodies and a missing body report as not sleeping.
    return b && b->GetType() != b2_staticBody && !b->IsAwake() && !(idle_.held && idle_.awake);
}

// Both restart Box2D's sleep timer (held or not).
void RigidBody2D::wakeUp() {
    if (b2Body* b = body_) {
        // idle_.awake is left alone: on a held body, Box2D's awake flag is itself the sign of a
        // wake since the last step.
        b->SetAwake(true);
        idle_.box2dTimerZero = true;
    }
}

void RigidBody2D::sleep() {
    if (b2Body* b = body_) {
        // Box2D also clears the velocities and accumulated forces here. Clearing idle_.awake makes
        // isSleeping() true at once for a held body.
        b->SetAwake(false);
        idle_.awake = false;
        idle_.sleepTime = 0;
        idle_.box2dTimerZero = true;
    }
}

void RigidBody2D::setSimulated(bool s) {
    simulated_ = s;
    pushSettings();
}

void RigidBody2D::addForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = body_;
    if (!b || !finiteInput("force", force.x, force.y)) return;
    // An impulse changes the velocity at once, a force acts over the next step: on 2 kg, an
    // impulse of 10 adds 5 m/s, while a force of 10 over a 0.02 s step adds 0.1 m/s. Box2D ignores
    // both on bodies that are not dynamic.
    if (mode == ForceMode2D::Impulse)
        b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    else
        b->ApplyForceToCenter({force.x, force.y}, true);
}

void RigidBody2D::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    b2Body* b = body_;
    if (!b || !finiteInput("force", force.x, force.y) || !finiteInput("force position", worldPoint.x, worldPoint.y))
        return;
    // Away from the centre of mass this also turns the body: 2 N upwards, 3 units to the right of
    // the centre, gives a torque of 6 N*m counter-clockwise.
    if (mode == ForceMode2D::Impulse)
        b->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
    else
        b->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
}

void RigidBody2D::addTorque(float torque, ForceMode2D mode) {
    b2Body* b = body_;
    if (!b || !finiteInput("torque", torque)) return;
    // Without rotational inertia, as with fixed rotation or no solid shapes, neither call turns
    // the body.
    if (mode == ForceMode2D::Impulse)
        b->ApplyAngularImpulse(torque, true);
    else
        b->ApplyTorque(torque, true);
}

// Read from the transform, so a move made by a script shows here before the next step.
Vec2 RigidBody2D::position() const { return Vec2(transform().position()); }
float RigidBody2D::rotation() const { return transform().rotation(); }

void RigidBody2D::movePosition(Vec2 p) {
    if (!finiteInput("move target", p.x, p.y)) return;
    // A later call before the step replaces the target. Position and rotation have separate flags,
    // so either can be requested alone.
    movePending_ = true;
    moveTarget_ = p;
}

void RigidBody2D::moveRotation(float degrees) {
    if (!finiteInput("move rotation", degrees)) return;
    rotatePending_ = true;
    rotateTarget_ = degrees;
}

Vec2 RigidBody2D::getPointVelocity(Vec2 worldPoint) const {
    b2Body* b = body_;
    // Without a body there is no centre of mass to turn about, so only the linear part is
    // returned.
    if (!b) return pendingVelocity_;
    b2Vec2 v = b->GetLinearVelocityFromWorldPoint({worldPoint.x, worldPoint.y});
    return {v.x, v.y};
}

void RigidBody2D::describe(Describer& d) {
    // The names follow the enum's values 0, 1, 2 and must stay in that order. These fields are
    // bound directly, bypassing the setters, which is why syncSettings() exists.
    d.field("bodyType", bodyType_, {"dynamic", "kinematic", "static"});
    d.field("mass", mass_, FieldCheck::atLeastOr(0, -1, "from the shapes"));
    d.field("gravityScale", gravityScale_);
    d.field("fixedAngle", fixedAngle_);
    d.field("linearDrag", linearDrag_);
    d.field("angularDrag", angularDrag_);
    d.field("simulated", simulated_);
}

void RigidBody2D::awake() { scene().system<PhysicsWorld2D>().addBody(*this); }
// Enabling and disabling change participates(), so the Box2D body's enabled flag has to be written
// again.
void RigidBody2D::onEnable() { pushSettings(); }
void RigidBody2D::onDisable() { pushSettings(); }
void RigidBody2D::onDestroy() {}  // the world frees the Box2D body in componentDestroyed()

}  // namespace slime
