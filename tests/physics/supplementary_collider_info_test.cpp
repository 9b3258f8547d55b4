/*
 * Builds colliders in a small scene, takes a collision record of each and compares its world
 * polygon, normals, bounding box and previous polygon with points worked out by hand. The polygon
 * is stored with wrap-around copies: n vertices take n + 2 elements, vertex i sits at element i +
 * 1, and element 0 repeats the last vertex. Later tests age records through the tracked list and
 * map, because a record's age decides whether a refresh does nothing, remembers the old polygon or
 * estimates one.
 */
#include "physics/supplementary_collider_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/collider_scene.h"

namespace slime {
namespace {

using testing::ColliderScene;

constexpr float kTol = 1e-5f;

void expectNear(Vec2 actual, Vec2 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// Every element of the polygon, wrap-around copies included.
void expectPolygon(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected, float tol = kTol) {
    // The size check is fatal because the loop indexes both vectors. It leaves only this helper;
    // the calling test goes on with its next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        expectNear(actual[i], expected[i], tol);
    }
}

TEST(SupplementaryColliderInfo, BoxGivesClockwiseWorldPolygonWithLengthScaledNormals) {
    ColliderScene s;
    SupplementaryColliderInfo info(s.box({2, 1}));

    EXPECT_EQ(info.winding, Winding::Clockwise);
    EXPECT_EQ(info.TimeSinceLastUpdate, 0.f);
    // Vertex 0 is the top right corner (1, 0.5), at element 1. Element 0 repeats vertex 3, and
    // elements 4 and 5 hold vertex 3 and a copy of vertex 0.
    expectPolygon(info.ColliderVertices, {{-1, 0.5f}, {1, 0.5f}, {1, -0.5f}, {-1, -0.5f}, {-1, 0.5f}, {1, 0.5f}});
    expectNear(info.EdgeNormals[0], {1, 0});
    EXPECT_FLOAT_EQ(info.InverseSquaredEdgeLengths[0], 1.f);
    // Edge 1 runs from (1, -0.5) to (-1, -0.5). Its normal keeps the edge's length of 2 instead of
    // being unit length, and the inverse squared length is 1 / 4.
    expectNear(info.EdgeNormals[1], {0, -2});
    EXPECT_FLOAT_EQ(info.InverseSquaredEdgeLengths[1], 0.25f);
    expectNear(info.AABB.Min, {-1, -0.5f});
    expectNear(info.AABB.Max, {1, 0.5f});
    // Accumulators start empty.
    EXPECT_EQ(info.largestMTVs, std::vector<Vec2>(4));
    EXPECT_EQ(info.numEngagments, std::vector<int32_t>(4, 0));
}

// Normals point out of the polygon whatever the winding and the transform.
TEST(SupplementaryColliderInfo, NormalsPointOutwardForBothWindingsUnderATransform) {
    struct Case {
        std::vector<Vec2> points;
        Winding winding;
    };
    // The same square listed in both directions. It is symmetric about the origin, so the mean of
    // its world vertices is (3, 1) whatever turn and scale are applied.
    const Case cases[] = {{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, Winding::CounterClockwise},
                          {{{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, Winding::Clockwise}};
    for (const Case& c : cases) {
        ColliderScene s;
        SupplementaryColliderInfo info(s.polygon(c.points, {3, 1}, 30, {2, 0.5f}));
        EXPECT_EQ(info.winding, c.winding);
        const int32_t n = info.VertexCount();
        ASSERT_EQ(n, 4);
        Vec2 centre;
        for (Vec2 p : info.Polygon()) centre += p / float(n);
        expectNear(centre, {3, 1});
        for (int32_t i = 0; i < n; ++i) {
            // Edge i joins elements i + 1 and i + 2. For the last edge, i = 3, the second element
            // is 5, the copy of vertex 0, so no modulo is needed.
            const Vec2 a = info.ColliderVertices[i + 1], b = info.ColliderVertices[i + 2];
            EXPECT_GT(Vec2::dot(info.EdgeNormals[i], (a + b) * 0.5f - centre), 0) << "edge " << i;
            EXPECT_NEAR(info.EdgeNormals[i].magnitude(), (b - a).magnitude(), 1e-4f) << "edge " << i;
            EXPECT_NEAR(info.InverseSquaredEdgeLengths[i], 1 / (b - a).sqrMagnitude(), 1e-5f) << "edge " << i;
            EXPECT_GT(Vec2::dot(info.PointNormals[i], a - centre), 0) << "vertex " << i;
        }
    }
}

// A circle is reduced to a single point. The collider's offset (1, 0) is left out, so the vertex
// is (2, 3) and not (3, 3). With one vertex there is no edge, and the inverse squared length is 0
// rather than a division by zero.
TEST(SupplementaryColliderInfo, CircleIsOneVertexAtItsTransformWithoutOffset) {
    ColliderScene s;
    SupplementaryColliderInfo info(s.circle(0.5f, {2, 3}, {1, 0}));
    ASSERT_EQ(info.VertexCount(), 1);
    expectPolygon(info.ColliderVertices, {{2, 3}, {2, 3}, {2, 3}});
    EXPECT_EQ(info.EdgeNormals[0], Vec2(0, 0));
    EXPECT_EQ(info.PointNormals[0], Vec2(0, 0));
    EXPECT_EQ(info.InverseSquaredEdgeLengths[0], 0.f);
}

TEST(SupplementaryColliderInfo, PolygonOffsetIsAppliedAsInTheHostShape) {
    ColliderScene s;
    PolygonCollider& p = s.polygon({{0, 0}, {1, 0}, {0, 1}}, {10, 0});
    p.setOffset({0, 2});
    SupplementaryColliderInfo info(p);
    // Position and offset add up to (10, 2), so (1, 0) becomes (11, 2) and (0, 1) becomes (10, 3),
    // which also leads the array as the copy of the last vertex.
    expectPolygon(info.ColliderVertices, {{10, 3}, {10, 2}, {11, 2}, {10, 3}, {10, 2}});
}

// A new record estimates where each vertex was one step ago from the rigid body's motion:
// v + w x r with r from the body's origin.
TEST(SupplementaryColliderInfo, NewRecordOfMovingRigidBodyEstimatesThePreviousPolygon) {
    struct Case {
        Vec2 velocity;
        float angularVelocity;  // deg/s
    };
    for (const Case c : {Case{{1, 0}, 0}, Case{{0, -3}, 90}}) {
        ColliderScene s;
        BoxCollider& box = s.box({2, 1}, {5, 5});
        // The motion has to be set before the record is made, since making the record is what
        // estimates the previous polygon.
        ColliderScene::moving(box, c.velocity, c.angularVelocity);
        SupplementaryColliderInfo info(box);
        const float dt = Time::fixedDeltaTime();
        const float w = c.angularVelocity * kDeg2Rad;
        ASSERT_EQ(info.PrevColliderVertices.size(), info.ColliderVertices.size());
        for (size_t k = 0; k < info.ColliderVertices.size(); ++k) {
            const Vec2 r = info.ColliderVertices[k] - Vec2{5, 5};
            // In two dimensions w x r is (-w * r.y, w * r.x), with w in radians. In the second
            // case vertex 0 has r = (1, 0.5) and w = 1.571, so its velocity is about (-0.785,
            // -1.429) and it was near (6.016, 5.529) one step of 0.02 s earlier.
            const Vec2 pointVelocity{c.velocity.x - w * r.y, c.velocity.y + w * r.x};
            expectNear(info.PrevColliderVertices[k], info.ColliderVertices[k] - pointVelocity * dt);
        }
        if (c.angularVelocity == 0) expectNear(info.PrevColliderVertices[1], info.ColliderVertices[1] - Vec2{0.02f, 0});
    }
}

TEST(SupplementaryColliderInfo, NewRecordWithoutRigidBodyHasNoMotion) {
    ColliderScene s;
    SupplementaryColliderInfo info(s.box({2, 1}, {1, 1}));
    EXPECT_EQ(info.PrevColliderVertices, info.ColliderVertices);
}

// A soft body's outline moved with its point masses: vertex i one step back along its velocity.
TEST(SupplementaryColliderInfo, SoftBodyRecordEstimatesThePreviousPolygonFromPointMasses) {
    ColliderScene s;
    PolygonCollider& outline = s.polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ColliderScene::moving(outline, {100, 100});  // the body's rigid body: its velocity is not used
    std::vector<WobboPointMass> masses(4);
    masses[0].velocity = {1, 0};
    masses[2].velocity = {0, -2};
    WobboClosedShape shape;
    SupplementaryColliderInfo info(outline, {{}, &masses, &shape});
    const float dt = Time::fixedDeltaTime();
    // Mass 0 moves at 1 unit/s in x, so (0, 0) came from (-dt, 0). Mass 2 falls at 2 units/s, so
    // (1, 1) came from (1, 1 + 2 * dt). Vertices 1 and 3 have no velocity and stay.
    expectPolygon(info.PrevColliderVertices,
                  {{0, 1}, {-dt, 0}, {1, 0}, {1, 1 + 2 * dt}, {0, 1}, {-dt, 0}});
}

// Shifting the transform between steps: the second refresh remembers the first step's polygon as
// the response left it.
TEST(SupplementaryColliderInfo, PreviousPolygonIsLastStepsPatchedPolygon) {
    ColliderScene s;
    BoxCollider& box = s.box({2, 2});
    TrackedColliderList list;
    TrackedColliderMap records;
    SupplementaryColliderInfo* info = nullptr;
    ASSERT_FALSE(StartTrackingCollider(list, records, box, info));
    info->UpdateCollisionInfo(0, {}, {0.25f, 0});  // pushed by a contact
    const std::vector<Vec2> patched = info->ColliderVertices;
    expectNear(info->AABB.Min, {-0.75f, -1});

    // The record's age is 0, so this refresh must not read the transform again: that would throw
    // away the shift of 0.25 made by the contact.
    info->Update();  // same step: nothing changes
    EXPECT_EQ(info->ColliderVertices, patched);

    const float dt = Time::fixedDeltaTime();
    // Ageing by exactly one step makes the record stale yet recent enough for the next refresh to
    // keep its polygon as the previous one.
    AgeTrackedColliders(list, records, dt);
    box.transform().setPosition({3, 0, 0});
    ASSERT_TRUE(StartTrackingCollider(list, records, box, info));
    info->Update();
    EXPECT_EQ(info->PrevColliderVertices, patched);
    // Read afresh from the transform: corner (1, 1) plus (3, 0). The earlier contact shift lives
    // on only in the previous polygon.
    expectNear(info->ColliderVertices[1], {4, 1});

    // Untouched for a step: no previous polygon to remember, so it is estimated (no motion here).
    AgeTrackedColliders(list, records, dt);
    AgeTrackedColliders(list, records, dt);
    box.transform().setPosition({5, 0, 0});
    info->Update();
    EXPECT_EQ(info->PrevColliderVertices, info->ColliderVertices);
}

TEST(SupplementaryColliderInfo, PatchingASoftBodyVertexRecomputesItsNeighbourhood) {
    const std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Vertices 0 and 3 also have a wrap-around copy that must be patched along with them; vertex 1
    // has none.
    for (int32_t index : {0, 1, 3}) {
        SCOPED_TRACE("vertex " + std::to_string(index));
        ColliderScene s;
        std::vector<WobboPointMass> masses(4);
        WobboClosedShape shape(square, {}, false);
        SupplementaryColliderInfo info(s.polygon(square), {{}, &masses, &shape});

        std::vector<Vec2> moved = square;
        moved[size_t(index)] += Vec2{-0.5f, -0.25f};
        info.UpdateCollisionInfo(index, moved[size_t(index)], {9, 9});  // the offset is for other colliders

        // A record built from the already moved outline serves as the reference, so the patch has
        // to fix the edges and point normals around the vertex and leave the others alone.
        SupplementaryColliderInfo fresh(s.polygon(moved));
        expectPolygon(info.ColliderVertices, fresh.ColliderVertices);
        expectPolygon(info.EdgeNormals, fresh.EdgeNormals);
        expectPolygon(info.PointNormals, fresh.PointNormals);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(info.InverseSquaredEdgeLengths[i], fresh.InverseSquaredEdgeLengths[i], kTol);
        EXPECT_TRUE(info.AABB.contains(moved[size_t(index)]));
        EXPECT_TRUE(info.AABB.contains({2, 2}));  // the box only grows
    }
}

TEST(SupplementaryColliderInfo, PatchingAnOrdinaryColliderShiftsPolygonAndBoxOnly) {
    ColliderScene s;
    SupplementaryColliderInfo info(s.box({2, 1}));
    const auto normals = info.EdgeNormals;
    const auto previous = info.PrevColliderVertices;
    // Without point masses the index and the position (7, 7) are ignored, and the offset (0, 0.5)
    // moves the whole polygon.
    info.UpdateCollisionInfo(0, {7, 7}, {0, 0.5f});
    expectPolygon(info.ColliderVertices, {{-1, 1}, {1, 1}, {1, 0}, {-1, 0}, {-1, 1}, {1, 1}});
    expectNear(info.AABB.Min, {-1, 0});
    expectNear(info.AABB.Max, {1, 1});
    // A pure shift changes no edge direction or length, so the normals stay valid; the previous
    // polygon still describes the step before.
    EXPECT_EQ(info.EdgeNormals, normals);
    EXPECT_EQ(info.PrevColliderVertices, previous);
}

TEST(SupplementaryColliderInfo, PatchingOutsideTheOutlineChangesNothing) {
    ColliderScene s;
    std::vector<WobboPointMass> masses(4);
    WobboClosedShape shape;
    SupplementaryColliderInfo info(s.box({2, 1}), {{}, &masses, &shape});
    const auto before = info.ColliderVertices;
    info.UpdateCollisionInfo(4, {5, 5}, {});
    info.UpdateCollisionInfo(-1, {5, 5}, {});
    EXPECT_EQ(info.ColliderVertices, before);
}

// A change of vertex count reallocates the arrays; the zeroed old polygon must not become the
// previous one (it would sweep every vertex in from the origin).
TEST(SupplementaryColliderInfo, VertexCountChangeEstimatesInsteadOfRememberingZeros) {
    ColliderScene s;
    PolygonCollider& p = s.polygon({{4, 4}, {5, 4}, {5, 5}, {4, 5}});
    SupplementaryColliderInfo info(p);
    info.TimeSinceLastUpdate = Time::fixedDeltaTime();  // refreshed in the previous step
    p.setPoints({{4, 4}, {5, 4}, {4, 5}});
    info.Update();
    ASSERT_EQ(info.VertexCount(), 3);
    EXPECT_EQ(info.PrevColliderVertices, info.ColliderVertices);
}

TEST(ColliderRegistry, StartIsIdempotentAndStopForgetsBothEntries) {
    ColliderScene s;
    BoxCollider& a = s.box({1, 1});
    BoxCollider& b = s.box({1, 1}, {3, 0});
    TrackedColliderList list;
    TrackedColliderMap records;

    SupplementaryColliderInfo* first = nullptr;
    SupplementaryColliderInfo* again = nullptr;
    EXPECT_FALSE(StartTrackingCollider(list, records, a, first));
    // Both calls must hand back the same record; a second one would lose the first one's age and
    // patched polygon.
    EXPECT_TRUE(StartTrackingCollider(list, records, a, again));
    EXPECT_EQ(first, again);
    StartTrackingCollider(list, records, b);
    StartTrackingCollider(list, records, b);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), &a);
    EXPECT_EQ(list[1].get(), &b);
    EXPECT_EQ(FindTrackedCollider(records, b)->collider.get(), &b);

    StopTrackingCollider(list, records, a);
    StopTrackingCollider(list, records, a);  // untracked: nothing
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), &b);
    EXPECT_EQ(FindTrackedCollider(records, a), nullptr);
    EXPECT_EQ(records.size(), 1u);
}

// A record is dropped once it has gone more than 60 s without a refresh; a refresh restarts the clock.
TEST(ColliderRegistry, RecordsExpireAfterSixtySecondsWithoutRefresh) {
    ColliderScene s;
    BoxCollider& stale = s.box({1, 1});
    BoxCollider& touched = s.box({1, 1}, {3, 0});
    TrackedColliderList list;
    TrackedColliderMap records;
    StartTrackingCollider(list, records, stale);
    StartTrackingCollider(list, records, touched);
    const float step = 0.5f;  // exact in binary: 120 steps are exactly 60 s
    for (int i = 0; i < 120; ++i) {
        AgeTrackedColliders(list, records, step);
        // By now the record is 50.5 s old. The refresh takes it back to 0, so after the loop it is
        // only 9.5 s old.
        if (i == 100) FindTrackedCollider(records, touched)->Update();
    }
    ASSERT_NE(FindTrackedCollider(records, stale), nullptr) << "60 s is not more than 60 s";
    EXPECT_FLOAT_EQ(FindTrackedCollider(records, stale)->TimeSinceLastUpdate, 60.f);
    AgeTrackedColliders(list, records, step);
    EXPECT_EQ(FindTrackedCollider(records, stale), nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), &touched);

    // Touched again: a fresh record whose previous polygon is estimated.
    SupplementaryColliderInfo* info = nullptr;
    EXPECT_FALSE(StartTrackingCollider(list, records, stale, info));
    EXPECT_EQ(info->TimeSinceLastUpdate, 0.f);
}

TEST(ColliderRegistry, CleanUpDropsDestroyedColliders) {
    ColliderScene s;
    BoxCollider& gone = s.box({1, 1});
    BoxCollider& kept = s.box({1, 1}, {3, 0});
    TrackedColliderList list;
    TrackedColliderMap records;
    StartTrackingCollider(list, records, gone);
    StartTrackingCollider(list, records, kept);
    // Taken while the collider still exists, because the records are keyed by this id and the
    // reference must not be used after the destruction.
    const uint32_t goneId = gone.instanceId();

    EXPECT_EQ(CleanUpDestroyedColliders(list, records), 0);
    destroy(gone.gameObject());
    s.scene.frame(0.02f);  // destruction happens at the end of the frame
    AgeTrackedColliders(list, records, 0.02f);  // a destroyed entry is skipped, not dereferenced
    EXPECT_EQ(CleanUpDestroyedColliders(list, records), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), &kept);
    EXPECT_EQ(records.count(goneId), 0u);
    EXPECT_EQ(records.size(), 1u);
}

}  // namespace
}  // namespace slime
