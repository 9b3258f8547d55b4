// The game's slime, as its template builds it: what the template stores, and how the body holds its
// shape in flight and after a blow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_shape_tools.h"

namespace slime::test {
namespace {

class SlimeMotionTest : public SoftBodyTest {
protected:
    WobboSpringBody* slime(Vec2 at) {
        std::string error;
        WobboSpringBody* body = spawnSlime(*scene, at, error);
        EXPECT_NE(body, nullptr) << error;
        return body;
    }
};

bool sameSprings(const std::vector<WobboSpring>& a, const std::vector<WobboSpring>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pointMassA != b[i].pointMassA || a[i].pointMassB != b[i].pointMassB ||
            a[i].stiffness != b[i].stiffness || a[i].damping != b[i].damping)
            return false;
    return true;
}

TEST_F(SlimeMotionTest, TheTemplateStoresARoundOutlineWithInternalPointsAndItsSprings) {
    WobboSpringBody* slimeBody = slime({0, 0});
    ASSERT_NE(slimeBody, nullptr);
    auto& body = *slimeBody;
    EXPECT_GE(body.EdgePointMassCount(), 16);
    EXPECT_LE(body.EdgePointMassCount(), 24);
    EXPECT_GE(body.InternalPointMassCount(), 1);
    EXPECT_FALSE(body.IsStatic());
    EXPECT_TRUE(body.overrideWorldGravity);  // so that jumps can suspend its gravity
    EXPECT_FALSE(body.Shape().mTriangles.empty());
    EXPECT_EQ(body.Shape().winding, Winding::CounterClockwise);
    EXPECT_EQ(body.EdgeSpringCount(), body.EdgePointMassCount());
    EXPECT_GT(body.InternalSpringCount(), 0);
    for (const auto* set : {&body.mEdgeSprings, &body.mInternalSprings})
        for (const WobboSpring& s : *set) EXPECT_GT(s.length, 0.f);

    // What is stored is what a rebuild of this outline gives: the template is not stale.
    const std::vector<WobboSpring> edge = body.mEdgeSprings, internal = body.mInternalSprings;
    body.setShape(body.mBaseShape, ShapeSettingOptions::RebuildEdgeSprings | ShapeSettingOptions::RebuildInternalSprings);
    EXPECT_TRUE(sameSprings(edge, body.mEdgeSprings));
    EXPECT_TRUE(sameSprings(internal, body.mInternalSprings));
}

TEST_F(SlimeMotionTest, AFreeSlimeKeepsItsShapeWhileFalling) {
    WobboSpringBody* slimeBody = slime({0, 40});
    ASSERT_NE(slimeBody, nullptr);
    auto& body = *slimeBody;
    const float startY = body.Position().y;
    float worst = 0;
    for (int step = 0; step < 150; ++step) {
        steps(1);
        worst = std::max(worst, worstRadiusError(body));
    }
    // From rest under gravity g with linear drag (force -drag v on each point mass of mass m, so
    // k = drag / m): y(t) = y0 + g t / k - g (1 - e^(-k t)) / k^2, and g t^2 / 2 without drag.
    const float g = body.gravity.y, k = body.drag / body.mEdgePointMasses[0].mMass, t = 150 * kStep;
    const float fall = k > 0 ? g * t / k - g * (1 - std::exp(-k * t)) / (k * k) : g * t * t / 2;
    EXPECT_LT(fall, -10.f) << "the template's gravity should pull it down";
    EXPECT_NEAR(body.Position().y - startY, fall, 0.02f * std::fabs(fall));
    EXPECT_LT(worst, 0.02f);
    EXPECT_TRUE(body.IsAwake());
}

TEST_F(SlimeMotionTest, ASquashedSlimeWobblesAndRecoversItsRestShapeWithinTwoSeconds) {
    WobboSpringBody* slimeBody = slime({0, 40});
    ASSERT_NE(slimeBody, nullptr);
    auto& body = *slimeBody;
    steps(5);
    // A blow on the right side as hard as a full-strength launch: the points there are driven in
    // towards the left at 30 units/s.
    const float radius = Vec2::distance(body.Shape().mEdgeVertices[0], body.pivotOffset);
    for (WobboPointMass& pm : body.mEdgePointMasses)
        if (pm.mPosition.x - body.Position().x > 0.3f * radius) pm.velocity += Vec2{-30, 0};

    // The rightmost point's distance from the centre, against its rest distance: pushed in, it
    // springs back out past its rest place before it settles.
    const auto rightStretch = [&] {
        Vec2 centre;
        for (const WobboPointMass& pm : body.mEdgePointMasses) centre += pm.mPosition;
        centre /= float(body.EdgePointMassCount());
        return Vec2::distance(body.mEdgePointMasses[0].mPosition, centre) / radius - 1;
    };
    float deepest = 0, overshoot = 0;
    for (int step = 0; step < 20; ++step) {
        steps(1);
        deepest = std::min(deepest, rightStretch());
        if (deepest < -0.05f) overshoot = std::max(overshoot, rightStretch());
    }
    EXPECT_LT(deepest, -0.1f);    // really squashed
    EXPECT_GT(overshoot, 0.01f);  // and wobbling, not just creeping back

    steps(80);  // 2 s after the blow
    for (int step = 0; step < 10; ++step) {
        steps(1);
        EXPECT_LT(worstRadiusError(body), 0.02f) << step;
        // Every point also sits where its rest vertex belongs under the body's pose.
        for (int32_t i = 0; i < body.PointMassCount(); ++i) {
            const Vec2 target = body.transform().localToWorld().apply(body.Shape().getVertex(i)).xy();
            EXPECT_LT(Vec2::distance(body.getPointMass(i)->mPosition, target), 0.02f * radius) << i;
        }
    }
}

// Put somewhere else at once (a respawn, a portal), the slime carries on there as it was: shape
// matching must not read the jump as the body's own motion and fling it on. Squashed first, so that
// its points are off their targets when it lands in the new place; once at rest, once moving.
TEST_F(SlimeMotionTest, ASlimePlacedElsewhereCarriesOnThereAsIfItHadNotMoved) {
    const auto fastestAfterOneStep = [&](bool move, bool keepMoving) {
        WobboSpringBody* slimeBody = slime({0, 0});
        EXPECT_NE(slimeBody, nullptr);
        if (!slimeBody) return 0.f;
        auto& body = *slimeBody;
        body.affectedByGravity = false;
        if (keepMoving) body.SetLinearVelocity({3, 0});
        steps(5);
        for (WobboPointMass& pm : body.mEdgePointMasses)
            if (pm.mPosition.x - body.Position().x > 0.2f) pm.mPosition.x -= 0.15f;
        // Velocities are kept as they are, not turned with the body, so a moving body only moves.
        const Vec2 shift = move ? Vec2{30, 5} : Vec2{};
        const float turn = move && !keepMoving ? 90.f : 0.f;
        body.SetPositionAngleAll(body.Position() + shift, body.Angle() + turn, false, !keepMoving);
        steps(1);
        float fastest = 0;
        for (int32_t i = 0; i < body.PointMassCount(); ++i)
            fastest = std::max(fastest, body.getPointMass(i)->velocity.magnitude());
        body.Destroy();
        steps(1);
        return fastest;
    };
    for (bool keepMoving : {false, true}) {
        const float inPlace = fastestAfterOneStep(false, keepMoving), moved = fastestAfterOneStep(true, keepMoving);
        EXPECT_NEAR(moved, inPlace, 0.05f * inPlace + 0.01f) << keepMoving;
    }
}

}  // namespace
}  // namespace slime::test
