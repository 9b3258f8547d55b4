/*
 * Drives the soft-body world one frame at a time and checks what its step does around the
 * sub-steps: registering and dropping bodies, accumulating and clearing forces, counting towards
 * sleep, handing collisions on and drawing debug lines. A typical test creates bodies through the
 * fixture, runs one step so that the world registers them, overwrites fields on the body or the
 * world, then steps again and reads the result. Setting the sub-step count to zero isolates the
 * passes before and after integration. The remaining tests cover finding or creating the world and
 * its point and containment queries.
 */
#include "physics/wobbo_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_body.h"
#include "platform/core/services.h"
#include "platform/debug/debug_draw.h"

namespace slime::test {
namespace {

// Absolute tolerance for a point projected onto an outline. Positions that must not have moved are
// compared exactly instead.
constexpr float kTol = 1e-5f;

class WobboWorldTest : public SoftBodyTest {};

// A still body: no gravity, so nothing moves unless a test moves it.
WobboSpringBody& stillBody(WobboWorldTest& t, const char* name, Vec2 at) {
    return t.addBody(name, unitSquare(), at, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                         b.affectedByGravity = false;
                     }));
}

TEST_F(WobboWorldTest, WorldIsFoundOrCreatedAsWobboWorldAndForgottenWhenDestroyed) {
    WobboWorld* created = WobboWorld::World(*scene);
    ASSERT_NE(created, nullptr);
    // The id is copied while the component is alive, because the pointer must not be read after
    // the destroy below.
    const uint32_t createdId = created->instanceId();
    EXPECT_EQ(created->gameObject().name(), "Wobbo World");
    EXPECT_EQ(WobboWorld::World(*scene), created);
    EXPECT_EQ(WobboBody::World(), created);  // the current scene's
    ASSERT_NE(created->defaultPhysicsMaterial.get(), nullptr);

    destroy(&created->gameObject());
    steps(1);
    WobboWorld* again = WobboWorld::World(*scene);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->instanceId(), createdId);  // the old one is freed: its address may be reused

    // An object of that name without the component gets one.
    Scene other("other");
    SceneObject& named = other.createObject("Wobbo World");
    WobboWorld* adopted = WobboWorld::World(other);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(&adopted->gameObject(), &named);
}

TEST_F(WobboWorldTest, BodiesRegisterWhenFirstActiveAndTakeTheGlobalGravity) {
    PhysicsWorld2D::setGravity({0, -20});
    auto& body = stillBody(*this, "a", {});
    auto& own = addBody("b", unitSquare(), {3, 0}, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                            b.overrideWorldGravity = true;
                            b.gravity = {0, -1};
                        }));
    // Creating a body does not register it; that waits for the first step, which is also when the
    // global gravity is copied into a body that does not override its own.
    EXPECT_EQ(world().bodyCount(), 0);
    steps(1);
    ASSERT_EQ(world().bodyCount(), 2);
    EXPECT_EQ(world().getBody(0), &body);
    EXPECT_EQ(world().getBody(2), nullptr);
    EXPECT_EQ(world().getBody(-1), nullptr);
    EXPECT_EQ(body.gravity, Vec2(0, -20));
    EXPECT_EQ(own.gravity, Vec2(0, -1));
}

TEST_F(WobboWorldTest, ASecondBodyOnTheSameObjectReplacesTheFirst) {
    auto& first = stillBody(*this, "slime", {});
    steps(1);
    // The world keeps one body per object. Adding the second takes over index 0 instead of
    // appending, so the count stays at 1.
    auto& second = first.gameObject().addComponent<WobboSpringBody>();
    second.mIsStatic = false;
    world().addBody(&second);
    ASSERT_EQ(world().bodyCount(), 1);
    EXPECT_EQ(world().getBody(0), &second);
    world().addBody(&second);  // already registered: nothing
    EXPECT_EQ(world().bodyCount(), 1);
}

TEST_F(WobboWorldTest, ABodyDestroyedWithoutDestroyLeavesAtTheNextStepAndTheOthersRunOnce) {
    auto& a = stillBody(*this, "a", {0, 0});
    auto& b = stillBody(*this, "b", {3, 0});
    auto& c = stillBody(*this, "c", {6, 0});
    steps(1);
    ASSERT_EQ(world().bodyCount(), 3);
    // A still body gains one sleep count each time the world steps it, so the count doubles as a
    // run counter. Exactly one more after the removal shows that closing the gap in the list
    // neither skipped c, which moves from index 2 to 1, nor ran a body twice.
    const int32_t countA = a.sleepCount, countC = c.sleepCount;
    destroy(&b.gameObject());  // gone at the end of this frame, without Destroy()
    steps(1);
    ASSERT_EQ(world().bodyCount(), 2);
    EXPECT_EQ(world().getBody(0), &a);
    EXPECT_EQ(world().getBody(1), &c);
    EXPECT_EQ(a.sleepCount, countA + 1);
    EXPECT_EQ(c.sleepCount, countC + 1);

    // Destroy() leaves at once.
    a.Destroy();
    EXPECT_EQ(world().bodyCount(), 1);
}

TEST_F(WobboWorldTest, WithoutSubStepsBodiesStayPutButExternalForcesAreStillAccumulatedAndCleared) {
    // A negative sub-step count must behave like zero, not wrap round or loop.
    for (int32_t iterations : {0, -3}) {
        auto& body = addBody("falling", unitSquare(), {0, 5});
        steps(1);
        std::vector<Vec2> before;
        for (const WobboPointMass& pm : body.mEdgePointMasses) before.push_back(pm.mPosition);
        const int32_t gcBefore = world().gcTime;
        world().update(kStep, iterations);
        EXPECT_EQ(world().workingBody, 1) << iterations;  // gravity was accumulated
        EXPECT_EQ(world().gcTime, gcBefore + 1) << iterations;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(body.mEdgePointMasses[i].mPosition, before[i]) << iterations;
            EXPECT_EQ(body.mEdgePointMasses[i].externalForce, Vec2()) << iterations;  // cleared in the post pass
        }
        body.Destroy();
    }
}

// Starting from 5 keeps the three outcomes apart: 6 is counted as still, 0 is reset and 5 is left
// as it was.
struct StillCase {
    const char* what;
    Vec2 velocity;
    float angularVelocity;
    float bodySleepAngularVelocity;
    int32_t countAfter;  // from 5
};

TEST_F(WobboWorldTest, SleepCountFollowsTheStillTest) {
    // The last two rows compare the turn with the rate stored on the body: 3 against 3.05 differs
    // by 0.05 and counts, while 3 against 4 differs by 1 and leaves the count alone.
    const StillCase cases[] = {
        {"still", {0.5f, 0}, 0.05f, 0, 6},
        {"moving resets", {2, 0}, 0, 0, 0},
        {"turning resets", {0, 0}, 0.5f, 0, 0},
        {"turning at its own rate counts", {0, 0}, 3.f, 3.05f, 6},
        {"turning off its own rate keeps", {0, 0}, 3.f, 4.f, 5},
    };
    for (const StillCase& c : cases) {
        auto& body = stillBody(*this, c.what, {});
        steps(1);
        world().Iterations = 0;  // nothing re-derives the velocities set below
        body.sleepAngularVelocity = c.bodySleepAngularVelocity;
        body.velocity = c.velocity;
        body.angularVelocity = c.angularVelocity;
        body.sleepCount = 5;
        steps(1);
        EXPECT_EQ(body.sleepCount, c.countAfter) << c.what;
        body.Destroy();
        // The world is shared by all the cases, so the next body needs its sub-steps back.
        world().Iterations = 8;
    }
}

TEST_F(WobboWorldTest, ARestingBodyFallsAsleepWhenItsCountReachesTheRequiredStepsAndThenGetsNoGravity) {
    auto& body = addBody("resting", unitSquare(), {}, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                             b.overrideWorldGravity = true;
                             b.gravity = {0, -0.001f};  // a slow drift, far below sleepVelocity
                         }));
    steps(1);  // registers and runs the first step
    world().sleepCntRequired = 200;
    // Stops one short of the required 200, so that the single step below is the one that crosses
    // the limit. The guard ends the loop if the count keeps resetting, and the assertions then
    // fail instead of the test hanging.
    for (int guard = 0; guard < 1000 && body.IsAwake() && body.sleepCount < 199; ++guard) steps(1);
    ASSERT_EQ(body.sleepCount, 199);
    ASSERT_TRUE(body.IsAwake());
    steps(1);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_EQ(body.sleepCount, 0);
    const Vec2 asleepAt = body.mEdgePointMasses[0].mPosition;
    steps(10);
    EXPECT_EQ(body.mEdgePointMasses[0].mPosition, asleepAt);
    EXPECT_EQ(body.mEdgePointMasses[0].externalForce, Vec2());
}

TEST_F(WobboWorldTest, AKinematicBodyNeverFallsAsleep) {
    auto& body = addBody("platform", unitSquare(), {}, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                             b.mIsKinematic = true;
                         }));
    steps(1);
    // Fifty steps are ten times the requirement. The count staying at 0 shows that a kinematic
    // body does not even count towards sleep.
    world().sleepCntRequired = 5;
    steps(50);
    EXPECT_TRUE(body.IsAwake());
    EXPECT_EQ(body.sleepCount, 0);
}

TEST_F(WobboWorldTest, PostPassHandsCollisionsOnAndPushesForcedInternalPointsBackInside) {
    auto& body = addBody("blob", unitSquare(), {}, {{0.5f, 0.5f}}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                             b.affectedByGravity = false;
                             b.mShapeMatchingOn = false;
                         }));
    steps(1);
    auto record = std::make_shared<WobboCollision>();
    body.collisions.push_back(record);
    ASSERT_EQ(body.InternalPointMassCount(), 1);
    WobboPointMass& inner = body.mInternalPointMasses[0];
    inner.forceInternal = true;
    inner.mPosition = {2.f, 0.5f};  // out through the right edge
    inner.velocity = {0.25f, 0};
    // Without sub-steps neither the velocity nor a spring can move the point, so any change comes
    // from the post pass. It goes from (2, 0.5) to the nearest outline point, (1, 0.5), and keeps
    // its velocity.
    world().Iterations = 0;
    steps(1);
    ASSERT_EQ(body.previousCollisions.size(), 1u);
    EXPECT_EQ(body.previousCollisions[0], record);
    EXPECT_TRUE(body.collisions.empty());
    EXPECT_NEAR(inner.mPosition.x, 1.f, kTol);
    EXPECT_NEAR(inner.mPosition.y, 0.5f, kTol);
    EXPECT_EQ(inner.velocity, Vec2(0.25f, 0));
}

TEST_F(WobboWorldTest, QueriesOverBodies) {
    // Starting at 7 proves that the query itself writes -1 when there are no bodies.
    int32_t bodyIndex = 7, pointMassIndex = 7;
    world().getClosestPointMass({0, 0}, bodyIndex, pointMassIndex);
    EXPECT_EQ(bodyIndex, -1);
    EXPECT_EQ(pointMassIndex, -1);
    EXPECT_EQ(world().getClosestPointMass(Vec2{0, 0}), nullptr);

    stillBody(*this, "left", {0, 0});
    auto& right = stillBody(*this, "right", {3, 0});
    steps(1);
    // The right square spans x from 3 to 4, so its corner (4, 0) is about 0.14 away, nearer than
    // any other corner of either body.
    world().getClosestPointMass({3.9f, 0.1f}, bodyIndex, pointMassIndex);
    EXPECT_EQ(bodyIndex, 1);
    EXPECT_EQ(pointMassIndex, 1);  // (4, 0)
    EXPECT_EQ(world().getClosestPointMass(Vec2{3.9f, 0.1f}), &right.mEdgePointMasses[1]);

    EXPECT_EQ(world().getBodyContaining({3.5f, 0.5f}), &right);
    // x = 2 lies in the gap between the squares, which end at 1 and begin at 3.
    EXPECT_EQ(world().getBodyContaining({2, 0.5f}), nullptr);
    EXPECT_FALSE(world().getBodiesContaining({2, 0.5f}).has_value());  // none, not an empty list
    auto inside = world().getBodiesContaining({3.5f, 0.5f});
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(*inside, std::vector<WobboBody*>{&right});
}

TEST_F(WobboWorldTest, HousekeepingRunsAfterEnoughBodyStepsWhenLittleIsSimulated) {
    stillBody(*this, "a", {});
    steps(1);
    const int before = memoryCollections();
    world().gcTime = 1500;
    world().workingBody = 2;  // the previous step was busy
    steps(1);
    EXPECT_EQ(memoryCollections(), before);
    // The first run changed the counter, so it is set again; the two runs then differ in the busy
    // count alone.
    world().gcTime = 1500;
    world().workingBody = 1;
    steps(1);
    EXPECT_EQ(memoryCollections(), before + 1);
    EXPECT_EQ(world().gcTime, 1);  // reset, then this step's body
}

TEST_F(WobboWorldTest, BodiesDrawTheirDebugLinesOnlyWhileAskedFor) {
    auto& body = stillBody(*this, "drawn", {});
    body.setShape(body.mBaseShape, ShapeSettingOptions::RebuildEdgeSprings);
    steps(1);
    // The debug switch is global, so its state is saved here and restored at the end for other
    // tests.
    const bool wasEnabled = debug::enabled();
    debug::setEnabled(true);
    steps(1);
    EXPECT_TRUE(debug::lines().empty());  // no show flag set
    world().showSprings = true;
    steps(1);
    EXPECT_EQ(debug::lines().size(), 4u);  // the four edge springs
    world().showXformedBaseShape = true;
    steps(1);
    // Four springs plus the four sides of the base shape. Lines are dropped between steps; if they
    // piled up, this would be 12.
    EXPECT_EQ(debug::lines().size(), 8u);
    debug::setEnabled(false);
    steps(1);
    EXPECT_TRUE(debug::lines().empty());
    debug::setEnabled(wasEnabled);
}

// In every build: the body is put back, and said so once with its name, not every sub-step.
TEST_F(WobboWorldTest, ANonFinitePositionIsReportedWithTheBodysName) {
    auto& body = stillBody(*this, "broken slime", {});
    steps(1);
    // One bad component is enough, as the sub-step carries it from the velocity into the position.
    body.mEdgePointMasses[2].velocity = {NAN, 0};
    // The world's step alone: the host's physics is kept out of the broken state.
    world().update(kStep, 8);
    // A second update checks that the recovery lasts: sixteen sub-steps in all, yet one warning
    // and one recovery.
    world().update(kStep, 8);
    int reports = 0;
    for (const log::Line& line : log::history())
        if (line.level == log::Level::Warning && line.text.find("broken slime") != std::string::npos &&
            line.text.find("non-finite") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(body.nonFiniteRecoveries(), 1);
    EXPECT_TRUE(std::isfinite(body.mEdgePointMasses[2].mPosition.x));
}

}  // namespace
}  // namespace slime::test
