// Collider queries, collision-enter callbacks, materials and templates.
#include "platform/physics2d/collider.h"

#include <gtest/gtest.h>

#include "physics_test_scene.h"
#include "platform/core/log.h"
#include "platform/core/template.h"

namespace slime {
namespace {
using namespace slime::test;

struct ColliderTest : PhysicsTest {};

TEST_F(ColliderTest, BoundsWorldPointsAndPointQueriesFollowTheTransform) {
    Scene scene;
    SceneObject& o = makeObject(scene, "o", {2, 1});
    o.transform().setLocalRotation(90);
    o.transform().setLocalScale({2, 1, 1});
    BoxCollider& box = addBox(o, {1, 2});
    // The offset is in local units and is scaled and turned with the object. It shifts the box to
    // local x from 0 to 1.
    box.setOffset({0.5f, 0});
    // Local corners (1, 1), (1, -1), (0, -1), (0, 1); scaled x2 in x, turned 90 degrees, moved.
    auto pts = box.worldPoints();
    ASSERT_EQ(pts.size(), 4u);
    // The first corner, (1, 1), is scaled to (2, 1), turned to (-1, 2) and moved by (2, 1) to (1,
    // 3). The others follow in the same order, so the order of points is checked as well.
    const Vec2 want[] = {{1, 3}, {3, 3}, {3, 1}, {1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].x, want[i].x, 1e-5f) << i;
        EXPECT_NEAR(pts[i].y, want[i].y, 1e-5f) << i;
    }
    Bounds b = box.bounds();
    EXPECT_NEAR(b.min.x, 1, 1e-5f);
    EXPECT_NEAR(b.max.y, 3, 1e-5f);
    EXPECT_NEAR(b.size().x, 2, 1e-5f);
    EXPECT_TRUE(box.overlapPoint({2, 2}));
    // The turned box spans 1 to 3 on both axes, so y = 0.5 lies below it.
    EXPECT_FALSE(box.overlapPoint({2, 0.5f}));

    SceneObject& c = makeObject(scene, "c", {0, 0});
    // A circle cannot stretch unevenly, so the larger scale by absolute value sets the radius: 0.5
    // * 3 = 1.5. The minus sign must not make it negative.
    c.transform().setLocalScale({1, -3, 1});
    CircleCollider& circle = addCircle(c, 0.5f);
    circle.setOffset({1, 0});
    EXPECT_NEAR(circle.worldRadius(), 1.5f, 1e-6f);
    EXPECT_EQ(circle.worldPoints(), std::vector<Vec2>{Vec2(1, 0)});
    // The centre is at x = 1, because the x scale is 1, and 1 + 1.5 = 2.5.
    EXPECT_NEAR(circle.bounds().max.x, 2.5f, 1e-6f);

    // Queries in creation order; disabled colliders do not answer.
    auto* world = scene.findSystem<PhysicsWorld2D>();
    ASSERT_NE(world, nullptr);
    SceneObject& big = makeObject(scene, "big", {0, 0});
    auto& bigBox = addBox(big, {10, 10}, true);
    // The circle is rightly absent: from (1, 0) to this point is about 1.58, just over its radius
    // of 1.5.
    EXPECT_EQ(world->overlapPointAll({1.5f, 1.5f}), (std::vector<Collider*>{&box, &bigBox}));
    // The big box covers this point too, but the circle was created first and the single query
    // returns the first match.
    EXPECT_EQ(world->overlapPoint({1, 0}), &circle);
    box.setEnabled(false);
    EXPECT_EQ(world->overlapPointAll({1.5f, 1.5f}), (std::vector<Collider*>{&bigBox}));
}

TEST_F(ColliderTest, CollisionEnterOnceForEachSideWithTheOtherCollider) {
    Scene scene;
    SceneObject& ground = makeObject(scene, "ground", {0, 0});
    BoxCollider& groundBox = addBox(ground, {10, 1});
    auto& groundLog = ground.addComponent<PhysicsRecorder>();
    SceneObject& box = makeObject(scene, "box", {0, 3});
    BoxCollider& boxBox = addBox(box, {1, 1});
    RigidBody2D& rb = addBody(box);
    auto& boxLog = box.addComponent<PhysicsRecorder>();
    // Two seconds are enough to fall and come to rest. The contact then lasts for many steps, yet
    // each side may record only one entry.
    scene.runFrames(100);
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    const Collision& hit = boxLog.collisions[0];
    // In a report, collider is the other party and otherCollider is the receiver's own.
    EXPECT_EQ(hit.collider, &groundBox);
    EXPECT_EQ(hit.otherCollider, &boxBox);
    // The ground has no body, so the box sees null here, while the ground's report below names the
    // box's body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.99f);  // from the ground up into the box
    EXPECT_GT(hit.relativeVelocity.y, 5.f);      // about sqrt(2 g h) for a 1.5 m drop
    EXPECT_NEAR(hit.contacts[0].point.y, 0.5f, 0.05f);
    const Collision& seen = groundLog.collisions[0];
    EXPECT_EQ(seen.collider, &boxBox);
    EXPECT_EQ(seen.rigidbody, &rb);
    // Each side gets the normal pointing towards itself, so the ground sees the same contact with
    // the sign turned round.
    EXPECT_LT(seen.contacts[0].normal.y, -0.99f);
    EXPECT_TRUE(boxBox.isTouching(groundBox));
    EXPECT_TRUE(groundBox.isTouching(boxBox));
    EXPECT_EQ(boxLog.count("enter"), 0);  // solids do not trigger
}

TEST_F(ColliderTest, CollisionCallbacksMayDestroyWhatTheyHit) {
    struct Breaker : Component {
        int hits = 0;
        void onCollisionEnter(const Collision& c) override {
            ++hits;
            // Destruction waits for the end of the frame, so the collider being reported stays
            // valid while the remaining callbacks for this contact run.
            destroy(&c.collider->gameObject());
        }
    };
    Scene scene;
    SceneObject& ground = makeObject(scene, "ground", {0, 0});
    addBox(ground, {10, 1});
    // Gives the ground a listener of its own, so the pair is reported to an object that may
    // already be marked for destruction.
    ground.addComponent<PhysicsRecorder>();
    SceneObject& ball = makeObject(scene, "ball", {0, 2});
    addCircle(ball, 0.5f);
    addBody(ball);
    auto& breaker = ball.addComponent<Breaker>();
    scene.runFrames(60);
    EXPECT_EQ(breaker.hits, 1);
    EXPECT_EQ(scene.find("ground"), nullptr);
    // The ball would rest at y = 1 on the ground. A value below -1 shows that the collider has
    // left the physics world along with its object.
    EXPECT_LT(pos2(ball).y, -1.f);  // nothing left to stand on
}

TEST_F(ColliderTest, MaterialsLoadFromDataAndBadFilesSayWhy) {
    std::string error;
    auto bouncy = Resources::load<PhysicsMaterial>("materials/bouncy", error);
    ASSERT_TRUE(bouncy) << error;
    EXPECT_FLOAT_EQ(bouncy->bounciness, 0.6f);
    auto ice = Resources::load<PhysicsMaterial>("ice", error);  // a bare name looks in materials/
    ASSERT_TRUE(ice) << error;
    EXPECT_FLOAT_EQ(ice->friction, 0.02f);
    // The data file and the built-in default must hold the same values. Changing one without the
    // other fails here.
    auto def = Resources::load<PhysicsMaterial>("materials/default", error);
    ASSERT_TRUE(def) << error;
    EXPECT_FLOAT_EQ(def->friction, PhysicsMaterial::defaultMaterial()->friction);
    EXPECT_FLOAT_EQ(def->bounciness, PhysicsMaterial::defaultMaterial()->bounciness);

    EXPECT_FALSE(Resources::load<PhysicsMaterial>("materials/missing", error));
    EXPECT_NE(error.find("materials/missing"), std::string::npos) << error;
    struct Bad {
        const char* text;
        const char* says;
    };
    // Friction has a lower limit of 0, while bounciness must lie between 0 and 1. An array is
    // valid JSON but gets the same complaint as cut-off text, since neither yields an object.
    for (const Bad& bad : {Bad{"[1, 2]", "JSON object"}, Bad{"{\"friction\": \"high\"}", "'friction' expects a number"},
                           Bad{"{\"bounciness\": 2}", "from 0 to 1"}, Bad{"{\"grip\": 1}", "unknown field 'grip'"},
                           Bad{"{\"friction\": -1}", ">= 0"}, Bad{"{\"friction\": ", "JSON object"}}) {
        // Emptied for each case, so a message left from the one before cannot satisfy the searches
        // below.
        error.clear();
        EXPECT_FALSE(PhysicsMaterial::parse(bad.text, "materials/bad", error)) << bad.text;
        EXPECT_NE(error.find(bad.says), std::string::npos) << bad.text << " -> " << error;
        EXPECT_NE(error.find("materials/bad"), std::string::npos) << error;
    }

    Scene scene;
    BoxCollider& box = addBox(scene.createObject("b"), {1, 1});
    EXPECT_EQ(box.sharedMaterial(), nullptr);
    // Without a material of its own the collider falls back to the default one, so material() has
    // a value even while sharedMaterial() is null.
    EXPECT_FLOAT_EQ(box.material().friction, 0.4f);
    box.setSharedMaterial(ice);
    EXPECT_FLOAT_EQ(box.material().friction, 0.02f);
}

TEST_F(ColliderTest, TemplatesSetEveryFieldAndRejectBadOnes) {
    // The three objects are stacked: floor at the bottom, trigger zone at height 3, crate at 5.
    // The crate therefore has to pass through the zone before it lands. The zone reaches from x =
    // -0.25 to 1.25, so the crate, 0.5 to either side of 0, overlaps it despite the offset.
    const char* text = R"({"objects": [
      {"name": "floor", "transform": {"position": [0, 0, 0]},
       "components": [{"type": "PolygonCollider", "points": [[-5, -0.5], [5, -0.5], [5, 0.5], [-5, 0.5]],
                       "sharedMaterial": "materials/ice"}]},
      {"name": "zone", "transform": {"position": [0, 3, 0]},
       "components": [{"type": "CircleCollider", "radius": 0.75, "offset": [0.5, 0], "isTrigger": true}]},
      {"name": "crate", "transform": {"position": [0, 5, 0]},
       "components": [{"type": "BoxCollider", "size": [1, 1]},
                      {"type": "RigidBody2D", "bodyType": 0, "mass": 3, "gravityScale": 1, "fixedAngle": true,
                       "linearDrag": 0, "angularDrag": 0.05, "simulated": true}]}
    ]})";
    Scene scene;
    std::string error;
    ASSERT_TRUE(loadSceneText(scene, text, "scenes/physics", error)) << error;
    auto* floor = scene.find("floor")->getComponent<PolygonCollider>();
    EXPECT_FLOAT_EQ(floor->material().friction, 0.02f);
    auto* zone = scene.find("zone")->getComponent<CircleCollider>();
    EXPECT_TRUE(zone->isTrigger());
    EXPECT_FLOAT_EQ(zone->worldCenter().x, 0.5f);
    auto* rb = scene.find("crate")->getComponent<RigidBody2D>();
    EXPECT_FLOAT_EQ(rb->mass(), 3.f);
    EXPECT_TRUE(rb->fixedAngle());
    // Added before the first frame, so the recorder is in place when the crate reaches the zone.
    auto& log = scene.find("crate")->addComponent<PhysicsRecorder>();
    scene.runFrames(100);
    // The floor's top is at 0.5 and half the crate is 0.5, so it rests at y = 1. The zone did not
    // hold it up.
    EXPECT_NEAR(pos2(*scene.find("crate")).y, 1.f, 0.05f);
    EXPECT_EQ(log.count("enter"), 1);  // fell through the zone
    EXPECT_EQ(log.count("exit"), 1);
    // The dump writes the material as its resource name, the form in which a template refers to
    // it.
    EXPECT_NE(dumpComponent(*floor).find("materials/ice"), std::string::npos);

    // A live copy keeps the shapes and the material.
    SceneObject& copy = scene.instantiate(*scene.find("floor"));
    EXPECT_EQ(copy.getComponent<PolygonCollider>()->points().size(), 4u);
    EXPECT_FLOAT_EQ(copy.getComponent<PolygonCollider>()->material().friction, 0.02f);

    // One text gives a single number where a pair is needed, the other names a material that does
    // not exist. Either makes the whole scene load fail.
    for (const char* bad : {R"({"objects": [{"name": "x", "components": [{"type": "BoxCollider", "size": 3}]}]})",
                            R"({"objects": [{"name": "x", "components": [{"type": "BoxCollider", "sharedMaterial": "materials/nope"}]}]})"}) {
        Scene other;
        error.clear();
        EXPECT_FALSE(loadSceneText(other, bad, "scenes/bad", error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ColliderTest, PolygonPointsSetEveryStepAndOddOutlinesDoNotBreakTheWorld) {
    Scene scene;
    SceneObject& o = makeObject(scene, "o", {0, 0});
    PolygonCollider& poly = addPolygon(o, uShape());
    SceneObject& crate = makeObject(scene, "crate", {0, 5});
    addBox(crate, {1, 1});
    addBody(crate);
    // Drops earlier messages, so the count below covers only the outlines set here.
    log::clearHistory();
    // A bow tie, an empty outline, a collinear one, non-finite points: warned once, never a crash.
    const std::vector<std::vector<Vec2>> outlines{{{-2, 0}, {2, 2}, {2, 0}, {-2, 2}}, {}, {{0, 0}, {1, 0}, {2, 0}},
                                                  {{0, 0}, {NAN, 1}, {1, 1}}, uShape()};
    for (const auto& pts : outlines) {
        poly.setPoints(pts);
        // Two frames per outline let the world step with the new shape more than once, so a
        // warning repeated each step would show up in the count.
        scene.runFrames(2);
    }
    int warnings = 0;
    for (auto& line : log::history()) warnings += line.level == log::Level::Warning;
    EXPECT_GE(warnings, 1);
    // The four bad outlines are live for eight frames. At most three warnings means they are not
    // issued per frame.
    EXPECT_LE(warnings, 3);
    // A NaN taken over from the outline would spread through the solver to the crate's position,
    // where this check finds it.
    EXPECT_TRUE(std::isfinite(pos2(crate).y));
}

}  // namespace
}  // namespace slime
