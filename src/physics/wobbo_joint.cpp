/*
 * Ties an anchor on one object to an anchor on another by changing velocities, never positions.
 * Each end is a soft body, held through weighted point masses, a plain or rigid object, held at a
 * local point, or a fixed world point once it has no transform. Setting an anchor turns a point
 * into indices and matching weights, and the solver reads those each step to measure both ends,
 * work out one impulse along the gap and hand it back with opposite signs. Both ends share one
 * code path through a struct of references to the A or B members. A joint that breaks or dies
 * takes itself off the lists of its bodies, world and owner.
 */
#include "physics/wobbo_joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/wobbo_body.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_vector_tools.h"
#include "physics/wobbo_world.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

namespace {

// Stands for the mass of a side until a dynamic rigid body with a nonzero mass replaces it; the
// solver tests for a finite mass before it adds a rotational term.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The rigid body's angular velocity is in degrees per second, while the lever-arm formulas need
// radians, so Solve converts on reading and back on writing.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

// A rigid body that a joint may push: dynamic (kinematic and static ones only pull the other side).
bool movable(const RigidBody2D& rb) { return rb.bodyType() == RigidbodyType2D::Dynamic; }

Vec2 worldOf(const Transform& t, Vec2 local) { return t.transformPoint(Vec3(local)).xy(); }
Vec2 localOf(const Transform& t, Vec2 world) { return t.inverseTransformPoint(Vec3(world)).xy(); }

// Weights of a local point against one, two or three vertices; nullopt for other counts.
std::optional<std::vector<float>> weightsFor(Vec2 point, const std::vector<Vec2>& vertices) {
    // For two vertices the point is projected onto the segment: with (0,0) and (4,0), the point
    // (1,2) gives t = 0.25 and the weights 0.75 and 0.25. The nearer vertex gets the larger share,
    // and the weights add up to one.
    switch (vertices.size()) {
        case 3: {
            const Vec3 w = WobboShapeTools::GetBarycentricCoords(point, {vertices[0], vertices[1], vertices[2]});
            return std::vector<float>{w.x, w.y, w.z};
        }
        case 2: {
            float t = 0;
            WobboVectorTools::getClosestPointOnSegment(point, vertices[0], vertices[1], t);
            return std::vector<float>{1 - t, t};
        }
        case 1: return std::vector<float>{1.f};
        default: return std::nullopt;
    }
}

}  // namespace

// ---- sides --------------------------------------------------------------------------------------

struct WobboJoint::Side {
    // References, not copies: assigning through a Side changes the joint's own members, so a Side
    // must not outlive its joint.
    Ref<SceneObject>& object;
    Ref<RigidBody2D>& rigidbody;
    Ref<WobboBody>& body;
    std::vector<int32_t>& indices;
    std::vector<float>& scalars;
    Vec2& localAnchor;
    Vec2& globalAnchor;
};

WobboJoint::Side WobboJoint::side(bool isA) {
    if (isA) return {mTransformA, rigidbodyA, bodyA, affectedIndicesA, scalarsA, localAnchorA, globalAnchorA};
    return {mTransformB, rigidbodyB, bodyB, affectedIndicesB, scalarsB, localAnchorB, globalAnchorB};
}

WobboJoint::WobboJoint(Transform* transformA, Transform* transformB)
    : WobboJoint(transformA, transformB, {}, {}, true, true, 2, 2) {}

WobboJoint::WobboJoint(Transform* transformA, Transform* transformB, Vec2 anchorA, Vec2 anchorB, bool useBaseShapeA,
                       bool useBaseShapeB, int32_t numAffectedIndicesA, int32_t numAffectedIndicesB) {
    // Both transforms are set before either anchor, because a side without a transform takes its
    // place from the other side's object.
    setTransformA(transformA);
    setTransformB(transformB);
    SetupAnchor(transformA, anchorA, true, useBaseShapeA, numAffectedIndicesA);
    SetupAnchor(transformB, anchorB, false, useBaseShapeB, numAffectedIndicesB);
}

WobboJoint::~WobboJoint() { detach(); }

Transform* WobboJoint::TransformA() const { return mTransformA ? &mTransformA->transform() : nullptr; }
Transform* WobboJoint::TransformB() const { return mTransformB ? &mTransformB->transform() : nullptr; }

void WobboJoint::setTransformA(Transform* transform) { setSideTransform(true, transform); }
void WobboJoint::setTransformB(Transform* transform) { setSideTransform(false, transform); }

// Clearing a side empties its weights but leaves its indices and its global anchor. Loops that
// pair indices with weights then run zero times, and the global anchor keeps the last world point
// for the solver to pull towards.
void WobboJoint::setSideTransform(bool isA, Transform* transform) {
    Side s = side(isA);
    // A joint cannot hold an object to itself.
    if (transform && transform == (isA ? TransformB() : TransformA())) transform = nullptr;
    s.object = transform ? &transform->gameObject() : nullptr;
    if (!transform) {
        s.rigidbody = nullptr;
        s.body = nullptr;
        s.scalars.clear();
        s.localAnchor = {};
        return;
    }
    s.rigidbody = transform->gameObject().getComponent<RigidBody2D>();
    s.body = transform->gameObject().getComponent<WobboBody>();
}

// Picks the vertices that carry the anchor and returns the point they really represent, which can
// differ from the requested one: an anchor (1,2) held by the edge (0,0)-(4,0) comes back as (1,0).
// The result is in local space, except for a side without a transform, where it is a world point.
// Three or more points ask for a triangle, one for the closest vertex, and other counts for the
// closest edge.
Vec2 WobboJoint::SetupAnchor(Transform* xform, Vec2 anchor, bool isAnchorA, bool useBaseShape,
                             int32_t numPointsAffected) {
    setSideTransform(isAnchorA, xform);
    Side s = side(isAnchorA);
    if (!xform) {
        s.indices.clear();
        s.scalars.clear();
        const Transform* other = isAnchorA ? TransformB() : TransformA();
        if (!other) return {};
        // A side without a transform stays where the other side's anchor is now.
        s.globalAnchor = worldOf(*other, GetAnchorPoint(!isAnchorA, useBaseShape));
        return s.globalAnchor;
    }
    s.localAnchor = anchor;
    // Without a soft body there are no vertices to choose; the local anchor alone places this
    // side.
    if (!s.body) return anchor;

    const WobboBody& body = *s.body;
    const WobboClosedShape& rest = body.mBaseShape;
    std::vector<Vec2> shape, perimeter;
    Vec2 p = anchor;
    if (useBaseShape) {
        // Edge vertices come first and internal ones after, as in the point mass list below. An
        // index found in either list must name the same vertex, since later reads use it for both
        // the base shape and the point masses.
        shape = rest.mEdgeVertices;
        shape.insert(shape.end(), rest.mInternalVertices.begin(), rest.mInternalVertices.end());
        perimeter = rest.mEdgeVertices;
    } else {
        const int32_t count = body.PointMassCount();
        shape.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) shape.push_back(body.getPointMass(i)->mPosition);
        perimeter.assign(shape.begin(), shape.begin() + body.EdgePointMassCount());
        // Point masses are in world space, so the anchor has to be too before it is compared with
        // them; the result is converted back at the end.
        p = worldOf(*xform, anchor);
    }
    if (shape.empty()) {
        s.indices.clear();
        s.scalars.clear();
        return anchor;
    }

    bool chosen = false;
    if (numPointsAffected > 2) {
        Vec3 w;
        // All three weights staying zero is the sign that no triangle was found.
        const std::array<int32_t, 3> tri =
            WobboShapeTools::FindContainingTriangle(p, shape, perimeter, rest.mTriangles, w);
        // No triangle holds the point (an untriangulated shape): fall back to the closest edge
        // rather than anchor on nothing.
        if (w.x != 0 || w.y != 0 || w.z != 0) {
            s.indices = {tri[0], tri[1], tri[2]};
            s.scalars = {w.x, w.y, w.z};
            chosen = true;
        }
    }
    if (!chosen && numPointsAffected == 1) {
        s.indices = WobboShapeTools::GetClosestIndices(p, shape, 1);
        s.scalars = {1.f};
        chosen = true;
    }
    // Reached for two points, for counts below one and when the triangle search failed, so a
    // request for three may end with two indices.
    if (!chosen) {
        const std::array<int32_t, 2> edge = WobboShapeTools::FindClosestEdgeOnShape(p, shape);
        float t = 0;
        WobboVectorTools::getClosestPointOnSegment(p, shape[size_t(edge[0])], shape[size_t(edge[1])], t);
        s.indices = {edge[0], edge[1]};
        s.scalars = {1 - t, t};
    }

    Vec2 point;
    for (size_t k = 0; k < s.indices.size(); ++k) point += shape[size_t(s.indices[k])] * s.scalars[k];
    return useBaseShape ? point : localOf(*xform, point);
}

// Recomputes the weights for a moved anchor or a changed shape without searching for new vertices.
// The caller may supply indices, vertex positions or both; what is left out comes from the joint
// and its body. Supplied vertices must be in the same local space as the anchor.
void WobboJoint::RebuildAnchor(Vec2 anchor, bool isAnchorA, bool useBaseShape,
                               const std::optional<std::vector<int32_t>>& affectedIndices,
                               const std::optional<std::vector<Vec2>>& affectedVertices) {
    Side s = side(isAnchorA);
    // Stored before the early return, so a side without a soft body still takes its new anchor.
    s.localAnchor = anchor;
    const Transform* xform = isAnchorA ? TransformA() : TransformB();
    if (!xform || !s.body) return;
    if (affectedIndices) s.indices = *affectedIndices;

    std::vector<Vec2> vertices;
    if (affectedVertices) {
        vertices = *affectedVertices;
    } else {
        const WobboBody& body = *s.body;
        for (int32_t index : s.indices) {
            if (useBaseShape) {
                vertices.push_back(body.mBaseShape.getVertex(index));
            } else {
                const WobboPointMass* pm = body.getPointMass(index);
                vertices.push_back(pm ? localOf(*xform, pm->mPosition) : Vec2{});
            }
        }
    }
    // Weights only for as many vertices as there are indices; a mismatch keeps the old weights.
    if (vertices.size() != s.indices.size()) return;
    // More than three vertices, or none, give no weights, and the old ones stay.
    if (std::optional<std::vector<float>> weights = weightsFor(anchor, vertices)) s.scalars = std::move(*weights);
}

// Returns local space in both modes, but world space for a side without a transform. A soft side
// with no indices gives the zero vector.
Vec2 WobboJoint::GetAnchorPoint(bool isA, bool useBaseShape) const {
    // The cast only lets a const method reuse side(); nothing is written through it here.
    Side s = const_cast<WobboJoint*>(this)->side(isA);
    const Transform* xform = isA ? TransformA() : TransformB();
    if (!xform) return s.globalAnchor;
    if (!s.body) return s.localAnchor;
    if (s.indices.empty()) return {};
    const WobboBody& body = *s.body;
    Vec2 world, local;
    for (size_t k = 0; k < s.indices.size() && k < s.scalars.size(); ++k) {
        if (useBaseShape) {
            local += body.mBaseShape.getVertex(s.indices[k]) * s.scalars[k];
        } else if (const WobboPointMass* pm = body.getPointMass(s.indices[k])) {
            world += pm->mPosition * s.scalars[k];
        }
    }
    return useBaseShape ? local : localOf(*xform, world);
}

// ---- solving ------------------------------------------------------------------------------------

void WobboJoint::Solve(float deltaTime) {
    Transform* xformA = TransformA();
    Transform* xformB = TransformB();
    if (!xformA && !xformB) {
        // With both ends gone there is nothing to hold. Only the flag is set here; the lists are
        // left by Destroy or the destructor.
        destroyed = true;
        return;
    }

    struct State {
        Vec2 p, v, r;
        float inverseMass = 0;
        float mass = kInfinity;
        WobboBody* soft = nullptr;
        RigidBody2D* rigid = nullptr;
        bool held = true;  // false: a soft-body side none of whose indices names a point mass
    };
    // Reduces any kind of side to a position, a velocity and an inverse mass at its anchor. A side
    // without a transform keeps zero velocity and zero inverse mass, so it acts as an immovable
    // point.
    const auto measure = [this](bool isA, Transform* xform) {
        Side s = side(isA);
        State st;
        if (!xform) {
            st.p = s.globalAnchor;
            return st;
        }
        // A soft body takes precedence: if the object also has a rigid body, that one is neither
        // read nor pushed.
        if (WobboBody* body = s.body.get()) {
            st.soft = body;
            st.held = false;
            // Indices and weights can differ in length after a partial rebuild, so the shorter
            // list sets the limit.
            for (size_t k = 0; k < s.indices.size() && k < s.scalars.size(); ++k) {
                const WobboPointMass* pm = body->getPointMass(s.indices[k]);
                if (!pm) continue;  // an index the last shape change left behind
                st.held = true;
                const float w = s.scalars[k];
                st.p += pm->mPosition * w;
                st.v += pm->velocity * w;
                st.inverseMass += pm->mInverseMass * w;
            }
            return st;
        }
        st.p = worldOf(*xform, s.localAnchor);
        // The lever arm runs from the transform's position to the anchor.
        st.r = st.p - xform->position().xy();
        if (RigidBody2D* rb = s.rigidbody.get()) {
            st.rigid = rb;
            const Vec2 v = rb->velocity();
            const float omega = rb->angularVelocity() * kDegToRad;
            // Velocity of the anchor itself, spin included: at 180 degrees per second, an arm of
            // (1,0) on a body that is not travelling moves at about (0, 3.14).
            st.v = {v.x - omega * st.r.y, v.y + omega * st.r.x};
            const float mass = rb->mass();
            if (mass != 0 && movable(*rb)) {
                st.inverseMass = 1.f / mass;
                st.mass = mass;
            }
        }
        return st;
    };
    const State a = measure(true, xformA);
    const State b = measure(false, xformB);
    // A side whose object is destroyed later becomes a world point where it last was, not at the
    // world origin: remember where each living side is.
    if (xformA && a.held) globalAnchorA = a.p;
    if (xformB && b.held) globalAnchorB = b.p;
    // Anchored on nothing: pulling towards the weighted sum of no point masses (the world origin)
    // would fling the other side away.
    if (!a.held || !b.held) return;

    const Vec2 d = a.p - b.p;
    const float distance = d.magnitude();
    // With no gap there is no direction; n stays zero, which makes the target speed and every push
    // below zero.
    const Vec2 n = distance != 0 ? d / distance : Vec2{};
    const auto rotational = [n](const State& st) {
        if (!std::isfinite(st.mass) || st.soft) return 0.f;
        const float c = st.r.x * n.y - st.r.y * n.x;
        return c * c;
    };

    // The speed along n that closes the whole gap within this step, less the closing speed already there.
    const Vec2 vRel = a.v - b.v;
    // Needs a deltaTime above zero. With a gap of 0.1, a step of 0.02 and both sides at rest, the
    // target is -5. If each side is one vertex of inverse mass 1, j is -2.5: A gains -2.5 along n,
    // B gains +2.5, and the relative speed of 5 covers 0.1 in the step.
    const float target = -WobboVectorTools::DotProduct(vRel, n) - distance / deltaTime;
    const bool breaks = breakable && (std::fabs(target) > breakVelocity || distance > breakDistance);

    float denom = a.inverseMass + b.inverseMass + rotational(a) + rotational(b);
    // Two sides that both have zero inverse mass and no rotational term would otherwise divide by
    // zero.
    if (denom == 0) denom = 1;
    const float j = target / denom;
    // Joints hanging on the same rigid object each apply only their share of the change, so that
    // together they do not overdrive it. Soft sides are not divided.
    const float shared = numSimilar > 0 ? float(numSimilar) : 1.f;

    const auto pushSoft = [](Side s, WobboBody& body, Vec2 change) {
        // Each point mass takes the change in proportion to its weight, so the vertex nearest the
        // anchor moves most.
        for (size_t k = 0; k < s.indices.size() && k < s.scalars.size(); ++k)
            if (WobboPointMass* pm = body.getPointMass(s.indices[k])) pm->velocity += change * s.scalars[k];
    };
    if (a.soft) {
        pushSoft(side(true), *a.soft, n * (j * a.inverseMass));
    } else if (a.rigid && movable(*a.rigid)) {
        a.rigid->setVelocity(a.rigid->velocity() + n * (j * a.inverseMass / shared));
        a.rigid->setAngularVelocity(a.rigid->angularVelocity() +
                                    (a.r.x * (n.y * j) - a.r.y * (n.x * j)) * kRadToDeg / shared);
    }
    if (b.soft) {
        pushSoft(side(false), *b.soft, n * (-j * b.inverseMass));
    } else if (b.rigid && movable(*b.rigid)) {
        // Side B's rigid body takes three times side A's linear rule (a tuning the sticky levels
        // were built with); its angular change is not tripled.
        b.rigid->setVelocity(b.rigid->velocity() - n * (3 * j * b.inverseMass / shared));
        b.rigid->setAngularVelocity(b.rigid->angularVelocity() +
                                    (b.r.x * (n.y * j) - b.r.y * (n.x * j)) * -kRadToDeg / shared);
    }

    // Decided before the impulse but carried out after it, so the joint still pulls in the step in
    // which it breaks.
    if (breaks) Destroy();
}

// ---- life -----------------------------------------------------------------------------------------

void WobboJoint::Destroy() {
    destroyed = true;
    detach();
}

// Runs from Destroy and again from the destructor, so a joint deleted without Destroy also leaves
// the lists.
void WobboJoint::detach() {
    // Each call is a no-op for a list that does not hold the joint.
    if (WobboBody* body = bodyA.get()) body->RemoveJoint(this);
    if (WobboBody* body = bodyB.get()) body->RemoveJoint(this);
    // Also a joint between two rigid objects (no soft body to take it off the world's list) must
    // stop being solved once it is destroyed.
    if (WobboWorld* world = WobboWorld::world.get()) world->removeJoint(this);
    if (WobboJointOwner* made = owner()) made->forgetJoint(this);
}

// Counts the ends on this body, not the bad indices: one index out of range is enough to count an
// end. With 8 point masses, index 7 is valid and 8 is not.
int32_t WobboJoint::invalidEndsOn(const WobboBody& body, int32_t pointMassCount) const {
    const auto invalid = [pointMassCount](const std::vector<int32_t>& indices) {
        return std::any_of(indices.begin(), indices.end(),
                           [pointMassCount](int32_t i) { return i < 0 || i >= pointMassCount; });
    };
    int32_t ends = 0;
    if (bodyA.get() == &body && invalid(affectedIndicesA)) ++ends;
    if (bodyB.get() == &body && invalid(affectedIndicesB)) ++ends;
    return ends;
}

// ---- numSimilar -----------------------------------------------------------------------------------

Transform* WobboJoint::similarRigidTransform() const {
    // An end counts as rigid only without a soft body. B is asked first, so a joint between two
    // rigid objects is grouped by B's object.
    if (!bodyB && rigidbodyB) return TransformB();
    if (!bodyA && rigidbodyA) return TransformA();
    return nullptr;
}

// Refreshes the divisor used by Solve for the joints that share a rigid object. Adding a third
// joint to two gives all three a count of 3; removing it again gives the remaining two a count of
// 2. The joint itself is skipped in the list and added by the flag, so it does not matter whether
// the list already holds it.
void WobboJoint::updateSimilarCounts(const std::vector<WobboJoint*>& listed, WobboJoint& joint, bool added) {
    const Transform* rigid = joint.similarRigidTransform();
    if (!rigid) return;
    std::vector<WobboJoint*> similar;
    for (WobboJoint* other : listed)
        if (other && other != &joint && (other->TransformB() == rigid || other->TransformA() == rigid))
            similar.push_back(other);
    const int32_t count = int32_t(similar.size()) + (added ? 1 : 0);
    for (WobboJoint* other : similar) other->numSimilar = count;
    joint.numSimilar = count;
}

}  // namespace slime
