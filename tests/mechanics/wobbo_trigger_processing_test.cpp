// A soft body's trigger processing through whole physics steps: who handles a pair, the collision
// lists and events, ignore flags, ground counters and landings, touch objects and wake-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/ground.h"
#include "mechanics/touch_object.h"
#include "physics/soft_body_fixture.h"
#include "physics/supplementary_collider_info.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime::test {
namespace {

// Counts what reaches a touch object.
class CountingTouchObject : public touchObject {
public:
    int enters = 0, stays = 0, exits = 0;
    void doSomethingEnter(Collider&) override { ++enters; }
    void doSomethingStay(Collider&) override { ++stays; }
    void doSomethingExit(Collider&) override { ++exits; }
};

class TriggerProcessingTest : public SoftBodyTest {
protected:
    // A unit square, without gravity unless asked: then it only moves when contacts push it.
    WobboSpringBody& square(const std::string& name, Vec2 position, const std::string& tag = "Untagged",
                            bool falls = false) {
        return addBody(name, unitSquare(), position, {},
                       std::function<void(WobboSpringBody&)>([tag, falls](WobboSpringBody& b) {
                           b.overrideWorldGravity = true;
                           b.gravity = falls ? Vec2{0, -9.81f} : Vec2{0, 0};
                           b.gameObject().setTag(tag);
                       }));
    }
    BoxCollider& box(const std::string& name, Vec2 size, Vec2 position, const std::string& tag = "Untagged") {
        Scene::BuildScope build(*scene);
        SceneObject& o = scene->createObject(name);
        o.setTag(tag);
        o.transform().setPosition({position.x, position.y, 0});
        auto& b = o.addComponent<BoxCollider>();
        b.setSize(size);
        return b;
    }
    // A ground box whose top edge is y = 0, with a ground marker over `landing` (itself by default).
    BoxCollider& groundBox(BoxCollider* landing = nullptr) {
        BoxCollider& g = box("ground", {10, 1}, {0.5f, -0.5f}, "ground");
        g.gameObject().addComponent<ground>().groundBox = landing ? landing : &g;
        return g;
    }
    // How far the body's point masses are from where they were (springs at rest still jitter by
    // rounding, far below this).
    static float moved(const WobboBody& body, const std::vector<Vec2>& before) {
        float most = 0;
        for (size_t i = 0; i < before.size(); ++i)
            most = std::max(most, (body.mEdgePointMasses[i].mPosition - before[i]).magnitude());
        return most;
    }
    static std::vector<Vec2> positions(const WobboBody& body) {
        std::vector<Vec2> out;
        for (const WobboPointMass& pm : body.mEdgePointMasses) out.push_back(pm.mPosition);
        return out;
    }
};

// The first body reported builds one collision, puts it in both lists and raises both events, the
// other body's first; the second body's callback only takes the record over.
TEST_F(TriggerProcessingTest, OverlappingSoftBodiesAreHandledOncePerStep) {
    auto& a = square("a", {0, 0});
    auto& b = square("b", {0.8f, 0.5f});
    std::vector<std::string> raised;
    a.WobboCollisionEvent.subscribe([&](WobboCollision&) { raised.push_back("a"); });
    b.WobboCollisionEvent.subscribe([&](WobboCollision&) { raised.push_back("b"); });

    steps(1);
    ASSERT_EQ(a.collisions.size(), 1u);
    ASSERT_EQ(b.collisions.size(), 1u);
    EXPECT_EQ(a.collisions[0], b.collisions[0]);
    EXPECT_EQ(raised, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.collisions[0]->GetOtherBody(&a), &b);
    // The pair was pushed apart.
    EXPECT_LT(a.mEdgePointMasses[2].mPosition.x, 1.f);

    // The next world step hands the list on.
    raised.clear();
    steps(1);
    ASSERT_EQ(a.previousCollisions.size(), 1u);
    EXPECT_LE(raised.size(), 2u);
}

// A subscriber that ignores the collision stops the whole response; lists and events are unchanged.
// Ignoring single contacts leaves the others, which count only themselves.
TEST_F(TriggerProcessingTest, IgnoreFlagsStopTheResponse) {
    auto& a = square("a", {0, 0});
    auto& b = square("b", {0.8f, 0.5f});
    int raisedOnB = 0;
    a.WobboCollisionEvent.subscribe([](WobboCollision& c) { c.ignore = true; });
    b.WobboCollisionEvent.subscribe([&](WobboCollision&) { ++raisedOnB; });
    const auto before = positions(a);
    steps(1);
    EXPECT_LT(moved(a, before), 1e-3f);
    ASSERT_EQ(a.collisions.size(), 1u);
    EXPECT_EQ(b.collisions.size(), 1u);
    EXPECT_EQ(raisedOnB, 1);
    for (const WobboContact& c : a.collisions[0]->contacts) EXPECT_EQ(c.numContacts, 0.f);
}

TEST_F(TriggerProcessingTest, IgnoredContactsAreNotCounted) {
    groundBox();
    auto& a = square("a", {0, -0.005f}, "Untagged", true);
    a.WobboCollisionEvent.subscribe([](WobboCollision& c) {
        for (size_t i = 1; i < c.contacts.size(); ++i) c.contacts[i].ignore = true;
    });
    steps(1);
    ASSERT_EQ(a.collisions.size(), 1u);
    const auto& contacts = a.collisions[0]->contacts;
    ASSERT_GE(contacts.size(), 2u);  // both bottom corners are inside the ground
    EXPECT_EQ(contacts[0].numContacts, 1.f);
    EXPECT_EQ(contacts[1].numContacts, 0.f);
}

// touchGround fires once per physics step with the first contact while the body's bounds meet the
// ground box; not for a ground box elsewhere, not for a collider without the tag.
TEST_F(TriggerProcessingTest, TouchGroundOncePerStepOnTheLandingArea) {
    groundBox();
    auto& a = square("a", {0, -0.005f}, "Untagged", true);
    std::vector<WobboContact> landings;
    a.touchGround.addListener([&](const WobboContact& c) { landings.push_back(c); });
    steps(3);
    ASSERT_EQ(landings.size(), 3u);
    EXPECT_EQ(landings[0].colliderA.get(), a.polyCollider.get());
    EXPECT_EQ(landings[0].bodyA.get(), &a);

    scene = std::make_unique<Scene>("elsewhere");
    BoxCollider& far = box("far", {1, 1}, {20, 20});
    groundBox(&far);
    auto& b = square("b", {0, -0.005f}, "Untagged", true);
    int farLandings = 0;
    b.touchGround.addListener([&](const WobboContact&) { ++farLandings; });
    steps(2);
    EXPECT_EQ(farLandings, 0);
    EXPECT_FALSE(b.collisions.empty()) << "the box is still solid";

    scene = std::make_unique<Scene>("untagged");
    BoxCollider& plain = box("plain", {10, 1}, {0.5f, -0.5f});
    plain.gameObject().addComponent<ground>().groundBox = &plain;
    auto& c = square("c", {0, -0.005f}, "Untagged", true);
    int plainLandings = 0;
    c.touchGround.addListener([&](const WobboContact&) { ++plainLandings; });
    steps(2);
    EXPECT_EQ(plainLandings, 0);
}

TEST_F(TriggerProcessingTest, GroundCountersFollowEntriesAndExitsOfGroundOnly) {
    auto& a = square("a", {0, 5});
    BoxCollider& one = box("one", {1, 1}, {50, 0}, "ground");
    BoxCollider& two = box("two", {1, 1}, {60, 0}, "ground");
    BoxCollider& other = box("other", {1, 1}, {70, 0}, "ground2");
    a.onTriggerEnter(other);
    EXPECT_EQ(a.enterGround, 0);
    EXPECT_FALSE(a.onGround);
    a.onTriggerEnter(one);
    a.onTriggerEnter(two);
    a.onTriggerExit(one);
    EXPECT_EQ(a.enterGround, 1);
    EXPECT_TRUE(a.onGround);
    a.onTriggerExit(other);
    EXPECT_EQ(a.enterGround, 1);
    a.onTriggerExit(two);
    EXPECT_EQ(a.enterGround, 0);
    EXPECT_FALSE(a.onGround);
}

// A sleeping body on ground still runs detection every step; its list keeps one collision per
// collider instead of growing while the world does not empty it.
TEST_F(TriggerProcessingTest, SleepingBodyOnGroundKeepsOneCollisionPerCollider) {
    groundBox();
    auto& a = square("a", {0, 0.5f});
    steps(1);
    a.setIsAwake(false);
    // Asleep and sunk a little into the ground, as a body left lying there.
    a.SetPositionAngleAll({0, -0.05f}, 0, true, true);
    a.UpdateCollider();
    std::vector<WobboContact> landings;
    a.touchGround.addListener([&](const WobboContact& c) { landings.push_back(c); });
    steps(20);
    EXPECT_FALSE(a.IsAwake());
    EXPECT_EQ(landings.size(), 20u);
    EXPECT_EQ(a.collisions.size(), 1u);

    // A body resting on a sleeping one adds to the sleeper's list each step (nothing wakes the
    // sleeper here: the wake thresholds are out of reach).
    world().wakeVelocity = world().wakeAngularVelocity = 1e9f;
    auto& top = square("top", {0.3f, 0.947f}, "Untagged", true);
    steps(20);
    EXPECT_FALSE(a.IsAwake());
    EXPECT_TRUE(top.IsAwake());
    EXPECT_FALSE(top.collisions.empty());
    EXPECT_EQ(a.collisions.size(), 2u) << "one for the ground, one for the body on top";
}

TEST_F(TriggerProcessingTest, GroundTriggerAreaIsNotASurface) {
    BoxCollider& area = box("area", {10, 1}, {0.5f, -0.5f}, "ground");
    area.setTrigger(true);
    auto& a = square("a", {0, -0.2f});
    const auto before = positions(a);
    steps(2);
    EXPECT_TRUE(a.collisions.empty());
    EXPECT_LT(moved(a, before), 1e-3f);
}

// Solid touch objects hear from the host once when the slime arrives and from the body in every
// step with contacts; colliders without the "Player" tag reach nothing.
TEST_F(TriggerProcessingTest, SolidTouchObjectHearsEveryStepWithContacts) {
    BoxCollider& block = box("block", {10, 1}, {0.5f, -0.5f});
    auto& counter = block.gameObject().addComponent<CountingTouchObject>();
    square("slime", {0, -0.005f}, "Player", true);
    steps(4);
    EXPECT_EQ(counter.enters, 1 + 4);
    EXPECT_EQ(counter.stays, 3);

    scene = std::make_unique<Scene>("not the player");
    BoxCollider& other = box("block", {10, 1}, {0.5f, -0.5f});
    auto& quiet = other.gameObject().addComponent<CountingTouchObject>();
    square("stone", {0, -0.005f}, "Untagged", true);
    steps(3);
    EXPECT_EQ(quiet.enters + quiet.stays + quiet.exits, 0);
}

// A trigger touch object (a coin, a force zone) hears only the host: enter, stays, exit.
TEST_F(TriggerProcessingTest, TriggerTouchObjectHearsOnlyTheHost) {
    BoxCollider& zone = box("zone", {2, 2}, {0.5f, 0.5f});
    zone.setTrigger(true);
    auto& counter = zone.gameObject().addComponent<CountingTouchObject>();
    auto& s = square("slime", {0, 0}, "Player");
    steps(3);
    EXPECT_EQ(counter.enters, 1);
    EXPECT_EQ(counter.stays, 2);
    EXPECT_TRUE(s.collisions.empty());
    s.SetPositionAngleAll({0, 10}, 0, true, true);
    s.UpdateCollider();
    steps(1);
    EXPECT_EQ(counter.exits, 1);
}

// A sleeping body wakes for a fast rigid body, not for a slow one; a moving body wakes a sleeping
// one through its setter.
TEST_F(TriggerProcessingTest, WakeUpRules) {
    auto& a = square("a", {0, 0});
    BoxCollider& crate = box("crate", {0.5f, 0.5f}, {1.1f, 0.5f});
    auto& rb = crate.gameObject().addComponent<RigidBody2D>();
    rb.setGravityScale(0);
    steps(1);
    a.setIsAwake(false);
    rb.setVelocity({-0.5f, 0});  // below wakeVelocity 0.75
    steps(1);
    EXPECT_FALSE(a.IsAwake());
    rb.setVelocity({-2, 0});
    steps(1);
    EXPECT_TRUE(a.IsAwake());
    EXPECT_EQ(a.sleepCount, 0);

    scene = std::make_unique<Scene>("two bodies");
    auto& sleeper = square("sleeper", {0, 0});
    auto& mover = square("mover", {0.8f, 0.5f});
    steps(1);
    sleeper.setIsAwake(false);
    // Fast enough that, slowed by its own shape matching within the step, it still moves at more
    // than wakeVelocity when it meets the sleeper.
    for (WobboPointMass& pm : mover.mEdgePointMasses) pm.velocity = {-10, 0};
    steps(1);
    EXPECT_TRUE(sleeper.IsAwake());
}

// A circle overlapping a soft body is tested edge by edge, the circle on side A.
TEST_F(TriggerProcessingTest, CircleAgainstASoftBody) {
    auto& a = square("a", {0, 0});
    CircleCollider* circlePtr = nullptr;
    {
        Scene::BuildScope build(*scene);
        SceneObject& ball = scene->createObject("ball");
        ball.transform().setPosition({0.5f, 1.2f, 0});
        circlePtr = &ball.addComponent<CircleCollider>();
        circlePtr->setRadius(0.3f);
        ball.addComponent<RigidBody2D>().setGravityScale(0);
    }
    CircleCollider& circle = *circlePtr;
    steps(1);
    ASSERT_EQ(a.collisions.size(), 1u);
    const WobboContact& c = a.collisions[0]->contacts.at(0);
    EXPECT_EQ(c.colliderA.get(), &circle);
    EXPECT_EQ(c.bodyB.get(), &a);
    EXPECT_EQ(c.bodyApm, -1);
    EXPECT_NEAR(c.penetration, 0.1f, 1e-3f);
    EXPECT_LT(a.mEdgePointMasses[2].mPosition.y, 1.f) << "the top edge was pushed down";
}

// The registry forgets a collider a minute after its last contact; the next contact starts afresh.
TEST_F(TriggerProcessingTest, TrackedCollidersExpireAfterAMinuteWithoutContact) {
    groundBox();
    auto& a = square("a", {0, -0.1f});
    steps(1);
    BoxCollider& g = *scene->find("ground")->getComponent<BoxCollider>();
    ASSERT_NE(world().getTrackedColliderInfo(g), nullptr);
    a.setPosition({0, 50});
    a.SetPositionAngleAll({0, 50}, 0, true, true);
    a.UpdateCollider();
    for (int i = 0; i < int(59.8f / kStep); ++i) world().update(kStep, 0);
    EXPECT_NE(world().getTrackedColliderInfo(g), nullptr);
    for (int i = 0; i < 20; ++i) world().update(kStep, 0);
    EXPECT_EQ(world().getTrackedColliderInfo(g), nullptr);
}

}  // namespace
}  // namespace slime::test
