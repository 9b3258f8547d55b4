#pragma once
// Contact detection between tracked colliders (see SupplementaryColliderInfo), run once per trigger
// callback of a soft body.
//
// Polygon against polygon, in four stages:
//   1. FindPenetratingPoints: every vertex of one polygon inside the other becomes a candidate
//      (box test first, then the point-in-polygon test), alternating A's and B's vertex i.
//   2. FindParametricContactDetails: swept test. With both polygons moving linearly over the last
//      step, when did the vertex cross an edge? The earliest crossing wins.
//   3. FinalizeContactTypes: swept contacts get their unit normal, depth and mtv (a hit too far
//      sideways falls back to the closest point of the edge); the others become pairs of
//      nearest-edge candidates.
//   4. FindClosestLineContactDetails: each unresolved vertex takes the nearest edge whose normal
//      opposes its vertex normal; only when that edge is deeper than sqrt(PenetrationThreshold), or
//      more than kFacingEdgeDepthRatio times as deep as the nearest edge agreeing with the vertex
//      normal, does the latter win.
// Result order: swept contacts in stage-1 order, then nearest-edge contacts in reverse stage-1 order.
//
// Circle against a polygon: one contact per edge that the circle overlaps.
//
// Side A of a contact is the collider whose vertex penetrates (or the circle), side B the one whose
// edge is hit. Distances are world units; `toi` is a fraction of the last physics step.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/supplementary_collider_info.h"
#include "physics/wobbo_contact.h"
#include "platform/core/math.h"

namespace slime {

class CircleCollider;

struct WobboCollisionDetection {
    WobboCollisionDetection() = delete;

    // Defaults of the world's settings of the same names.
    static constexpr float kPenetrationThreshold = 1.0f;         // squared distance, nearest-edge rule
    static constexpr float kTangentPenetrationThreshold = 0.05f;  // largest sideways swept correction
    // In the nearest-edge rule: how many times deeper than the nearest edge the edge facing the
    // vertex normal may be and still win.
    static constexpr float kFacingEdgeDepthRatio = 4.0f;

    // Box of what a point or an edge covered over the step (its previous and current positions).
    struct SweptBox {
        Vec2 min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
        Vec2 max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        void add(Vec2 p) {
            min = {std::min(min.x, p.x), std::min(min.y, p.y)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        }
        void add(const SweptBox& b) {
            add(b.min);
            add(b.max);
        }
        bool overlaps(const SweptBox& b, float margin) const {
            return min.x <= b.max.x + margin && b.min.x <= max.x + margin && min.y <= b.max.y + margin &&
                   b.min.y <= max.y + margin;
        }
    };
    // A penetrating vertex waiting for the swept test.
    struct SweptCandidate {
        WobboContact* contact;
        Vec2 C, prevC;
        SweptBox box;
    };
    // Four candidates' boxes, previous positions and motions over the step, a column per
    // coordinate, for the swept test's filters. A block's unused lanes hold NaN, which meets nothing.
    struct SweptBlock {
        float minX[4], minY[4], maxX[4], maxY[4], prevX[4], prevY[4], motionX[4], motionY[4];
    };
    // The buffers the polygon test works in. Kept by the caller (the world) between calls, they keep
    // their storage, so detection in a running scene allocates nothing.
    struct Scratch {
        std::vector<WobboContact> closestLineContacts;
        std::vector<WobboContact> found;  // this call's contacts, when the list holds earlier ones
        std::vector<SweptCandidate> candidatesOfA, candidatesOfB;
        std::vector<SweptBlock> blocksOfA, blocksOfB;  // the same candidates, four to a block
    };

    // Circle against the record of a soft body's polygon; appends contacts.
    static void BodyCollide(CircleCollider& circle, const SupplementaryColliderInfo& info,
                            std::vector<WobboContact>& contacts);
    // Polygon against polygon: the four stages; appends the final contacts.
    static void BodyCollide(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                            std::vector<WobboContact>& contacts, Scratch& scratch,
                            float PenetrationThreshold = kPenetrationThreshold,
                            float TangentPenetrationThreshold = kTangentPenetrationThreshold);
    // The same in buffers of its own (tools and tests).
    static void BodyCollide(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                            std::vector<WobboContact>& contacts, float PenetrationThreshold = kPenetrationThreshold,
                            float TangentPenetrationThreshold = kTangentPenetrationThreshold);

    // ---- Stages (public for the tests; BodyCollide runs them in order) ----

    // Appends a candidate (penetration and toi +inf) per vertex of one polygon inside the other.
    static void FindPenetratingPoints(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                                      std::vector<WobboContact>& contacts);
    // Swept test of every candidate against every edge of the other polygon.
    static void FindParametricContactDetails(const SupplementaryColliderInfo& infoA,
                                             const SupplementaryColliderInfo& infoB,
                                             std::vector<WobboContact>& contacts, Scratch& scratch);
    static void FindParametricContactDetails(const SupplementaryColliderInfo& infoA,
                                             const SupplementaryColliderInfo& infoB,
                                             std::vector<WobboContact>& contacts);
    // Solves the collinearity of prevC with the edge moving from (prevA, prevB) at the relative
    // velocities (vAmod, vBmod) per step, a t^2 + b t + c = 0 for t in [0, 1]. Accepts a crossing
    // inside the edge that is earlier than contact.toi: scalarAB, bodyBpmA = edgeIndex, bodyBpmB =
    // edgeIndex + 1 (not wrapped), hitPoint on the current edge AB, toi, mtv = hitPoint - C.
    static void ParametricContactTest(Vec2 A, Vec2 B, Vec2 C, Vec2 prevA, Vec2 prevB, Vec2 prevC, Vec2 vAmod,
                                      Vec2 vBmod, int32_t edgeIndex, WobboContact& contact);
    // Finishes swept contacts (walking from the last to the first) and moves every other contact to
    // closestLineContacts as a pair (same-candidate, away-candidate). The pair's references (bodies,
    // colliders, rigid bodies, trackers) stay on the same-candidate until one is kept.
    static void FinalizeContactTypes(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                                     std::vector<WobboContact>& contacts,
                                     std::vector<WobboContact>& closestLineContacts,
                                     float TangentPenetrationThreshold = kTangentPenetrationThreshold);
    // Normalises the edge normal, falls back to the closest point of AB when the swept correction is
    // more than the threshold sideways (scalarAB keeps the swept value), then penetration = |hit - C|
    // and mtv its unit direction.
    static void HybridContactTest(Vec2 A, Vec2 B, Vec2 C, float inverseSquaredEdgeLength, WobboContact& contact,
                                  float TangentPenetrationThreshold = kTangentPenetrationThreshold);
    // Runs the nearest-edge search over the candidate pairs, keeps one contact (or none) per pair and
    // appends the kept ones to contacts in candidate order (a kept away-candidate takes the pair's
    // references over).
    static void FindClosestLineContactDetails(const SupplementaryColliderInfo& infoA,
                                              const SupplementaryColliderInfo& infoB,
                                              std::vector<WobboContact>& contacts,
                                              std::vector<WobboContact>& closestLineContacts,
                                              float PenetrationThreshold = kPenetrationThreshold);
    // Closest point of edge AB to C; written into contactSame when the edge normal opposes the
    // vertex normal (dot <= 0), else into contactAway, if nearer than what that candidate holds
    // (penetration holds the squared distance here; ties keep the earlier edge).
    static void ClosestLineContactTest(Vec2 A, Vec2 B, Vec2 C, int32_t edgeIndex, Vec2 edgeNormal, Vec2 pointNormal,
                                       float inverseSquaredEdgeLength, WobboContact& contactSame,
                                       WobboContact& contactAway);
};

}  // namespace slime
