#pragma once
// One simulated particle of a soft body. Positions are in world coordinates; the local frame is the
// owning body's transform.
#include <cmath>

#include "platform/core/math.h"

namespace slime {

class Transform;
class WobboBody;

struct WobboPointMass {
    // A mass at or above this is immovable: it becomes +inf with inverse mass 0.
    static constexpr float kImmovableMass = 10000.f;

    float mMass = 1;         // +inf means immovable
    float mInverseMass = 1;  // 0 for an immovable or massless point
    Vec2 mPosition;          // world units
    Vec2 force;              // internal force of the current sub-step (springs, shape matching, drag...)
    Vec2 externalForce;      // force of the current fixed step (gravity, gameplay); cleared every step
    Vec2 persistantForce;    // stays until cleared explicitly
    Vec2 velocity;           // world units per second
    float shapeMatchingMultiplier = 1;
    bool forceInternal = false;  // an internal point with this flag is pushed back inside the outline
    WobboBody* body = nullptr;   // not owned

    WobboPointMass() = default;
    // `position` is local to `body` when `local` is set, world otherwise.
    WobboPointMass(float mass, Vec2 position, WobboBody* body, bool local);

    float Mass() const { return mMass; }
    // Clamped at 0; from kImmovableMass on the point is immovable.
    void setMass(float value);
    float InverseMass() const { return mInverseMass; }
    void setInverseMass(float value) { mInverseMass = value; }
    Vec2 Position() const { return mPosition; }
    // Both ignore a NaN or infinite position, with one warning (per body).
    void setPosition(Vec2 value);
    // Position in the body's local frame.
    Vec2 LocalPosition() const;
    void setLocalPosition(Vec2 value);

    bool isImmovable() const { return std::isinf(mMass); }

    // Adds the external and persistent forces to `force` (left there for the body to clear), then
    // semi-implicit step: v += F/m dt, x += F/m dt^2 / 2 + v dt with the updated v.
    void integrate(float deltaTime);
};

}  // namespace slime
