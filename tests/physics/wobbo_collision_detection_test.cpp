#include "physics/wobbo_collision_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "physics/collider_scene.h"
#include "physics/t_velocity.h"
#include "platform/core/portable.h"

namespace slime {
namespace {

using testing::ColliderScene;

constexpr float kTol = 1e-4f;

void expectNear(Vec2 actual, Vec2 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// Ground: a static box whose top edge lies on y = 0 (x from -2 to 2), bottom on y = -2. Its
// corners are (2, 0), (2, -2), (-2, -2), (-2, 0): edge 3 is the top edge, from (-2, 0) to (2, 0).
struct GroundScene : ColliderScene {
    BoxCollider& ground = box({4, 2}, {0, -1});
    // Per step: the fixed step of 0.02 s.
    static Vec2 perStep(Vec2 displacement) { return displacement / 0.02f; }
};

// A downward-pointing triangle whose tip (vertex 0) is at `tip`; the rest stays well above the ground.
std::vector<Vec2> dart(Vec2 tip) { return {tip, {tip.x + 0.3f, 1.0f}, {tip.x - 0.3f, 1.0f}}; }

TEST(WobboCollisionDetection, SweptVertexCrossingTheTopEdgeAtFortyPercent) {
    GroundScene s;
    // Moved straight down by 1 during the step: from y = 0.4 to y = -0.6.
    PolygonCollider& falling = s.polygon(dart({0, -0.6f}));
    ColliderScene::moving(falling, GroundScene::perStep({0, -1}));
    SupplementaryColliderInfo a(falling), b(s.ground);

    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    const WobboContact& c = contacts[0];
    EXPECT_EQ(c.colliderA.get(), &falling);
    EXPECT_EQ(c.colliderB.get(), &s.ground);
    EXPECT_EQ(c.bodyApm, 0);
    EXPECT_EQ(c.bodyBpmA, 3);
    EXPECT_EQ(c.bodyBpmB, 0) << "the last edge wraps to vertex 0";
    EXPECT_NEAR(c.toi, 0.4f, kTol);
    expectNear(c.normal(), {0, 1});
    expectNear(c.tangent(), {-1, 0});
    expectNear(c.hitPoint, {0, 0});
    EXPECT_NEAR(c.scalarAB, 0.5f, kTol);
    EXPECT_NEAR(c.penetration, 0.6f, kTol);
    expectNear(c.mtv, {0, 1});
    expectNear(c.R, Vec2{0, 0} - falling.transform().position().xy());
    expectNear(c.R2, {0, 1});  // hit point minus the ground's position (0, -1)
    EXPECT_EQ(c.rigidbodyA.get(), falling.attachedRigidbody());
    EXPECT_EQ(c.rigidbodyB.get(), nullptr);
}

// Moving sideways as well: the swept hit is 0.6 to the left of the vertex, far more than 0.05, so the
// contact acts at the closest point of the edge; scalarAB still tells where the crossing was.
TEST(WobboCollisionDetection, SweptHitTooFarSidewaysFallsBackToTheClosestPoint) {
    GroundScene s;
    PolygonCollider& falling = s.polygon(dart({0.5f, -0.6f}));
    ColliderScene::moving(falling, GroundScene::perStep({1, -1}));
    SupplementaryColliderInfo a(falling), b(s.ground);

    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    const WobboContact& c = contacts[0];
    EXPECT_NEAR(c.toi, 0.4f, kTol);
    expectNear(c.hitPoint, {0.5f, 0});
    expectNear(c.mtv, {0, 1});
    EXPECT_NEAR(c.penetration, 0.6f, kTol);
    EXPECT_NEAR(c.scalarAB, (-0.1f + 2) / 4, kTol);  // crossing at x = -0.1

    // With a looser threshold the swept hit stands.
    contacts.clear();
    WobboCollisionDetection::BodyCollide(a, b, contacts, 1.0f, 1.0f);
    ASSERT_EQ(contacts.size(), 1u);
    expectNear(contacts[0].hitPoint, {-0.1f, 0});
    expectNear(contacts[0].mtv, Vec2{-0.6f, 0.6f}.normalized());
}

// A vertex that met no edge during the step (both sides at rest) takes the nearest edge facing it;
// only when that one is deeper than sqrt(PenetrationThreshold), or more than four times as deep as
// a nearer edge facing the other way (here the bottom), does the latter win.
TEST(WobboCollisionDetection, ResolvedByNearestEdgeUnlessDeeperThanThePenetrationThreshold) {
    struct Case {
        float tipY;
        float threshold;
        int32_t edge;  // 3: top, 1: bottom
        Vec2 normal;
        float penetration;
    };
    const Case cases[] = {
        {-0.3f, 1.0f, 3, {0, 1}, 0.3f},   // shallow: the top edge
        {-1.5f, 1.0f, 1, {0, -1}, 0.5f},  // 1.5 deep (2.25 > 1): the nearer bottom edge
        {-1.5f, 4.0f, 3, {0, 1}, 1.5f},   // same depth under a larger threshold: the top edge
        {-1.9f, 4.0f, 1, {0, -1}, 0.1f},  // within that threshold, but 19 times the bottom's depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tip at " + std::to_string(c.tipY) + ", threshold " + std::to_string(c.threshold));
        GroundScene s;
        SupplementaryColliderInfo a(s.polygon(dart({0, c.tipY}))), b(s.ground);
        std::vector<WobboContact> contacts;
        WobboCollisionDetection::BodyCollide(a, b, contacts, c.threshold);
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_TRUE(std::isinf(contacts[0].toi));
        EXPECT_EQ(contacts[0].bodyApm, 0);
        EXPECT_EQ(contacts[0].bodyBpmA, c.edge);
        EXPECT_EQ(contacts[0].bodyBpmB, (c.edge + 1) % 4);
        expectNear(contacts[0].normal(), c.normal);
        expectNear(contacts[0].mtv, c.normal);
        EXPECT_NEAR(contacts[0].penetration, c.penetration, kTol);
        expectNear(contacts[0].hitPoint, {0, c.edge == 3 ? 0.f : -2.f});
    }
}

// The bottom-left corner of a squashed outline, 0.03 under the top of a floor one unit thick. Its
// neighbours lie to its right, one above and one on the floor, so its vertex normal points left and
// leans a little upwards: the top edge then counts as agreeing with it, the bottom as facing it. It
// still leaves through the top: the bottom is 0.97 away.
TEST(WobboCollisionDetection, CornerJustUnderAThinFloorLeavesThroughTheTop) {
    ColliderScene s;
    BoxCollider& floor = s.box({4, 1}, {0, -0.5f});
    SupplementaryColliderInfo a(s.polygon({{0, -0.03f}, {0.14f, 0.01f}, {1, 0.5f}, {0.15f, 0.2f}})), b(floor);
    ASSERT_LT(a.PointNormals[0].x, 0);
    ASSERT_GT(a.PointNormals[0].y, 0);
    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].bodyBpmA, 3);
    expectNear(contacts[0].mtv, {0, 1});
    EXPECT_NEAR(contacts[0].penetration, 0.03f, kTol);
}

// Swept contacts first in vertex order, then the nearest-edge ones in reverse vertex order.
TEST(WobboCollisionDetection, ContactOrderSweptThenNearestEdgeReversed) {
    GroundScene s;
    // A soft outline whose bottom four vertices are inside the ground; 1 and 3 fell in this step.
    PolygonCollider& outline =
        s.polygon({{-0.6f, -0.3f}, {-0.2f, -0.3f}, {0.2f, -0.3f}, {0.6f, -0.3f}, {0.6f, 1}, {-0.6f, 1}});
    ColliderScene::moving(outline, {});
    std::vector<WobboPointMass> masses(6);
    masses[1].velocity = masses[3].velocity = GroundScene::perStep({0, -1});
    WobboClosedShape shape;
    SupplementaryColliderInfo a(outline, {{}, &masses, &shape}), b(s.ground);

    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    std::vector<int32_t> order;
    for (const WobboContact& c : contacts) order.push_back(c.bodyApm);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 2, 0}));
    for (const WobboContact& c : contacts) {
        EXPECT_EQ(c.bodyBpmA, 3);
        EXPECT_NEAR(c.penetration, 0.3f, kTol);
        expectNear(c.mtv, {0, 1});
    }
    EXPECT_NEAR(contacts[0].toi, 0.7f, kTol);
    EXPECT_TRUE(std::isinf(contacts[2].toi));
}

// Vertices of both polygons inside each other give contacts in both directions, and the
// velocity trackers of both colliders ride along.
TEST(WobboCollisionDetection, BothDirectionsAndTrackers) {
    ColliderScene s;
    BoxCollider& left = s.box({2, 2}, {0, 0});
    BoxCollider& right = s.box({2, 2}, {1.8f, 0.5f});  // its bottom-left corner (0.8, -0.5) is in `left`
    auto& tracker = right.gameObject().addComponent<tVelocity>();
    SupplementaryColliderInfo a(left), b(right);
    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    ASSERT_EQ(contacts.size(), 2u);
    // Nearest-edge contacts come in reverse stage-1 order: A's vertex 0 was found first, then B's vertex 2.
    EXPECT_EQ(contacts[0].colliderA.get(), &right);
    EXPECT_EQ(contacts[0].bodyApm, 2);
    EXPECT_EQ(contacts[0].tVelocityA.get(), &tracker);
    EXPECT_EQ(contacts[0].tVelocityB.get(), nullptr);
    EXPECT_EQ(contacts[1].colliderA.get(), &left);
    EXPECT_EQ(contacts[1].bodyApm, 0);  // (1, 1)
    EXPECT_EQ(contacts[1].tVelocityB.get(), &tracker);
    for (const WobboContact& c : contacts) EXPECT_NEAR(c.penetration, 0.2f, kTol);
}

TEST(WobboCollisionDetection, SeparatedPolygonsGiveNoContact) {
    GroundScene s;
    SupplementaryColliderInfo a(s.polygon(dart({0, 0.5f}))), b(s.ground);
    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    EXPECT_TRUE(contacts.empty());
}

// Edge from A(t) = (0.75, 0) + (0, 1) t to B(t) = (-1, -0.25) + (1, 0) t passes the origin twice,
// at t = 0.25 (s = 0.5) and t = 0.75 (s = 0.75): the earlier crossing wins, and an equally early one
// found later does not replace it.
TEST(WobboCollisionDetection, ParametricTestTakesTheEarlierOfTwoRoots) {
    const Vec2 prevA{0.75f, 0}, prevB{-1, -0.25f}, vA{0, 1}, vB{1, 0};
    WobboContact c;
    c.toi = INFINITY;
    WobboCollisionDetection::ParametricContactTest(prevA + vA, prevB + vB, {}, prevA, prevB, {}, vA, vB, 2, c);
    EXPECT_NEAR(c.toi, 0.25f, kTol);
    EXPECT_NEAR(c.scalarAB, 0.5f, kTol);
    EXPECT_EQ(c.bodyBpmA, 2);
    EXPECT_EQ(c.bodyBpmB, 3);
    expectNear(c.hitPoint, (prevA + vA) * 0.5f + (prevB + vB) * 0.5f);

    WobboCollisionDetection::ParametricContactTest(prevA + vA, prevB + vB, {}, prevA, prevB, {}, vA, vB, 5, c);
    EXPECT_EQ(c.bodyBpmA, 2) << "an equal crossing on a later edge does not replace the first";
}

TEST(WobboCollisionDetection, ClosestLineTestSortsByNormalsAndKeepsTheEarlierEdgeOnTies) {
    WobboContact same, away;
    same.penetration = away.penetration = INFINITY;
    const Vec2 C{0, -0.5f}, vertexNormal{0, -1};
    // Top edge, normal up (opposes the vertex normal): same-candidate.
    WobboCollisionDetection::ClosestLineContactTest({-1, 0}, {1, 0}, C, 0, {0, 2}, vertexNormal, 0.25f, same, away);
    // Bottom edge at the same distance, normal down: away-candidate.
    WobboCollisionDetection::ClosestLineContactTest({1, -1}, {-1, -1}, C, 1, {0, -2}, vertexNormal, 0.25f, same, away);
    // Another top edge at the same distance: a tie keeps edge 0.
    WobboCollisionDetection::ClosestLineContactTest({-1, 0}, {1, 0}, C, 2, {0, 2}, vertexNormal, 0.25f, same, away);
    EXPECT_EQ(same.bodyBpmA, 0);
    EXPECT_NEAR(same.penetration, 0.25f, kTol);  // squared until the pair is decided
    expectNear(same.normal(), {0, 2});             // unnormalised until then
    EXPECT_NEAR(same.scalarAB, 0.5f, kTol);
    EXPECT_EQ(away.bodyBpmA, 1);
    EXPECT_EQ(away.bodyBpmB, 2);
    EXPECT_NEAR(away.penetration, 0.25f, kTol);
}

// The early rejection skips an edge only when both of its ends are farther than BOTH candidates:
// an empty away-candidate must still be filled by an edge whose ends are farther than the
// same-candidate (here a diagonal edge, closest at its middle).
TEST(WobboCollisionDetection, ClosestLineTestRejectsEarlyOnlyAgainstBothCandidates) {
    WobboContact same, away;
    same.penetration = 3.24f;
    away.penetration = INFINITY;
    const Vec2 A{0, 2}, B{2, 0}, C{2.1f, 2.1f};  // C beyond the edge's box on both axes
    WobboCollisionDetection::ClosestLineContactTest(A, B, C, 4, {2, 2}, {1, 1}, 1 / 8.f, same, away);
    EXPECT_NEAR(away.penetration, 2.42f, kTol);
    expectNear(away.hitPoint, {1, 1});
    EXPECT_NEAR(same.penetration, 3.24f, kTol);
}

// The swept test filters and solves candidates several at a time: it must leave every candidate as
// the filters and ParametricContactTest run candidate by candidate and edge after edge would, with
// an edge that keeps its shape (a linear equation), one that turns (a quadratic), outlines moving
// together (no equation), odd and even numbers of candidates and a vertex that is not a number.
TEST(WobboCollisionDetection, SweptTestAgreesWithTheTestCandidateByCandidate) {
    using CD = WobboCollisionDetection;
    const auto bits = [](float f) { return bitCast<uint32_t>(f); };
    struct Case {
        const char* name;
        Vec2 edgesVelocity;
        float edgesTurn;  // degrees per second
        Vec2 verticesVelocity;
    };
    const Case cases[] = {{"falling on a resting floor", {0, 0}, 0, {0, -40}},
                          {"turning edges", {5, 0}, 900, {0, -30}},
                          {"moving together", {3, 4}, 0, {3, 4}},
                          {"both moving and turning", {-20, 10}, -1500, {15, -25}}};
    for (const Case& c : cases) {
        for (int count : {1, 2, 5, 8, 11}) {
            ColliderScene s;
            PolygonCollider& edgesCollider = s.polygon({{-1, -1}, {1, -1}, {1.2f, 0.5f}, {0, 1}, {-1.3f, 0.4f}});
            ColliderScene::moving(edgesCollider, c.edgesVelocity, c.edgesTurn);
            std::vector<Vec2> points;
            for (int i = 0; i < count; ++i)
                points.push_back({-0.9f + 1.8f * float(i) / float(count), i % 2 ? 0.2f : -0.7f});
            points.push_back({0.f, std::numeric_limits<float>::quiet_NaN()});
            points.push_back({0.1f, 0.9f});
            PolygonCollider& verticesCollider = s.polygon(points);
            ColliderScene::moving(verticesCollider, c.verticesVelocity);
            const SupplementaryColliderInfo infoA(verticesCollider), infoB(edgesCollider);

            std::vector<WobboContact> actual;
            for (const SupplementaryColliderInfo* info : {&infoA, &infoB}) {
                for (int32_t i = 0; i < info->VertexCount(); ++i) {
                    WobboContact& candidate = actual.emplace_back();
                    candidate.colliderA = info->collider;
                    candidate.bodyApm = i;
                    candidate.penetration = candidate.toi = INFINITY;
                }
            }
            std::vector<WobboContact> expected = actual;
            for (WobboContact& candidate : expected) {
                const bool ofA = candidate.colliderA.get() == infoA.collider.get();
                const SupplementaryColliderInfo& edges = ofA ? infoB : infoA;
                const SupplementaryColliderInfo& vertices = ofA ? infoA : infoB;
                const Vec2 C = vertices.ColliderVertices[size_t(candidate.bodyApm) + 1];
                const Vec2 prevC = vertices.PrevColliderVertices[size_t(candidate.bodyApm) + 1];
                CD::SweptBox box;
                box.add(C);
                box.add(prevC);
                for (int32_t e = 0; e < edges.VertexCount(); ++e) {
                    const Vec2 A = edges.ColliderVertices[size_t(e) + 1], B = edges.ColliderVertices[size_t(e) + 2];
                    const Vec2 prevA = edges.PrevColliderVertices[size_t(e) + 1];
                    const Vec2 prevB = edges.PrevColliderVertices[size_t(e) + 2];
                    CD::SweptBox edgeBox;
                    for (Vec2 p : {A, B, prevA, prevB}) edgeBox.add(p);
                    if (!edgeBox.overlaps(box, 1e-3f)) continue;
                    const Vec2 vAmod = (A - prevA) - (C - prevC), vBmod = (B - prevB) - (C - prevC);
                    const Vec2 endA = prevA + vAmod, endB = prevB + vBmod;
                    if (prevC.x < std::min({prevA.x, prevB.x, endA.x, endB.x}) - 1e-4f ||
                        prevC.x > std::max({prevA.x, prevB.x, endA.x, endB.x}) + 1e-4f ||
                        prevC.y < std::min({prevA.y, prevB.y, endA.y, endB.y}) - 1e-4f ||
                        prevC.y > std::max({prevA.y, prevB.y, endA.y, endB.y}) + 1e-4f)
                        continue;
                    CD::ParametricContactTest(A, B, C, prevA, prevB, prevC, vAmod, vBmod, e, candidate);
                }
            }
            CD::FindParametricContactDetails(infoA, infoB, actual);
            int crossings = 0;
            for (size_t k = 0; k < actual.size(); ++k) {
                const WobboContact &a = actual[k], &x = expected[k];
                const auto where = [&] { return ::testing::Message() << c.name << ", " << count << " vertices, candidate " << k; };
                crossings += std::isinf(x.toi) ? 0 : 1;
                EXPECT_EQ(a.bodyBpmA, x.bodyBpmA) << where();
                EXPECT_EQ(a.bodyBpmB, x.bodyBpmB) << where();
                for (auto [got, want] : {std::pair{a.toi, x.toi}, {a.scalarAB, x.scalarAB}, {a.hitPoint.x, x.hitPoint.x},
                                         {a.hitPoint.y, x.hitPoint.y}, {a.mtv.x, x.mtv.x}, {a.mtv.y, x.mtv.y}})
                    EXPECT_EQ(bits(got), bits(want)) << where() << ": " << got << " vs " << want;
            }
            if (std::string_view(c.name) != "moving together") {
                EXPECT_GT(crossings, 0) << c.name << ", " << count;
            }
        }
    }
}

// The nearest-edge search takes four edges at a time and passes only those that could come nearer
// to the edge-by-edge test: it must leave every pair as that test run edge after edge would, on
// outlines of every length (the remainder edges included), with ties between edges, vertices on
// vertices, on edges and just inside their middles (where both ends are far but the edge is near),
// a zero-length edge and a vertex that is not a number. A pair the plain
// search has already settled cannot change again (only a strictly nearer edge replaces one), so
// both lists go through the same selection afterwards.
TEST(WobboCollisionDetection, NearestEdgeSearchAgreesWithTheTestEdgeByEdge) {
    using CD = WobboCollisionDetection;
    const auto bits = [](float f) { return bitCast<uint32_t>(f); };
    for (int n : {3, 4, 5, 7, 8, 9, 12, 13}) {
        for (bool doubled : {false, true}) {
            ColliderScene s;
            std::vector<Vec2> ring;
            for (int i = 0; i < n; ++i) {
                const float angle = 6.2831853f * float(i) / float(n);
                ring.push_back({std::cos(angle), std::sin(angle)});
            }
            if (doubled) ring.insert(ring.begin() + 1, ring[0]);  // a zero-length edge
            std::vector<Vec2> points{{0, 0}, {0.f, std::numeric_limits<float>::quiet_NaN()}};
            for (size_t i = 0; i < ring.size(); ++i) {
                const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
                points.push_back(a);
                points.push_back((a + b) * 0.5f);
                points.push_back((a + b) * 0.45f);
                points.push_back(a * 0.5f);
                points.push_back(a * 1.5f + Vec2{0.25f, 0.25f});
            }
            PolygonCollider& edgesCollider = s.polygon(ring);
            PolygonCollider& verticesCollider = s.polygon(points);
            const SupplementaryColliderInfo infoA(verticesCollider), infoB(edgesCollider);

            std::vector<WobboContact> fresh;
            for (const SupplementaryColliderInfo* info : {&infoA, &infoB}) {
                for (int32_t i = 0; i < info->VertexCount(); ++i) {
                    WobboContact candidate;
                    candidate.bodyApm = i;
                    candidate.penetration = candidate.toi = INFINITY;
                    fresh.push_back(candidate);
                    fresh.push_back(candidate);
                    WobboContact& same = fresh[fresh.size() - 2];
                    same.colliderA = info->collider;
                    same.colliderB = (info == &infoA ? infoB : infoA).collider;
                }
            }
            std::vector<WobboContact> plain = fresh;
            for (size_t k = 0; k < plain.size(); k += 2) {
                const bool ofA = plain[k].colliderA.get() == infoA.collider.get();
                const SupplementaryColliderInfo& edges = ofA ? infoB : infoA;
                const SupplementaryColliderInfo& vertices = ofA ? infoA : infoB;
                const int32_t i = plain[k].bodyApm;
                for (int32_t e = 0; e < edges.VertexCount(); ++e)
                    CD::ClosestLineContactTest(edges.ColliderVertices[size_t(e) + 1], edges.ColliderVertices[size_t(e) + 2],
                                               vertices.ColliderVertices[size_t(i) + 1], e, edges.EdgeNormals[size_t(e)],
                                               vertices.PointNormals[size_t(i)], edges.InverseSquaredEdgeLengths[size_t(e)],
                                               plain[k], plain[k + 1]);
            }
            std::vector<WobboContact> expected, actual;
            CD::FindClosestLineContactDetails(infoA, infoB, expected, plain);
            CD::FindClosestLineContactDetails(infoA, infoB, actual, fresh);
            ASSERT_EQ(actual.size(), expected.size()) << n << " edges, doubled " << doubled;
            for (size_t k = 0; k < actual.size(); ++k) {
                const WobboContact &a = actual[k], &x = expected[k];
                const auto where = [&] { return ::testing::Message() << n << " edges, doubled " << doubled << ", contact " << k; };
                EXPECT_EQ(a.colliderA.get(), x.colliderA.get()) << where();
                EXPECT_EQ(a.bodyApm, x.bodyApm) << where();
                EXPECT_EQ(a.bodyBpmA, x.bodyBpmA) << where();
                EXPECT_EQ(a.bodyBpmB, x.bodyBpmB) << where();
                for (auto [got, want] : {std::pair{a.penetration, x.penetration}, {a.scalarAB, x.scalarAB},
                                         {a.hitPoint.x, x.hitPoint.x}, {a.hitPoint.y, x.hitPoint.y},
                                         {a.normal().x, x.normal().x}, {a.normal().y, x.normal().y}})
                    EXPECT_EQ(bits(got), bits(want)) << where() << ": " << got << " vs " << want;
            }
        }
    }
}

// Circle test: one contact per overlapped edge, normals out of the polygon.
TEST(WobboCollisionDetection, CircleContacts) {
    struct Case {
        const char* name;
        Vec2 position, offset, scale;
        float radius;
        std::vector<int32_t> edges;
        Vec2 normal;
        float penetration;
        Vec2 hitPoint;
    };
    const float diagonal = std::sqrt(0.18f);
    const Case cases[] = {
        // Centre inside, 0.2 below the top edge: pushed out through the top.
        {"inside", {0, -0.2f}, {}, {1, 1}, 0.5f, {3}, {0, 1}, 0.3f, {0, 0}},
        // The same circle made of offset and scale: radius 0.25 x 2, centre (1, -0.2) + 2 x (-0.5, 0).
        {"offset and scale", {1, -0.2f}, {-0.5f, 0}, {2, 2}, 0.25f, {3}, {0, 1}, 0.3f, {0, 0}},
        // Outside, over the top-right corner: the right edge (0) and the top edge (3) share the corner.
        {"corner", {2.3f, 0.3f}, {}, {1, 1}, 0.5f, {0, 3}, Vec2{1, 1}.normalized(), 0.5f - diagonal, {2, 0}},
        {"clear", {0, 1}, {}, {1, 1}, 0.5f, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundScene s;
        CircleCollider& circle = s.circle(c.radius, c.position, c.offset, c.scale);
        SupplementaryColliderInfo info(s.ground);
        std::vector<WobboContact> contacts;
        WobboCollisionDetection::BodyCollide(circle, info, contacts);
        ASSERT_EQ(contacts.size(), c.edges.size());
        for (size_t i = 0; i < contacts.size(); ++i) {
            const WobboContact& k = contacts[i];
            EXPECT_EQ(k.bodyBpmA, c.edges[i]);
            EXPECT_EQ(k.bodyBpmB, (c.edges[i] + 1) % 4);
            EXPECT_EQ(k.bodyApm, -1);
            EXPECT_EQ(k.colliderA.get(), &circle);
            EXPECT_EQ(k.colliderB.get(), &s.ground);
            expectNear(k.normal(), c.normal);
            expectNear(k.mtv, c.normal);
            EXPECT_NEAR(k.penetration, c.penetration, kTol);
            expectNear(k.hitPoint, c.hitPoint);
            expectNear(k.R, c.hitPoint - c.position);
            expectNear(k.R2, c.hitPoint - Vec2{0, -1});
        }
    }
}

}  // namespace
}  // namespace slime
