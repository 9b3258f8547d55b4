#pragma once
// One contact found by the soft-body contact detection: a vertex of collider A inside collider B,
// resolved against one edge of B (for a circle A: an edge of B that the circle overlaps).
//
// Side A penetrates, side B owns the edge. `normal` is B's outward edge normal (unit length once
// detection is done), `tangent` = perp(normal) = (-normal.y, normal.x), and `mtv` is the unit
// direction in which A must move to leave B. Lengths are world units.
//
// References to the colliders, rigid bodies, bodies and trackers empty themselves when their target
// is destroyed, so a contact kept in a body's previous-collision list never dangles. The transforms
// are plain pointers: they belong to the colliders' objects and are only valid while those live.
#include <cstdint>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace slime {

class Collider;
class RigidBody2D;
class Transform;
class WobboBody;
class tVelocity;

class WobboContact {
public:
    Ref<WobboBody> bodyA;  // soft body of side A, empty for a circle or an ordinary collider
    Ref<WobboBody> bodyB;  // soft body of side B
    Ref<Collider> colliderA;
    Ref<Collider> colliderB;
    Ref<RigidBody2D> rigidbodyA;
    Ref<RigidBody2D> rigidbodyB;
    Transform* transformA = nullptr;
    Transform* transformB = nullptr;

    int32_t bodyApm = -1;   // A's penetrating vertex (edge point mass index on a soft body); -1 for a circle
    int32_t bodyBpmA = -1;  // first vertex of B's edge
    int32_t bodyBpmB = -1;  // second vertex of B's edge: bodyBpmA + 1, wrapped to 0 after the last vertex

    Vec2 hitPoint;  // world point on B's edge where the contact acts
    Vec2 R;         // hitPoint - position of A's transform (lever arm on A)
    Vec2 R2;        // hitPoint - position of B's transform (lever arm on B)
    float scalarAB = 0;     // hitPoint along B's edge: 0 at bodyBpmA, 1 at bodyBpmB
    float penetration = 0;  // depth; +inf while unresolved, squared during the nearest-edge search
    float numContacts = 0;  // non-ignored contacts of the collision (>= 1), set just before the response
    bool ignore = false;    // set by a collision-event subscriber: no response for this contact
    // A's vertex crossed B's outline within the step and ended outside it again (a fast slime
    // through a thin box): resolved back to where it entered, however deep that is.
    bool passedThrough = false;
    float toi = 0;          // fraction of the last step at which a swept crossing happened; +inf if none
    Vec2 mtv;               // unit direction in which A must move to leave B

    Ref<tVelocity> tVelocityA;  // velocity trackers of A's and B's collider, empty if absent
    Ref<tVelocity> tVelocityB;

    WobboContact() = default;
    WobboContact(const WobboContact&) = default;
    WobboContact& operator=(const WobboContact&) = default;
    // A move hands the references over instead of counting each up and down again (detection moves
    // its contacts between lists); the moved-from contact is left with empty references.
    WobboContact(WobboContact&& other) noexcept { *this = std::move(other); }
    WobboContact& operator=(WobboContact&& other) noexcept;
    // Exchanges the references (bodies, colliders, rigid bodies, trackers) with `other`, counting
    // none of them up or down; everything else stays.
    void swapReferences(WobboContact& other) noexcept;

    Vec2 normal() const { return normal_; }
    // Also sets the tangent to perp(value).
    void setNormal(Vec2 value) {
        normal_ = value;
        tangent_ = {-value.y, value.x};
    }
    Vec2 tangent() const { return tangent_; }

    // Empties both sides (bodies, colliders, rigid bodies, transforms), sets the three indices to -1
    // and scalarAB, penetration, hitPoint, R, R2, normal and tangent to zero. toi, mtv, numContacts,
    // ignore and the trackers are kept.
    void Clear();

    // The other side of the pair. Identity comparisons in which "none" equals "none": asking for the
    // other of nullptr on a contact whose bodyA is empty returns bodyB.
    WobboBody* GetOtherBody(const WobboBody* body) const;
    Collider* GetOtherCollider(const Collider* collider) const;
    Transform* GetOtherTransform(const Transform* transform) const;

    // Same penetrating vertex of the same collider against the same collider.
    bool Compare(const WobboContact& contact) const;

#ifdef SLIME_CHECKED
    // A finished contact: finite geometry, a depth of at least 0, and indices naming point masses of
    // the soft bodies it holds.
    void validate() const;
#endif

private:
    Vec2 normal_;
    Vec2 tangent_;
};

}  // namespace slime
