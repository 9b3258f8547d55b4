// Collision response of the soft-body world: one contact at a time, position corrections and
// velocity changes are written into the colliders' records, then applied once per collision.
//
// Why accumulate: a vertex touched by several contacts of one collision (a corner of the slime in a
// concave spot, both ends of a short edge) would otherwise be pushed once per contact and overshoot.
// Position corrections keep the largest request per axis; velocity changes are averaged.
#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/supplementary_collider_info.h"
#include "physics/t_velocity.h"
#include "physics/wobbo_body.h"
#include "physics/wobbo_contact.h"
#include "physics/wobbo_world.h"
#include "platform/core/portable.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_material.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// Corrections shorter than this (squared) are treated as none.
constexpr float kNoCorrection = 9.9999994e-11f;
// A surface moved by script (tracker, no rigid body) pushes like something heavy that still gives a
// little, so the impulse against it does not vanish: mass 100, inverse mass 0.99.
constexpr float kTrackerMass = 100.f;
constexpr float kTrackerInverseMass = 0.99f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Velocity of a point at lever arm r on something turning at w radians per second.
Vec2 pointVelocity(Vec2 v, float w, Vec2 r) { return {v.x - w * r.y, v.y + w * r.x}; }

// What one side of a contact brings into the response.
struct SideMotion {
    Vec2 velocity;
    float inverseMass = 0;
    float mass = kInfinity;
};

// An edge point mass of a soft body, or nullptr for an index the body does not have (its outline
// changed since the record was built).
WobboPointMass* edgePointMass(WobboBody* body, int32_t index) {
    if (!body || index < 0 || index >= body->EdgePointMassCount()) return nullptr;
    return &body->mEdgePointMasses[size_t(index)];
}

// Rigid body, tracker or nothing, seen at lever arm r.
SideMotion rigidSide(RigidBody2D* rb, tVelocity* tracker, Vec2 r) {
    SideMotion m;
    if (rb) {
        m.velocity = pointVelocity(rb->velocity(), rb->angularVelocity() * kDegToRad, r);
        if (rb->isAwake()) {
            m.mass = rb->mass();
            m.inverseMass = m.mass > 0 ? 1.f / m.mass : 0.f;
        } else {
            m.inverseMass = 1;  // immovable for the position split, but still takes an impulse
        }
    } else if (tracker) {
        m.velocity = pointVelocity(tracker->velocity, tracker->angleV * kDegToRad, r);
        m.mass = kTrackerMass;
        m.inverseMass = kTrackerInverseMass;
    }
    return m;
}

// Per axis: keep the request whose component is larger in magnitude. Inlined into each of its
// few callers: a contact makes up to three requests, and the call cost more than the work.
[[gnu::always_inline]] inline void requestCorrection(SupplementaryColliderInfo* record, int32_t slot, Vec2 correction) {
    if (!record || slot < 0 || size_t(slot) >= record->largestMTVs.size()) return;
    Vec2& kept = record->largestMTVs[size_t(slot)];
    if (std::fabs(kept.x) < std::fabs(correction.x)) kept.x = correction.x;
    if (std::fabs(kept.y) < std::fabs(correction.y)) kept.y = correction.y;
}

void queueVelocity(SupplementaryColliderInfo* record, int32_t slot, Vec2 change) {
    if (!record || slot < 0 || size_t(slot) >= record->queuedVelocities.size()) return;
    record->queuedVelocities[size_t(slot)] += change;
    ++record->numEngagments[size_t(slot)];
}

// The first vertex from i on with a request (n if none): a velocity change counted or a correction
// kept. A kept correction is +0 until a real push replaces it, so one without a request has no bit
// set, and a vertex with no change counted has nothing queued either.
uint32_t requestBits(const Vec2* kept, const int32_t* engaged, int32_t i) {
    return uint32_t(engaged[i]) | bitCast<uint32_t>(kept[i].x) | bitCast<uint32_t>(kept[i].y);
}

int32_t nextRequested(const Vec2* kept, const int32_t* engaged, int32_t i, int32_t n) {
    // Most vertices of a collision got no request: four at a time.
    for (; i + 4 <= n; i += 4)
        if ((requestBits(kept, engaged, i) | requestBits(kept, engaged, i + 1) | requestBits(kept, engaged, i + 2) |
             requestBits(kept, engaged, i + 3)) != 0)
            break;
    for (; i < n; ++i)
        if (requestBits(kept, engaged, i) != 0) return i;
    return n;
}

bool finiteMass(const WobboPointMass* pm) { return pm && std::isfinite(pm->mMass); }

const PhysicsMaterial& materialOf(const Collider* collider, const PhysicsMaterial& fallback) {
    if (collider && collider->sharedMaterial()) return *collider->sharedMaterial();
    return fallback;
}

}  // namespace

namespace {

// The two sides of one contact as the response sees them.
struct ContactSides {
    WobboBody* bodyA = nullptr;
    WobboBody* bodyB = nullptr;
    WobboPointMass* pmA = nullptr;   // A's penetrating point mass (soft A)
    WobboPointMass* pmB1 = nullptr;  // the two ends of B's edge (soft B)
    WobboPointMass* pmB2 = nullptr;
    bool sleepingA = false, sleepingB = false;
    SideMotion a, b;
};

// False when a soft-body side's indices do not fit the body any more: such a contact gets no
// response at all.
bool readSides(const WobboContact& contact, ContactSides& sides) {
    sides.bodyA = contact.bodyA.get();
    sides.bodyB = contact.bodyB.get();
    sides.pmA = edgePointMass(sides.bodyA, contact.bodyApm);
    sides.pmB1 = edgePointMass(sides.bodyB, contact.bodyBpmA);
    sides.pmB2 = edgePointMass(sides.bodyB, contact.bodyBpmB);
    if ((sides.bodyA && !sides.pmA) || (sides.bodyB && (!sides.pmB1 || !sides.pmB2))) return false;

    // A sleeping soft body is not integrated, so it stands still whatever its point masses' velocities
    // say (they keep the values of the moment it fell asleep). It is read as not moving and takes no
    // velocity change: changes written into it would pile up unused while it sleeps (a slime resting
    // on it pushes it down every step) and be released all at once when it wakes. Its unit inverse
    // mass still enters the impulse.
    sides.sleepingA = sides.bodyA && !sides.bodyA->IsAwake();
    sides.sleepingB = sides.bodyB && !sides.bodyB->IsAwake();
    SideMotion& a = sides.a;
    SideMotion& b = sides.b;
    if (sides.bodyA) {
        if (sides.sleepingA) {
            a.inverseMass = 1;
        } else {
            a.velocity = sides.pmA->velocity;
            a.inverseMass = sides.pmA->mInverseMass;
            a.mass = sides.pmA->mMass;
        }
    } else {
        a = rigidSide(contact.rigidbodyA.get(), contact.tVelocityA.get(), contact.R);
    }
    if (sides.bodyB) {
        if (sides.sleepingB) {
            b.inverseMass = 1;
        } else {
            // The edge's two ends are at hand already: blended here, as the body would, unless the
            // second end is not the vertex after the first (then the body's own rule decides).
            const int32_t next = contact.bodyBpmA + 1 == sides.bodyB->EdgePointMassCount() ? 0 : contact.bodyBpmA + 1;
            if (!sides.bodyB->IsStatic() && contact.bodyBpmB == next)
                b.velocity = sides.pmB1->velocity * (1 - contact.scalarAB) + sides.pmB2->velocity * contact.scalarAB;
            else
                b.velocity = sides.bodyB->getPointOnEdgeVelocity(contact.bodyBpmA, contact.scalarAB);
            b.inverseMass = sides.pmB1->mInverseMass + sides.pmB2->mInverseMass;
            b.mass = sides.pmB1->mMass + sides.pmB2->mMass;
        }
    } else {
        b = rigidSide(contact.rigidbodyB.get(), contact.tVelocityB.get(), contact.R2);
    }
    return true;
}

// Position corrections into the records' accumulators; `g` is the world's extra separation.
void requestPositionCorrections(const WobboContact& contact, const ContactSides& sides, SupplementaryColliderInfo* recA,
                                SupplementaryColliderInfo* recB, float g) {
    const float p = contact.penetration;
    const float s = contact.scalarAB;
    const Vec2 m = contact.mtv;
    const WobboBody* bodyA = sides.bodyA;
    const WobboBody* bodyB = sides.bodyB;
    // An edge is pushed at both ends in proportion to where it was hit, (1 - s) and s of the depth:
    // the hit point itself then moves only ((1 - s)^2 + s^2) of it, half in the middle of the edge.
    // Between two soft bodies under a steady load (the bottom of a pile) the vertex then sinks a
    // little further every step: there the factor is divided out, so the hit point moves by its
    // whole share. Against anything else the split stays as it was (the game is tuned on it).
    const float edgeWeight = bodyA && bodyB ? 1.f / std::max((1 - s) * (1 - s) + s * s, 0.5f) : 1.f;
    const float kA = bodyA ? bodyA->mtvModifier : 0.f;
    const float kB = bodyB ? bodyB->mtvModifier : 0.f;
    const bool aFixed = std::isinf(sides.a.mass), bFixed = std::isinf(sides.b.mass);
    // A sleeping soft body is immovable here too, even against something that cannot move either (a
    // box corner poking into a slime asleep on the ground): moved while asleep, its outline, which
    // only follows the point masses while it is awake, would show the same overlap in every step and
    // have it pushed again, crushing the slime a little more each time.
    if (aFixed) {
        // B alone leaves A; a soft edge is pushed at both ends in proportion to where it was hit.
        if (bodyB) {
            if (!sides.sleepingB && finiteMass(sides.pmB1))
                requestCorrection(recB, contact.bodyBpmA, -m * (g + p * (1 - s) * edgeWeight + kB));
            if (!sides.sleepingB && finiteMass(sides.pmB2))
                requestCorrection(recB, contact.bodyBpmB, -m * (g + p * s * edgeWeight + kB));
        } else if (contact.rigidbodyB) {
            requestCorrection(recB, 0, -m * (p + g));
        }
    } else if (bFixed) {
        if (bodyA) {
            if (!sides.sleepingA && finiteMass(sides.pmA)) requestCorrection(recA, contact.bodyApm, m * (g + p + kA));
        } else if (contact.rigidbodyA) {
            requestCorrection(recA, 0, m * (p + g));
        }
    } else {
        // Both can move: two soft bodies share the depth by mass; against a rigid body or a tracked
        // platform the soft body takes all of it (the rigid side answers through its impulse).
        // Massless point masses on both sides share evenly instead of dividing 0 by 0.
        const float total = sides.a.mass + sides.b.mass;
        const float shareA = total > 0 ? sides.b.mass / total : 0.5f;  // A's part of the depth
        if (bodyA && finiteMass(sides.pmA)) {
            const float f = bodyB ? shareA : 1.f;
            requestCorrection(recA, contact.bodyApm, m * (p * f + g + kA));
        }
        if (bodyB) {
            const float q = bodyA ? p * (1 - shareA) : p;
            if (finiteMass(sides.pmB1))
                requestCorrection(recB, contact.bodyBpmA, -m * (g + q * (1 - s) * edgeWeight + kB));
            if (finiteMass(sides.pmB2)) requestCorrection(recB, contact.bodyBpmB, -m * (g + q * s * edgeWeight + kB));
        }
    }
}

// The normal and friction impulse: queued for soft-body vertices, applied at once to rigid bodies.
void applyImpulse(const WobboContact& contact, const ContactSides& sides, SupplementaryColliderInfo* recA,
                  SupplementaryColliderInfo* recB, const PhysicsMaterial& fallback) {
    const SideMotion& a = sides.a;
    const SideMotion& b = sides.b;
    const Vec2 vRel = a.velocity - b.velocity;
    const Vec2 n = contact.normal(), t = contact.tangent();
    const float vn = Vec2::dot(vRel, n);
    if (!(vn < 0)) return;  // separating or resting: the position correction is enough

    const PhysicsMaterial& matA = materialOf(contact.colliderA.get(), fallback);
    const PhysicsMaterial& matB = materialOf(contact.colliderB.get(), fallback);
    const float e = std::max(0.f, matA.bounciness + matB.bounciness);
    const float mu = std::min(matA.friction, matB.friction);

    // Only a rigid A turns; no inertia enters, the lever arm alone weights the turn.
    const float kRot = sides.bodyA ? 0.f : cross(contact.R, n) * cross(contact.R, n);
    const float denom = a.inverseMass + b.inverseMass + kRot;
    // Neither side can take an impulse (both immovable): nothing to divide.
    if (!(denom > 0)) return;
    const float j = -(1 + e) * vn / denom;
    const float jt = std::clamp(Vec2::dot(vRel, t) / denom, -mu * std::fabs(j), mu * std::fabs(j));
    const Vec2 P = n * j - t * jt;
    const float numContacts = contact.numContacts >= 1 ? contact.numContacts : 1.f;
    const float s = contact.scalarAB;

    if (sides.bodyA) {
        if (!sides.sleepingA) queueVelocity(recA, contact.bodyApm, P * a.inverseMass);
    } else if (RigidBody2D* rb = contact.rigidbodyA.get(); rb && !rb->isKinematic()) {
        const Vec2 R = contact.R;
        const float turn = cross(R, n * j) - cross(R, t * jt);
        rb->setVelocity(rb->velocity() + P * a.inverseMass / numContacts);
        rb->setAngularVelocity(rb->angularVelocity() + turn * kRadToDeg / numContacts);
    }
    if (sides.bodyB) {
        if (!sides.sleepingB) {
            queueVelocity(recB, contact.bodyBpmA, -P * b.inverseMass * (1 - s));
            queueVelocity(recB, contact.bodyBpmB, -P * b.inverseMass * s);
        }
    } else if (RigidBody2D* rb = contact.rigidbodyB.get(); rb && !rb->isKinematic()) {
        const Vec2 R2 = contact.R2;
        const float turn = cross(R2, n * j) - cross(R2, t * jt);
        rb->setVelocity(rb->velocity() - P * b.inverseMass / numContacts);
        rb->setAngularVelocity(rb->angularVelocity() + turn * -kRadToDeg / numContacts);
    }
    // Trackers measure a scripted motion; nothing pushes them back.
}

}  // namespace

void WobboWorld::ApplyCollisionImpulse(WobboContact& contact) {
    SupplementaryColliderInfo* recA = contact.colliderA ? getTrackedColliderInfo(*contact.colliderA) : nullptr;
    SupplementaryColliderInfo* recB = contact.colliderB ? getTrackedColliderInfo(*contact.colliderB) : nullptr;
    ApplyCollisionImpulse(contact, recA, recB);
}

void WobboWorld::ApplyCollisionImpulse(WobboContact& contact, SupplementaryColliderInfo* recA,
                                       SupplementaryColliderInfo* recB, bool withImpulse) {
    // Too deep to be a contact we can resolve sensibly (a vertex tunnelled far in): leave it alone,
    // unless it passed right through and goes back where it entered. NaN depths fall out here as well.
    if (!std::isfinite(contact.penetration) || (contact.penetration > PenetrationThreshold && !contact.passedThrough))
        return;
    ContactSides sides;
    if (!readSides(contact, sides)) return;
    requestPositionCorrections(contact, sides, recA, recB, mtvModifierGlobal);
    if (!withImpulse) return;
    const PhysicsMaterial& fallback =
        defaultPhysicsMaterial ? *defaultPhysicsMaterial : *PhysicsMaterial::defaultMaterial();
    applyImpulse(contact, sides, recA, recB, fallback);
}

void WobboWorld::ApplyAccumulatedCorrections(SupplementaryColliderInfo& info) {
    const int32_t n = int32_t(info.largestMTVs.size());
    if (info.body.present()) {
        WobboBody* body = info.body.body.get();
        const Vec2* kept = info.largestMTVs.data();
        const int32_t* engaged = info.numEngagments.data();
        // Vertices without a request have nothing to apply and nothing to reset.
        for (int32_t i = nextRequested(kept, engaged, 0, n); i < n; i = nextRequested(kept, engaged, i + 1, n)) {
            Vec2& correction = info.largestMTVs[size_t(i)];
            WobboPointMass* pm = edgePointMass(body, i);
            // Position corrections move the point mass without touching its velocity.
            if (correction.sqrMagnitude() >= kNoCorrection) {
                if (pm) {
                    pm->mPosition += correction;
                    info.UpdateCollisionInfo(i, pm->mPosition, {});
                }
                correction = {};
            }
            if (info.numEngagments[size_t(i)] != 0 && pm)
                pm->velocity += info.queuedVelocities[size_t(i)] / float(info.numEngagments[size_t(i)]);
            info.numEngagments[size_t(i)] = 0;
            info.queuedVelocities[size_t(i)] = {};
        }
        return;
    }
    if (n == 0) return;
    Vec2& correction = info.largestMTVs[0];
    if (correction.sqrMagnitude() >= kNoCorrection) {
        if (info.collider && info.transform) {
            const Vec3 position = info.transform->position();
            info.transform->setPosition({position.x + correction.x, position.y + correction.y, position.z});
            info.UpdateCollisionInfo(0, {}, correction);
        }
        correction = {};
    }
}

}  // namespace slime
