// The trigger pass: which pairs report, when enter / stay / exit arrive, and how the pass copes
// with callbacks that change the colliders under it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "physics_test_scene.h"
#include "platform/core/log.h"
#include "platform/physics2d/shape_overlap.h"

namespace slime {
namespace {
using namespace slime::test;

struct TriggerTest : PhysicsTest {
    Scene scene;
    // A kinematic mover: no gravity, exact motion, so the step of each event is known.
    SceneObject& mover(const char* name, Vec2 at, Vec2 velocity, Vec2 size = {0.5f, 0.5f}) {
        SceneObject& o = makeObject(scene, name, at);
        addBox(o, size);
        addBody(o, RigidbodyType2D::Kinematic).setVelocity(velocity);
        return o;
    }
};

TEST_F(TriggerTest, ConcaveTriggerCountsOnlyRealOverlapWhileTheBoxCrossesTheNotch) {
    SceneObject& cup = makeObject(scene, "cup", {0, 0});
    PolygonCollider& u = addPolygon(cup, uShape(), true);
    auto& cupLog = cup.addComponent<PhysicsRecorder>();
    SceneObject& box = mover("box", {0, 6}, {0, -5});
    auto& boxLog = box.addComponent<PhysicsRecorder>();

    // Down into the notch: from y = 6 to y = 1 its box overlaps the U's bounds but never the U.
    scene.runFrames(50);
    EXPECT_NEAR(pos2(box).y, 1.f, 1e-3f);
    EXPECT_TRUE(boxLog.log.empty());
    EXPECT_TRUE(cupLog.log.empty());

    // Sideways through the right arm: overlap while 0.75 <= x <= 3.25, 0.1 per step.
    box.getComponent<RigidBody2D>()->setVelocity({5, 0});
    scene.runFrames(40);
    EXPECT_EQ(boxLog.count("enter"), 1);
    EXPECT_EQ(boxLog.count("stay"), 24);
    EXPECT_EQ(boxLog.count("exit"), 1);
    EXPECT_EQ(cupLog.log.size(), boxLog.log.size());
    for (auto& e : boxLog.log) EXPECT_EQ(e.other, &u);
    for (auto& e : cupLog.log) EXPECT_EQ(e.other, box.getComponent<BoxCollider>());
    EXPECT_EQ(boxLog.log.front().kind, "enter");
    EXPECT_EQ(boxLog.log.back().kind, "exit");
}

TEST_F(TriggerTest, EnterArrivesInTheStepOfFirstOverlap) {
    SceneObject& zone = makeObject(scene, "zone", {0, 0});
    BoxCollider& zoneBox = addBox(zone, {1, 1}, true);
    SceneObject& m = mover("m", {-3.05f, 0}, {5, 0}, {1, 1});  // touches at x = -1
    BoxCollider& mBox = *m.getComponent<BoxCollider>();
    Vec2 atEnter{};
    bool overlappedBefore = true;
    struct Probe : Component {
        std::function<void()> onEnter;
        void onTriggerEnter(Collider&) override { onEnter(); }
    };
    m.addComponent<Probe>().onEnter = [&] {
        atEnter = pos2(m);
        overlappedBefore = atEnter.x - 0.1f >= -1.f;
    };
    for (int i = 0; i < 30 && atEnter.x == 0; ++i) {
        scene.frame(0.02f);
        if (atEnter.x == 0) {
            EXPECT_FALSE(mBox.bounds().intersects(zoneBox.bounds())) << "overlap without enter at step " << i;
        }
    }
    EXPECT_GE(atEnter.x, -1.f);
    EXPECT_FALSE(overlappedBefore);
    EXPECT_TRUE(mBox.isTouching(zoneBox));
    EXPECT_TRUE(zoneBox.isTouching(mBox));
}

TEST_F(TriggerTest, PairsNeedATriggerAndAMovingBody) {
    // Static trigger on a static solid, two static triggers, a static-typed body in a trigger,
    // two solids on moving bodies, two colliders of one object: none of these report.
    SceneObject& a = makeObject(scene, "a", {0, 0});
    addBox(a, {2, 2}, true);
    auto& aLog = a.addComponent<PhysicsRecorder>();
    SceneObject& b = makeObject(scene, "b", {0.5f, 0});
    addBox(b, {2, 2});
    SceneObject& c = makeObject(scene, "c", {-0.5f, 0});
    addCircle(c, 1, true);
    SceneObject& d = makeObject(scene, "d", {0, 0.5f});
    addBox(d, {1, 1});
    addBody(d, RigidbodyType2D::Static);
    SceneObject& e = makeObject(scene, "e", {10, 0});
    addBox(e, {1, 1});
    addCircle(e, 1, true);  // same object as a solid box on a moving body
    addBody(e, RigidbodyType2D::Kinematic);
    auto& eLog = e.addComponent<PhysicsRecorder>();
    SceneObject& f = makeObject(scene, "f", {10.5f, 0});
    addBox(f, {1, 1});
    addBody(f, RigidbodyType2D::Kinematic);
    scene.runFrames(5);
    EXPECT_TRUE(aLog.log.empty());
    EXPECT_EQ(scene.findSystem<PhysicsWorld2D>()->triggerPairCount(), 1u);  // e's circle with f
    EXPECT_EQ(eLog.count("enter"), 1);
    for (auto& ev : eLog.log) EXPECT_EQ(ev.other, f.getComponent<BoxCollider>());
}

TEST_F(TriggerTest, StaticTriggerMovedByScriptReportsWhereItIs) {
    SceneObject& zone = makeObject(scene, "zone", {0, 0});
    addBox(zone, {1, 1}, true);
    SceneObject& resting = mover("resting", {20, 0}, {0, 0});
    auto& log = resting.addComponent<PhysicsRecorder>();
    scene.runFrames(3);
    EXPECT_TRUE(log.log.empty());
    zone.transform().setPosition(Vec3{20, 0, 0});
    scene.runFrames(1);
    EXPECT_EQ(log.count("enter"), 1);
    zone.transform().setLocalScale({0.1f, 0.1f, 1});  // shrinks to 0.1 x 0.1 at the centre: still inside
    zone.transform().setPosition(Vec3{20, 0.5f, 0});  // and away from the 0.5 x 0.5 box
    scene.runFrames(1);
    EXPECT_EQ(log.count("exit"), 1);
}

// Enter once, then the collider goes away in one of several ways: exactly one exit, on both sides.
TEST_F(TriggerTest, RemovedColliderExitsExactlyOnce) {
    struct Way {
        const char* what;
        std::function<void(SceneObject& zone, Collider& zoneCollider)> remove;
    };
    const Way ways[] = {
        {"collider disabled", [](SceneObject&, Collider& c) { c.setEnabled(false); }},
        {"object deactivated", [](SceneObject& o, Collider&) { o.setActive(false); }},
        {"collider destroyed", [](SceneObject&, Collider& c) { destroy(&c); }},
        {"object destroyed", [](SceneObject& o, Collider&) { destroy(&o); }},
        {"trigger flag cleared", [](SceneObject&, Collider& c) { static_cast<Collider&>(c).setTrigger(false); }},
    };
    for (const Way& way : ways) {
        Scene s;
        SceneObject& zone = s.createObject("zone");
        BoxCollider& zc = addBox(zone, {2, 2}, true);
        auto& zoneLog = zone.addComponent<PhysicsRecorder>();
        SceneObject& m = s.createObject("m");
        BoxCollider& mc = addBox(m, {0.5f, 0.5f});
        addBody(m, RigidbodyType2D::Kinematic);
        auto& mLog = m.addComponent<PhysicsRecorder>();
        s.runFrames(3);
        ASSERT_EQ(mLog.count("enter"), 1) << way.what;
        way.remove(zone, zc);
        s.runFrames(5);
        EXPECT_EQ(mLog.count("exit"), 1) << way.what;
        EXPECT_EQ(mLog.log.back().kind, "exit") << way.what;
        EXPECT_EQ(mLog.log.back().other, &zc) << way.what;  // the leaving collider, still alive then
        if (std::string(way.what) == "collider disabled" || std::string(way.what) == "collider destroyed" ||
            std::string(way.what) == "trigger flag cleared") {
            EXPECT_EQ(zoneLog.count("exit"), 1) << way.what << ": the zone's other components hear it too";
            EXPECT_EQ(zoneLog.log.back().other, &mc) << way.what;
        }
        EXPECT_EQ(s.findSystem<PhysicsWorld2D>()->triggerPairCount(), 0u) << way.what;
    }
}

TEST_F(TriggerTest, DisableAndEnableWithinOneFrameExitsAndEntersAgain) {
    SceneObject& zone = makeObject(scene, "zone", {0, 0});
    BoxCollider& zc = addBox(zone, {2, 2}, true);
    SceneObject& m = mover("m", {0, 0}, {0, 0});
    auto& log = m.addComponent<PhysicsRecorder>();
    scene.runFrames(2);
    zc.setEnabled(false);
    zc.setEnabled(true);
    scene.runFrames(1);
    EXPECT_EQ(log.count("enter"), 2);
    EXPECT_EQ(log.count("exit"), 1);
    ASSERT_GE(log.log.size(), 2u);
    EXPECT_EQ(log.log[log.log.size() - 2].kind, "exit");
    EXPECT_EQ(log.log.back().kind, "enter");
}

// Callbacks that destroy, disable and create colliders while the pass runs.
TEST_F(TriggerTest, CallbacksMayChangeCollidersDuringThePass) {
    struct Vandal : Component {
        int enters = 0;
        Scene* s = nullptr;
        void onTriggerEnter(Collider& other) override {
            ++enters;
            if (other.gameObject().name() == "z1") destroy(&other.gameObject());
            if (other.gameObject().name() == "z2") other.setEnabled(false);
            if (other.gameObject().name() == "z3") {
                destroy(&other);
                SceneObject& n = s->createObject("spawned");
                addBox(n, {4, 4}, true);
            }
        }
    };
    SceneObject& m = mover("m", {0, 0}, {0, 0});
    auto& vandal = m.addComponent<Vandal>();
    vandal.s = &scene;
    auto& log = m.addComponent<PhysicsRecorder>();
    for (const char* name : {"z1", "z2", "z3", "z4"}) addBox(makeObject(scene, name, {0, 0}), {1, 1}, true);
    scene.runFrames(1);
    // Enters in creation order; z1 is gone for the later receivers of its own enter.
    EXPECT_EQ(vandal.enters, 4);
    scene.runFrames(3);
    // z1 (object destroyed) and z2 (disabled) exit once; z3 (collider destroyed) too; the new
    // trigger enters in the next step; z4 stays.
    EXPECT_EQ(log.count("exit"), 3);
    int spawnedEnters = 0;
    for (auto& e : log.log) spawnedEnters += e.kind == "enter" && e.otherName == "spawned";
    EXPECT_EQ(spawnedEnters, 1);
    EXPECT_EQ(scene.findSystem<PhysicsWorld2D>()->triggerPairCount(), 2u);
}

TEST_F(TriggerTest, CircleMoverAgainstConcaveTrigger) {
    SceneObject& cup = makeObject(scene, "cup", {0, 0});
    addPolygon(cup, uShape(), true);
    SceneObject& ball = makeObject(scene, "ball", {0, 1});
    addCircle(ball, 0.99f);  // in the notch, 0.01 short of both walls
    addBody(ball, RigidbodyType2D::Kinematic);
    auto& log = ball.addComponent<PhysicsRecorder>();
    scene.runFrames(2);
    EXPECT_TRUE(log.log.empty());
    ball.getComponent<CircleCollider>()->setRadius(1.0f);  // now touching both walls
    scene.runFrames(1);
    EXPECT_EQ(log.count("enter"), 1);
}

// The same run gives the same events in the same order and the same poses, bit for bit.
TEST_F(TriggerTest, SameRunSameTrace) {
    auto run = [] {
        Time::reset();
        Scene s;
        std::ostringstream trace;
        struct Tracer : Component {
            std::ostringstream* out;
            void onTriggerEnter(Collider& c) override { *out << name() << ">" << c.gameObject().name() << ";"; }
            void onTriggerExit(Collider& c) override { *out << name() << "<" << c.gameObject().name() << ";"; }
            void onCollisionEnter(const Collision& c) override { *out << name() << "*" << c.collider->gameObject().name() << ";"; }
        };
        addBox(makeObject(s, "ground", {0, 0}), {20, 1});
        for (int i = 0; i < 6; ++i) {
            SceneObject& z = makeObject(s, "zone" + std::to_string(i), {float(i) * 2 - 5, 2});
            addCircle(z, 0.8f, true);
        }
        std::vector<SceneObject*> boxes;
        for (int i = 0; i < 12; ++i) {
            SceneObject& b = makeObject(s, "b" + std::to_string(i), {float(i % 4) - 1.5f + 0.1f * float(i), 4 + float(i)});
            addBox(b, {0.8f, 0.8f});
            addBody(b).setAngularVelocity(float(i) * 10);
            auto& t = b.addComponent<Tracer>();
            t.out = &trace;
            t.setName(b.name());
            boxes.push_back(&b);
        }
        s.runFrames(200);
        for (auto* b : boxes) {
            Vec3 p = b->transform().position();
            trace << p.x << "," << p.y << "," << b->transform().rotation() << ";";
        }
        return trace.str();
    };
    std::string first = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

// A callback that switches its body to static, moves the trigger's outline away or destroys the
// body ends the pair: one exit in a later step, nothing left over, nothing broken.
TEST_F(TriggerTest, CallbacksMayChangeBodiesAndShapesDuringThePass) {
    struct Way {
        const char* what;
        std::function<void(SceneObject& self, Collider& other)> change;
    };
    const Way ways[] = {
        {"own body switched to static",
         [](SceneObject& self, Collider&) { self.getComponent<RigidBody2D>()->setBodyType(RigidbodyType2D::Static); }},
        {"trigger outline moved away",
         [](SceneObject&, Collider& other) {
             static_cast<PolygonCollider&>(other).setPoints({{10, 10}, {11, 10}, {11, 11}});
         }},
        {"own body destroyed", [](SceneObject& self, Collider&) { destroy(self.getComponent<RigidBody2D>()); }},
        {"own body unsimulated", [](SceneObject& self, Collider&) { self.getComponent<RigidBody2D>()->setSimulated(false); }},
    };
    for (const Way& way : ways) {
        struct Changer : Component {
            std::function<void(Collider&)> onEnter;
            void onTriggerEnter(Collider& c) override { onEnter(c); }
        };
        Scene s;
        SceneObject& cup = s.createObject("cup");
        addPolygon(cup, uShape(), true);
        SceneObject& m = makeObject(s, "m", {-2, 0});
        addBox(m, {0.5f, 0.5f});
        addBody(m, RigidbodyType2D::Kinematic).setVelocity({0, 1});
        auto& log = m.addComponent<PhysicsRecorder>();
        m.addComponent<Changer>().onEnter = [&](Collider& other) { way.change(m, other); };
        s.runFrames(5);
        EXPECT_EQ(log.count("enter"), 1) << way.what;
        EXPECT_EQ(log.count("exit"), 1) << way.what;
        EXPECT_EQ(log.count("stay"), 0) << way.what;
        EXPECT_EQ(s.findSystem<PhysicsWorld2D>()->triggerPairCount(), 0u) << way.what;
    }
}

// The pass's pairs against the plain rule (a trigger on either side, a moving body on either side,
// two objects, shapes that overlap) over every pair of a crowd that sits on the awkward spots of a
// box sweep: edges that just touch, equal left edges, a strip spanning everything, boxes that
// overlap while the shapes do not, one shape inside another, -0.
TEST_F(TriggerTest, ThePairsAreExactlyThoseThePlainRuleGivesForEveryPairOfACrowd) {
    struct Item {
        const char* name;
        char kind;  // 'b' box, 'c' circle, 'p' polygon (a diamond)
        Vec2 at, size;  // size: the box's, the circle's radius in x, the diamond's half extents
        bool trigger, moving;
        float rotation = 0;
    };
    const Item items[] = {
        {"strip", 'b', {0, 0}, {40, 0.5f}, true, false},  // spans everything; top at 0.25
        {"on strip", 'b', {-8, 0.75f}, {1, 1}, false, true},  // bottom edge on the strip's top
        {"above strip", 'b', {-6, 0.7578125f}, {1, 1}, false, true},  // just clear of it
        {"left twin a", 'b', {-4, 2}, {1, 1}, false, true},
        {"left twin b", 'b', {-4, 2.5f}, {1, 2}, true, true},  // same left edge as twin a
        {"zone", 'b', {0, 4}, {2, 2}, true, false},
        {"right of zone", 'b', {1.5f, 4}, {1, 1}, false, true},  // left edge on the zone's right edge
        {"zone corner", 'c', {-1.5f, 5.5f}, {0.5f, 0}, false, true},  // boxes touch at a corner only
        {"round", 'c', {4, 4}, {1, 0}, true, false},
        {"round diagonal", 'b', {5.25f, 5.25f}, {1, 1}, false, true},  // boxes overlap, shapes do not
        {"round tangent", 'c', {6, 4}, {1, 0}, false, true},  // circles touching at one point
        {"block", 'b', {-4, 8}, {4, 4}, false, false},
        {"inside block", 'b', {-4, 8}, {0.5f, 0.5f}, true, true},  // wholly inside: no edge crosses
        {"diamond", 'p', {2, 8}, {1, 1}, true, false},
        {"on diamond", 'b', {3, 9}, {1, 1}, false, true},  // a corner on the diamond's side
        {"tilted", 'b', {2, 9.6f}, {1, 1}, false, true, 45},
        {"minus zero", 'b', {-0.f, -0.f}, {0.25f, 0.25f}, false, true},
        {"static pair a", 'b', {8, 8}, {1, 1}, true, false},
        {"static pair b", 'b', {8.5f, 8}, {1, 1}, true, false},  // two static triggers: never a pair
        {"solid pair a", 'b', {8, 12}, {1, 1}, false, true},
        {"solid pair b", 'b', {8.5f, 12}, {1, 1}, false, true},  // no trigger: not a trigger pair
        {"stack low", 'b', {12, 0.5f}, {1, 1}, false, false},  // a wall of resting blocks
        {"stack mid", 'b', {12, 1.5f}, {1, 1}, false, false},
        {"stack high", 'b', {12, 2.5f}, {1, 1}, true, false},
        {"by the stack", 'b', {12.75f, 1.5f}, {0.5f, 0.5f}, true, true},  // touching the middle block's side
    };
    std::vector<Collider*> colliders;
    std::vector<const Item*> of;
    for (const Item& it : items) {
        SceneObject& o = makeObject(scene, it.name, it.at);
        o.transform().setRotation(it.rotation);
        Collider* c = nullptr;
        if (it.kind == 'b') c = &addBox(o, it.size, it.trigger);
        if (it.kind == 'c') c = &addCircle(o, it.size.x, it.trigger);
        if (it.kind == 'p')
            c = &addPolygon(o, {{it.size.x, 0}, {0, it.size.y}, {-it.size.x, 0}, {0, -it.size.y}}, it.trigger);
        if (it.moving) addBody(o, RigidbodyType2D::Kinematic);
        colliders.push_back(c);
        of.push_back(&it);
    }
    // Two colliders of one object overlap but never pair.
    SceneObject& twins = makeObject(scene, "twins", {20, 20});
    BoxCollider& twinBox = addBox(twins, {1, 1}, true);
    CircleCollider& twinCircle = addCircle(twins, 0.5f);
    addBody(twins, RigidbodyType2D::Kinematic);
    scene.runFrames(2);
    EXPECT_FALSE(twinBox.isTouching(twinCircle));

    size_t expectedPairs = 0;
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            std::vector<Vec2> si, sj;
            const bool expected = (of[i]->moving || of[j]->moving) && (of[i]->trigger || of[j]->trigger) &&
                                  shapesOverlap(colliders[i]->worldShape(si), colliders[j]->worldShape(sj));
            expectedPairs += expected;
            if (of[i]->trigger || of[j]->trigger) {
                EXPECT_EQ(colliders[i]->isTouching(*colliders[j]), expected) << of[i]->name << " / " << of[j]->name;
                EXPECT_EQ(colliders[j]->isTouching(*colliders[i]), expected) << of[j]->name << " / " << of[i]->name;
            }
        }
    EXPECT_EQ(scene.findSystem<PhysicsWorld2D>()->triggerPairCount(), expectedPairs);

    // The crowd meets where it says it does.
    auto pairs = [&](const char* a, const char* b) {
        return scene.find(a)->getComponent<Collider>()->isTouching(*scene.find(b)->getComponent<Collider>());
    };
    const std::pair<const char*, const char*> meeting[] = {
        {"strip", "on strip"},      {"left twin a", "left twin b"}, {"zone", "right of zone"},
        {"round", "round tangent"}, {"block", "inside block"},      {"diamond", "on diamond"},
        {"diamond", "tilted"},      {"strip", "minus zero"},        {"stack mid", "by the stack"},
    };
    for (auto [a, b] : meeting) EXPECT_TRUE(pairs(a, b)) << a << " / " << b;
    const std::pair<const char*, const char*> apart[] = {
        {"strip", "above strip"},     {"zone", "zone corner"},     {"round", "round diagonal"},
        {"static pair a", "static pair b"}, {"stack low", "by the stack"}, {"stack mid", "stack high"}};
    for (auto [a, b] : apart) EXPECT_FALSE(pairs(a, b)) << a << " / " << b;
}

// Shapes without area are gone for triggers: a block scaled away to nothing (as vanishing blocks
// are), a zero-size box, a collinear outline, a circle of radius 0. Broken numbers are gone too.
TEST_F(TriggerTest, ShapesWithoutAreaOrWithBrokenNumbersOverlapNothing) {
    struct Odd {
        const char* what;
        std::function<void(SceneObject&)> make;
    };
    const Odd odds[] = {
        {"zero-size box", [](SceneObject& o) { addBox(o, {0, 0}, true); }},
        {"box of zero height", [](SceneObject& o) { addBox(o, {2, 0}, true); }},
        {"collinear outline", [](SceneObject& o) { addPolygon(o, {{-1, -1}, {0, 0}, {1, 1}}, true); }},
        {"two points", [](SceneObject& o) { addPolygon(o, {{-1, -1}, {1, 1}}, true); }},
        {"circle of radius 0", [](SceneObject& o) { addCircle(o, 0, true); }},
        {"negative radius", [](SceneObject& o) { addCircle(o, -1, true); }},
        {"outline with a NaN point", [](SceneObject& o) { addPolygon(o, {{-1, -1}, {1, -1}, {NAN, 1}, {-1, 1}}, true); }},
        {"circle of infinite radius", [](SceneObject& o) { addCircle(o, INFINITY, true); }},
        {"box scaled to nothing",
         [](SceneObject& o) {
             addBox(o, {2, 2}, true);
             o.transform().setLocalScale({0, 0, 1});
         }},
    };
    for (const Odd& odd : odds) {
        Scene s;
        SceneObject& zone = s.createObject("zone");
        odd.make(zone);
        SceneObject& m = s.createObject("m");  // a box around the zone's centre
        addBox(m, {1, 1});
        addBody(m, RigidbodyType2D::Kinematic);
        auto& log = m.addComponent<PhysicsRecorder>();
        s.runFrames(3);
        EXPECT_TRUE(log.log.empty()) << odd.what;
        EXPECT_FALSE(zone.getComponent<Collider>()->overlapPoint({0, 0})) << odd.what;
    }

    // Scaled away and back, as a vanishing block comes and goes: exit, then enter again.
    Scene s;
    SceneObject& block = s.createObject("block");
    addBox(block, {2, 2}, true);
    SceneObject& m = s.createObject("m");
    addBox(m, {1, 1});
    addBody(m, RigidbodyType2D::Kinematic);
    auto& log = m.addComponent<PhysicsRecorder>();
    s.runFrames(2);
    block.transform().setLocalScale({0, 0, 1});
    s.runFrames(2);
    block.transform().setLocalScale({1, 1, 1});
    s.runFrames(1);
    EXPECT_EQ(log.count("enter"), 2);
    EXPECT_EQ(log.count("exit"), 1);
    EXPECT_EQ(log.log.back().kind, "enter");
}

}  // namespace
}  // namespace slime
