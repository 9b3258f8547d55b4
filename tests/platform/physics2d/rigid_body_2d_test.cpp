#include "platform/physics2d/rigid_body_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_test_scene.h"
#include "platform/core/log.h"

namespace slime {
namespace {
using namespace slime::test;

constexpr float kRestTol = 0.05f;  // Box2D keeps polygons apart by their skin (2 x 0.01) less the slop

struct RigidBodyTest : PhysicsTest {};

TEST_F(RigidBodyTest, DynamicBoxFallsOntoStaticBoxAndRests) {
    Scene scene;
    SceneObject& ground = makeObject(scene, "ground", {0, 0});
    addBox(ground, {10, 1});
    SceneObject& box = makeObject(scene, "box", {0.3f, 4});
    addBox(box, {1, 1});
    RigidBody2D& rb = addBody(box);
    scene.runFrames(10);
    EXPECT_LT(pos2(box).y, 4.f);  // falling
    EXPECT_LT(rb.velocity().y, -1.f);
    scene.runFrames(140);
    EXPECT_NEAR(pos2(box).y, 1.0f, kRestTol);
    EXPECT_NEAR(pos2(box).x, 0.3f, 1e-3f);
    EXPECT_NEAR(box.transform().rotation(), 0.f, 0.1f);
    EXPECT_NEAR(rb.velocity().magnitude(), 0.f, 0.05f);
    EXPECT_TRUE(rb.isSleeping());  // Box2D lets a resting body sleep
    rb.wakeUp();
    EXPECT_FALSE(rb.isSleeping());
}

TEST_F(RigidBodyTest, KinematicBodyMovedByVelocityCarriesOn) {
    Scene scene;
    SceneObject& o = makeObject(scene, "k", {0, 2});
    addBox(o, {1, 1});
    RigidBody2D& rb = addBody(o, RigidbodyType2D::Kinematic);
    rb.setVelocity({3, 0});
    rb.setAngularVelocity(90);
    SceneObject& wall = makeObject(scene, "wall", {2, 2});  // kinematic bodies go through static ones
    addBox(wall, {0.5f, 4});
    scene.runFrames(50);  // one second
    EXPECT_NEAR(pos2(o).x, 3.f, 1e-3f);
    EXPECT_NEAR(pos2(o).y, 2.f, 1e-5f);  // no gravity on kinematic bodies
    EXPECT_NEAR(o.transform().rotation(), 90.f, 1e-2f);
    EXPECT_NEAR(rb.velocity().x, 3.f, 1e-5f);
    EXPECT_NEAR(rb.angularVelocity(), 90.f, 1e-3f);
}

TEST_F(RigidBodyTest, SwitchingToStaticAtRunTimeStopsTheBody) {
    Scene scene;
    SceneObject& o = makeObject(scene, "o", {0, 10});
    addBox(o, {1, 1});
    RigidBody2D& rb = addBody(o);
    rb.setVelocity({2, 0});
    scene.runFrames(20);
    rb.setBodyType(RigidbodyType2D::Static);
    Vec2 stoppedAt = pos2(o);
    EXPECT_EQ(rb.velocity(), Vec2(0, 0));
    scene.runFrames(20);
    EXPECT_EQ(pos2(o), stoppedAt);
    rb.setBodyType(RigidbodyType2D::Dynamic);
    scene.runFrames(10);
    EXPECT_LT(pos2(o).y, stoppedAt.y);  // falls again
}

TEST_F(RigidBodyTest, StaticColliderMovedByScriptIsSolidWhereItsTransformSays) {
    Scene scene;
    SceneObject& platform = makeObject(scene, "platform", {0, 0});
    addBox(platform, {4, 1});
    scene.runFrames(1);  // built at the old place first
    platform.transform().setPosition(Vec3{20, 0, 0});
    SceneObject& onIt = makeObject(scene, "onIt", {20, 3});
    addBox(onIt, {1, 1});
    addBody(onIt);
    SceneObject& whereItWas = makeObject(scene, "whereItWas", {0, 3});
    addBox(whereItWas, {1, 1});
    addBody(whereItWas);
    scene.runFrames(100);
    EXPECT_NEAR(pos2(onIt).y, 1.f, kRestTol);
    EXPECT_LT(pos2(whereItWas).y, -5.f);

    // Rotating and scaling the platform moves the resting box with it.
    platform.transform().setLocalScale({1, 3, 1});
    scene.runFrames(50);
    EXPECT_NEAR(pos2(onIt).y, 2.f, kRestTol);
    platform.transform().setPosition(Vec3{20, -3, 0});  // moved away under a sleeping box: it falls
    scene.runFrames(50);
    EXPECT_NEAR(pos2(onIt).y, -1.f, kRestTol);
}

TEST_F(RigidBodyTest, ConcaveStaticPolygonHoldsABoxInItsNotch) {
    Scene scene;
    SceneObject& cup = makeObject(scene, "cup", {0, 0});
    addPolygon(cup, uShape());
    SceneObject& box = makeObject(scene, "box", {0, 6});
    addBox(box, {1, 1});
    addBody(box);
    scene.runFrames(150);
    EXPECT_NEAR(pos2(box).y, -0.5f, kRestTol);  // on the notch floor (y = -1), between the walls
    EXPECT_NEAR(pos2(box).x, 0.f, 1e-3f);
}

TEST_F(RigidBodyTest, MassVelocityForcesAndGravity) {
    Scene scene;
    PhysicsWorld2D::setGravity({0, 0});
    SceneObject& o = makeObject(scene, "o", {0, 0});
    addBox(o, {2, 1});
    RigidBody2D& rb = addBody(o);
    scene.runFrames(1);
    EXPECT_NEAR(rb.mass(), 2.f, 1e-5f);  // density 1 over 2 square units
    rb.setMass(5);
    EXPECT_NEAR(rb.mass(), 5.f, 1e-5f);
    rb.addForce({10, 0}, ForceMode2D::Impulse);  // 10 N*s on 5 kg
    EXPECT_NEAR(rb.velocity().x, 2.f, 1e-5f);
    scene.runFrames(50);
    EXPECT_NEAR(pos2(o).x, 2.f + 2.f * 0.02f, 0.05f);
    EXPECT_NEAR(pos2(o).y, 0.f, 1e-5f);  // no gravity

    // Explicit mass survives a shape change; gravity scale 0 keeps a body floating.
    o.getComponent<BoxCollider>()->setSize({4, 4});
    rb.setGravityScale(0);
    PhysicsWorld2D::setGravity({0, -9.81f});
    scene.runFrames(5);
    EXPECT_NEAR(rb.mass(), 5.f, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 0.f, 1e-5f);
}

TEST_F(RigidBodyTest, ScriptedTeleportIsPushedAndPosesComeBack) {
    Scene scene;
    SceneObject& o = makeObject(scene, "o", {0, 0});
    addCircle(o, 0.5f);
    RigidBody2D& rb = addBody(o);
    rb.setGravityScale(0);
    rb.setVelocity({1, 0});
    scene.runFrames(10);
    o.transform().setPosition(Vec3{-5, 2, 7});
    scene.runFrames(1);
    EXPECT_NEAR(pos2(o).x, -5.f + 0.02f, 1e-4f);  // teleported, velocity kept
    EXPECT_NEAR(pos2(o).y, 2.f, 1e-5f);
    EXPECT_FLOAT_EQ(o.transform().position().z, 7.f);  // depth is not physics'
    rb.movePosition({-4.5f, 1.8f});
    scene.runFrames(1);
    EXPECT_NEAR(pos2(o).x, -4.5f, 1e-4f);
    EXPECT_NEAR(pos2(o).y, 1.8f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-5f);  // the helper velocity of the move is gone again
    rb.movePosition({0, 0});  // too far to sweep in one step: jumps there
    scene.runFrames(1);
    EXPECT_NEAR(pos2(o).x, 0.02f, 1e-4f);
    EXPECT_NEAR(pos2(o).y, 0.f, 1e-4f);
}

TEST_F(RigidBodyTest, DisabledOrUnsimulatedBodyStaysPut) {
    Scene scene;
    SceneObject& o = makeObject(scene, "o", {0, 5});
    addBox(o, {1, 1});
    RigidBody2D& rb = addBody(o);
    rb.setSimulated(false);
    scene.runFrames(20);
    EXPECT_EQ(pos2(o), Vec2(0, 5));
    rb.setSimulated(true);
    rb.setEnabled(false);
    scene.runFrames(20);
    EXPECT_EQ(pos2(o), Vec2(0, 5));
    rb.setEnabled(true);
    scene.runFrames(20);
    EXPECT_LT(pos2(o).y, 5.f);
}

TEST_F(RigidBodyTest, BouncyMaterialBouncesAndDestroyedBodyLeavesAStaticCollider) {
    Scene scene;
    SceneObject& ground = makeObject(scene, "ground", {0, 0});
    addBox(ground, {10, 1});
    SceneObject& ball = makeObject(scene, "ball", {0, 3});
    CircleCollider& c = addCircle(ball, 0.5f);
    c.setSharedMaterial(Resources::load<PhysicsMaterial>("materials/bouncy"));
    ASSERT_TRUE(c.sharedMaterial());
    RigidBody2D& rb = addBody(ball);
    float lowest = 10, highestAfter = 0;
    bool bounced = false;
    for (int i = 0; i < 100; ++i) {
        scene.frame(0.02f);
        float y = pos2(ball).y;
        if (rb.velocity().y > 0) bounced = true;
        if (!bounced) lowest = std::min(lowest, y);
        else highestAfter = std::max(highestAfter, y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(highestAfter - lowest, 0.3f * (3.f - lowest));  // restitution 0.6 keeps 36 % of the height

    destroy(&rb);
    scene.runFrames(1);
    Vec2 at = pos2(ball);
    scene.runFrames(20);
    EXPECT_EQ(pos2(ball), at);  // the circle stays behind as a static collider
    SceneObject& dropped = makeObject(scene, "dropped", {at.x, at.y + 3});
    addBox(dropped, {0.5f, 0.5f});
    addBody(dropped);
    auto& rec = dropped.addComponent<PhysicsRecorder>();
    scene.runFrames(100);
    ASSERT_FALSE(rec.collisions.empty());
    EXPECT_EQ(rec.collisions.front().collider, &c);  // lands on it
}

// Non-finite numbers from a script or a template never reach the solver: they are refused with a
// warning, and a body or collider placed nowhere sits out until it is moved somewhere finite.
TEST_F(RigidBodyTest, BrokenNumbersAreKeptAwayFromTheSolver) {
    Scene scene;
    log::clearHistory();
    SceneObject& ground = makeObject(scene, "ground", {0, 0});
    addBox(ground, {10, 1});
    SceneObject& lost = makeObject(scene, "lost", {NAN, 3});  // from its first step
    addBox(lost, {1, 1});
    addBody(lost);
    SceneObject& floating = makeObject(scene, "floating", {0, INFINITY});
    addBox(floating, {4, 1});  // a static solid placed nowhere
    SceneObject& box = makeObject(scene, "box", {0, 3});
    addBox(box, {1, 1});
    RigidBody2D& rb = addBody(box);
    scene.runFrames(5);
    rb.setVelocity({NAN, 0});
    rb.setAngularVelocity(INFINITY);
    rb.addForce({0, NAN});
    rb.addTorque(NAN);
    rb.setMass(NAN);
    rb.setGravityScale(INFINITY);
    rb.movePosition({NAN, NAN});
    scene.runFrames(1);
    box.transform().setPosition(Vec3{NAN, 0, 0});  // kept at its last pose instead
    scene.runFrames(100);
    EXPECT_NEAR(pos2(box).y, 1.f, kRestTol);
    EXPECT_NEAR(pos2(box).x, 0.f, 1e-3f);
    EXPECT_NEAR(rb.mass(), 1.f, 1e-5f);
    EXPECT_TRUE(std::isnan(lost.transform().position().x));
    int warnings = 0;
    for (auto& line : log::history()) warnings += line.level == log::Level::Warning;
    EXPECT_GE(warnings, 4);  // lost, floating, the box's numbers (once), the box's pose

    // Moved somewhere finite, both take part again: the floating slab catches the lost box.
    floating.transform().setPosition(Vec3{20, 0, 0});
    lost.transform().setPosition(Vec3{20, 3, 0});
    scene.runFrames(100);
    EXPECT_NEAR(pos2(lost).y, 1.f, kRestTol);
    EXPECT_NEAR(pos2(lost).x, 20.f, 1e-3f);
}

// Kinematic bodies at rest without shapes are kept out of Box2D's step and their sleep is timed by
// the bridge: through every way of waking, sleeping, moving and gaining a shape, they must answer
// exactly as when Box2D steps them.
TEST_F(RigidBodyTest, IdleKinematicBodyHeldOutOfTheStepMovesAndSleepsAsWhenStepped) {
    struct World {
        Scene scene;
        SceneObject* o;
        RigidBody2D* rb;
    };
    World held, stepped;
    for (World* w : {&held, &stepped}) {
        w->o = &makeObject(w->scene, "k", {1.5f, 2});
        w->rb = &addBody(*w->o, RigidbodyType2D::Kinematic);
    }
    stepped.scene.system<PhysicsWorld2D>().setHoldIdleBodies(false);
    // Before frame i: what a script does to the body (nothing on most frames).
    auto script = [](int i, World& w) {
        SceneObject& o = *w.o;
        RigidBody2D& rb = *w.rb;
        switch (i) {
            case 30: o.transform().setPosition(Vec2(2, 2)); break;  // asleep since frame 25: wakes it
            case 40: o.transform().setRotation(30); break;          // awake: the timer starts over
            case 70: rb.wakeUp(); break;
            case 80: rb.sleep(); break;
            case 85: rb.wakeUp(); break;
            case 90: rb.setVelocity({1, 0.5f}); break;
            case 95: rb.setVelocity({0, 0}); break;
            case 100: rb.setAngularVelocity(45); break;
            case 101: rb.setAngularVelocity(0); break;
            case 110: rb.setSimulated(false); break;  // its timer stands still meanwhile
            case 120: rb.setSimulated(true); break;
            case 130: rb.setVelocity({0.001f, 0}); break;  // too slow to keep it awake
            case 140: rb.setVelocity({0, 0}); break;
            case 145: o.transform().setPosition(Vec2(2.5f, 2)); break;
            case 150: rb.movePosition(rb.position() + Vec2(0.1f, 0)); break;
            case 160: rb.movePosition(rb.position()); break;  // a move that goes nowhere
            case 200: o.transform().setPosition(Vec2(-1, 3)); break;
            case 205: rb.setSimulated(false); break;
            case 210: rb.wakeUp(); break;
            case 215: addBox(o, {1, 1}); break;  // a solid shape: back to Box2D once simulated
            case 220: rb.setSimulated(true); break;
            case 260: rb.wakeUp(); break;
        }
    };
    PhysicsWorld2D& holder = held.scene.system<PhysicsWorld2D>();
    for (int i = 0; i < 300; ++i) {
        for (World* w : {&held, &stepped}) {
            script(i, *w);
            w->scene.runFrames(1);
        }
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(held.rb->isSleeping(), stepped.rb->isSleeping());
        ASSERT_EQ(pos2(*held.o), pos2(*stepped.o));
        ASSERT_EQ(held.o->transform().rotation(), stepped.o->transform().rotation());
        ASSERT_EQ(held.rb->velocity(), stepped.rb->velocity());
        ASSERT_EQ(held.rb->angularVelocity(), stepped.rb->angularVelocity());
        EXPECT_EQ(stepped.scene.system<PhysicsWorld2D>().heldIdleBodyCount(), 0u);
        if (i == 23 || i == 24 || i == 180) {
            EXPECT_EQ(held.rb->isSleeping(), i != 23);  // half a second
        }
        // Held whenever it stands still, until it has a solid shape; after the slow drift Box2D
        // keeps it, as only Box2D knows how long it has been resting, until it is woken.
        bool box2d = (i >= 90 && i < 95) || i == 100 || (i >= 130 && i < 145) || i == 150 || i >= 220;
        EXPECT_EQ(holder.heldIdleBodyCount(), box2d ? 0u : 1u);
    }
    EXPECT_TRUE(held.rb->isSleeping());
}

}  // namespace
}  // namespace slime
