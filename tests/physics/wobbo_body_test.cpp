#include "physics/wobbo_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_vector_tools.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-4f;
// Passed to addBody to set up the component. Without gravity, a resting body moves only through
// what a test does to it.
const std::function<void(WobboBody&)> noGravity = [](WobboBody& b) { b.affectedByGravity = false; };

class WobboBodyTest : public SoftBodyTest {
protected:
    WobboBody& plainBody(const std::vector<Vec2>& outline, Vec2 at = {}, const std::vector<Vec2>& internal = {}) {
        return addBody<WobboBody>("body", outline, at, internal, noGravity);
    }
};

void expectNear(Vec2 actual, Vec2 expected, float tol, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

TEST_F(WobboBodyTest, CreationTakesTheRestShapeFromTheColliderAndPlacesThePointMasses) {
    auto& body = addBody<WobboBody>("body", unitSquare(), {10, 5}, {{0.5f, 0.5f}, {3, 3}});
    EXPECT_EQ(body.EdgePointMassCount(), 4);
    EXPECT_EQ(body.InternalPointMassCount(), 1);  // (3, 3) lies outside the outline
    EXPECT_EQ(body.PointMassCount(), 5);
    EXPECT_EQ(body.Shape().mEdgeVertices, unitSquare());
    expectNear(body.pivotOffset, {0.5f, 0.5f}, kTol);
    expectNear(body.mEdgePointMasses[2].mPosition, {11, 6}, kTol);
    expectNear(body.mInternalPointMasses[0].mPosition, {10.5f, 5.5f}, kTol);
    EXPECT_EQ(body.mEdgePointMasses[2].body, &body);
    EXPECT_EQ(body.theGravity, Vec2(0, -9.81f));
    // Index 4 equals the edge count, so it is the first internal point mass; outside 0 to 4 the
    // answer is null.
    EXPECT_EQ(body.getPointMass(4), &body.mInternalPointMasses[0]);
    EXPECT_EQ(body.getPointMass(5), nullptr);
    EXPECT_EQ(body.getPointMass(-1), nullptr);

    steps(1);
    // A trigger reports overlaps without being pushed apart, and a gravity scale of 0 keeps the
    // rigid body from falling on its own, which leaves the motion to the point masses.
    EXPECT_TRUE(body.polyCollider->isTrigger());
    EXPECT_EQ(body.getComponent<RigidBody2D>()->gravityScale(), 0.f);
    EXPECT_EQ(world().getBody(0), &body);
}

TEST_F(WobboBodyTest, ABodyWithoutItsColliderIsReportedAndLeftOut) {
    WobboBody* body = nullptr;
    {
        Scene::BuildScope build(*scene);
        SceneObject& object = scene->createObject("lonely");
        object.addComponent<RigidBody2D>();
        body = &object.addComponent<WobboBody>();
    }
    steps(1);
    // The component switches itself off and does not join the world, instead of running without an
    // outline.
    EXPECT_FALSE(body->enabled());
    EXPECT_EQ(world().bodyCount(), 0);
    bool reported = false;
    for (const log::Line& line : log::history())
        reported |= line.level == log::Level::Error && line.text.find("lonely") != std::string::npos &&
                    line.text.find("PolygonCollider") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(WobboBodyTest, MassFrom10000MakesTheBodyStaticAndBackChangesOnlyUntunedPointMasses) {
    auto& body = plainBody(unitSquare());
    // Index 1 gets a mass of its own. Both changes of the body's mass pass it by, while index 0
    // goes to infinity and then to 2.
    body.setMassAtIndex(1, 3.f);
    body.setMass(10000);
    EXPECT_TRUE(body.IsStatic());
    EXPECT_TRUE(std::isinf(body.Mass()));
    EXPECT_EQ(body.InverseMass(), 0.f);
    EXPECT_TRUE(std::isinf(body.mEdgePointMasses[0].mMass));
    EXPECT_EQ(body.mEdgePointMasses[1].mMass, 3.f);

    body.setMass(2);
    EXPECT_FALSE(body.IsStatic());
    EXPECT_EQ(body.Mass(), 2.f);
    EXPECT_EQ(body.InverseMass(), 0.5f);
    EXPECT_EQ(body.mEdgePointMasses[0].mMass, 2.f);
    EXPECT_EQ(body.mEdgePointMasses[1].mMass, 3.f);

    body.setMass(9999.f);
    EXPECT_FALSE(body.IsStatic());
    body.setMass(-1);
    // A negative mass is clamped to 0, and the inverse is then 0 as well rather than infinite.
    EXPECT_EQ(body.Mass(), 0.f);
    EXPECT_EQ(body.InverseMass(), 0.f);
}

TEST_F(WobboBodyTest, MassByIndexAndFromArray) {
    auto& body = plainBody(unitSquare(), {}, {{0.5f, 0.5f}});
    body.setMassAtIndex(4, 7);  // at the edge count: the first internal point mass
    EXPECT_EQ(body.mInternalPointMasses[0].mMass, 7.f);
    body.setMassAtIndex(5, 9);  // outside: ignored
    body.setMassAtIndex(-1, 9);
    EXPECT_EQ(body.mEdgePointMasses[0].mMass, 1.f);

    // Three masses for five point masses: the array is refused as a whole, so index 1 keeps 1
    // instead of taking 2.
    body.setMassFromArray({1, 2, 3});
    EXPECT_TRUE(log::contains("masses array not the same length as PointMassCount, masses not assigned"));
    EXPECT_EQ(body.mEdgePointMasses[1].mMass, 1.f);
    body.setMassFromArray({1, 2, 3, 4, 5});
    EXPECT_EQ(body.mEdgePointMasses[1].mMass, 2.f);
    EXPECT_EQ(body.mInternalPointMasses[0].mMass, 5.f);
}

struct GravityCase {
    const char* what;
    float running;  // removeGravityTime before the call
    float time;
    int32_t mode;
    float expectedTime;
    bool gravityOff;
};

TEST_F(WobboBodyTest, RemoveGravityModes) {
    const GravityCase cases[] = {
        {"mode 0 starts a suspension", -1, 0.5f, 0, 0.5f, true},
        {"mode 0 keeps a longer one", 2, 0.5f, 0, 2, false},
        {"mode 0 extends a shorter one", 0.2f, 0.5f, 0, 0.5f, true},
        {"mode 1 replaces even by a shorter one", 2, 0.5f, 1, 0.5f, true},
        {"other modes do nothing", -1, 0.5f, 2, -1, false},
    };
    auto& body = plainBody(unitSquare());
    for (const GravityCase& c : cases) {
        // Gravity is restored for each case because an earlier one may have zeroed it; a nonzero
        // value afterwards shows that the call left it alone.
        body.gravity = {0, -9.81f};
        body.removeGravityTime = c.running;
        body.removeGravity(c.time, {5, 5}, c.mode);
        EXPECT_EQ(body.removeGravityTime, c.expectedTime) << c.what;
        EXPECT_EQ(body.gravity == Vec2(0, 0), c.gravityOff) << c.what;
    }
    body.removeGravity();
    EXPECT_EQ(body.gravity, Vec2(0, 0));
    EXPECT_EQ(body.removeGravityTime, -1.f);
}

TEST_F(WobboBodyTest, AGravitySuspensionEndsInFrameTimeAndRestoresTheConfiguredGravity) {
    auto& body = addBody<WobboBody>("body", unitSquare(), {}, {}, [](WobboBody& b) {
        b.overrideWorldGravity = true;
        b.gravity = {0, -4};
    });
    steps(1);
    body.removeGravity(0.1f, {}, 1);
    steps(4);  // 0.08 s
    EXPECT_EQ(body.gravity, Vec2(0, 0));
    // Six steps of 0.02 s make 0.12 s, clearly past the 0.1 s asked for, so rounding in the
    // countdown does not matter.
    steps(2);
    EXPECT_EQ(body.gravity, Vec2(0, -4));
    EXPECT_LE(body.removeGravityTime, 0.f);
}

TEST_F(WobboBodyTest, RemoveDragZeroesItThenEasesToTheTarget) {
    auto& body = plainBody(unitSquare());
    body.drag = 3;
    steps(1);
    // Waits 0.1 s at zero drag, then eases to 2 over 0.2 s.
    body.removeDrag(0.1f, 0.2f, 2);
    EXPECT_EQ(body.drag, 0.f);
    steps(5);  // the wait is over, the transition has just begun
    EXPECT_LT(body.drag, 1.f);
    steps(5);  // halfway: out-quadratic is past the middle
    // At half the transition out-quadratic gives 1 - 0.5 * 0.5 = 0.75, so drag is about 1.5, where
    // a linear ramp would be at 1.
    EXPECT_GT(body.drag, 1.f);
    EXPECT_LT(body.drag, 2.f);
    steps(10);
    EXPECT_NEAR(body.drag, 2.f, 1e-5f);
}

TEST_F(WobboBodyTest, ChangeVelocityToZeroIsStopAndReachesItsTargetOverTheNextStep) {
    auto& a = plainBody(unitSquare());
    auto& b = plainBody(unitSquare(), {5, 0});
    steps(1);
    for (WobboBody* body : {&a, &b})
        for (WobboPointMass& pm : body->mEdgePointMasses) {
            pm.velocity = {3, -1};
            // A force left over from earlier must not leak into the result: each call has to
            // replace or outweigh it to reach its target.
            pm.externalForce = {0.5f, 2};
        }
    a.stop();
    b.changeVelocity({0, 0});
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(a.mEdgePointMasses[i].externalForce, b.mEdgePointMasses[i].externalForce);

    // Over one fixed step the edge point masses go from (3, -1) to the asked velocity.
    b.changeVelocity({1, 2});
    // The second changeVelocity takes the place of the first. If their pushes added up, the result
    // would miss (1, 2).
    world().update(kStep, 8);
    for (const WobboPointMass& pm : b.mEdgePointMasses) expectNear(pm.velocity, {1, 2}, 1e-3f);

    b.addVelocity({1, 0});
    world().update(kStep, 8);
    for (const WobboPointMass& pm : b.mEdgePointMasses) expectNear(pm.velocity, {2, 2}, 1e-3f);
}

TEST_F(WobboBodyTest, VelocityOperationsOnASleepingBodyWaitForSomethingToWakeIt) {
    auto& body = plainBody(unitSquare());
    steps(1);
    body.setIsAwake(false);
    // Velocity calls leave a force on the point masses but do not wake the body, so the force
    // waits unchanged through the three steps below and takes effect after waking.
    body.changeVelocity({4, 0});
    const Vec2 force = body.mEdgePointMasses[0].externalForce;
    EXPECT_GT(force.x, 0.f);
    steps(3);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_EQ(body.mEdgePointMasses[0].externalForce, force);
    EXPECT_EQ(body.mEdgePointMasses[0].velocity, Vec2());
    body.setIsAwake(true);
    steps(1);
    EXPECT_NEAR(body.mEdgePointMasses[0].velocity.x, 4.f, 1e-3f);
}

TEST_F(WobboBodyTest, ForceOperationsWakeTheBodyButDoNothingWhenStatic) {
    auto& body = plainBody(unitSquare());
    body.setIsAwake(false);
    body.sleepCount = 3;
    body.AddForce({1, 0}, false);
    EXPECT_TRUE(body.IsAwake());
    EXPECT_EQ(body.sleepCount, 3);
    EXPECT_EQ(body.mEdgePointMasses[2].externalForce, Vec2(1, 0));  // the whole force on each

    body.setMass(10000);
    body.setIsAwake(false);
    body.AddImpulse({1, 0}, false);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_EQ(body.mEdgePointMasses[0].velocity, Vec2());
}

TEST_F(WobboBodyTest, RelativeForcesAndTorque) {
    auto& body = plainBody(roundOutline(4, 1), {2, 0});
    // Changes the angle that relative forces are turned by, not the point masses: mass 0 is still
    // at (3, 0) when the torque is applied.
    body.setAngle(90);
    body.AddForce({1, 0}, true);  // local +x is world +y
    expectNear(body.mEdgePointMasses[0].externalForce, {0, 1}, kTol);
    // Forces accumulate until cleared, so the (0, 1) from above would otherwise be part of the
    // torque check.
    body.ClearExternalForces();
    body.AddTorque(2);  // counter-clockwise: at (3, 0) the push is +y
    expectNear(body.mEdgePointMasses[0].externalForce, {0, 2}, kTol);
    expectNear(body.mEdgePointMasses[1].externalForce, {-2, 0}, kTol);
}

// A "U" opening upwards. The ray y = 2 from (0.5, 2) inside the left arm runs along +x across
// edges 5, 3 and 1 (x = 1, 2, 3). Edges are tried in index order, so edge 1 takes the force although
// edge 5 is the nearest crossing.
TEST_F(WobboBodyTest, APointForceActsOnTheLowestIndexedEdgeItsRayCrosses) {
    const std::vector<Vec2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    auto& body = plainBody(u);
    body.AddForce({4, 0}, {0.5f, 2}, false, false);
    // Edge 1 runs (3, 0) -> (3, 3): the crossing is 2/3 along it.
    expectNear(body.mEdgePointMasses[1].externalForce, {4.f / 3.f, 0}, kTol);
    // The two ends share the force by where the crossing lies: 1/3 of 4 goes to mass 1 and 2/3 to
    // mass 2.
    expectNear(body.mEdgePointMasses[2].externalForce, {8.f / 3.f, 0}, kTol);
    for (int i : {0, 3, 4, 5, 6, 7}) EXPECT_EQ(body.mEdgePointMasses[size_t(i)].externalForce, Vec2()) << i;

    // A ray that crosses nothing falls back to the nearest edge, the first of equals: edge 2 at its end.
    body.ClearExternalForces();
    body.AddForce({0, 1}, {1.5f, 5}, false, false);
    // Edge 2 ends at (2, 3) and edge 6 starts at (1, 3), both equally far from (1.5, 5). The lower
    // index wins, and as the nearest point is the end of edge 2, mass 3 takes the whole force.
    expectNear(body.mEdgePointMasses[3].externalForce, {0, 1}, kTol);
    expectNear(body.mEdgePointMasses[2].externalForce, {0, 0}, kTol);

    // An impulse at a point changes the two velocities of the edge it lands on.
    body.AddImpulse({0, -1}, {0.5f, 0.5f}, false, false);
    // The ray goes straight down from (0.5, 0.5) and meets edge 0, whose ends are masses 0 and 1.
    EXPECT_LT(body.mEdgePointMasses[0].velocity.y + body.mEdgePointMasses[1].velocity.y, 0.f);
}

TEST_F(WobboBodyTest, DerivedPoseFollowsThePointMasses) {
    auto& body = plainBody(roundOutline(8, 1), {1, 1});
    steps(1);
    // Turn the points 30 degrees about the centre and move them by (2, 0).
    for (size_t i = 0; i < body.mEdgePointMasses.size(); ++i)
        body.mEdgePointMasses[i].mPosition =
            Vec2{3, 1} + WobboVectorTools::rotateVector(body.Shape().mEdgeVertices[i], 30);
    body.derivePositionAndAngle(0.01f);
    expectNear(body.Position(), {3, 1}, kTol);
    EXPECT_NEAR(body.Angle(), 30.f, 1e-3f);
    // The centre moved from (1, 1) to (3, 1), and 2 units in 0.01 s give 200.
    expectNear(body.velocity, {200, 0}, 1e-2f);

    // Resting at that angle still shows an angular velocity: the new angle in radians is compared
    // with the previous one in degrees.
    body.mLastAngle = body.Angle();
    body.derivePositionAndAngle(0.01f);
    EXPECT_GT(std::fabs(body.angularVelocity), 1.f);
}

// The unit square has a corner on the transform's origin: that corner has no direction to measure
// an angle by. Left alone the spring body must stay where it is, not spin off.
TEST_F(WobboBodyTest, ARestVertexOnTheOriginDoesNotTurnTheBody) {
    auto& body = addBody("square", unitSquare(), {}, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                             b.affectedByGravity = false;
                         }));
    body.derivePositionAndAngle(kStep);
    // The angle can read just below 360 for a tiny clockwise turn, so it is folded to lie around 0
    // before comparing.
    const float start = body.Angle() > 180 ? body.Angle() - 360 : body.Angle();
    EXPECT_NEAR(start, 0.f, 0.05f);  // arccos near 1 is coarse in floats
    steps(100);
    const float angle = body.Angle() > 180 ? body.Angle() - 360 : body.Angle();
    EXPECT_NEAR(angle, 0.f, 0.1f);
    expectNear(body.Position(), {0, 0}, 0.05f);
}

TEST_F(WobboBodyTest, FlipTwiceRestoresOrderAndPositions) {
    const std::vector<Vec2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    auto& body = plainBody(l, {4, 1}, {{0.5f, 0.5f}, {0.5f, 2}});
    std::vector<Vec2> before;
    for (const WobboPointMass& pm : body.mEdgePointMasses) before.push_back(pm.mPosition);
    const Vec2 inner = body.mInternalPointMasses[0].mPosition;
    body.FlipX();
    EXPECT_NE(body.mEdgePointMasses[0].mPosition, before[0]);
    // A mirror image reverses the direction of an outline, so staying counter-clockwise means the
    // vertex order was reversed as well. That is why a second flip has an order to restore.
    EXPECT_EQ(body.Shape().winding, Winding::CounterClockwise);
    ASSERT_EQ(body.polyCollider->points().size(), 6u);
    body.FlipX();
    for (size_t i = 0; i < before.size(); ++i) expectNear(body.mEdgePointMasses[i].mPosition, before[i], kTol);
    expectNear(body.mInternalPointMasses[0].mPosition, inner, kTol);
    EXPECT_EQ(body.Shape().mEdgeVertices, l);
    expectNear(body.pivotOffset, WobboShapeTools::FindCenter(l), kTol);
}

TEST_F(WobboBodyTest, ContainsCountsTheRightEdgeOfASquareButNotTheLeft) {
    auto& body = plainBody(unitSquare());
    EXPECT_TRUE(body.contains({0.5f, 0.5f}));
    EXPECT_TRUE(body.contains({1, 0.5f}));
    EXPECT_FALSE(body.contains({0, 0.5f}));
    EXPECT_FALSE(body.contains({1.5f, 0.5f}));
}

TEST_F(WobboBodyTest, ClosestPointMassAndEdgeQueries) {
    auto& body = plainBody(unitSquare(), {}, {{0.5f, 0.5f}});
    float distance = 0;
    EXPECT_EQ(body.getClosestPointMass({0.6f, 0.5f}, distance), 4);
    EXPECT_NEAR(distance, 0.1f, kTol);
    EXPECT_EQ(body.getClosestPointMass({0.6f, 0.5f}, false), 1);  // edge only: (1, 0) ties (1, 1), index order
    // Nearest first, equal distances in index order.
    EXPECT_EQ(body.getClosestPointMasses({0.5f, -1}, 3, false), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(body.getClosestPointMasses({0.5f, -1}, 9, true).size(), 5u);

    Vec2 hit, normal;
    int32_t a = 0, b = 0;
    float u = 0;
    // Edge 2 runs from (1, 1) to (0, 1), so x = 0.25 lies 0.75 of the way along, and the distance
    // up to y = 2 is 1.
    EXPECT_NEAR(body.getClosestEdgePoint({0.25f, 2}, hit, normal, a, b, u), 1.f, kTol);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_NEAR(u, 0.75f, kTol);
    expectNear(hit, {0.25f, 1}, kTol);
    expectNear(body.getClosestEdgePoint({-1, 0.25f}, a, b, u), {0, 0.25f}, kTol);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);  // the last edge wraps
    // A square has edges 0 to 3. An index past them gives an infinite distance, which loses
    // against a real edge, and a zero velocity in the next query.
    EXPECT_TRUE(std::isinf(body.getClosestPointOnEdge({0, 0}, 4, hit, normal, u)));
    expectNear(body.getPointOnEdgeVelocity(9, 0.5f), {}, 0);
}

TEST_F(WobboBodyTest, QueriesOnABodyWithoutPointMasses) {
    auto& body = plainBody({});
    float distance = 0;
    EXPECT_EQ(body.getClosestPointMass({0, 0}, distance), -1);
    EXPECT_TRUE(std::isinf(distance));
    // Preset to values that differ from the expected result, so the check on hit shows that it is
    // written even when nothing is found.
    Vec2 hit{9, 9}, normal{9, 9};
    int32_t a = 0, b = 0;
    float u = 9;
    EXPECT_TRUE(std::isinf(body.getClosestEdgePoint({0, 0}, hit, normal, a, b, u)));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(hit, Vec2());
    EXPECT_FALSE(body.contains({0, 0}));
    body.AddForce({1, 0}, {0, 0}, false, false);  // no edge to act on: nothing
}

TEST_F(WobboBodyTest, SetPositionAngleAllWithAndWithoutTheRestShape) {
    auto& body = plainBody(unitSquare());
    body.mEdgePointMasses[2].velocity = {1, 1};
    // Here the points are laid out anew from the rest shape. The last argument decides whether
    // velocities are cleared, and false keeps them.
    body.SetPositionAngleAll({5, 0}, 90, true, false);
    expectNear(body.mEdgePointMasses[1].mPosition, {5, 1}, kTol);  // (1, 0) turned a quarter
    EXPECT_EQ(body.mEdgePointMasses[2].velocity, Vec2(1, 1));
    // Without the rest shape the points move from where they are: (5, 1) goes to (5, 3), and the
    // turn from 90 to 180 about (5, 2) takes it to (4, 2).
    body.SetPositionAngleAll({5, 2}, 180, false, true);
    expectNear(body.mEdgePointMasses[1].mPosition, {4, 2}, kTol);  // moved by (0, 2), then turned about (5, 2)
    EXPECT_EQ(body.mEdgePointMasses[2].velocity, Vec2());
    EXPECT_NEAR(body.Angle(), 180.f, kTol);
}

TEST_F(WobboBodyTest, GroundContactsAreCountedAndFallingAsleepKeepsTheCollisions) {
    auto& body = plainBody(unitSquare());
    SceneObject& floor = scene->createObject("floor");
    floor.setTag("ground");
    Collider& ground = floor.addComponent<BoxCollider>();
    SceneObject& wall = scene->createObject("wall");
    Collider& other = wall.addComponent<BoxCollider>();

    body.onTriggerEnter(ground);
    body.onTriggerEnter(other);
    EXPECT_TRUE(body.onGround);
    // Only the collider tagged as ground is counted, so the wall changes nothing on entry or exit.
    EXPECT_EQ(body.enterGround, 1);
    body.onTriggerExit(other);
    EXPECT_TRUE(body.onGround);
    body.onTriggerExit(ground);
    EXPECT_FALSE(body.onGround);
    body.onTriggerExit(ground);  // an exit without its enter
    // The count stops at 0. At -1 the next real contact would only bring it back to 0, which reads
    // as no ground.
    EXPECT_EQ(body.enterGround, 0);
    body.onTriggerEnter(ground);
    EXPECT_TRUE(body.onGround);

    auto record = std::make_shared<WobboCollision>();
    body.collisions.assign(1, record);  // just this one, whatever contact handling recorded above
    body.sleepCount = 9;
    body.setIsAwake(false);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_EQ(body.sleepCount, 0);
    // Falling asleep hands the current collisions over to the previous ones instead of dropping
    // them, and clears the sleep count.
    EXPECT_TRUE(body.collisions.empty());
    EXPECT_EQ(body.previousCollisions.size(), 1u);
    body.sleepCount = 4;
    body.setIsAwake(true);
    EXPECT_TRUE(body.IsAwake());
    EXPECT_EQ(body.sleepCount, 4);  // waking keeps the count; setting an awake body resets it
    body.setIsAwake(true);
    EXPECT_EQ(body.sleepCount, 0);
}

// A crowd spawned in one spot lists hundreds of collisions per body; each pair must still find the
// first record of its other body, exactly as a walk over the list does, whatever else is listed: no
// record, records without contacts or of other pairs, several records of one pair, one record twice,
// and records of a body that has died since.
TEST_F(WobboBodyTest, CollisionListsFindTheFirstRecordOfAnOtherBodyLikeAWalk) {
    WobboBody& owner = plainBody(unitSquare());
    WobboBody& a = plainBody(unitSquare(), {3, 0});
    WobboBody& b = plainBody(unitSquare(), {6, 0});
    WobboBody& c = plainBody(unitSquare(), {9, 0});
    WobboBody& doomed = plainBody(unitSquare(), {12, 0});
    const auto record = [](WobboBody* sideA, WobboBody* sideB) {
        auto r = std::make_shared<WobboCollision>(1);
        r->contacts[0].bodyA = sideA;
        r->contacts[0].bodyB = sideB;
        return r;
    };
    const std::vector<const WobboBody*> asked{&owner, &a, &b, &c, &doomed, nullptr};
    const auto expectLikeAWalk = [&](WobboCollisionList& list, const WobboBody& from, const std::string& what) {
        for (const WobboBody* body : asked) {
            const std::shared_ptr<WobboCollision>* first = nullptr;
            for (const auto& r : list)
                if (r && r->GetOtherBody(&from) == body) {
                    first = &r;
                    break;
                }
            EXPECT_EQ(list.firstWith(from, body), first) << what;
        }
    };

    for (const size_t filler : {3u, 40u, 300u}) {  // walked, and looked up
        const std::string what = std::to_string(filler) + " filler records";
        WobboCollisionList list;
        const auto pad = [&](size_t n) {
            for (size_t k = 0; k < n; ++k)
                list.push_back(k % 3 == 0 ? nullptr : k % 3 == 1 ? std::make_shared<WobboCollision>() : record(&a, &b));
        };
        const auto firstA = record(&owner, &a), secondA = record(&a, &owner), withB = record(&b, &owner);
        const auto withDoomed = record(&owner, &doomed), laterDoomed = record(&doomed, &owner);
        const auto unlisted = record(&owner, &c);
        pad(filler);
        list.push_back(withDoomed);
        list.push_back(firstA);
        pad(filler);
        list.push_back(withB);
        list.push_back(secondA);
        list.push_back(firstA);
        expectLikeAWalk(list, owner, what);
        EXPECT_EQ(list.firstWith(owner, &a)->get(), firstA.get()) << what;
        for (const auto& r : {firstA, secondA, withB, withDoomed})
            EXPECT_TRUE(list.contains(owner, r.get())) << what;
        EXPECT_FALSE(list.contains(owner, unlisted.get())) << what;

        // Added after a lookup; then the first record of a goes and the second one is the first.
        pad(filler);
        list.push_back(laterDoomed);
        expectLikeAWalk(list, owner, what + ", more added");
        list.eraseIf([&](const std::shared_ptr<WobboCollision>& r) { return r == firstA; });
        expectLikeAWalk(list, owner, what + ", one erased");
        EXPECT_EQ(list.firstWith(owner, &a)->get(), secondA.get()) << what;
        EXPECT_FALSE(list.contains(owner, firstA.get())) << what;

        // Copied, and read from another body's side.
        WobboCollisionList copy;
        copy.push_back(unlisted);
        copy = list;
        expectLikeAWalk(copy, owner, what + ", copied");
        expectLikeAWalk(copy, a, what + ", seen from a");
        EXPECT_FALSE(copy.contains(owner, unlisted.get())) << what;
        list.assign(2, withB);
        expectLikeAWalk(list, owner, what + ", assigned");
        EXPECT_FALSE(list.contains(owner, secondA.get())) << what;
        expectLikeAWalk(copy, owner, what + ", the copy after the assignment");
    }

    // The doomed body dies: records of it now read an empty side.
    WobboCollisionList list;
    for (size_t k = 0; k < 50; ++k) list.push_back(k == 10 ? record(&owner, &doomed) : record(&a, &owner));
    ASSERT_NE(list.firstWith(owner, &doomed), nullptr);
    destroy(doomed.gameObject());
    steps(1);
    EXPECT_EQ(list[10]->GetOtherBody(&owner), nullptr);
    expectLikeAWalk(list, owner, "after the death");
}

}  // namespace
}  // namespace slime::test
