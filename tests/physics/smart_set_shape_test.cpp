// Replacing a body's rest shape while keeping what still fits, and internal point masses.
#include <gtest/gtest.h>

#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_attach_point.h"
#include "physics/wobbo_joint.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/transform.h"

namespace slime::test {
namespace {

using Options = ShapeSettingOptions;
using Smart = SmartShapeSettingOptions;

constexpr float kTol = 1e-4f;

// The tests name vertices by their index here: 0 bottom left, 1 bottom right, 2 top right, 3 top
// left. Edge i runs from vertex i to the next one, and edge 3 closes the outline back to 0.
// Reordering the corners would invalidate the expected indices below.
const std::vector<Vec2> kSquare{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// Fixture whose body() marks springs and point masses with distinct values, so that after a shape
// change a test can tell a carried-over element from a rebuilt one.
class SmartSetShapeTest : public SoftBodyTest {
public:
    // A square with a centre point mass, edge and internal springs built, every edge spring tuned
    // differently (stiffness 100 + index) so that reuse shows, one custom spring, and motion.
    WobboSpringBody& body() {
        // The centre is the one internal point. Internal points are numbered after the outline, so
        // it has index 4.
        auto& b = addBody("slime", kSquare, {}, {{0, 0}}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& s) {
                              s.affectedByGravity = false;
                          }));
        // The rebuild replaces the springs, so it has to come before the stiffness values are set
        // below.
        b.setShape(b.mBaseShape, Options::MovePointMasses | Options::RebuildEdgeSprings | Options::RebuildInternalSprings);
        for (size_t i = 0; i < b.mEdgeSprings.size(); ++i) b.mEdgeSprings[i].stiffness = 100.f + float(i);
        b.mInternalSprings[0].stiffness = 7;
        // The diagonal from corner 0 to corner 2, recognisable later by its stiffness of 50. It is
        // added before updateSpringDistances() so that the update covers it too.
        b.addCustomSpring(WobboSpring(0, 2, 0, 50, 5));
        b.updateSpringDistances();
        // Point i moves at (i, 1), the centre at (4, 1). A new point mass at rest therefore can't
        // be mistaken for a kept one, not even for point 0.
        for (int32_t i = 0; i < b.PointMassCount(); ++i) b.getPointMass(i)->velocity = {float(i), 1};
        return b;
    }
    // A plain object without a body, to serve as the far end of a joint.
    Transform& post(Vec2 at) {
        SceneObject& o = scene->createObject("post");
        o.transform().setPosition(Vec3(at));
        return o.transform();
    }
    // Keeps the centre point by default, so that a test changes just the outline; pass {} to drop
    // it.
    static WobboClosedShape shapeWith(std::vector<Vec2> outline, std::vector<Vec2> internal = {{0, 0}}) {
        return WobboClosedShape(outline, internal, false);
    }
    // Keeps the order of the springs and of their ends, so comparing the result also checks the
    // direction and sequence of the edges.
    static std::vector<std::array<int32_t, 2>> pairsOf(const std::vector<WobboSpring>& springs) {
        std::vector<std::array<int32_t, 2>> pairs;
        for (const WobboSpring& s : springs) pairs.push_back({s.pointMassA, s.pointMassB});
        return pairs;
    }
};

TEST_F(SmartSetShapeTest, AnEqualShapeKeepsEverything) {
    auto& b = body();
    // The anchor (1, 0) is the middle of the right side, edge 1->2.
    WobboJoint joint(&b.transform(), &post({5, 0}), {1, 0}, {}, true, true, 2, 1);
    b.AddJoint(&joint);
    WobboAttachPoint attachPoint({0, -1}, &b, std::vector<int32_t>{0, 1}, true);
    b.AddAttachPoint(&attachPoint);
    // Copies, because the call below may renumber the joint and replace the body's lists in place.
    const std::vector<int32_t> jointIndices = joint.affectedIndicesA;
    const std::vector<WobboPointMass> edge = b.mEdgePointMasses, internal = b.mInternalPointMasses;
    const std::vector<WobboSpring> edgeSprings = b.mEdgeSprings, internalSprings = b.mInternalSprings,
                                   customSprings = b.mCustomSprings;

    // The body gets its own rest shape again, so each vertex finds itself and nothing has a reason
    // to be rebuilt.
    b.smartSetShape(b.mBaseShape, Options::None, Smart::None);

    ASSERT_EQ(b.EdgePointMassCount(), 4);
    for (size_t i = 0; i < edge.size(); ++i) {
        EXPECT_EQ(b.mEdgePointMasses[i].mPosition, edge[i].mPosition);
        EXPECT_EQ(b.mEdgePointMasses[i].velocity, edge[i].velocity);
    }
    ASSERT_EQ(b.InternalPointMassCount(), 1);
    EXPECT_EQ(b.mInternalPointMasses[0].velocity, internal[0].velocity);
    ASSERT_EQ(b.JointCount(), 1);
    EXPECT_EQ(joint.affectedIndicesA, jointIndices);
    EXPECT_FALSE(joint.destroyed);
    ASSERT_EQ(b.AttachPointCount(), 1);
    EXPECT_EQ(attachPoint.affectedIndices, (std::vector<int32_t>{0, 1}));
    // The stiffness values 100 to 103, 7 and 50 show that the springs were kept. Lengths get a
    // tolerance, which leaves room for measuring them again.
    for (const auto& [now, before] : {std::pair{&b.mEdgeSprings, &edgeSprings}, std::pair{&b.mInternalSprings, &internalSprings},
                                      std::pair{&b.mCustomSprings, &customSprings}}) {
        ASSERT_EQ(now->size(), before->size());
        for (size_t i = 0; i < now->size(); ++i) {
            EXPECT_EQ((*now)[i].pointMassA, (*before)[i].pointMassA);
            EXPECT_EQ((*now)[i].pointMassB, (*before)[i].pointMassB);
            EXPECT_EQ((*now)[i].stiffness, (*before)[i].stiffness);
            EXPECT_EQ((*now)[i].damping, (*before)[i].damping);
            EXPECT_NEAR((*now)[i].length, (*before)[i].length, kTol);
        }
    }
}

TEST_F(SmartSetShapeTest, AMovedVertexIsNewAndItsEdgesTakeTheirNeighboursSprings) {
    auto& b = body();
    const Vec2 oldVelocity = b.mEdgePointMasses[1].velocity;
    // Vertex 2 moves by 1e-4, ten times the matching distance of 1e-5, so it counts as a different
    // vertex although it is almost in the same place.
    b.smartSetShape(shapeWith({{-1, -1}, {1, -1}, {1.0001f, 1}, {-1, 1}}), Options::MovePointMasses, Smart::None);

    EXPECT_EQ(b.mEdgePointMasses[1].velocity, oldVelocity);  // kept
    EXPECT_EQ(b.mEdgePointMasses[2].velocity, Vec2());       // new, at rest, on its vertex
    EXPECT_NEAR(b.mEdgePointMasses[2].mPosition.x, 1.0001f, kTol);

    // Edge 1->2 keeps its spring; edge 2->3 starts at the new vertex and copies it; the others stay.
    ASSERT_EQ(b.mEdgeSprings.size(), 4u);
    EXPECT_EQ(pairsOf(b.mEdgeSprings), (std::vector<std::array<int32_t, 2>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    EXPECT_EQ(b.mEdgeSprings[0].stiffness, 100);
    EXPECT_EQ(b.mEdgeSprings[1].stiffness, 101);
    // Old edge 2->3 had stiffness 102, which went away with old vertex 2; the 101 comes from edge
    // 1->2 before it.
    EXPECT_EQ(b.mEdgeSprings[2].stiffness, 101);
    EXPECT_EQ(b.mEdgeSprings[3].stiffness, 103);
    EXPECT_NEAR(b.mEdgeSprings[1].length, Vec2::distance({1, -1}, {1.0001f, 1}), kTol);

    // A vertex moved by less than 1e-5 is the same vertex.
    const Vec2 kept = b.mEdgePointMasses[3].velocity;
    // The shift of vertex 3 is about 1e-6, below the limit. Vertex 2 matches as well, since 1.0001
    // is now part of the current rest shape.
    b.smartSetShape(shapeWith({{-1, -1}, {1, -1}, {1.0001f, 1}, {-1.000001f, 1}}), Options::None, Smart::None);
    EXPECT_EQ(b.mEdgePointMasses[3].velocity, kept);
}

TEST_F(SmartSetShapeTest, AnInsertedVertexShiftsTheNumberingOfJointsAttachPointsAndSprings) {
    auto& b = body();
    WobboJoint joint(&b.transform(), &post({5, 0}), {0, 1}, {}, true, true, 2, 1);  // on edge 2->3
    ASSERT_EQ(joint.affectedIndicesA, (std::vector<int32_t>{2, 3}));
    b.AddJoint(&joint);
    WobboAttachPoint attachPoint({0, 0}, &b, std::vector<int32_t>{4}, true);  // the centre
    b.AddAttachPoint(&attachPoint);

    // A new vertex between 1 and 2: old 2, 3 and the centre 4 become 3, 4 and 5.
    b.smartSetShape(shapeWith({{-1, -1}, {1, -1}, {1.5f, 0}, {1, 1}, {-1, 1}}), Options::MovePointMasses, Smart::None);
    EXPECT_EQ(joint.affectedIndicesA, (std::vector<int32_t>{3, 4}));
    // The centre has not moved, but a fifth outline vertex pushes the internal points up by one.
    EXPECT_EQ(attachPoint.affectedIndices, std::vector<int32_t>{5});
    // Index 0 lies before the insertion and stays, while 2 lies after it and becomes 3.
    EXPECT_EQ(b.mCustomSprings[0].pointMassA, 0);
    EXPECT_EQ(b.mCustomSprings[0].pointMassB, 3);
    EXPECT_EQ(pairsOf(b.mEdgeSprings), (std::vector<std::array<int32_t, 2>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}));
    EXPECT_EQ(b.mEdgeSprings[2].stiffness, 101);  // the inserted vertex's edge copies the one before
    // Old edge 2->3, now 3->4, brings its own stiffness along under the new number.
    EXPECT_EQ(b.mEdgeSprings[3].stiffness, 102);
    // Internal springs come from the new triangulation; every one reaches the centre or crosses.
    ASSERT_FALSE(b.mInternalSprings.empty());
    for (const WobboSpring& s : b.mInternalSprings) {
        EXPECT_LT(s.pointMassA, b.PointMassCount());
        EXPECT_LT(s.pointMassB, b.PointMassCount());
    }
}

TEST_F(SmartSetShapeTest, AJointOnVanishedVerticesIsDroppedOrReanchored) {
    // Vertices 1 and 2 move out and so vanish; 0 and 3 survive. A joint on edge 1->2 loses both
    // its legs.
    const WobboClosedShape wider = shapeWith({{-1, -1}, {1.2f, -1.2f}, {1.2f, 1.2f}, {-1, 1}});
    for (bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild ? "rebuilt" : "dropped");
        // The test framework runs SetUp() once per test, so the second pass needs its own call to
        // start afresh.
        SetUp();
        auto& b = body();
        WobboJoint joint(&b.transform(), &post({5, 0}), {1, 0}, {}, true, true, 2, 1);  // on edge 1->2
        ASSERT_EQ(joint.affectedIndicesA, (std::vector<int32_t>{1, 2}));
        steps(1);
        b.AddJoint(&joint);
        // The world must list the joint first, or the check for an empty list below would prove
        // nothing.
        ASSERT_EQ(world().mJoints.size(), 1u);

        b.smartSetShape(wider, Options::MovePointMasses, rebuild ? Smart::RebuildInvalidatedJoints : Smart::None);
        if (!rebuild) {
            EXPECT_EQ(b.JointCount(), 0);
            EXPECT_TRUE(joint.destroyed);
            EXPECT_TRUE(world().mJoints.empty());  // no longer pulls on what the old indices now name
            continue;
        }
        ASSERT_EQ(b.JointCount(), 1);
        // The same numbers as before, but they now name the new corners at (1.2, -1.2) and (1.2,
        // 1.2).
        EXPECT_EQ(joint.affectedIndicesA, (std::vector<int32_t>{1, 2}));
        ASSERT_EQ(joint.scalarsA.size(), 2u);
        EXPECT_NEAR(joint.scalarsA[0], 0.5f, kTol);  // (1, 0) is halfway up the new right edge
        // The anchor is now taken from the new edge, so it moves from x = 1 out to x = 1.2.
        EXPECT_NEAR(joint.GetAnchorPointA(true).x, 1.2f, kTol);
    }

    // Corner 0 removed: the old vertex 1 becomes new vertex 0, which is also the vertex nearest to
    // where corner 0 was. The lost leg must take another one, or the edge folds onto one point.
    SetUp();
    auto& b = body();
    WobboJoint joint(&b.transform(), &post({5, 0}), {0, -1}, {}, true, true, 2, 1);  // on edge 0->1
    ASSERT_EQ(joint.affectedIndicesA, (std::vector<int32_t>{0, 1}));
    b.AddJoint(&joint);
    b.smartSetShape(shapeWith({{1, -1}, {1, 1}, {-1, 1}}, {}), Options::MovePointMasses, Smart::RebuildInvalidatedJoints);
    ASSERT_EQ(b.JointCount(), 1);
    // The old corner (-1, -1) is 2 units from both new vertex 0 and new vertex 2. Vertex 0 already
    // holds the surviving leg, so the lost one goes to 2.
    EXPECT_EQ(joint.affectedIndicesA, (std::vector<int32_t>{2, 0}));
    ASSERT_EQ(joint.scalarsA.size(), 2u);
    // The segment's direction is (2, -2) and the anchor lies (1, -2) from its start: (2 + 4) / 8 =
    // 0.75, the share of the second leg.
    EXPECT_NEAR(joint.scalarsA[1], 0.75f, kTol);  // (0, -1) against the segment (-1, 1) -> (1, -1)
}

TEST_F(SmartSetShapeTest, AttachPointsAndCustomSpringsOnVanishedVerticesAreDroppedOrMoved) {
    // Just vertex 2 changes; the attach point and one end of the custom spring both depend on it.
    const WobboClosedShape moved = shapeWith({{-1, -1}, {1, -1}, {1.2f, 1.2f}, {-1, 1}});
    for (bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild ? "rebuilt" : "dropped");
        SetUp();
        auto& b = body();
        WobboAttachPoint attachPoint({1, 1}, &b, std::vector<int32_t>{2}, true);
        b.AddAttachPoint(&attachPoint);
        // Cleared after the setup, so that the history holds nothing but what smartSetShape()
        // reports.
        log::clearHistory();
        b.smartSetShape(moved, Options::MovePointMasses,
                        rebuild ? Smart::RebuildInvalidatedAttachPoints | Smart::RebuildInvalidatedCustomSprings
                                : Smart::None);
        if (!rebuild) {
            EXPECT_EQ(b.AttachPointCount(), 0);
            EXPECT_TRUE(b.mCustomSprings.empty());  // its end at vertex 2 is gone
            EXPECT_TRUE(log::history().empty());    // dropped on purpose, not reported as invalid
            continue;
        }
        ASSERT_EQ(b.AttachPointCount(), 1);
        // New vertex 2 is about 0.28 from the old corner (1, 1), while corners 1 and 3 are 2 away.
        EXPECT_EQ(attachPoint.affectedIndices, std::vector<int32_t>{2});  // the nearest new vertex
        ASSERT_EQ(b.mCustomSprings.size(), 1u);
        EXPECT_EQ(b.mCustomSprings[0].pointMassA, 0);
        EXPECT_EQ(b.mCustomSprings[0].pointMassB, 2);
        // Moving the end keeps the spring's own settings instead of making a default spring.
        EXPECT_EQ(b.mCustomSprings[0].stiffness, 50);
    }
}

TEST_F(SmartSetShapeTest, ClearAndRebuildFlagsOverrideTheCarryOver) {
    auto& b = body();
    // The shape is unchanged, so without these flags the springs would all be carried over, as in
    // the first test.
    b.smartSetShape(b.mBaseShape, Options::RebuildEdgeSprings | Options::ClearInternalSprings | Options::ClearCustomSprings,
                    Smart::None);
    ASSERT_EQ(b.mEdgeSprings.size(), 4u);
    // Carried over, this edge would still have stiffness 101.
    EXPECT_EQ(b.mEdgeSprings[1].stiffness, b.mDefaultEdgeSpringK);
    EXPECT_TRUE(b.mInternalSprings.empty());
    EXPECT_TRUE(b.mCustomSprings.empty());

    // With no surviving outline vertex the edge springs start over.
    b.smartSetShape(shapeWith({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}), Options::MovePointMasses, Smart::None);
    ASSERT_EQ(b.mEdgeSprings.size(), 4u);
    // From (-2, -2) to (2, -2): the length comes from the new outline, not from the old sides of
    // length 2.
    EXPECT_NEAR(b.mEdgeSprings[0].length, 4, kTol);
}

TEST_F(SmartSetShapeTest, InternalPointMasses) {
    auto& b = body();
    WobboPointMass extra(1, {0.5f, 0.5f}, nullptr, false);
    extra.velocity = {9, 9};

    b.smartAddInternalPointMass(extra, false, Options::None, Smart::None);
    ASSERT_EQ(b.InternalPointMassCount(), 2);
    // The centre was point 4 in body(), hence (4, 1).
    EXPECT_EQ(b.mInternalPointMasses[0].velocity, Vec2(4, 1));  // the centre keeps its motion
    EXPECT_EQ(b.mInternalPointMasses[1].velocity, Vec2(9, 9));  // the given point mass itself
    EXPECT_EQ(b.mBaseShape.InternalVertexCount(), 2);

    // The index counts internal points alone, so 0 is the centre and not outline corner 0.
    b.smartRemoveInternalPointMass(0, false, Options::None, Smart::None);
    ASSERT_EQ(b.InternalPointMassCount(), 1);
    EXPECT_EQ(b.mInternalPointMasses[0].velocity, Vec2(9, 9));
    b.smartRemoveInternalPointMass(3, false, Options::None, Smart::None);  // no such point: nothing
    EXPECT_EQ(b.InternalPointMassCount(), 1);

    // Outside the outline the rest shape could not hold it.
    log::clearHistory();
    // x = 3 is beyond the right side at x = 1. The point is refused with a single log entry and
    // the count stays at 1.
    b.addInternalPointMass(WobboPointMass(1, {3, 0}, nullptr, false), false);
    EXPECT_EQ(b.InternalPointMassCount(), 1);
    EXPECT_EQ(log::history().size(), 1u);

    b.addInternalPointMass(WobboPointMass(1, {-0.5f, 0}, nullptr, false), false);
    ASSERT_EQ(b.InternalPointMassCount(), 2);
    // It was created with a null body; adding it makes this body its owner.
    EXPECT_EQ(b.mInternalPointMasses[1].body, &b);
    // Four outline vertices and one earlier internal point come before it, which gives index 5 in
    // the rest shape.
    EXPECT_EQ(b.mBaseShape.getVertex(5), Vec2(-0.5f, 0));

    b.removeInternalPointMass(0, false);
    ASSERT_EQ(b.InternalPointMassCount(), 1);
    // With (0.5, 0.5) removed, the remaining point moves down from index 5 to 4.
    EXPECT_EQ(b.mBaseShape.getVertex(4), Vec2(-0.5f, 0));

    b.clearInternalPointMasses(false);
    EXPECT_EQ(b.InternalPointMassCount(), 0);
    EXPECT_EQ(b.mBaseShape.InternalVertexCount(), 0);
    EXPECT_TRUE(b.mInternalSprings.empty());
    // Just the four corners are left, so a spring that still named an internal point would reach
    // past the end of the point masses.
    for (const WobboSpring& s : b.mCustomSprings) EXPECT_LT(s.pointMassB, b.PointMassCount());
}

TEST_F(SmartSetShapeTest, ABodyWithoutARestShapeTakesTheShapePlainly) {
    auto& b = body();
    // The point masses stay but there is no old outline to match them with, so nothing can be
    // carried over by vertex.
    b.mBaseShape = WobboClosedShape();
    b.smartSetShape(shapeWith(kSquare), Options::MovePointMasses, Smart::None);
    EXPECT_EQ(b.EdgePointMassCount(), 4);
    EXPECT_EQ(b.mBaseShape.EdgeVertexCount(), 4);
}

}  // namespace
}  // namespace slime::test
