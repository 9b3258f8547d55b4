#include "physics_view/soft_body_poke.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "physics/wobbo_body.h"
#include "physics/wobbo_world.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/debug/debug_draw.h"
#include "platform/core/time.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SoftBodyPoke);

namespace {

bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// An overlong or infinite vector keeps its direction; a NaN one is nothing.
Vec2 clampLength(Vec2 v, float maxLength) {
    if (std::isnan(v.x) || std::isnan(v.y)) return {};
    if (!isFinite(v)) v = {std::isinf(v.x) ? std::copysign(1.f, v.x) : 0.f, std::isinf(v.y) ? std::copysign(1.f, v.y) : 0.f};
    const float length = v.magnitude();
    if (!std::isfinite(length)) v = v / std::max(std::fabs(v.x), std::fabs(v.y));  // its square overflowed
    const float shortened = v.magnitude();
    return shortened > maxLength && shortened > 0 ? v * (maxLength / shortened) : v;
}

}  // namespace

void SoftBodyPoke::describe(Describer& d) {
    d.field("reachRadius", reachRadius);
    d.field("grabRadius", grabRadius);
    d.field("stiffness", stiffness);
    d.field("damping", damping);
    d.field("maxForce", maxForce);
    d.field("pullStrength", pullStrength);
}

std::vector<int32_t> SoftBodyPoke::heldPoints() const {
    std::vector<int32_t> out;
    for (const Held& h : held_) out.push_back(h.index);
    return out;
}

void SoftBodyPoke::update() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Vec2 at = camera->screenToWorldPoint(Input::pointerPosition()).xy();
    if (!isFinite(at)) {
        // A broken pointer event: no press, no pull toward it.
        if (!warnedNonFinitePointer_)
            log::warning(gameObject().name() + ": ignored a pointer at a non-finite place (" + std::to_string(at.x) +
                         ", " + std::to_string(at.y) + ")");
        warnedNonFinitePointer_ = true;
        return release();
    }
    if (Input::pointerDown()) {
        grab(at);
        target_ = at;
    }
    const float dt = Time::deltaTime();
    targetVelocity_ = dt > 0 ? (at - target_) / dt : Vec2{};
    target_ = at;
    if (!Input::pointerHeld()) return release();
    if (!body_) return;
    for (const Held& h : held_)
        if (const WobboPointMass* pm = body_->getPointMass(h.index))
            debug::drawLine(Vec3(pm->mPosition), Vec3(target_ + h.offset), Color{1, 0.9f, 0.3f, 1});
}

void SoftBodyPoke::grab(Vec2 at) {
    release();
    WobboWorld* world = WobboWorld::World(scene());
    if (!world) return;
    float bestPoint = std::numeric_limits<float>::infinity(), bestCentre = bestPoint;
    WobboBody* nearest = nullptr;
    for (int32_t i = 0; i < world->bodyCount(); ++i) {
        WobboBody* body = world->getBody(i);
        if (!body || body->IsStatic() || body->disabled || body->PointMassCount() == 0) continue;
        float distance = 0;
        const int32_t index = body->getClosestPointMass(at, distance);
        if (index >= 0 && (distance <= reachRadius || body->contains(at)) && distance < bestPoint) {
            bestPoint = distance;
            body_ = body;
        }
        const float centre = Vec2::distance(body->Position(), at);
        if (!body_ && centre < bestCentre) {
            bestCentre = centre;
            nearest = body;
        }
    }
    if (!body_) {
        body_ = nearest;  // nothing within reach: pull that whole body
        return;
    }
    // Only points that move can be held (a massless or immovable one ignores forces).
    int32_t nearestMovable = -1;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < body_->PointMassCount(); ++i) {
        const WobboPointMass& pm = *body_->getPointMass(i);
        if (!(pm.mInverseMass > 0)) continue;
        const Vec2 offset = pm.mPosition - at;
        const float distance = offset.magnitude();
        if (distance < nearestDistance) nearestDistance = distance, nearestMovable = i;
        if (distance < grabRadius) held_.push_back({i, offset, 1.f - distance / grabRadius});
    }
    // A press just outside the outline, or between points, still holds the point it is nearest to.
    if (held_.empty() && nearestMovable >= 0)
        held_.push_back({nearestMovable, body_->getPointMass(nearestMovable)->mPosition - at, 1.f});
    // The held points share the whole body's mass, in proportion to their weights: the body then
    // follows the finger as one, however many points are under it (one corner, or a dozen inner points).
    float bodyMass = 0, weights = 0;
    for (int32_t i = 0; i < body_->PointMassCount(); ++i)
        if (const WobboPointMass& pm = *body_->getPointMass(i); pm.mInverseMass > 0) bodyMass += pm.mMass;
    for (const Held& h : held_) weights += h.weight;
    // At most a few times a point's own mass: one corner held alone must not tear off its body.
    constexpr float kMostShare = 3.f;
    for (Held& h : held_) {
        const float share = weights > 0 ? h.weight / weights * bodyMass : bodyMass / float(held_.size());
        h.weight = std::min(share, kMostShare * body_->getPointMass(h.index)->mMass);
    }
}

void SoftBodyPoke::release() {
    body_ = nullptr;
    held_.clear();
}

void SoftBodyPoke::fixedUpdate() {
    if (body_ && Input::pointerHeld()) pull(target_);
}

void SoftBodyPoke::pull(Vec2 target) {
    WobboBody& body = *body_;
    body.setIsAwake(true);
    if (held_.empty()) {
        const Vec2 force = clampLength((target - body.Position()) * pullStrength, maxForce);
        for (int32_t i = 0; i < body.PointMassCount(); ++i) body.getPointMass(i)->externalForce += force;
        return;
    }
    for (const Held& h : held_) {
        WobboPointMass* pm = body.getPointMass(h.index);
        if (!pm) continue;  // the body lost points since the press
        const Vec2 stretch = target + h.offset - pm->mPosition;
        const Vec2 lag = targetVelocity_ - pm->velocity;
        pm->externalForce += clampLength((stretch * stiffness + lag * damping) * h.weight, maxForce);
    }
}

void SoftBodyPoke::onDisable() { release(); }

}  // namespace slime
