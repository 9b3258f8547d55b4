/*
 * Isolates the force that enclosed gas puts on a soft body's outline, then checks that gas inside
 * a full simulation. The early tests take a resting bag without springs, shape matching or
 * gravity, run one force pass and divide out the corner geometry, so that what remains can be
 * compared between gas amounts, scales and shapes. Later tests cover the zero-area case, solidity
 * changes and the per-edge lists after a shape change. The last one steps the world with ground,
 * edge springs and a heavy box.
 */
#include "physics/wobbo_pressure_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/collision_scenarios.h"
#include "physics/soft_body_fixture.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-3f;
// The scale factor at scale (1, 1): sqrt(1 + 1) x 0.8761, about 1.239. At (2, 2) it is sqrt(8) x
// 0.8761, exactly twice that.
const float kUnitScaleRatio = std::sqrt(2.f) * 0.8761f;

class WobboPressureBodyTest : public SoftBodyTest {
public:
    // Gas only: no springs (none are built), no shape matching, no gravity, at rest.
    WobboPressureBody& gasBag(const std::vector<Vec2>& outline) {
        return addBody<WobboPressureBody>("bag", outline, {}, {},
                                          [](WobboPressureBody& b) {
                                              b.affectedByGravity = false;
                                              b.mShapeMatchingOn = false;
                                          });
    }
    // Runs a single force pass and no integration step, so results from the same bag can be
    // compared. Clearing first matters because forces add up on the point masses; without it a
    // second call would include the first one's result.
    static std::vector<Vec2> pressureForces(WobboPressureBody& body) {
        body.ClearForces();
        body.accumulateInternalForces(kStep / 8);
        std::vector<Vec2> forces;
        for (const WobboPointMass& pm : body.mEdgePointMasses) forces.push_back(pm.force);
        return forces;
    }
    // The edge force per corner, measured as |F_k| / |n(k-1) + n(k)| with the outward normals of
    // the outline worked out here; also checks that F_k points along n(k-1) + n(k).
    static std::vector<float> edgeForceScale(const std::vector<Vec2>& outline, const std::vector<Vec2>& forces,
                                             bool counterClockwise) {
        const size_t n = outline.size();
        std::vector<Vec2> normals;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 e = outline[(i + 1) % n] - outline[i];
            // Walking counter-clockwise, the inside lies to the left, so the outward normal is the
            // negated one. The square's bottom edge (1, 0) has left normal (0, 1), which points
            // inwards.
            const Vec2 left = Vec2{-e.y, e.x}.normalized();
            normals.push_back(counterClockwise ? -left : left);
        }
        std::vector<float> scales;
        for (size_t k = 0; k < n; ++k) {
            // Corner k joins edges k - 1 and k; adding n first keeps the unsigned index from
            // wrapping below zero at corner 0. The direction check below holds only if both edges
            // push equally hard, as the unit-length edges used here do.
            const Vec2 sum = normals[(k + n - 1) % n] + normals[k];
            const float scale = forces[k].magnitude() / sum.magnitude();
            EXPECT_NEAR(Vec2::dot(forces[k].normalized(), sum.normalized()), 1, 1e-4f) << "corner " << k;
            scales.push_back(scale);
        }
        return scales;
    }
};

const std::vector<Vec2> kSquare{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};  // counter-clockwise

TEST_F(WobboPressureBodyTest, PressurePushesOutwardsForBothWindings) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        SetUp();
        std::vector<Vec2> outline = kSquare;
        if (reversed) std::reverse(outline.begin(), outline.end());
        auto& bag = gasBag(outline);
        const std::vector<Vec2> forces = pressureForces(bag);
        EXPECT_NEAR(bag.Volume(), 1, kTol);
        for (size_t k = 0; k < forces.size(); ++k) {
            // The square is centred on the origin, so a corner's own position is its direction
            // away from the centre.
            EXPECT_GT(Vec2::dot(forces[k], outline[k]), 0) << "corner " << k;  // away from the centre
            // Two edges of length 1, area 1, gas 40: each edge gives 40 x 1.239 along its normal.
            EXPECT_NEAR(forces[k].magnitude(), std::sqrt(2.f) * 40 * kUnitScaleRatio, 1e-2f);
        }
        const Vec2 middle0 = (outline[0] + outline[1]) * 0.5f;
        // The midpoint lies 0.5 from the centre, so doubling it gives a unit vector, and a dot
        // product of 1 means the normal points the same way.
        EXPECT_NEAR(Vec2::dot(bag.getNormal(0), middle0 * 2), 1, kTol);  // edge 0 faces away from the centre
        // Index 4 is one past the last edge and yields a zero vector.
        EXPECT_EQ(bag.getNormal(4), Vec2());
    }
}

TEST_F(WobboPressureBodyTest, PressureDoublesWithTheGasAmountWithHalfTheAreaAndWithScale) {
    auto& square = gasBag(kSquare);
    const std::vector<float> base = edgeForceScale(kSquare, pressureForces(square), true);

    square.setGasAmount(80);
    const std::vector<float> moreGas = edgeForceScale(kSquare, pressureForces(square), true);
    // Back to 40 before scaling, so that only one factor differs from the base; with 80 left in
    // place the result would be four times the base.
    square.setGasAmount(40);
    square.setScale({2, 2, 1});  // from the next sub-step on: sqrt(2^2 + 2^2) x 0.8761
    const std::vector<float> scaled = edgeForceScale(kSquare, pressureForces(square), true);

    // A 30-degree rhombus: the same edge lengths around half the area.
    const float c = std::cos(kPi / 6), s = 0.5f;
    // Base 1 and height 0.5 give area 0.5. The corner angles differ from the square's, which is
    // why the comparison uses the scale per normal sum and not the raw force.
    const std::vector<Vec2> rhombus{{0, 0}, {1, 0}, {1 + c, s}, {c, s}};
    auto& flatter = gasBag(rhombus);
    const std::vector<float> halfArea = edgeForceScale(rhombus, pressureForces(flatter), true);
    EXPECT_NEAR(flatter.Volume(), 0.5f, kTol);

    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(base[k], 40 * kUnitScaleRatio, 1e-2f);
        EXPECT_NEAR(moreGas[k], 2 * base[k], 1e-2f);
        EXPECT_NEAR(scaled[k], 2 * base[k], 1e-2f);
        EXPECT_NEAR(halfArea[k], 2 * base[k], 1e-2f);
    }
}

TEST_F(WobboPressureBodyTest, AFlattenedBodyGetsNoPressure) {
    auto& bag = gasBag(kSquare);
    // The corners alternate between (0, 0) and (1, 0): the edges keep length 1 while the area is
    // exactly 0. Pressure grows as the area shrinks, so this case needs a result of its own
    // instead of a division by zero.
    for (size_t k = 0; k < 4; ++k) bag.mEdgePointMasses[k].mPosition = {float(k % 2), 0};  // all on one line
    for (Vec2 f : pressureForces(bag)) EXPECT_EQ(f, Vec2());
    EXPECT_EQ(bag.Volume(), 0);
}

TEST_F(WobboPressureBodyTest, SolidityScalesTheGasAmount) {
    auto& bag = gasBag(kSquare);
    // The calls compound, so their order matters: 40 x 1.5 = 60, then 60 x 2 = 120. Without the
    // clamp, 250 percent would give 60 x 3.5 = 210.
    bag.modifySolidityByPercent(50);
    EXPECT_NEAR(bag.GasAmount(), 60, kTol);
    bag.modifySolidityByPercent(250);  // clamped to 100
    EXPECT_NEAR(bag.GasAmount(), 120, kTol);
    bag.modifySolidityByPercent(-100);
    EXPECT_EQ(bag.GasAmount(), 0);
    bag.modifySolidityByPercent(10);  // nothing to scale: restarts at 1
    EXPECT_EQ(bag.GasAmount(), 1);
}

TEST_F(WobboPressureBodyTest, ReplacingTheShapeResizesTheEdgeLists) {
    auto& bag = gasBag(kSquare);
    ASSERT_EQ(bag.mNormalList.size(), 4u);
    const std::vector<Vec2> pentagon{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.8f, 0}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // Both ways of replacing a shape must keep one entry per edge, whether the outline grows to
    // five corners here or shrinks back to four below.
    bag.smartSetShape(WobboClosedShape(pentagon, {}, false), ShapeSettingOptions::MovePointMasses,
                      SmartShapeSettingOptions::None);
    EXPECT_EQ(bag.mNormalList.size(), 5u);
    EXPECT_EQ(bag.mEdgeLengthList.size(), 5u);
    bag.setShape(WobboClosedShape(kSquare, {}, false), ShapeSettingOptions::MovePointMasses);
    EXPECT_EQ(bag.mNormalList.size(), 4u);
}

TEST_F(WobboPressureBodyTest, ABagSquashedUnderAHeavyBoxRegainsItsAreaWhenTheBoxIsLifted) {
    addGroundBox(*scene, {12, 1}, {0, -0.5f});
    // Held together by its edge springs and its gas only: no shape matching to restore it.
    auto& bag = addBody<WobboPressureBody>("bag", roundOutline(20, 1), {0, 1.05f}, {}, [](WobboPressureBody& b) {
        b.mShapeMatchingOn = false;
        b.mGasAmount = 60;
    });
    // The edge springs have to be requested here; with shape matching off, nothing else would hold
    // the outline against the gas.
    bag.setShape(bag.mBaseShape, ShapeSettingOptions::MovePointMasses | ShapeSettingOptions::RebuildEdgeSprings);
    steps(50);
    // Measured after the bag has settled on the ground, so that both later comparisons use its
    // real resting area and not the ideal circle's.
    const float rest = bag.Volume();
    EXPECT_GT(rest, 2.5f);  // close to pi

    SceneObject& boxObject = scene->createObject("box");
    boxObject.transform().setPosition({0, 3, 0});
    boxObject.addComponent<BoxCollider>().setSize({3, 0.5f});
    auto& weight = boxObject.addComponent<RigidBody2D>();
    weight.setMass(40);
    steps(100);
    const float squashed = bag.Volume();
    EXPECT_LT(squashed, 0.5f * rest) << "the box flattens it";
    // The ground's top is at y = 0 and the round bag is about 2 high, so a box centre between 0
    // and 2 has sunk into the bag without passing through the ground.
    EXPECT_LT(boxObject.transform().position().y, 2.f);  // resting on it, not fallen through
    EXPECT_GT(boxObject.transform().position().y, 0.f);

    destroy(&boxObject);
    steps(100);
    EXPECT_GT(bag.Volume(), 0.9f * rest) << "the gas pushes it back out";
}

}  // namespace
}  // namespace slime::test
