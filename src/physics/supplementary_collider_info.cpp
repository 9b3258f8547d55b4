/*
 * Keeps a world-space polygon per tracked collider, with the normals and previous positions that
 * collision detection needs. A refresh turns the collider's shape into local vertices, places them
 * in the world, derives edges, normals and box, and then either keeps the last polygon as the
 * previous one or estimates it from velocities. The record's age drives this: zero blocks a second
 * refresh in a step, one step allows the old polygon to be reused, and a long age drops the
 * record. The free functions keep a list and a map of the same colliders in step.
 */
#include "physics/supplementary_collider_info.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "physics/wobbo_body.h"
#include "physics/wobbo_shape_tools.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/debug/debug_draw.h"
#include "platform/core/time.h"

namespace slime {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Squared edge lengths below this count as a degenerate edge (inverse length 0, no division).
constexpr float kDegenerateSquaredLength = 9.9999994e-11f;

// Quarter turn counter-clockwise: (1, 0) becomes (0, 1).
Vec2 perp(Vec2 v) { return {-v.y, v.x}; }
// Walking a clockwise outline, the outside is on the left, which is where perp() points, so its
// sign is +1. A counter-clockwise outline needs the opposite sign.
float orientation(Winding w) { return w == Winding::Clockwise ? 1.f : -1.f; }

}  // namespace

// The result points at the body's own vectors and copies nothing, so later changes to the point
// masses show through it.
SoftBodySide SoftBodySide::of(WobboBody* body) {
    if (!body) return {};
    return {Ref<WobboBody>(body), &body->mEdgePointMasses, &body->mBaseShape, true};
}

SupplementaryColliderInfo::SupplementaryColliderInfo(Collider& c, SoftBodySide softBody)
    : TimeSinceLastUpdate(kInfinity),
      prevPosition(kInfinity, kInfinity, kInfinity),
      prevRotation(kInfinity),
      prevScale(kInfinity, kInfinity, kInfinity),
      collider(&c),
      body(std::move(softBody)),
      transform(&c.transform()),
      rigidbody(c.attachedRigidbody()) {
    // The infinite starting age lets this first Update() through and makes Prime() estimate the
    // previous polygon, as there is none to remember yet.
    AABB.clear();
    Update();
}

void SupplementaryColliderInfo::Update() {
    if (TimeSinceLastUpdate == 0) return;  // already refreshed in this step
    Collider* c = collider.get();
    if (!c) return;
    const Transform& t = c->transform();
    prevPosition = t.position();
    prevRotation = t.rotation();
    prevScale = t.localScale();

    switch (c->kind()) {
        case Collider::Kind::Polygon: {
            // The collider's offset applies, as in the host's own shape; it is (0, 0) on soft bodies.
            auto* polygon = static_cast<PolygonCollider*>(c);
            const Vec2 offset = polygon->offset();
            if (offset == Vec2{}) {
                Prime(polygon->points());
            } else {
                // The points are shifted in a scratch copy, so the collider's own points stay
                // unchanged and the buffer can be reused at the next refresh.
                offsetScratch_.assign(polygon->points().begin(), polygon->points().end());
                for (Vec2& p : offsetScratch_) p += offset;
                Prime(offsetScratch_);
            }
            break;
        }
        case Collider::Kind::Box: {
            auto* box = static_cast<BoxCollider*>(c);
            const Vec2 o = box->offset();
            const Vec2 h = box->size() * 0.5f;
            // Clockwise: top right, bottom right, bottom left, top left.
            const std::array<Vec2, 4> corners{Vec2{o.x + h.x, o.y + h.y}, Vec2{o.x + h.x, o.y - h.y},
                                              Vec2{o.x - h.x, o.y - h.y}, Vec2{o.x - h.x, o.y + h.y}};
            Prime(corners);
            break;
        }
        case Collider::Kind::Circle: {
            // The local origin maps to the transform's position. With one vertex, both ends of its
            // edge coincide, so the normals are zero and the inverse squared length is 0.
            const std::array<Vec2, 1> centre{Vec2{}};
            Prime(centre);
            break;
        }
    }
    // Reset last, because Prime() still reads the old age to decide whether the current polygon is
    // the one from the previous step.
    TimeSinceLastUpdate = 0;
}

void SupplementaryColliderInfo::Prime(std::span<const Vec2> local) {
    const float dt = Time::fixedDeltaTime();
    const size_t n = local.size();
    bool reallocated = false;
    // A changed vertex count resizes and zeroes all the arrays, accumulators included. With an
    // unchanged count the accumulators keep their contents, so a refresh does not discard queued
    // responses.
    if (ColliderVertices.size() != n + 2) {
        ColliderVertices.assign(n + 2, Vec2{});
        PrevColliderVertices.assign(n + 2, Vec2{});
        EdgeNormals.assign(n, Vec2{});
        PointNormals.assign(n, Vec2{});
        InverseSquaredEdgeLengths.assign(n, 0.f);
        largestMTVs.assign(n, Vec2{});
        queuedVelocities.assign(n, Vec2{});
        numEngagments.assign(n, 0);
        reallocated = true;
    }
    if (n == 0) return;

    // Refreshed in the previous step: the polygon as that step left it (patches included) is the
    // previous one. Not after a change of vertex count, where the old polygon no longer matches.
    const bool remember = TimeSinceLastUpdate <= dt && !reallocated;
    // Has to happen before the vertices are overwritten below. With a step of 0.02, a record aged
    // once (0.02) passes the test, while one aged twice (0.04) gets an estimate instead.
    if (remember) PrevColliderVertices = ColliderVertices;

    // Decided once per record; later refreshes reuse it even if the points have changed.
    if (winding == Winding::Unassigned)
        winding = WobboShapeTools::HasClockwiseWinding(local) ? Winding::Clockwise : Winding::CounterClockwise;

    const Affine2D toWorld = transform ? transform->localToWorld() : Affine2D{};
    for (size_t i = 0; i < n; ++i) ColliderVertices[i + 1] = toWorld.apply(Vec3(local[i].x, local[i].y, 0)).xy();
    // The wrap-around copies must be in place before the loop below: the last edge reads element n
    // + 1, and the first vertex normal reads element 0.
    ColliderVertices[0] = ColliderVertices[n];
    ColliderVertices[n + 1] = ColliderVertices[1];

    const float sign = orientation(winding);
    for (int32_t i = 0; i < int32_t(n); ++i) {
        computeEdge(i, sign);
        computePointNormal(i, sign);
    }

    // Built afresh, which also removes any growth left by UpdateCollisionInfo().
    AABB.clear();
    for (Vec2 p : ColliderVertices) AABB.expandToInclude(p);

    if (!remember) estimatePreviousPolygon(dt);
}

// Steps the current vertices back by one fixed step of motion. Without a rigid body the collider
// is taken to have stood still, so both polygons are equal.
void SupplementaryColliderInfo::estimatePreviousPolygon(float dt) {
    const size_t count = ColliderVertices.size();
    RigidBody2D* rb = rigidbody.get();
    if (!rb) {
        PrevColliderVertices = ColliderVertices;
        return;
    }
    if (!body.present()) {
        // Rigid motion over one step: the velocity of a point at r from the body's origin is
        // v + w x r = (v.x - w r.y, v.y + w r.x), w in radians per second.
        const Vec2 v = rb->velocity();
        const float w = rb->angularVelocity() * kDeg2Rad;
        const Vec2 origin = transform ? transform->position().xy() : Vec2{};
        for (size_t k = 0; k < count; ++k) {
            const Vec2 r = ColliderVertices[k] - origin;
            // For example, with v = 0, 90 degrees per second (w = 1.571), r = (1, 0) and a step of
            // 0.02, the vertex moves by (0, 0.0314), so it was that much lower before.
            PrevColliderVertices[k] = ColliderVertices[k] - Vec2{v.x - w * r.y, v.y + w * r.x} * dt;
        }
        return;
    }
    // A soft body's own collider: vertex i moved with edge point mass i.
    const size_t n = count - 2;
    const std::vector<WobboPointMass>* masses = body.edgePointMasses;
    for (size_t i = 0; i < n; ++i) {
        // A vertex without a matching point mass counts as motionless, which keeps the index in
        // range when the collider has more points than the body has edge masses.
        const Vec2 velocity = masses && i < masses->size() ? (*masses)[i].velocity : Vec2{};
        PrevColliderVertices[i + 1] = ColliderVertices[i + 1] - velocity * dt;
    }
    PrevColliderVertices[0] = PrevColliderVertices[n];
    PrevColliderVertices[n + 1] = PrevColliderVertices[1];
}

// Reads elements i + 1 and i + 2, so both must be current. A clockwise edge from (0, 0) to (2, 0)
// gets normal (0, 2) and inverse squared length 0.25.
inline void SupplementaryColliderInfo::computeEdge(int32_t i, float sign) {
    const Vec2 normal = perp(ColliderVertices[i + 2] - ColliderVertices[i + 1]) * sign;
    EdgeNormals[i] = normal;
    const float squaredLength = normal.sqrMagnitude();
    InverseSquaredEdgeLengths[i] = squaredLength < kDegenerateSquaredLength ? 0.f : 1.f / squaredLength;
}

// Turns the chord from the previous vertex to the next one, which equals the sum of the two
// adjoining edge normals, so longer edges weigh more. Vertex i itself does not enter the result.
inline void SupplementaryColliderInfo::computePointNormal(int32_t i, float sign) {
    PointNormals[i] = perp(ColliderVertices[i + 2] - ColliderVertices[i]) * sign;
}

void SupplementaryColliderInfo::UpdateCollisionInfo(int32_t index, Vec2 position, Vec2 offset) {
    // An ordinary collider moves rigidly: a shift leaves edges and normals as they are, so the
    // vertices, wrap-around copies included, and the box are all that change.
    if (!body.present()) {
        for (Vec2& p : ColliderVertices) p += offset;
        AABB.Min += offset;
        AABB.Max += offset;
        return;
    }
    const int32_t n = VertexCount();
    if (index < 0 || index >= n) return;
    ColliderVertices[index + 1] = position;
    // The first and last vertices are stored twice. With 4 vertices, vertex 0 is elements 1 and 5,
    // and vertex 3 is elements 4 and 0; both copies must move before the normals are recomputed.
    if (index == 0) ColliderVertices[n + 1] = position;
    if (index == n - 1) ColliderVertices[0] = position;

    // The rest shape's winding orients the normals of a soft body's outline.
    const float sign = orientation(body.baseShape ? body.baseShape->winding : winding);
    const int32_t before = index == 0 ? n - 1 : index - 1, after = index == n - 1 ? 0 : index + 1;
    // The chords of both neighbours end at the moved vertex, and edges before and index meet
    // there. Other edges and vertex normals do not depend on it.
    computePointNormal(before, sign);
    computePointNormal(index, sign);
    computePointNormal(after, sign);
    computeEdge(before, sign);
    computeEdge(index, sign);
    AABB.expandToInclude(position);
}

void SupplementaryColliderInfo::DebugDrawMe() const {
    constexpr float kNormalRay = 0.25f;
    const Color green{0, 1, 0}, yellow{1, 0.92f, 0.016f}, grey{0.5f, 0.5f, 0.5f};
    const int32_t n = VertexCount();
    for (int32_t i = 0; i < n; ++i) {
        const Vec2 a = ColliderVertices[size_t(i) + 1], b = ColliderVertices[size_t(i) + 2];
        debug::drawLine(Vec3(a), Vec3(b), green);
        // Normals drawn short and of one length (edge normals carry their edge's length).
        debug::drawRay(Vec3((a + b) * 0.5f), Vec3(EdgeNormals[size_t(i)].normalized() * kNormalRay), green);
        debug::drawRay(Vec3(a), Vec3(PointNormals[size_t(i)].normalized() * kNormalRay), yellow);
        if (PrevColliderVertices.size() == ColliderVertices.size())
            debug::drawLine(Vec3(PrevColliderVertices[size_t(i) + 1]), Vec3(PrevColliderVertices[size_t(i) + 2]), grey);
    }
}

// ---- Registry -------------------------------------------------------------------------------------

void StartTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider,
                           const SoftBodySide& body) {
    SupplementaryColliderInfo* info = nullptr;
    StartTrackingCollider(trackedColliders, records, collider, info, body);
}

bool StartTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider,
                           SupplementaryColliderInfo*& info, const SoftBodySide& body) {
    std::shared_ptr<SupplementaryColliderInfo> shared;
    const bool tracked = StartTrackingCollider(trackedColliders, records, collider, shared, body);
    // The map still shares ownership after the local pointer goes, so the raw pointer stays valid
    // until the record is dropped, unless someone else holds it.
    info = shared.get();
    return tracked;
}

bool StartTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider,
                           std::shared_ptr<SupplementaryColliderInfo>& info, const SoftBodySide& body) {
    // The list and the map always hold the same colliders, so the map answers "already tracked"
    // without a walk over the list.
    auto [it, inserted] = records.try_emplace(collider.instanceId());
    if (!inserted && it->second) {
        info = it->second;
        return true;
    }
    it->second = std::make_shared<SupplementaryColliderInfo>(collider, body);
    info = it->second;
    // A slot that existed but held no record is refilled without a second list entry, so the
    // collider is not listed twice.
    if (inserted) trackedColliders.emplace_back(&collider);
    return false;
}

void StopTrackingCollider(TrackedColliderList& trackedColliders, TrackedColliderMap& records, Collider& collider) {
    // The map answers first, so an untracked collider costs no walk over the list.
    if (records.erase(collider.instanceId()) == 0) return;
    for (size_t i = trackedColliders.size(); i-- > 0;)
        if (trackedColliders[i].get() == &collider) {
            trackedColliders.erase(trackedColliders.begin() + std::ptrdiff_t(i));
            break;
        }
}

SupplementaryColliderInfo* FindTrackedCollider(TrackedColliderMap& records, const Collider& collider) {
    auto it = records.find(collider.instanceId());
    return it == records.end() ? nullptr : it->second.get();
}

void AgeTrackedColliders(TrackedColliderList& trackedColliders, TrackedColliderMap& records, float fixedDeltaTime) {
    // Walking backwards means erasing entry i shifts entries that were already visited, so none is
    // skipped.
    for (size_t i = trackedColliders.size(); i-- > 0;) {
        Collider* c = trackedColliders[i].get();
        if (!c) continue;  // destroyed: the clean-up drops it
        auto it = records.find(c->instanceId());
        if (it == records.end() || !it->second) continue;
        // This is also what lets Update() run again in the next step, since it returns at once
        // while the age is 0.
        it->second->TimeSinceLastUpdate += fixedDeltaTime;
        if (it->second->TimeSinceLastUpdate > SupplementaryColliderInfo::kExpiryTime) {
            records.erase(it);
            trackedColliders.erase(trackedColliders.begin() + std::ptrdiff_t(i));
        }
    }
}

int CleanUpDestroyedColliders(TrackedColliderList& trackedColliders, TrackedColliderMap& records) {
    int removed = 0;
    for (size_t i = trackedColliders.size(); i-- > 0;)
        if (!trackedColliders[i]) {
            trackedColliders.erase(trackedColliders.begin() + std::ptrdiff_t(i));
            ++removed;
        }
    // A destroyed collider can no longer give its instance id, so its record is found by scanning
    // the map for dead references. The scan is skipped when the list lost nothing.
    if (removed > 0) std::erase_if(records, [](const auto& entry) { return !entry.second || !entry.second->collider; });
    return removed;
}

}  // namespace slime
