#include "physics/wobbo_spring_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/soft_body_fixture.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-4f;
constexpr ShapeSettingOptions kRebuild = ShapeSettingOptions::MovePointMasses |
                                         ShapeSettingOptions::RebuildEdgeSprings |
                                         ShapeSettingOptions::RebuildInternalSprings;

class WobboSpringBodyTest : public SoftBodyTest {
protected:
    // The unit square with a centre vertex, springs built.
    WobboSpringBody& squareWithCentre(Vec3 scale = {1, 1, 1}) {
        auto& body = addBody("square", unitSquare(), {}, {{0.5f, 0.5f}},
                             std::function<void(WobboSpringBody&)>([scale](WobboSpringBody& b) {
                                 b.transform().setLocalScale(scale);
                             }));
        body.setShape(body.mBaseShape, kRebuild);
        return body;
    }
};

bool hasSpring(const std::vector<WobboSpring>& springs, int32_t a, int32_t b) {
    return std::any_of(springs.begin(), springs.end(), [&](const WobboSpring& s) {
        return (s.pointMassA == a && s.pointMassB == b) || (s.pointMassA == b && s.pointMassB == a);
    });
}

TEST_F(WobboSpringBodyTest, RebuildingMakesEdgeSpringsAndInternalSpringsOffTheOutline) {
    auto& body = squareWithCentre();
    ASSERT_EQ(body.EdgeSpringCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(body.mEdgeSprings[size_t(i)].pointMassA, i);
        EXPECT_EQ(body.mEdgeSprings[size_t(i)].pointMassB, (i + 1) % 4);
        EXPECT_NEAR(body.mEdgeSprings[size_t(i)].length, 1.f, kTol);
        EXPECT_EQ(body.mEdgeSprings[size_t(i)].stiffness, 600.f);
        EXPECT_EQ(body.mEdgeSprings[size_t(i)].damping, 80.f);
    }
    // Four triangles around the centre: their outline sides, (0, 1) and (3, 0) among them, give no
    // internal spring; the four spokes are each made once.
    ASSERT_EQ(body.InternalSpringCount(), 4);
    for (int32_t corner = 0; corner < 4; ++corner) EXPECT_TRUE(hasSpring(body.mInternalSprings, corner, 4)) << corner;
    EXPECT_NEAR(body.mInternalSprings[0].length, std::sqrt(0.5f), kTol);
    EXPECT_EQ(body.mInternalSprings[0].stiffness, 200.f);
    EXPECT_EQ(body.SpringCount(), 8);
    EXPECT_EQ(body.getSpring(4), &body.mInternalSprings[0]);
    EXPECT_EQ(body.getSpring(8), nullptr);
}

TEST_F(WobboSpringBodyTest, ScaledRestLengthsFollowTheLocalScale) {
    auto& body = squareWithCentre({2, 2, 1});
    for (const WobboSpring& s : body.mEdgeSprings) EXPECT_NEAR(s.scaledLength, 2 * s.length, kTol);
    // Non-uniform: a horizontal spring takes the x scale, a vertical one the y scale.
    body.setScale({3, 1, 1});
    EXPECT_NEAR(body.mEdgeSprings[0].scaledLength, 3.f, kTol);  // (0,0)-(1,0)
    EXPECT_NEAR(body.mEdgeSprings[1].scaledLength, 1.f, kTol);  // (1,0)-(1,1)
}

TEST_F(WobboSpringBodyTest, ChangingADefaultRetunesOnlyTheSpringsStillOnTheOldPair) {
    auto& body = squareWithCentre();
    body.mEdgeSprings[1].stiffness = 450;  // tuned
    body.mEdgeSprings[2].damping = 10;     // tuned
    body.setDefaultEdgeSpringStiffness(300);
    EXPECT_EQ(body.DefaultEdgeSpringStiffness(), 300.f);
    EXPECT_EQ(body.mEdgeSprings[0].stiffness, 300.f);
    EXPECT_EQ(body.mEdgeSprings[1].stiffness, 450.f);
    EXPECT_EQ(body.mEdgeSprings[2].stiffness, 600.f);
    EXPECT_EQ(body.mEdgeSprings[3].stiffness, 300.f);
    EXPECT_EQ(body.mInternalSprings[0].stiffness, 200.f);  // another set
    body.setDefaultInternalSpringDamping(5);
    for (const WobboSpring& s : body.mInternalSprings) EXPECT_EQ(s.damping, 5.f);
}

struct SolidityCase {
    float percent;
    float stiffnessFactor;
    float dampingFactor;
};

TEST_F(WobboSpringBodyTest, ModifySolidityIsClampedToPlusMinusOneHundredPercent) {
    const SolidityCase cases[] = {{250, 2, 1.1f}, {100, 2, 1.1f}, {50, 1.5f, 1.05f}, {-100, 0, 0.9f}, {-400, 0, 0.9f}};
    for (const SolidityCase& c : cases) {
        auto& body = squareWithCentre();
        body.modifySolidityByPercent(c.percent);
        EXPECT_NEAR(body.mEdgeSprings[0].stiffness, 600 * c.stiffnessFactor, kTol) << c.percent;
        EXPECT_NEAR(body.mEdgeSprings[0].damping, 80 * c.dampingFactor, kTol) << c.percent;
        EXPECT_NEAR(body.mInternalSprings[0].stiffness, 200 * c.stiffnessFactor, kTol) << c.percent;
        EXPECT_NEAR(body.DefaultCustomSpringStiffness(), 200 * c.stiffnessFactor, kTol) << c.percent;
        EXPECT_NEAR(body.ShapeSpringStiffness(), 600 * c.stiffnessFactor, kTol) << c.percent;
        EXPECT_NEAR(body.ShapeSpringDamping(), 40 * c.dampingFactor, kTol) << c.percent;
        body.Destroy();
    }
    // Stiffening a spring that has none gives it 1.
    auto& body = squareWithCentre();
    body.mEdgeSprings[0].stiffness = 0;
    body.modifySolidityByPercent(10);
    EXPECT_EQ(body.mEdgeSprings[0].stiffness, 1.f);
}

TEST_F(WobboSpringBodyTest, FlippedSpringsFollowTheirPointMassesAndFlipBack) {
    auto& body = squareWithCentre();
    body.addCustomSpring(WobboSpring(0, 2, 0, 50, 5));
    const auto ends = [&] {
        std::vector<std::pair<int32_t, int32_t>> e;
        for (int32_t i = 0; i < body.SpringCount(); ++i) e.emplace_back(body.getSpring(i)->pointMassA, body.getSpring(i)->pointMassB);
        return e;
    };
    const auto before = ends();
    const Vec2 from = body.mEdgePointMasses[0].mPosition, to = body.mEdgePointMasses[2].mPosition;
    body.FlipY();
    // The custom spring still joins the same two point masses (now at other indices).
    const WobboSpring& custom = body.mCustomSprings[0];
    EXPECT_EQ(custom.pointMassA, 3);
    EXPECT_EQ(custom.pointMassB, 1);
    const Vec2 mirroredFrom{from.x, 2 * body.Position().y - from.y}, mirroredTo{to.x, 2 * body.Position().y - to.y};
    EXPECT_NEAR((body.mEdgePointMasses[3].mPosition - mirroredFrom).magnitude(), 0.f, kTol);
    EXPECT_NEAR((body.mEdgePointMasses[1].mPosition - mirroredTo).magnitude(), 0.f, kTol);
    body.FlipY();
    EXPECT_EQ(ends(), before);
}

TEST_F(WobboSpringBodyTest, InvalidSpringsAreDroppedWithAWarningWhenTheShapeIsSet) {
    auto& body = squareWithCentre();
    body.mEdgeSprings.emplace_back(3, 4, 1.f, 600.f, 80.f);  // 4 is internal: not an edge index
    body.addCustomSprings({WobboSpring(0, 9, 1, 1, 1)});     // unchecked until the next shape change
    EXPECT_EQ(body.CustomSpringCount(), 1);
    world().update(kStep, 8);  // a bad custom spring is skipped, not followed out of the arrays
    body.setShape(body.mBaseShape, ShapeSettingOptions::None);
    EXPECT_EQ(body.EdgeSpringCount(), 4);
    EXPECT_EQ(body.CustomSpringCount(), 0);
    EXPECT_TRUE(log::contains("square edge WobboSpring # 4 is invalid, removing."));
    EXPECT_TRUE(log::contains("square custom WobboSpring # 0 is invalid, removing."));

    body.addCustomSpring(WobboSpring(0, 5, 1, 1, 1));  // 5 is no vertex: ignored
    EXPECT_EQ(body.CustomSpringCount(), 0);
    body.addCustomSpring(WobboSpring(0, 2, 1.5f, 1, 1));
    ASSERT_EQ(body.CustomSpringCount(), 1);
    EXPECT_NEAR(body.mCustomSprings[0].scaledLength, 1.5f, kTol);  // from its own length
    body.RemoveSpring(&body.mInternalSprings[1]);
    EXPECT_EQ(body.InternalSpringCount(), 3);
    WobboSpring stranger;
    body.RemoveSpring(&stranger);
    EXPECT_EQ(body.SpringCount(), 8);
}

TEST_F(WobboSpringBodyTest, ShapeFlagsClearAndRebuildTheSets) {
    auto& body = squareWithCentre();
    body.addCustomSpring(WobboSpring(0, 2, 0, 50, 5));
    body.setShape(body.mBaseShape, ShapeSettingOptions::ClearInternalSprings | ShapeSettingOptions::ClearCustomSprings);
    EXPECT_EQ(body.EdgeSpringCount(), 4);
    EXPECT_EQ(body.InternalSpringCount(), 0);
    EXPECT_EQ(body.CustomSpringCount(), 0);
    body.setShape(body.mBaseShape, ShapeSettingOptions::ClearEdgeSprings | ShapeSettingOptions::RebuildInternalSprings);
    EXPECT_EQ(body.EdgeSpringCount(), 0);
    EXPECT_EQ(body.InternalSpringCount(), 4);
}

// Stretched apart and let go, a body without shape matching pulls itself back together through its
// springs alone; with neither springs nor shape matching nothing holds it.
TEST_F(WobboSpringBodyTest, SpringsAloneHoldTheShapeWhenShapeMatchingIsOff) {
    for (bool withSprings : {true, false}) {
        auto& body = squareWithCentre();
        body.affectedByGravity = false;
        body.mShapeMatchingOn = withSprings;  // checked both ways: off, and stiffness 0
        body.mShapeSpringK = 0;
        if (!withSprings) body.clearAllSprings();
        steps(1);
        body.mEdgePointMasses[1].mPosition.x += 0.3f;
        steps(100);
        const float width = body.mEdgePointMasses[1].mPosition.x - body.mEdgePointMasses[0].mPosition.x;
        if (withSprings)
            EXPECT_NEAR(width, 1.f, 0.02f);
        else
            EXPECT_NEAR(width, 1.3f, kTol);
        body.Destroy();
    }
}

// Springs written straight into the body's sets between steps pull from the next step on: the
// step's spring arrays are rebuilt whenever a set differs from the one they were built from.
TEST_F(WobboSpringBodyTest, SpringsChangedBetweenStepsPullFromTheNextStep) {
    auto& body = squareWithCentre();
    body.affectedByGravity = false;
    body.mShapeMatchingOn = false;
    steps(5);  // at rest: the springs hold the unit square
    const auto width = [&] { return body.mEdgePointMasses[1].mPosition.x - body.mEdgePointMasses[0].mPosition.x; };
    EXPECT_NEAR(width(), 1.f, 0.02f);
    for (WobboSpring& s : body.mEdgeSprings) s.lengthMultiplier = 0.5f;
    for (WobboSpring& s : body.mInternalSprings) s.lengthMultiplier = 0.5f;
    steps(100);
    EXPECT_NEAR(width(), 0.5f, 0.05f);
    body.clearAllSprings();
    body.mEdgePointMasses[1].mPosition.x += 0.3f;
    const float stretched = width();
    steps(20);
    EXPECT_NEAR(width(), stretched, kTol);  // nothing pulls any more
}

// A spring body of a derived type takes the per-point path of the sub-steps, which the flat arrays
// of a plain spring body follow operation for operation (the outline's ring of springs, the drag,
// the shape matching): the two move alike, bit for bit. Both are triggers, so they do not meet.
class PerPointSpringBody final : public WobboSpringBody {};

TEST_F(WobboSpringBodyTest, FlatArraysMoveABodyBitForBitAsThePerPointPath) {
    std::vector<Vec2> outline;
    for (int i = 0; i < 13; ++i) {
        const float angle = -6.2831853f * float(i) / 13.f;  // clockwise, as the slime's outline
        outline.push_back({std::cos(angle), std::sin(angle)});
    }
    const std::vector<Vec2> internal{{0, 0}, {0.4f, 0.1f}, {-0.3f, -0.2f}};
    const auto configure = [](WobboSpringBody& b) {
        b.setIsTrigger(true);
        b.drag = 0.3f;
    };
    auto& flat = addBody<WobboSpringBody>("flat", outline, {}, internal, configure);
    auto& perPoint = addBody<PerPointSpringBody>("per point", outline, {}, internal,
                                                 std::function<void(PerPointSpringBody&)>(configure));
    for (WobboSpringBody* body : {&flat, static_cast<WobboSpringBody*>(&perPoint)}) body->setShape(body->mBaseShape, kRebuild);
    ASSERT_GE(flat.mEdgeSprings.size(), 13u);
    steps(1);
    for (WobboSpringBody* body : {&flat, static_cast<WobboSpringBody*>(&perPoint)}) {
        body->mEdgePointMasses[3].mPosition += Vec2{0.2f, -0.1f};
        body->mInternalPointMasses[1].velocity = {1.5f, 0.5f};
    }
    for (int step = 0; step < 60; ++step) {
        steps(1);
        for (size_t i = 0; i < flat.mEdgePointMasses.size(); ++i) {
            ASSERT_EQ(flat.mEdgePointMasses[i].mPosition.x, perPoint.mEdgePointMasses[i].mPosition.x) << step << " " << i;
            ASSERT_EQ(flat.mEdgePointMasses[i].mPosition.y, perPoint.mEdgePointMasses[i].mPosition.y) << step << " " << i;
            ASSERT_EQ(flat.mEdgePointMasses[i].velocity.x, perPoint.mEdgePointMasses[i].velocity.x) << step << " " << i;
        }
        for (size_t i = 0; i < flat.mInternalPointMasses.size(); ++i)
            ASSERT_EQ(flat.mInternalPointMasses[i].mPosition.x, perPoint.mInternalPointMasses[i].mPosition.x) << step;
    }
}

// A flipped body rests where it was flipped: its rest shape is mirrored about the same line as its
// point masses, so shape matching finds them on their targets. The square's outline lies off the
// object's origin, which is what would show a mismatch.
TEST_F(WobboSpringBodyTest, AFlippedBodyStaysWhereItWasFlipped) {
    struct Case {
        bool flipX;
        float angle;
    };
    for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, 30}, Case{false, 120}}) {
        const bool flipX = c.flipX;
        auto& body = squareWithCentre();
        body.affectedByGravity = false;
        steps(1);
        body.SetPositionAngleAll(body.Position(), c.angle, true, true);
        steps(1);
        const auto centre = [&] {
            Vec2 c;
            for (const WobboPointMass& pm : body.mEdgePointMasses) c += pm.mPosition;
            return c / float(body.EdgePointMassCount());
        };
        if (flipX)
            body.FlipX();
        else
            body.FlipY();
        const Vec2 flipped = centre();
        steps(50);
        // At angle 0 the angle read-out (arccos near 1) is coarse in floats and lets the body creep a
        // little; a rest shape mirrored about the wrong line sends it off by tens of units.
        EXPECT_NEAR((centre() - flipped).magnitude(), 0.f, 0.05f) << flipX << " " << c.angle;
        for (int32_t i = 0; i < body.PointMassCount(); ++i) {
            const Vec2 target = body.transform().localToWorld().apply(body.Shape().getVertex(i)).xy();
            EXPECT_NEAR((body.getPointMass(i)->mPosition - target).magnitude(), 0.f, 1e-3f)
                << flipX << " " << c.angle << " " << i;
        }
        body.Destroy();
        steps(1);
    }
}

}  // namespace
}  // namespace slime::test
