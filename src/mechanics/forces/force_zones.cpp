/*
 * Most zones here remember the slime's body when its collider enters and forget it when it leaves;
 * their fixedUpdate or update then acts on the remembered bodies through AddForce, addVelocity or
 * removeGravity. The speed pad keeps no body: it acts once on entry and then runs a timed
 * sequence. Lists are read through live(), which first drops bodies that no longer exist, and the
 * single references are tested before use. Values read at start, such as the water surface, are
 * not refreshed later.
 */
#include "mechanics/forces/force_zones.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "physics/t_velocity.h"
#include "physics/wobbo_body.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"

namespace slime {

SLIME_REGISTER_COMPONENT(water);
SLIME_REGISTER_COMPONENT(windZone);
SLIME_REGISTER_COMPONENT(attractiveForce);
SLIME_REGISTER_COMPONENT(flyZone);
SLIME_REGISTER_COMPONENT(iceAddSpeed);
SLIME_REGISTER_COMPONENT(changeSpeedObject);
SLIME_REGISTER_COMPONENT(moveObjectFriction);

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Without an end given, the hold-off an attractor renews every step; gravity comes back this long
// after the body leaves.
constexpr float kAttractorGravityHold = 0.1f;

// Water and ice say when the slime comes in and goes out.
void enterLogged(BodyList& bodies, const Collider& other) {
    // Colliders without the tag or without a soft body are ignored. A second entry by a listed
    // body is logged but adds no second entry, so a single exit is enough to take the body out.
    WobboBody* body = playerBody(other);
    if (!body) return;
    log::info("add");
    bodies.add(*body);
}

void exitLogged(BodyList& bodies, const Collider& other) {
    WobboBody* body = playerBody(other);
    if (!body) return;
    log::info("remove");
    bodies.remove(*body);
}

std::string vectorText(Vec3 v) {
    char buffer[96];
    // snprintf cuts the text at the buffer size and still terminates it, so very large numbers
    // shorten the log line instead of overrunning the buffer.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return buffer;
}

}  // namespace

// ---- water ----

void water::describe(Describer& d) {
    d.field("k", k);
    d.field("c", c);
    d.field("y", y);
}

void water::start() {
    // Without a collider, y keeps the value given in level data, and the zone still works with
    // that surface.
    if (const Collider* area = getComponent<Collider>())
        y = area->bounds().max.y;
    else
        log::warning(gameObject().path() + ": water has no collider; its surface is taken at y = " + std::to_string(y));
}

void water::onTriggerEnter(Collider& other) { enterLogged(bodys, other); }
void water::onTriggerExit(Collider& other) { exitLogged(bodys, other); }

void water::fixedUpdate() {
    const float h = Time::fixedDeltaTime();
    for (const Ref<WobboBody>& b : bodys.live()) {
        log::info("add water fs");
        // With the surface at 5, the body at 3, k = 100 and h = 0.02 the force is 2 * 100 * 0.02 =
        // 4 upwards. A body above the surface gets a negative difference and is pulled down, so it
        // settles around the line.
        b->AddForce(Vec2{0, (y - b->Position().y) * k * h}, false);
        b->AddForce(-b->velocity * c * h, false);
    }
}

// ---- windZone ----

void windZone::describe(Describer& d) { d.field("velocity", velocity); }

void windZone::onTriggerEnter(Collider& other) {
    WobboBody* body = playerBody(other);
    if (!body) return;
    log::info("enter");
    inBodys.add(*body);
}

void windZone::onTriggerExit(Collider& other) {
    if (WobboBody* body = playerBody(other)) inBodys.remove(*body);
}

void windZone::fixedUpdate() {
    const float h = Time::fixedDeltaTime();
    // The mass factor cancels the division by mass in the physics step, so light and heavy bodies
    // gain the same speed. With h = 0.02 the gain per step is velocity * 400 * 0.02 * 0.02, which
    // is 0.16 of velocity.
    for (const Ref<WobboBody>& b : inBodys.live()) b->AddForce(velocity * (b->mMass * 400) * h, false);
}

// ---- attractiveForce ----

void attractiveForce::describe(Describer& d) {
    d.field("force", force);
    d.field("radius", radius);
    d.field("gravityScale", gravityScale);
    d.field("f", f);
}

void attractiveForce::start() { changeGravity = gravityScale != 1; }

void attractiveForce::doSomethingEnter(Collider& collision) {
    // One body is held at a time: a later one replaces it. A collider without a soft body leaves
    // the current one in place.
    if (WobboBody* b = collision.getComponent<WobboBody>()) body = b;
}

void attractiveForce::doSomethingExit(Collider& collision) {
    // Only the body that is inside leaves.
    if (body && collision.getComponent<WobboBody>() == body.get()) body = nullptr;
}

void attractiveForce::fixedUpdate() {
    if (!body) return;
    const Vec3 from = transform().position(), to = body->transform().position();
    const Vec2 d = to.xy() - from.xy();
    // Dividing by r cancels the length of d, so the strength does not depend on the distance. With
    // force -2, radius 3 and a body 4 to the right at the same depth, f = (4, 0) * (-2 * 3 / 4) =
    // (-6, 0), towards the centre; at distance 1 it is (-6, 0) again.
    const float r = Vec3::distance(to, from);
    // At the very centre there is no direction to push along: no force rather than a division by 0.
    f = r > 0 ? d * (force * (radius / r)) : Vec2{};
    body->AddForce(f, false);
    // The scaled value is worked out from theGravity, not from the present gravity, so renewing it
    // every step does not compound: a scale of 0.5 stays at one half.
    if (changeGravity) body->removeGravity(kAttractorGravityHold, body->theGravity * gravityScale, 0);
}

// ---- flyZone ----

void flyZone::describe(Describer& d) { d.field("speed", speed); }

void flyZone::onTriggerEnter(Collider& other) {
    WobboBody* body = playerBody(other);
    if (!body) return;
    body->gravity = {0, 0};
    body->removeGravity();
    wobboBodies.add(*body);
}

void flyZone::onTriggerExit(Collider& other) {
    WobboBody* body = playerBody(other);
    if (!body) return;
    // theGravity is the body's own setting, so the zone has no earlier value to store on entry.
    body->gravity = body->theGravity;
    wobboBodies.remove(*body);
}

void flyZone::update() {
    // With speed 10, a body moving at 4 goes to 5, then 6, and so on. The test comes before the
    // push, so a body at 9.5 ends at 10.5 and is then left alone; faster bodies are never slowed.
    for (const Ref<WobboBody>& b : wobboBodies.live())
        if (b->velocity.magnitude() < speed) b->addVelocity(b->velocity.normalized() * speed * 0.1f);
}

// ---- iceAddSpeed ----

void iceAddSpeed::describe(Describer& d) { d.field("mul", mul); }

void iceAddSpeed::onTriggerEnter(Collider& other) { enterLogged(bodys, other); }
void iceAddSpeed::onTriggerExit(Collider& other) { exitLogged(bodys, other); }

void iceAddSpeed::update() {
    const float theta = transform().rotation() * kDegreesToRadians;
    // The signs of along and sin(theta) work together so that the push points downhill for either
    // tilt. With mass 1, mul 1 and gravity 10, a tilt of 30 gives -(0.87, 0.5) * 5 = (-4.3, -2.5),
    // and a tilt of -30 gives (4.3, -2.5).
    const Vec2 along{std::cos(theta), std::sin(theta)};
    for (const Ref<WobboBody>& b : bodys.live()) {
        // The downhill component of gravity on a slope tilted by theta, once more.
        const Vec2 push = -along * (b->mMass * mul * b->theGravity.magnitude() * std::sin(theta));
        log::info(vectorText(Vec3(push)));
        b->AddForce(push, false);
    }
}

// ---- changeSpeedObject ----

void changeSpeedObject::describe(Describer& d) {
    d.field("velocity", velocity);
    d.field("wait", wait);
}

void changeSpeedObject::start() { part_.find(*this); }

void changeSpeedObject::onTriggerEnter(Collider& other) {
    if (resting_) return;
    WobboBody* body = playerBody(other);
    if (!body) return;
    body->changeVelocity(velocity);
    startSequence(rest());
}

Sequence changeSpeedObject::rest() {
    resting_ = true;
    part_.show(false);
    // The field wait hides the function of that name inside this class, hence the qualified call.
    co_await slime::wait(wait);
    part_.show(true);
    resting_ = false;
}

// ---- moveObjectFriction ----

void moveObjectFriction::describe(Describer& d) { d.field("vPercent", vPercent); }

void moveObjectFriction::start() {
    v = getComponent<tVelocity>();
    if (!v) log::warning(gameObject().path() + ": moveObjectFriction needs a tVelocity on its object; it drags nothing");
}

void moveObjectFriction::onTriggerEnter(Collider& other) {
    if (WobboBody* b = playerBody(other)) body = b;
}

void moveObjectFriction::onTriggerExit(Collider& other) {
    // Another body leaving does not release the one being dragged.
    if (WobboBody* b = playerBody(other); b && b == body.get()) body = nullptr;
}

void moveObjectFriction::fixedUpdate() {
    // With the platform at 4, the slime at rest and a share of 0.8, the slime gains 3.2 in the
    // first step and 0.64 in the next, closing in on 4 without passing it. A share of 1 matches
    // the platform in one step, and 0 drags nothing.
    if (body && v) body->addVelocity((v->velocity - body->velocity) * vPercent);
}

}  // namespace slime
