/*
 * Keeps one particle's mass, world position and motion. Local positions pass through the owning
 * body's transform on the way in and out, and both position setters share one finiteness check.
 * The integration step turns the gathered forces into velocity, then position, without that check.
 */
#include "physics/wobbo_point_mass.h"

#include <cmath>

#include "physics/wobbo_body.h"
#include "platform/core/transform.h"

namespace slime {

WobboPointMass::WobboPointMass(float mass, Vec2 position, WobboBody* owner, bool local) : body(owner) {
    setMass(mass);
    if (local)
        setLocalPosition(position);
    else
        setPosition(position);
}

void WobboPointMass::setMass(float value) {
    mMass = value > 0 ? value : 0;  // also turns NaN into 0
    if (mMass >= kImmovableMass) {
        mMass = INFINITY;
        mInverseMass = 0;
    } else {
        // A massless point also gets inverse 0, so forces never move it, but unlike an immovable
        // one it still drifts with its velocity.
        mInverseMass = mMass > 0 ? 1.f / mMass : 0.f;
    }
}

Vec2 WobboPointMass::LocalPosition() const {
    const Transform* t = body ? body->myTransform : nullptr;
    return t ? t->inverseTransformPoint(Vec3(mPosition)).xy() : mPosition;
}

namespace {
// A point mass of no body has nobody to name in a warning; it still refuses the value.
bool acceptPosition(WobboBody* body, Vec2 value) {
    if (body) return body->acceptFinite(value, "point mass position");
    return std::isfinite(value.x) && std::isfinite(value.y);
}
}  // namespace

void WobboPointMass::setPosition(Vec2 value) {
    if (acceptPosition(body, value)) mPosition = value;
}

void WobboPointMass::setLocalPosition(Vec2 value) {
    if (!acceptPosition(body, value)) return;
    const Transform* t = body ? body->myTransform : nullptr;
    mPosition = t ? t->transformPoint(Vec3(value)).xy() : value;
}

void WobboPointMass::integrate(float deltaTime) {
    if (isImmovable()) return;
    force += externalForce + persistantForce;
    velocity += force * mInverseMass * deltaTime;
    // From rest with F/m = 10 and dt = 0.1, velocity becomes 1 and the position moves 0.05 + 0.1 =
    // 0.15.
    mPosition += force * 0.5f * mInverseMass * (deltaTime * deltaTime) + velocity * deltaTime;
}

}  // namespace slime
