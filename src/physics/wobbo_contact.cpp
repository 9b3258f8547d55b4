/*
 * Resets, moves, queries and compares contact records. Moving trades the references through
 * swapReferences and leaves all other fields to the plain copy assignment. The lookups and Compare
 * go by pointer identity and change nothing. Checked builds can also assert that a finished
 * contact is consistent.
 */
#include "physics/wobbo_contact.h"

#include <cmath>

#include "physics/wobbo_assert.h"
#include "physics/wobbo_body.h"

namespace slime {

// passedThrough survives as well, and it exempts a contact from the depth limit in
// ApplyCollisionImpulse, so set it anew when reusing a cleared contact.
void WobboContact::Clear() {
    bodyA.reset();
    bodyB.reset();
    colliderA.reset();
    colliderB.reset();
    rigidbodyA.reset();
    rigidbodyB.reset();
    transformA = nullptr;
    transformB = nullptr;
    bodyApm = bodyBpmA = bodyBpmB = -1;
    scalarAB = 0;
    penetration = 0;
    hitPoint = R = R2 = Vec2{};
    normal_ = tangent_ = Vec2{};
}

WobboContact& WobboContact::operator=(WobboContact&& other) noexcept {
    if (this == &other) return *this;
    // The references leave `other` first, so that the copy of everything else copies empty ones.
    WobboContact moved;
    moved.swapReferences(other);
    *this = static_cast<const WobboContact&>(other);
    // The copy has just released this contact's old references and left it with empty ones, so the
    // swap brings in those parked in `moved`.
    swapReferences(moved);
    return *this;
}

void WobboContact::swapReferences(WobboContact& other) noexcept {
    bodyA.swap(other.bodyA);
    bodyB.swap(other.bodyB);
    colliderA.swap(other.colliderA);
    colliderB.swap(other.colliderB);
    rigidbodyA.swap(other.rigidbodyA);
    rigidbodyB.swap(other.rigidbodyB);
    tVelocityA.swap(other.tVelocityA);
    tVelocityB.swap(other.tVelocityB);
}

// If both sides hold the same body, the first test wins and B is returned.
WobboBody* WobboContact::GetOtherBody(const WobboBody* body) const {
    if (bodyA.get() == body) return bodyB.get();
    if (bodyB.get() == body) return bodyA.get();
    return nullptr;
}

Collider* WobboContact::GetOtherCollider(const Collider* collider) const {
    if (colliderA.get() == collider) return colliderB.get();
    if (colliderB.get() == collider) return colliderA.get();
    return nullptr;
}

Transform* WobboContact::GetOtherTransform(const Transform* transform) const {
    if (transformA == transform) return transformB;
    if (transformB == transform) return transformA;
    return nullptr;
}

// B's edge is left out, so a vertex that slid to another edge still matches. Sides are not
// interchangeable: the same pair with A and B swapped differs.
bool WobboContact::Compare(const WobboContact& contact) const {
    return colliderA.get() == contact.colliderA.get() && bodyApm == contact.bodyApm &&
           colliderB.get() == contact.colliderB.get();
}

#ifdef SLIME_CHECKED
namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void WobboContact::validate() const {
    SLIME_ASSERT(finite(hitPoint) && finite(R) && finite(R2), "a contact point is not finite");
    SLIME_ASSERT(finite(normal_) && finite(tangent_) && finite(mtv), "a contact direction is not finite");
    // Also rejects the +inf of an unresolved contact, so validate only after the depth is settled.
    SLIME_ASSERT(std::isfinite(penetration) && penetration >= 0, "a contact depth is negative or not finite");
    SLIME_ASSERT(std::isfinite(scalarAB), "a contact's place on its edge is not finite");
    SLIME_ASSERT(numContacts >= 0, "a contact counts fewer than no contacts");
    // Without a soft body the index may stay -1, as for a circle.
    if (const WobboBody* a = bodyA.get())
        SLIME_ASSERT(bodyApm >= 0 && bodyApm < a->EdgePointMassCount(), "a contact's vertex is not one of its body's");
    if (const WobboBody* b = bodyB.get()) {
        const int32_t n = b->EdgePointMassCount();
        SLIME_ASSERT(bodyBpmA >= 0 && bodyBpmA < n && bodyBpmB >= 0 && bodyBpmB < n,
                     "a contact's edge is not one of its body's");
    }
}
#endif

}  // namespace slime
