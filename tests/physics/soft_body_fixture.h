#pragma once
// Shared set-up of the soft-body tests: a fresh clock, log and gravity, one scene, and small bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_world.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/core/time.h"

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

    // Runs frames of one fixed step each (bodies register in the first one); checked builds validate
    // the world after every one, so a broken invariant fails at the step that broke it.
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            scene->frame(kStep);
            validate();
        }
    }

    // The scene's world, if it has one (never makes one); nothing in unchecked builds.
    void validate() {
#ifdef SLIME_CHECKED
        if (WobboWorld* w = WobboWorld::world.get(); w && &w->scene() == scene.get()) w->validate();
#endif
    }

    WobboWorld& world() { return *WobboWorld::World(*scene); }

    std::unique_ptr<Scene> scene;
};

// Largest relative difference between each edge point's distance from the outline's centre and the
// same distance in the rest shape: 0 for the rest shape, about 1 for a body turned inside out.
inline float worstRadiusError(const WobboBody& body) {
    const Vec2 restCentre = WobboShapeTools::FindCenter(body.Shape().mEdgeVertices);
    Vec2 centre;
    for (const WobboPointMass& pm : body.mEdgePointMasses) centre += pm.mPosition;
    centre /= float(body.EdgePointMassCount());
    float worst = 0;
    for (int32_t i = 0; i < body.EdgePointMassCount(); ++i) {
        const float rest = Vec2::distance(body.Shape().mEdgeVertices[size_t(i)], restCentre);
        const float now = Vec2::distance(body.mEdgePointMasses[size_t(i)].mPosition, centre);
        worst = std::max(worst, std::fabs(now - rest) / rest);
    }
    return worst;
}

}  // namespace slime::test
