#include "physics/wobbo_attach_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_body.h"
#include "physics/wobbo_vector_tools.h"
#include "platform/core/transform.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-4f;

class WobboAttachPointTest : public SoftBodyTest {
public:
    WobboSpringBody& square(Vec2 at = {}) {
        // Centred, with a centre vertex (index 4).
        return addBody("slime", {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, at, {{0, 0}},
                       std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) { b.affectedByGravity = false; }));
    }
    Transform& hat(Vec3 at = {}) {
        SceneObject& o = scene->createObject("hat");
        o.transform().setPosition(at);
        return o.transform();
    }
    // Turns every point mass of the body by `degrees` about `pivot` (the body's transform stays).
    static void turnPointMasses(WobboBody& body, Vec2 pivot, float degrees) {
        for (int32_t i = 0; i < body.PointMassCount(); ++i) {
            WobboPointMass& pm = *body.getPointMass(i);
            pm.mPosition = pivot + WobboVectorTools::rotateVector(pm.mPosition - pivot, degrees);
        }
    }
};

TEST_F(WobboAttachPointTest, LegCountsPickVertexEdgeOrTriangle) {
    auto& body = square();
    struct Case {
        int32_t legs;
        size_t indices;
    };
    for (const Case c : {Case{1, 1}, Case{-4, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}, Case{0, 2}}) {
        SCOPED_TRACE(c.legs);
        WobboAttachPoint attachPoint;
        attachPoint.Rebuild({0.1f, -0.2f}, &body, true, c.legs);
        EXPECT_EQ(attachPoint.affectedIndices.size(), c.indices);
        EXPECT_EQ(attachPoint.scalars.size(), c.indices);
    }
    // 0 legs keeps a count of 1 to 3 that is already there.
    WobboAttachPoint kept;
    kept.affectedIndices = {0};
    kept.Rebuild({0.1f, -0.2f}, &body, true, 0);
    EXPECT_EQ(kept.affectedIndices, std::vector<int32_t>{4});  // the centre vertex is the nearest

    // Three legs hold the point exactly where it was asked for.
    WobboAttachPoint triangle;
    triangle.Rebuild({0.1f, -0.2f}, &body, false, 3);
    EXPECT_NEAR(triangle.point.x, 0.1f, kTol);
    EXPECT_NEAR(triangle.point.y, -0.2f, kTol);
}

TEST_F(WobboAttachPointTest, GivenIndicesKeepAtMostThreeAndWeighTheirVertices) {
    auto& body = square();
    WobboAttachPoint attachPoint({0, -0.5f}, &body, std::vector<int32_t>{0, 1, 2, 3, 4}, true);
    EXPECT_EQ(attachPoint.affectedIndices, (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(attachPoint.scalars.size(), 3u);
    EXPECT_NEAR(attachPoint.scalars[0], 0.5f, kTol);  // halfway between vertices 0 and 1
    EXPECT_NEAR(attachPoint.scalars[1], 0.5f, kTol);
    EXPECT_NEAR(attachPoint.scalars[2], 0, kTol);

    WobboAttachPoint onEdge({-0.3f, -0.5f}, &body, std::vector<int32_t>{0, 1}, false);
    EXPECT_NEAR(onEdge.scalars[1], 0.2f, kTol);
    // Without indices the stored ones are used.
    onEdge.Rebuild({0.3f, -0.5f}, &body, std::nullopt, false);
    EXPECT_NEAR(onEdge.scalars[1], 0.8f, kTol);
}

TEST_F(WobboAttachPointTest, TheAttachedTransformFollowsAndTurnsWithThePoint) {
    auto& body = square();
    Transform& attached = hat({0, 0, 3});
    attached.setRotation(10);
    WobboAttachPoint attachPoint({0, 0}, &body, std::vector<int32_t>{0, 1, 2}, true);
    attachPoint.rotate = true;
    attachPoint.setAttachedTransform(&attached);
    EXPECT_NEAR(attachPoint.transformAngle, 10, kTol);
    body.AddAttachPoint(&attachPoint);

    // The body's points move by (2, 1) and turn a quarter turn about the body's centre.
    for (int32_t i = 0; i < body.PointMassCount(); ++i) body.getPointMass(i)->mPosition += Vec2(2, 1);
    turnPointMasses(body, {2, 1}, 90);
    body.UpdateAttachPoints();
    EXPECT_NEAR(attached.position().x, 2, kTol);
    EXPECT_NEAR(attached.position().y, 1, kTol);
    EXPECT_NEAR(attached.position().z, 3, kTol);  // keeps its own depth
    EXPECT_NEAR(attached.rotation(), 100, 1e-2f);

    // Through the world step too, once the body is registered (its pose first caught up).
    body.derivePositionAndAngle(kStep);
    steps(1);
    EXPECT_NEAR(attached.position().x, 2, 1e-2f);
    EXPECT_NEAR(attached.position().y, 1, 1e-2f);
    EXPECT_NEAR(attached.rotation(), 100, 0.5f);
}

TEST_F(WobboAttachPointTest, AnglesBeyondHalfATurnFromTheFirstAreUnwrappedTowardsIt) {
    std::vector<float> angles{-170, 175, 10, -20};
    WobboAttachPoint::unwrapAngles(angles);
    EXPECT_EQ(angles, (std::vector<float>{-170, -185, 10, -20}));
    std::vector<float> positive{170, -175};
    WobboAttachPoint::unwrapAngles(positive);
    EXPECT_EQ(positive, (std::vector<float>{170, 185}));

    // A body turned by about half a turn, one point a little further than the others: its angle
    // reads past -180 and is unwrapped, so the mean stays near half a turn instead of a third.
    auto& body = square();
    Transform& attached = hat();
    WobboAttachPoint attachPoint({0, 0}, &body, std::vector<int32_t>{0, 1, 2}, true);
    attachPoint.rotate = true;
    attachPoint.setAttachedTransform(&attached);
    turnPointMasses(body, {0, 0}, 179.5f);
    WobboPointMass& last = *body.getPointMass(2);
    last.mPosition = WobboVectorTools::rotateVector(last.mPosition, 1.5f);
    attachPoint.Update(false);
    EXPECT_GT(std::fabs(attached.rotation()), 178.f);
}

TEST_F(WobboAttachPointTest, EditorModePlacesFromTheRestShape) {
    auto& body = square({4, 0});
    body.setAngle(30);
    Transform& attached = hat();
    WobboAttachPoint attachPoint({0.5f, -0.5f}, &body, std::vector<int32_t>{1}, true);
    attachPoint.rotate = true;
    attachPoint.setAttachedTransform(&attached);  // transformAngle = 0 - 30
    attached.setRotation(0);
    const Vec2 point = attachPoint.UpdateEditorMode();
    EXPECT_EQ(point, Vec2(0.5f, -0.5f));
    const Vec2 expected = Vec2(4, 0) + WobboVectorTools::rotateVector({0.5f, -0.5f}, 30);
    EXPECT_NEAR(attached.position().x, expected.x, kTol);
    EXPECT_NEAR(attached.position().y, expected.y, kTol);
    EXPECT_NEAR(attached.rotation(), 0, kTol);
}

TEST_F(WobboAttachPointTest, InvalidOnesAreDroppedWithAWarningAndDeletedOnesLeaveTheBody) {
    auto& body = square();
    WobboAttachPoint valid({0, -0.5f}, &body, std::vector<int32_t>{0, 1}, true);
    WobboAttachPoint empty;
    WobboAttachPoint invalid({0, -0.5f}, &body, std::vector<int32_t>{0, 9}, true);
    body.AddAttachPoint(&valid);
    body.AddAttachPoint(&empty);
    body.AddAttachPoint(&invalid);
    body.AddAttachPoint(&valid);  // listed once
    body.ClearInvalidAttachPoints();
    ASSERT_EQ(body.AttachPointCount(), 2);
    EXPECT_EQ(body.GetAttachPoint(1), &empty);  // no indices: kept
    EXPECT_TRUE(log::contains("slime WobboAttachPoint  # 2 is invalid, removing."));

    auto owned = std::make_unique<WobboAttachPoint>(Vec2{0, -0.5f}, &body, true);
    body.AddAttachPoint(owned.get());
    owned.reset();
    EXPECT_EQ(body.AttachPointCount(), 2);
}

}  // namespace
}  // namespace slime::test
