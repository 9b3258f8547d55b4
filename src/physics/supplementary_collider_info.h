#pragma once
// The soft-body collision pipeline's view of one host collider: its outline as a world-space
// polygon with edge and vertex normals, inverse squared edge lengths, a bounding box and the polygon
// of the previous physics step, plus the per-vertex accumulators the response writes into.
//
// Polygon layout (n vertices): ColliderVertices has n + 2 elements with wrap-around copies,
//   [0] = vertex n-1, [1..n] = vertices 0..n-1, [n+1] = vertex 0,
// so edge i (vertex i -> vertex i+1) is elements i+1 and i+2, with no index wrapping in hot loops.
// A polygon collider gives its points, a box its four corners (clockwise), a circle one vertex at
// its transform's position (the circle test applies the offset and the radius itself).
//
// Normals point out of the polygon whatever its winding. Edge normals keep the edge length (not
// normalised) so the detection projects onto edges with the precomputed inverse squared lengths
// and no square roots.
//
// The records live in the world's registry (TrackedColliderList + TrackedColliderMap below), keyed
// by the collider's instance id, refreshed at most once per physics step and dropped after a
// minute without contact.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <memory>
#include <vector>

#include "physics/wobbo_aabb.h"
#include "physics/wobbo_closed_shape.h"
#include "physics/wobbo_point_mass.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace slime {

class Collider;
class RigidBody2D;
class Transform;
class WobboBody;

// What a record reads of the soft body that owns its collider: its edge point masses (vertex i of
// the collider is edge point mass i) and its rest shape (whose winding orients patched normals).
// Pointers into the body's own members, valid while the body lives. A side may also be made of bare
// arrays with no body (tools and tests); it then has nothing to outlive.
struct SoftBodySide {
    Ref<WobboBody> body;
    const std::vector<WobboPointMass>* edgePointMasses = nullptr;
    const WobboClosedShape* baseShape = nullptr;
    bool boundToBody = false;  // the pointers belong to `body` and die with it

    // The side of `body` (its mEdgePointMasses and mBaseShape); empty for nullptr.
    static SoftBodySide of(WobboBody* body);
    // A soft-body side whose arrays can be read.
    bool present() const { return edgePointMasses && (body || !boundToBody); }
};

class SupplementaryColliderInfo {
public:
    // Records older than this (seconds without a refresh) are dropped by the ageing.
    static constexpr float kExpiryTime = 60.0f;

    float TimeSinceLastUpdate;  // seconds since the last refresh; +inf when created, 0 right after one
    Vec3 prevPosition;          // transform's world position at the last refresh
    float prevRotation;         // transform's world z rotation at the last refresh, degrees
    Vec3 prevScale;             // transform's local scale at the last refresh
    Winding winding = Winding::Unassigned;  // of the local polygon, decided at the first refresh
    WobboAABB AABB;                         // world box of ColliderVertices

    std::vector<Vec2> ColliderVertices;      // n + 2, world
    std::vector<Vec2> PrevColliderVertices;  // n + 2, the same one physics step earlier
    std::vector<Vec2> EdgeNormals;           // n, outward, length = edge length
    std::vector<Vec2> PointNormals;          // n, outward, not normalised
    std::vector<float> InverseSquaredEdgeLengths;  // n, 0 for a degenerate edge
    // Response accumulators, empty between trigger callbacks.
    std::vector<Vec2> largestMTVs;        // n, largest position correction requested per axis
    std::vector<Vec2> queuedVelocities;   // n, sum of velocity changes requested
    std::vector<int32_t> numEngagments;   // n, number of velocity changes summed

    Ref<Collider> collider;
    SoftBodySide body;               // empty for an ordinary collider
    Transform* transform = nullptr;  // the collider's; valid while `collider` is
    Ref<RigidBody2D> rigidbody;      // looked up once, at creation

    // Stores the collider, its transform and rigid body and refreshes right away.
    explicit SupplementaryColliderInfo(Collider& collider, SoftBodySide body = {});

    int32_t VertexCount() const { return ColliderVertices.size() >= 2 ? int32_t(ColliderVertices.size()) - 2 : 0; }
    // Vertex i without the wrap-around copies.
    std::span<const Vec2> Polygon() const {
        return {ColliderVertices.data() + (ColliderVertices.empty() ? 0 : 1), size_t(VertexCount())};
    }

    // Rebuilds the polygon from the collider, unless it was already refreshed in this step
    // (TimeSinceLastUpdate is 0). Nothing for a destroyed collider.
    void Update();

    // Rebuilds the polygon from local vertices placed by the collider's transform (Update() for the
    // polygon of the collider's kind). Keeps the arrays when n is unchanged. If the record was
    // refreshed in the previous step, its current polygon becomes the previous one; otherwise the
    // previous polygon is estimated from the rigid body's or the point masses' velocities.
    void Prime(std::span<const Vec2> localVertices);

    // After the response moved something: a soft body's vertex `index` moves to `position` (its
    // normals, the lengths of its two edges and the box follow; the box only grows until the next
    // refresh); any other collider's whole polygon and box shift by `offset`.
    void UpdateCollisionInfo(int32_t index, Vec2 position, Vec2 offset);

    // Debug lines: edges and their normals, vertex normals, previous edges.
    void DebugDrawMe() const;

private:
    // Edge normal, inverse squared length (edge i) and vertex normal (vertex i) with orientation sign.
    void computeEdge(int32_t i, float sign);
    void computePointNormal(int32_t i, float sign);
    void estimatePreviousPolygon(float fixedDeltaTime);
    std::vector<Vec2> offsetScratch_;  // a polygon collider's points with its offset applied
};

// ---- Registry -------------------------------------------------------------------------------------
// The world keeps `trackedColliders` (in the order tracking began) and `TrackedColliderDictionary`
// (instance id -> record) of these types and calls the operations below on them. Records are shared:
// a caller holding one keeps it valid even if it stops being tracked meanwhile.

using TrackedColliderList = std::vector<Ref<Collider>>;
// Looked up several times for every pair in every step: hashed, not sorted (nothing walks it in order
// but the debug drawing).
using TrackedColliderMap = std::unordered_map<uint32_t, std::shared_ptr<SupplementaryColliderInfo>>;

// Starts tracking (a new, refreshed record) unless the collider is already tracked.
void StartTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider,
                           const SoftBodySide& body = {});
// As above; `info` is the collider's record either way. True when it was already tracked (its record
// is then NOT refreshed here: the caller calls Update()), false when the record is new.
bool StartTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider,
                           SupplementaryColliderInfo*& info, const SoftBodySide& body = {});
// The same, handing out the shared record (kept alive by the caller even if it stops being tracked).
bool StartTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider,
                           std::shared_ptr<SupplementaryColliderInfo>& info, const SoftBodySide& body = {});
// Nothing for an untracked collider.
void StopTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider);
// The record of a tracked collider, or nullptr.
SupplementaryColliderInfo* FindTrackedCollider(TrackedColliderMap& records, const Collider& collider);

// End of every world step: every tracked record grows older by the fixed step; those older than
// kExpiryTime are dropped with their collider (walks the list from the last to the first).
void AgeTrackedColliders(TrackedColliderList& trackedColliders, TrackedColliderMap& records, float fixedDeltaTime);

// One pass of the periodic clean-up: drops destroyed colliders from the list (last to first) and,
// if there were any, every record whose collider is destroyed. Returns the number of colliders dropped.
int CleanUpDestroyedColliders(TrackedColliderList& trackedColliders, TrackedColliderMap& records);

}  // namespace slime
