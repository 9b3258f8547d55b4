/*
 * Checks how a point mass turns its input into a stored mass and an inverse, and what one
 * integration step does with them. The mass rule is tested through setMass and again through the
 * constructor, then integrate runs on one movable and one immovable point. No point here belongs
 * to a body.
 */
#include "physics/wobbo_point_mass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace slime {
namespace {

constexpr float kTol = 1e-5f;

struct MassCase {
    float input;
    float mass;
    float inverseMass;
};

// Both ends of the range give inverse mass 0: zero, negative and NaN input store mass 0, so 1 / 0
// never appears, while 10000 and above store infinity.
TEST(WobboPointMass, MassIsClampedAndBecomesImmovableFrom10000) {
    const MassCase cases[] = {
        {2.f, 2.f, 0.5f},
        {9999.f, 9999.f, 1.f / 9999.f},
        {10000.f, INFINITY, 0.f},
        {1e9f, INFINITY, 0.f},
        {0.f, 0.f, 0.f},
        {-3.f, 0.f, 0.f},
        {NAN, 0.f, 0.f},
    };
    for (const MassCase& c : cases) {
        WobboPointMass pm;
        pm.setMass(c.input);
        EXPECT_EQ(pm.Mass(), c.mass) << "mass " << c.input;
        EXPECT_FLOAT_EQ(pm.InverseMass(), c.inverseMass) << "mass " << c.input;
    }
}

TEST(WobboPointMass, ConstructorAppliesMassRuleAndPosition) {
    WobboPointMass pm(20000.f, {3, 4}, nullptr, false);
    EXPECT_TRUE(std::isinf(pm.Mass()));
    EXPECT_EQ(pm.InverseMass(), 0.f);
    EXPECT_EQ(pm.Position(), Vec2(3, 4));
    EXPECT_EQ(pm.shapeMatchingMultiplier, 1.f);
    // Without a body the local frame is the world frame.
    WobboPointMass local(1.f, {3, 4}, nullptr, true);
    EXPECT_EQ(local.Position(), Vec2(3, 4));
    EXPECT_EQ(local.LocalPosition(), Vec2(3, 4));
}

TEST(WobboPointMass, IntegrateSumsForcesAndUsesUpdatedVelocity) {
    WobboPointMass pm;
    pm.setMass(2.f);
    pm.velocity = {1, 0};
    pm.force = {2, 0};
    pm.externalForce = {0, -4};
    pm.persistantForce = {2, 0};
    const float h = 0.5f;
    pm.integrate(h);
    // F = (4, -4), a = F / 2 = (2, -2); v = (1, 0) + a h = (2, -1); x = a h^2 / 2 + v h.
    EXPECT_EQ(pm.force, Vec2(4, -4));  // left for the body to clear
    EXPECT_NEAR(pm.velocity.x, 2.f, kTol);
    EXPECT_NEAR(pm.velocity.y, -1.f, kTol);
    // 0.25 + 1 = 1.25; the velocity from before the step would give 0.25 + 0.5 = 0.75.
    EXPECT_NEAR(pm.mPosition.x, 2 * 0.125f + 2 * 0.5f, kTol);
    EXPECT_NEAR(pm.mPosition.y, -2 * 0.125f - 1 * 0.5f, kTol);
}

TEST(WobboPointMass, ImmovablePointIgnoresForces) {
    WobboPointMass pm(10000.f, {1, 1}, nullptr, false);
    pm.velocity = {5, 5};
    pm.externalForce = {100, 100};
    pm.integrate(0.02f);
    EXPECT_EQ(pm.Position(), Vec2(1, 1));
    EXPECT_EQ(pm.velocity, Vec2(5, 5));
    // The external force is not even summed into force, and the velocity of (5, 5) is kept but
    // moves nothing.
    EXPECT_EQ(pm.force, Vec2());
}

}  // namespace
}  // namespace slime
