// Collision response: position corrections, impulses, materials and the application of what the
// records accumulated, contact by contact with hand-made contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics/supplementary_collider_info.h"
#include "physics/t_velocity.h"
#include "physics/wobbo_contact.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-4f;

void expectNear(Vec2 actual, Vec2 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

class CollisionResponseTest : public SoftBodyTest {
protected:
    void SetUp() override {
        SoftBodyTest::SetUp();
        // The unit square, vertex 0 at the origin; started so that it is part of the world.
        body = &addBody("square", unitSquare());
        steps(1);
        for (WobboPointMass& pm : body->mEdgePointMasses) pm.velocity = {};
        w = &world();
        w->StartTrackingCollider(*body->polyCollider, record, body);
    }

    BoxCollider& addBox(const char* name, Vec2 position, std::shared_ptr<PhysicsMaterial> material = nullptr) {
        Scene::BuildScope build(*scene);
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition({position.x, position.y, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({1, 1});
        if (material) box.setSharedMaterial(std::move(material));
        return box;
    }

    // Vertex `vertex` of the square pushed out of `other` along `normal`.
    WobboContact vertexContact(int32_t vertex, Collider& other, Vec2 normal, float penetration) {
        std::shared_ptr<SupplementaryColliderInfo> otherRecord;
        w->StartTrackingCollider(other, otherRecord);
        WobboContact c;
        c.bodyA = body;
        c.colliderA = body->polyCollider.get();
        c.rigidbodyA = body->polyCollider->attachedRigidbody();
        c.transformA = &body->transform();
        c.bodyApm = vertex;
        c.colliderB = &other;
        c.rigidbodyB = other.attachedRigidbody();
        c.transformB = &other.transform();
        c.tVelocityB = other.getComponent<tVelocity>();
        c.bodyBpmA = 3;
        c.bodyBpmB = 0;
        c.scalarAB = 0.5f;
        c.hitPoint = body->mEdgePointMasses[size_t(vertex)].mPosition + normal * penetration;
        c.R = c.hitPoint - body->Position();
        c.R2 = c.hitPoint - other.transform().position().xy();
        c.setNormal(normal);
        c.mtv = normal;
        c.penetration = penetration;
        c.numContacts = 1;
        return c;
    }

    WobboSpringBody* body = nullptr;
    WobboWorld* w = nullptr;
    std::shared_ptr<SupplementaryColliderInfo> record;
};

// A vertex resting on static ground: only the soft body moves, by p + 0.001 + mtvModifier along
// mtv; with vRel . n < 0 the queued velocity is (n j - t jt) iA with j = -(1 + e)(vRel . n) / iA.
TEST_F(CollisionResponseTest, VertexOnStaticGroundTakesTheWholeCorrectionAndAFrictionalImpulse) {
    BoxCollider& ground = addBox("ground", {0.5f, -0.5f});
    body->mtvModifier = 0.01f;
    WobboPointMass& pm = body->mEdgePointMasses[0];
    pm.velocity = {1, -2};
    const Vec2 groundBefore = ground.transform().position().xy();

    WobboContact c = vertexContact(0, ground, {0, 1}, 0.2f);
    w->ApplyCollisionImpulse(c);
    expectNear(record->largestMTVs[0], {0, 0.2f + 0.001f + 0.01f});
    // vRel . n = -2, e = 0: j = 2; vRel . t = -1 (t = (-1, 0)), clamped to mu j = 0.4 * 2.
    ASSERT_EQ(record->numEngagments[0], 1);
    expectNear(record->queuedVelocities[0], {-0.8f, 2});

    const Vec2 before = pm.mPosition;
    w->ApplyAccumulatedCorrections(*record);
    expectNear(pm.mPosition, before + Vec2{0, 0.211f});
    expectNear(pm.velocity, {0.2f, 0});  // the fall stopped, the slide slowed by friction
    expectNear(record->ColliderVertices[1], pm.mPosition);  // the record follows
    EXPECT_EQ(record->numEngagments[0], 0);
    expectNear(record->largestMTVs[0], {});
    expectNear(ground.transform().position().xy(), groundBefore);
}

TEST_F(CollisionResponseTest, TooDeepOrSeparatingContactsGetOnlyWhatTheRulesAllow) {
    BoxCollider& ground = addBox("ground", {0.5f, -0.5f});
    body->mEdgePointMasses[0].velocity = {0, -2};
    WobboContact deep = vertexContact(0, ground, {0, 1}, 1.5f);  // deeper than PenetrationThreshold 1
    w->ApplyCollisionImpulse(deep);
    expectNear(record->largestMTVs[0], {});
    EXPECT_EQ(record->numEngagments[0], 0);

    body->mEdgePointMasses[0].velocity = {0, 3};  // already leaving: pushed out, not slowed
    WobboContact leaving = vertexContact(0, ground, {0, 1}, 0.1f);
    w->ApplyCollisionImpulse(leaving);
    expectNear(record->largestMTVs[0], {0, 0.101f});
    EXPECT_EQ(record->numEngagments[0], 0);
}

// Corrections of one vertex keep the largest request per axis, not their sum; its velocity changes
// are averaged.
TEST_F(CollisionResponseTest, LargestCorrectionPerAxisAndAveragedVelocities) {
    BoxCollider& ground = addBox("ground", {0.5f, -0.5f});
    const float g = w->mtvModifierGlobal;
    const Vec2 second{-0.5f, 0.1f};
    WobboContact a = vertexContact(0, ground, {1, 0}, 0.3f - g);
    WobboContact b = vertexContact(0, ground, second.normalized(), second.magnitude() - g);
    w->ApplyCollisionImpulse(a);
    w->ApplyCollisionImpulse(b);
    expectNear(record->largestMTVs[0], {-0.5f, 0.1f});

    // Three contacts on vertex 2, asking for velocity changes of (0, 1), (0, 2) and (0, 3).
    WobboPointMass& pm = body->mEdgePointMasses[2];
    for (float speed : {1.f, 2.f, 3.f}) {
        pm.velocity = {0, -speed};
        WobboContact c = vertexContact(2, ground, {0, 1}, 0.01f);
        w->ApplyCollisionImpulse(c);
    }
    ASSERT_EQ(record->numEngagments[2], 3);
    pm.velocity = {0, -1};
    w->ApplyAccumulatedCorrections(*record);
    expectNear(pm.velocity, {0, -1 + (1 + 2 + 3) / 3.f});
}

TEST_F(CollisionResponseTest, MaterialsCombineBouncinessBySumAndFrictionByMinimum) {
    auto bouncy = std::make_shared<PhysicsMaterial>(PhysicsMaterial{1.0f, 0.6f});
    w->defaultPhysicsMaterial.set(std::make_shared<PhysicsMaterial>(PhysicsMaterial{0.4f, 0.0f}));
    BoxCollider& trampoline = addBox("trampoline", {0.5f, -0.5f}, bouncy);
    WobboPointMass& pm = body->mEdgePointMasses[0];
    pm.velocity = {-5, -2};  // sliding fast: friction saturates at mu |j|
    WobboContact c = vertexContact(0, trampoline, {0, 1}, 0.05f);
    w->ApplyCollisionImpulse(c);
    // e = 0.6: j = 1.6 * 2 = 3.2; mu = min(0.4, 1.0) = 0.4: jt = -0.4 * 3.2 (vRel . t = 5 > mu j).
    const float j = 3.2f, jt = 0.4f * j;
    expectNear(record->queuedVelocities[0], Vec2{0, j} - Vec2{-1, 0} * jt);
}

// A platform moved by script with a velocity tracker: the vertex sees its velocity, it counts as
// mass 100 and inverse mass 0.99, and nothing ever moves or accelerates it.
TEST_F(CollisionResponseTest, TrackedPlatformCountsAsHeavyAndIsNeverMoved) {
    BoxCollider& platform = addBox("platform", {0.5f, -0.5f});
    auto& tracker = platform.gameObject().addComponent<tVelocity>();
    tracker.noMove = true;
    tracker.velocity = {2, 0};
    WobboPointMass& pm = body->mEdgePointMasses[0];
    pm.velocity = {0, -1};
    const Vec2 platformBefore = platform.transform().position().xy();

    WobboContact c = vertexContact(0, platform, {0, 1}, 0.1f);
    w->ApplyCollisionImpulse(c);
    const float denom = 1 + 0.99f;
    // vRel = (-2, -1): j = 1 / denom; vRel . t = 2, clamped to 0.4 j.
    const float j = 1 / denom, jt = 0.4f * j;
    expectNear(record->queuedVelocities[0], (Vec2{0, j} - Vec2{-1, 0} * jt) * 1.f);
    expectNear(record->largestMTVs[0], {0, 0.101f});  // the slime takes all of the depth

    SupplementaryColliderInfo* platformRecord = w->getTrackedColliderInfo(platform);
    ASSERT_NE(platformRecord, nullptr);
    w->ApplyAccumulatedCorrections(*record);
    w->ApplyAccumulatedCorrections(*platformRecord);
    expectNear(platform.transform().position().xy(), platformBefore);
    expectNear(tracker.velocity, {2, 0});
}

// A dynamic, awake rigid box: the slime takes the whole position correction, the box only the
// impulse, divided by the number of contacts of the collision.
TEST_F(CollisionResponseTest, RigidBoxTakesOnlyTheImpulseSharedByTheContacts) {
    BoxCollider& box = addBox("crate", {0.5f, -0.5f});
    auto& rb = box.gameObject().addComponent<RigidBody2D>();
    rb.setGravityScale(0);
    steps(1);  // the rigid body joins the physics world
    for (WobboPointMass& pm : body->mEdgePointMasses) pm.velocity = {};
    rb.setVelocity({0, 0});
    rb.setAngularVelocity(0);
    ASSERT_TRUE(rb.isAwake());
    const float mass = rb.mass();
    const Vec2 boxBefore = box.transform().position().xy();

    WobboPointMass& pm = body->mEdgePointMasses[0];
    pm.velocity = {0, -2};
    WobboContact c = vertexContact(0, box, {0, 1}, 0.1f);
    c.numContacts = 2;
    w->ApplyCollisionImpulse(c);
    const float iA = 1, iB = 1 / mass;
    const float j = 2 / (iA + iB);
    expectNear(record->largestMTVs[0], {0, 0.101f});
    expectNear(record->queuedVelocities[0], {0, j * iA});
    expectNear(rb.velocity(), {0, -j * iB / 2});

    SupplementaryColliderInfo* boxRecord = w->getTrackedColliderInfo(box);
    ASSERT_NE(boxRecord, nullptr);
    expectNear(boxRecord->largestMTVs[0], {});
    w->ApplyAccumulatedCorrections(*boxRecord);
    expectNear(box.transform().position().xy(), boxBefore);
}

// Against something that cannot move, a rigid body is pushed through its transform, and the record
// shifts with it.
TEST_F(CollisionResponseTest, RigidBodyAgainstASleepingSoftBodyIsMovedByItsTransform) {
    BoxCollider& box = addBox("crate", {0.5f, -0.5f});
    box.gameObject().addComponent<RigidBody2D>().setGravityScale(0);
    steps(1);
    body->mIsAwake = false;
    WobboContact c = vertexContact(0, box, {0, 1}, 0.1f);
    w->ApplyCollisionImpulse(c);
    SupplementaryColliderInfo* boxRecord = w->getTrackedColliderInfo(box);
    ASSERT_NE(boxRecord, nullptr);
    // A sleeping body is immovable for the position split.
    expectNear(record->largestMTVs[0], {});
    expectNear(boxRecord->largestMTVs[0], {0, -0.101f});

    const Vec2 before = box.transform().position().xy();
    const Vec2 corner = boxRecord->ColliderVertices[1];
    w->ApplyAccumulatedCorrections(*boxRecord);
    expectNear(box.transform().position().xy(), before + Vec2{0, -0.101f});
    expectNear(boxRecord->ColliderVertices[1], corner + Vec2{0, -0.101f});
}

// Two soft bodies share the depth by mass: the lighter one moves more.
TEST_F(CollisionResponseTest, TwoSoftBodiesSplitTheDepthByMass) {
    auto& other = addBody("other", unitSquare(), {0.5f, -0.9f});
    steps(1);
    for (WobboPointMass& pm : other.mEdgePointMasses) pm.setMass(3);
    std::shared_ptr<SupplementaryColliderInfo> otherRecord;
    w->StartTrackingCollider(*other.polyCollider, otherRecord, &other);

    WobboContact c = vertexContact(0, *other.polyCollider, {0, 1}, 0.2f);
    c.bodyB = &other;
    c.bodyBpmA = 3;
    c.bodyBpmB = 2;
    c.scalarAB = 0.25f;
    w->ApplyCollisionImpulse(c);
    // mA = 1, mB = 3 + 3: A takes 6/7 of the depth, B 1/7, split along B's edge by scalarAB so that
    // the hit point moves by B's whole share: the ends (1 - s) / k and s / k of it, k = (1 - s)^2 + s^2.
    const float g = w->mtvModifierGlobal, p = 0.2f, k = 0.75f * 0.75f + 0.25f * 0.25f;
    expectNear(record->largestMTVs[0], {0, p * 6 / 7 + g});
    expectNear(otherRecord->largestMTVs[3], {0, -(g + p / 7 * 0.75f / k)});
    expectNear(otherRecord->largestMTVs[2], {0, -(g + p / 7 * 0.25f / k)});
    const float hitPointMoves =
        0.75f * (otherRecord->largestMTVs[3].y + g) + 0.25f * (otherRecord->largestMTVs[2].y + g);
    EXPECT_NEAR(hitPointMoves, -p / 7, 1e-6f);
}

// A sleeping soft body is not integrated: whatever velocities its point masses kept, it stands still.
// Pressed on, it takes none of the depth and no velocity change (changes written into it would pile
// up while it sleeps and all come out when it wakes), and the impulse sees it at rest with the unit
// inverse mass of a sleeper.
TEST_F(CollisionResponseTest, SleepingSoftBodyStandsStillAndTakesNoVelocityChange) {
    auto& other = addBody("sleeper", unitSquare(), {0.5f, -0.9f});
    steps(1);
    for (WobboPointMass& pm : other.mEdgePointMasses) pm.velocity = {0, -3};  // kept from before it slept
    other.setIsAwake(false);
    std::shared_ptr<SupplementaryColliderInfo> otherRecord;
    w->StartTrackingCollider(*other.polyCollider, otherRecord, &other);
    body->mEdgePointMasses[0].velocity = {0, -2};

    WobboContact c = vertexContact(0, *other.polyCollider, {0, 1}, 0.2f);
    c.bodyB = &other;
    c.bodyBpmA = 3;
    c.bodyBpmB = 2;
    c.scalarAB = 0.25f;
    w->ApplyCollisionImpulse(c);
    expectNear(record->largestMTVs[0], {0, 0.2f + w->mtvModifierGlobal});
    // j = -(vRel . n) / (iA + 1) with vRel = (0, -2): 1 along n.
    expectNear(record->queuedVelocities[0], {0, 1});
    for (size_t i = 0; i < otherRecord->largestMTVs.size(); ++i) {
        expectNear(otherRecord->largestMTVs[i], {});
        EXPECT_EQ(otherRecord->numEngagments[i], 0);
    }
    w->ApplyAccumulatedCorrections(*record);
    w->ApplyAccumulatedCorrections(*otherRecord);
    expectNear(body->mEdgePointMasses[0].velocity, {0, -1});
    for (const WobboPointMass& pm : other.mEdgePointMasses) expectNear(pm.velocity, {0, -3});
}

// Both sides immovable: a static box's corner inside the edge of a sleeping soft body moves neither.
TEST_F(CollisionResponseTest, SleepingSoftBodyIsNotPushedByAStaticCorner) {
    BoxCollider& box = addBox("box", {0.5f, 1.4f});
    std::shared_ptr<SupplementaryColliderInfo> boxRecord;
    w->StartTrackingCollider(box, boxRecord);
    for (bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep" : "awake");
        body->setIsAwake(!asleep);
        WobboContact c;
        c.colliderA = &box;
        c.transformA = &box.transform();
        c.bodyApm = 2;
        c.bodyB = body;
        c.colliderB = body->polyCollider.get();
        c.rigidbodyB = body->polyCollider->attachedRigidbody();
        c.transformB = &body->transform();
        c.bodyBpmA = 2;  // the top edge, (1, 1) to (0, 1)
        c.bodyBpmB = 3;
        c.scalarAB = 0.5f;
        c.setNormal({0, 1});
        c.mtv = {0, -1};  // the corner leaves downwards: the edge goes up
        c.penetration = 0.1f;
        c.numContacts = 1;
        w->ApplyCollisionImpulse(c);
        const float expected = asleep ? 0.f : 0.1f * 0.5f + w->mtvModifierGlobal;
        expectNear(record->largestMTVs[2], {0, expected});
        expectNear(record->largestMTVs[3], {0, expected});
        record->largestMTVs.assign(record->largestMTVs.size(), Vec2{});
    }
}

}  // namespace
}  // namespace slime::test
