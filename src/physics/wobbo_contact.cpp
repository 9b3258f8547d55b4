/*
 * Resets a contact and answers identity questions about its two sides by comparing pointers alone,
 * so no body, collider or transform is ever dereferenced here.
 */
#include "physics/wobbo_contact.h"

namespace slime {

void WobboContact::Clear() {
    bodyA.reset();
    bodyB.reset();
    colliderA.reset();
    colliderB.reset();
    rigidbodyA.reset();
    rigidbodyB.reset();
    transformA = nullptr;
    transformB = nullptr;
    // Zero would name a real vertex; the response's index check rejects -1.
    bodyApm = bodyBpmA = bodyBpmB = -1;
    scalarAB = 0;
    penetration = 0;
    hitPoint = R = R2 = Vec2{};
    normal_ = tangent_ = Vec2{};
}

WobboBody* WobboContact::GetOtherBody(const WobboBody* body) const {
    // Null means either that the body is not in this contact or that the other side has no soft
    // body.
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

bool WobboContact::Compare(const WobboContact& contact) const {
    // B's edge indices are left out, so a vertex sliding from edge 3 to edge 4 still matches, as
    // do a circle's contacts with several edges of one collider (bodyApm is -1 in each).
    return colliderA.get() == contact.colliderA.get() && bodyApm == contact.bodyApm &&
           colliderB.get() == contact.colliderB.get();
}

}  // namespace slime
