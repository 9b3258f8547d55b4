#pragma once
// Small scene builders and an event recorder shared by the 2D physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/collision.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/core/time.h"

namespace slime::test {

// Records every trigger and collision callback its object receives.
class PhysicsRecorder : public Component {
public:
    struct Entry {
        std::string kind;  // "enter", "stay", "exit", "collision"
        Collider* other;  // may be gone by the time a test reads it: compare, don't follow
        std::string otherName;
        long step;  // fixed steps completed before the one that delivered it
    };
    std::vector<Entry> log;
    std::vector<Collision> collisions;

    int count(const std::string& kind) const {
        int n = 0;
        for (auto& e : log) n += e.kind == kind;
        return n;
    }
    void onTriggerEnter(Collider& c) override { log.push_back({"enter", &c, c.gameObject().name(), Time::fixedStepCount()}); }
    void onTriggerStay(Collider& c) override { log.push_back({"stay", &c, c.gameObject().name(), Time::fixedStepCount()}); }
    void onTriggerExit(Collider& c) override { log.push_back({"exit", &c, c.gameObject().name(), Time::fixedStepCount()}); }
    void onCollisionEnter(const Collision& c) override {
        log.push_back({"collision", c.collider, c.collider->gameObject().name(), Time::fixedStepCount()});
        collisions.push_back(c);
    }
};

struct PhysicsTest : ::testing::Test {
    void SetUp() override {
        Time::reset();
        PhysicsWorld2D::setGravity({0, -9.81f});
    }
    void TearDown() override { PhysicsWorld2D::setGravity({0, -9.81f}); }
};

inline SceneObject& makeObject(Scene& s, const std::string& name, Vec2 at) {
    SceneObject& o = s.createObject(name);
    o.transform().setPosition(at);
    return o;
}

inline BoxCollider& addBox(SceneObject& o, Vec2 size, bool trigger = false) {
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
}

inline CircleCollider& addCircle(SceneObject& o, float radius, bool trigger = false) {
    auto& c = o.addComponent<CircleCollider>();
    c.setRadius(radius);
    c.setTrigger(trigger);
    return c;
}

inline PolygonCollider& addPolygon(SceneObject& o, const std::vector<Vec2>& pts, bool trigger = false) {
    auto& c = o.addComponent<PolygonCollider>();
    c.setPoints(pts);
    c.setTrigger(trigger);
    return c;
}

inline RigidBody2D& addBody(SceneObject& o, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    auto& rb = o.addComponent<RigidBody2D>();
    rb.setBodyType(type);
    return rb;
}

// A U opening upwards: outer 6 x 6 centred on the origin, notch x in [-1, 1], y in [-1, 3].
inline std::vector<Vec2> uShape() {
    return {{-3, -3}, {3, -3}, {3, 3}, {1, 3}, {1, -1}, {-1, -1}, {-1, 3}, {-3, 3}};
}

inline Vec2 pos2(const SceneObject& o) { return Vec2(o.transform().position()); }

}  // namespace slime::test
