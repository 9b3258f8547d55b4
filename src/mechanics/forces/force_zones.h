#pragma once
// Force zones: level objects with a trigger area that act on the slime's soft body while it is
// inside. Each recognises the slime by the tag "Player" on the entering collider and acts only
// through the body's force, velocity and gravity operations.
//
// Forces given to AddForce are added to every point mass of the body for the next physics step,
// so a force f changes each point mass's velocity by f / mass * step.
#include "mechanics/forces/body_list.h"
#include "mechanics/forces/hideable.h"
#include "mechanics/touch_object.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Collider;
class tVelocity;

// Water: pulls a body towards the surface line like a spring (buoyancy) and damps its motion.
class water final : public Component {
public:
    float k = 0;  // buoyancy stiffness: force per unit of depth below the surface, per second of step
    float c = 0;  // damping: force per unit of velocity, per second of step
    float y = 0;  // the surface: top of this object's collider, taken at start
    BodyList bodys;

    void describe(Describer& d) override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// Wind: pushes every body inside with `velocity` scaled by its point mass (rigid bodies not).
class windZone final : public Component {
public:
    Vec2 velocity;
    BodyList inBodys;

    void describe(Describer& d) override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// An attractor (force < 0) or repeller (force > 0) of constant strength |force| x radius, along
// the line from its centre to the body; a gravityScale other than 1 holds the body's gravity off
// while it is inside (it returns about 0.1 s after the body leaves).
class attractiveForce final : public touchObject {
public:
    float force = 0;
    float radius = 0;
    float gravityScale = 1;
    Ref<WobboBody> body;  // the body inside, if any
    Vec2 f;               // the force given last
    bool changeGravity = false;  // gravityScale != 1, fixed at start

    void describe(Describer& d) override;
    void start() override;
    void fixedUpdate() override;
    void doSomethingEnter(Collider& collision) override;
    void doSomethingExit(Collider& collision) override;
};

// A zone without gravity in which bodies speed up along their direction of motion by a tenth of
// `speed` per frame until they cruise at `speed`. A body at rest stays at rest.
class flyZone final : public Component {
public:
    float speed = 0;
    BodyList wobboBodies;

    void describe(Describer& d) override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// Ice: the downhill part of gravity along the object's slope (its z rotation), given once more,
// times `mul`, so the slime slides faster. Flat ice adds nothing.
class iceAddSpeed final : public Component {
public:
    float mul = 1;
    BodyList bodys;

    void describe(Describer& d) override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// A speed pad: gives the slime `velocity` on contact, then hides (collider and renderer off) for
// `wait` seconds, so it cannot be used again before.
class changeSpeedObject final : public Component {
public:
    Vec2 velocity;
    float wait = 3;

    bool resting() const { return resting_; }

    void describe(Describer& d) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    Sequence rest();
    Hideable part_;
    bool resting_ = false;
};

// A platform that drags the slime standing on it along: every physics step the share vPercent of
// the difference between the platform's measured velocity (its tVelocity) and the slime's is
// added to the slime.
class moveObjectFriction final : public Component {
public:
    float vPercent = 0;
    Ref<WobboBody> body;
    Ref<tVelocity> v;

    void describe(Describer& d) override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace slime
