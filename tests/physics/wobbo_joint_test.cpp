#include "physics/wobbo_joint.h"

#include <gtest/gtest.h>

#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_body.h"
#include "platform/core/transform.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-4f;

class WobboJointTest : public SoftBodyTest {
public:
    // A weightless unit square at `at` (point mass 0 sits on `at`).
    WobboSpringBody& square(const char* name, Vec2 at = {}, const std::vector<Vec2>& internal = {}) {
        return addBody(name, unitSquare(), at, internal, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                           b.affectedByGravity = false;
                       }));
    }
    Transform& point(const char* name, Vec2 at) {
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition(Vec3(at));
        return o.transform();
    }
    // A dynamic rigid body of `mass` at `at`, not yet stepped.
    RigidBody2D& rigid(const char* name, Vec2 at, float mass) {
        auto& rb = point(name, at).gameObject().addComponent<RigidBody2D>();
        rb.setGravityScale(0);
        rb.setMass(mass);
        return rb;
    }
    // A joint from point mass `index` of `body` (weight 1) to the origin of `target`.
    static std::unique_ptr<WobboJoint> pin(WobboBody& body, int32_t index, Transform* target) {
        auto joint = std::make_unique<WobboJoint>();
        joint->setTransformA(&body.transform());
        joint->RebuildAnchor(body.mBaseShape.getVertex(index), true, true, std::vector<int32_t>{index});
        joint->setTransformB(target);
        return joint;
    }
};

TEST_F(WobboJointTest, ACorrectionClosesTheGapInOneStepAndBreaksOnlyAboveTheLimit) {
    struct Case {
        bool breakable;
        float breakVelocity, breakDistance;
        bool breaks;
    };
    for (const Case c : {Case{false, 1, 1, false}, Case{true, 5, 5, false}, Case{true, 4.9f, 5, true},
                         Case{true, 10, 0.05f, true}}) {
        SCOPED_TRACE(testing::Message() << "breakVelocity " << c.breakVelocity << " breakDistance " << c.breakDistance);
        SetUp();
        auto& body = square("slime");
        auto joint = pin(body, 0, &point("wall", {0.1f, 0}));
        joint->breakable = c.breakable;
        joint->breakVelocity = c.breakVelocity;
        joint->breakDistance = c.breakDistance;
        body.AddJoint(joint.get());

        // 0.1 apart, at rest, 0.02 s: target -0.1 / 0.02 = -5, so 5 units/s towards the wall.
        joint->Solve(kStep);
        EXPECT_NEAR(body.getPointMass(0)->velocity.x, 5, kTol);
        EXPECT_NEAR(body.getPointMass(0)->velocity.y, 0, kTol);
        EXPECT_EQ(joint->destroyed, c.breaks);
        EXPECT_EQ(body.JointCount(), c.breaks ? 0 : 1);
    }
}

TEST_F(WobboJointTest, JointsBreakingInTheSameStepAllBreak) {
    // A joint that breaks leaves the world's list while the world walks it: the next must still run.
    auto& body = square("slime");
    steps(1);
    std::vector<std::unique_ptr<WobboJoint>> joints;
    for (int32_t i = 0; i < 3; ++i) {
        joints.push_back(pin(body, i, &point("far", {body.getPointMass(i)->mPosition.x + 1, 0})));
        joints.back()->breakable = true;
        joints.back()->breakVelocity = 1;
        body.AddJoint(joints.back().get());
    }
    ASSERT_EQ(world().mJoints.size(), 3u);
    steps(1);
    for (const auto& joint : joints) EXPECT_TRUE(joint->destroyed);
    EXPECT_TRUE(world().mJoints.empty());
    EXPECT_EQ(body.JointCount(), 0);
}

TEST_F(WobboJointTest, TheWorldSolvesRegisteredJointsSoAPinnedBodyHangsFromItsPin) {
    auto& body = addBody("slime", unitSquare(), {0, 0});
    auto joint = std::make_unique<WobboJoint>();
    joint->SetupAnchor(&body.transform(), {0, 1}, true, true, 1);  // the top-left corner
    joint->SetupAnchor(nullptr, {}, false, true, 1);              // stays where that corner is
    ASSERT_EQ(joint->affectedIndicesA, std::vector<int32_t>{3});
    EXPECT_EQ(joint->globalAnchorB, Vec2(0, 1));
    body.AddJoint(joint.get());
    steps(100);  // 2 s of gravity
    ASSERT_EQ(world().mJoints.size(), 1u);
    EXPECT_LT(Vec2::distance(body.getPointMass(3)->mPosition, {0, 1}), 0.15f);
    Vec2 centre;
    for (const WobboPointMass& pm : body.mEdgePointMasses) centre += pm.mPosition / 4;
    EXPECT_LT(centre.y, 0.5f);  // hanging below its pin, not fallen away
    EXPECT_GT(centre.y, -0.5f);
}

TEST_F(WobboJointTest, ARigidBodyHeldBySimilarJointsSharesTheImpulse) {
    auto& body = square("slime");
    RigidBody2D& box = rigid("box", {0.1f, 0}, 2);
    std::unique_ptr<WobboJoint> joints[3];
    for (auto& j : joints) {
        j = pin(body, 0, &box.transform());
        body.AddJoint(j.get());
    }
    for (auto& j : joints) EXPECT_EQ(j->numSimilar, 3);

    // iA = 1, iB = 1/2, no lever arm: j = -5 / 1.5; side B's rule: dv = -3 n j iB / N with n = (-1, 0).
    const float impulse = -5 / 1.5f;
    joints[0]->Solve(kStep);
    EXPECT_NEAR(box.velocity().x, 3 * impulse * 0.5f / 3, kTol);

    body.RemoveJoint(joints[2].get());
    EXPECT_EQ(joints[0]->numSimilar, 2);
    EXPECT_EQ(joints[1]->numSimilar, 2);
    EXPECT_EQ(joints[2]->numSimilar, 2);
    box.setVelocity({});
    body.getPointMass(0)->velocity = {};
    joints[1]->Solve(kStep);
    EXPECT_NEAR(box.velocity().x, 3 * impulse * 0.5f / 2, kTol);
}

TEST_F(WobboJointTest, SideBOfARigidBodyGetsThreeTimesTheLinearButTheSameAngularChange) {
    RigidBody2D& box = rigid("box", {0, 0}, 2);
    Transform& target = point("target", {0.1f, 0.5f});
    // The box's anchor 0.5 above its centre, 0.1 left of the target: lever arm (0, 0.5).
    WobboJoint asA(&box.transform(), &target, {0, 0.5f}, {}, true, true, 1, 1);
    WobboJoint asB(&target, &box.transform(), {}, {0, 0.5f}, true, true, 1, 1);

    asA.Solve(kStep);
    const Vec2 linearA = box.velocity();
    const float angularA = box.angularVelocity();
    box.setVelocity({});
    box.setAngularVelocity(0);
    asB.Solve(kStep);

    // denom = 1/2 + (lever x n)^2 = 0.75; j = -5 / 0.75.
    const float j = -5 / 0.75f;
    EXPECT_NEAR(linearA.x, -j * 0.5f, kTol);
    EXPECT_NEAR(box.velocity().x, 3 * linearA.x, kTol);
    EXPECT_NEAR(box.velocity().y, 0, kTol);
    EXPECT_NEAR(angularA, 0.5f * j * 57.29578f, 1e-2f);
    EXPECT_NEAR(box.angularVelocity(), angularA, 1e-2f);
}

TEST_F(WobboJointTest, KinematicAndStaticRigidBodiesAreNotPushedButPullTheOtherSide) {
    for (RigidbodyType2D type : {RigidbodyType2D::Kinematic, RigidbodyType2D::Static}) {
        SetUp();
        auto& body = square("slime");
        RigidBody2D& platform = rigid("platform", {0.1f, 0}, 2);
        platform.setBodyType(type);
        auto joint = pin(body, 0, &platform.transform());
        joint->Solve(kStep);
        EXPECT_EQ(platform.velocity(), Vec2());
        EXPECT_NEAR(body.getPointMass(0)->velocity.x, 5, kTol);  // the whole correction on the soft side
    }
}

TEST_F(WobboJointTest, AnchorSelectionByPointCount) {
    auto& body = square("slime", {}, {{0.5f, 0.5f}});  // a centre vertex: four triangles
    Transform& fixed = point("fixed", {5, 5});

    WobboJoint edge(&body.transform(), &fixed, {0.25f, -0.1f}, {}, true, true, 2, 1);
    EXPECT_EQ(edge.affectedIndicesA, (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(edge.scalarsA.size(), 2u);
    EXPECT_NEAR(edge.scalarsA[0], 0.75f, kTol);
    EXPECT_NEAR(edge.scalarsA[1], 0.25f, kTol);
    EXPECT_NEAR(edge.GetAnchorPointA(true).x, 0.25f, kTol);
    EXPECT_NEAR(edge.GetAnchorPointA(true).y, 0, kTol);

    WobboJoint nearest(&body.transform(), &fixed, {0.9f, 0.8f}, {}, false, true, 1, 1);
    EXPECT_EQ(nearest.affectedIndicesA, std::vector<int32_t>{2});
    EXPECT_EQ(nearest.scalarsA, std::vector<float>{1});

    WobboJoint triangle(&body.transform(), &fixed, {0.5f, 0.2f}, {}, true, true, 3, 1);
    ASSERT_EQ(triangle.affectedIndicesA.size(), 3u);
    float sum = 0;
    for (float w : triangle.scalarsA) sum += w;
    EXPECT_NEAR(sum, 1, kTol);
    EXPECT_NEAR(triangle.GetAnchorPointA(true).x, 0.5f, kTol);
    EXPECT_NEAR(triangle.GetAnchorPointA(false).y, 0.2f, kTol);  // the body sits at its rest shape

    // A plain transform keeps its anchor as given; a side without one takes the other's anchor.
    EXPECT_EQ(edge.GetAnchorPointB(true), Vec2());
    WobboJoint toWorld(&fixed, nullptr, {1, 2}, {}, true, true, 1, 1);
    EXPECT_EQ(toWorld.globalAnchorB, Vec2(6, 7));
    EXPECT_EQ(toWorld.GetAnchorPointB(true), Vec2(6, 7));
}

TEST_F(WobboJointTest, RebuildAnchorRederivesWeightsForANewLocalAnchor) {
    auto& body = square("slime");
    Transform& fixed = point("fixed", {5, 5});
    WobboJoint joint(&body.transform(), &fixed, {0.5f, 0}, {}, true, true, 2, 1);
    joint.RebuildAnchor({0.2f, 0}, true, true);
    ASSERT_EQ(joint.scalarsA.size(), 2u);
    EXPECT_NEAR(joint.scalarsA[1], 0.2f, kTol);
    joint.RebuildAnchor({0.25f, 0.25f}, true, true, std::vector<int32_t>{0, 1, 3});
    ASSERT_EQ(joint.scalarsA.size(), 3u);
    EXPECT_NEAR(joint.scalarsA[0], 0.5f, kTol);
    EXPECT_NEAR(joint.scalarsA[1], 0.25f, kTol);
    EXPECT_NEAR(joint.scalarsA[2], 0.25f, kTol);
}

TEST_F(WobboJointTest, SidesAndDestruction) {
    auto& body = square("slime");
    auto& other = square("other", {3, 0});
    Transform& fixed = point("fixed", {5, 5});
    auto joint = std::make_unique<WobboJoint>(&body.transform(), &other.transform());
    EXPECT_EQ(joint->bodyA.get(), &body);
    EXPECT_EQ(joint->bodyB.get(), &other);
    EXPECT_EQ(joint->rigidbodyA.get(), body.getComponent<RigidBody2D>());

    // The same object on both sides empties the side being set.
    joint->setTransformB(&body.transform());
    EXPECT_EQ(joint->TransformB(), nullptr);
    EXPECT_EQ(joint->bodyB.get(), nullptr);
    joint->setTransformB(&other.transform());

    steps(1);  // both bodies registered: joints added now go to the world too
    body.AddJoint(joint.get());
    other.AddJoint(joint.get());
    ASSERT_EQ(world().mJoints.size(), 1u);
    joint->Destroy();
    EXPECT_TRUE(joint->destroyed);
    EXPECT_EQ(body.JointCount(), 0);
    EXPECT_EQ(other.JointCount(), 0);
    EXPECT_TRUE(world().mJoints.empty());

    // A joint between two rigid objects leaves the world when it is destroyed, too.
    WobboJoint between(&fixed, &point("post", {6, 5}));
    world().addJoint(&between);
    between.Destroy();
    EXPECT_TRUE(world().mJoints.empty());

    // Deleting a listed joint takes it off every list.
    auto listed = pin(body, 0, &fixed);
    body.AddJoint(listed.get());
    ASSERT_EQ(world().mJoints.size(), 1u);
    listed.reset();
    EXPECT_EQ(body.JointCount(), 0);
    EXPECT_TRUE(world().mJoints.empty());
}

TEST_F(WobboJointTest, AJointWhoseObjectsAreGoneMarksItselfDestroyedAndOneSideGoneIsAWorldPoint) {
    auto& body = square("slime");
    Transform& fixed = point("fixed", {0.1f, 0});
    auto joint = pin(body, 0, &fixed);
    joint->globalAnchorB = {0, -0.1f};
    destroy(&fixed.gameObject());
    steps(1);
    body.getPointMass(0)->velocity = {};
    body.getPointMass(0)->mPosition = {0, 0};
    joint->Solve(kStep);  // pulled to the global anchor below
    EXPECT_NEAR(body.getPointMass(0)->velocity.y, -5, kTol);
    EXPECT_FALSE(joint->destroyed);

    destroy(&body.gameObject());
    steps(1);
    joint->Solve(kStep);
    EXPECT_TRUE(joint->destroyed);
}

TEST_F(WobboJointTest, ASideDestroyedAfterSolvingHoldsWhereItLastWas) {
    // Pinned away from the world origin; the pin's object goes: no pull towards (0, 0).
    auto& away = square("away", {3, 2});
    Transform& there = point("there", {3, 2});
    auto pinned = pin(away, 0, &there);
    pinned->Solve(kStep);
    destroy(&there.gameObject());
    steps(1);
    away.getPointMass(0)->velocity = {};
    pinned->Solve(kStep);
    EXPECT_LT(away.getPointMass(0)->velocity.magnitude(), 0.05f);
    EXPECT_NEAR(pinned->globalAnchorB.x, 3, 1e-3f);
    EXPECT_NEAR(pinned->globalAnchorB.y, 2, 1e-3f);
}

TEST_F(WobboJointTest, InvalidIndicesAreDroppedWithTheirWarningAndNeverSolved) {
    auto& body = square("slime");
    steps(1);  // started: its joints register with the world
    for (int32_t i = 0; i < body.PointMassCount(); ++i) body.getPointMass(i)->velocity = {};
    Transform& fixed = point("fixed", {5, 5});
    auto joint = pin(body, 0, &fixed);
    body.AddJoint(joint.get());
    joint->affectedIndicesA = {7};
    joint->Solve(kStep);  // anchored on nothing: no pull towards the origin
    for (int32_t i = 0; i < body.PointMassCount(); ++i) EXPECT_EQ(body.getPointMass(i)->velocity, Vec2());
    ASSERT_EQ(world().mJoints.size(), 1u);
    body.ClearInvalidJoints();
    EXPECT_EQ(body.JointCount(), 0);
    EXPECT_TRUE(log::contains("slime WobboJoint  # 0 is invalid, removing."));
    EXPECT_TRUE(joint->destroyed);  // and gone from the world, so nothing solves it any more
    EXPECT_TRUE(world().mJoints.empty());

    // Only this body's end is measured against this body: a joint to a larger body stays.
    auto& large = addBody("large", roundOutline(8, 1), {4, 0});
    WobboJoint between(&body.transform(), &large.transform(), {0, 0}, {1, 0}, true, true, 1, 1);
    between.affectedIndicesB = {6};
    body.AddJoint(&between);
    large.AddJoint(&between);
    body.ClearInvalidJoints();
    EXPECT_EQ(body.JointCount(), 1);
}

}  // namespace
}  // namespace slime::test
