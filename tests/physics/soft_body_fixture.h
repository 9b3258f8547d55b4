#pragma once
// Shared set-up of the soft-body tests: a fresh clock, log and gravity, one scene, and small bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_world.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/time/time.h"

namespace slime::test {

constexpr float kStep = 0.02f;  // 50 fixed steps per second

// The unit square (0,0) (1,0) (1,1) (0,1), counter-clockwise, around the object's origin.
inline std::vector<Vec2> unitSquare() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }

class SoftBodyTest : public ::testing::Test {
public:
    void SetUp() override {
        Time::reset();
        log::clearHistory();
        PhysicsWorld2D::setGravity({0, -9.81f});
        scene = std::make_unique<Scene>("soft body test");
    }
    void TearDown() override { scene.reset(); }

    template <class T = WobboSpringBody>
    T& addBody(const std::string& name, const std::vector<Vec2>& outline, Vec2 position = {},
               const std::vector<Vec2>& internal = {}, const std::function<void(T&)>& configure = {}) {
        return addSoftBody<T>(*scene, name, outline, internal, position, configure);
    }

    // Runs frames of one fixed step each (bodies register in the first one).
    void steps(int count) { scene->runFrames(count, kStep); }

    WobboWorld& world() { return *WobboWorld::World(*scene); }

    std::unique_ptr<Scene> scene;
};

}  // namespace slime::test
