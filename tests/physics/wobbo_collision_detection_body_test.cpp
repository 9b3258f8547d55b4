// Detection and collider records with real soft bodies on one side.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/collider_scene.h"
#include "physics/soft_body_scenarios.h"
#include "physics/supplementary_collider_info.h"
#include "physics/wobbo_collision_detection.h"

namespace slime {
namespace {

using testing::ColliderScene;

constexpr float kTol = 1e-4f;

// An 8-point ring of radius 0.5 centred 0.3 above a ground whose top edge is y = 0: its vertices
// 5, 6 and 7 (225, 270 and 315 degrees) are inside the ground.
struct RingOnGround : ColliderScene {
    BoxCollider& ground = box({4, 2}, {0, -1});
    WobboSpringBody& ring = addSoftBody(scene, "ring", roundOutline(8, 0.5f), {}, {0, 0.3f});
};

// Every point mass fell 0.1 during the step: vertices 5 and 7 crossed the top edge (swept), vertex 6
// was already inside (nearest edge). Vertex i of the record is edge point mass i.
TEST(WobboCollisionDetectionWithBodies, RingFallingIntoGround) {
    RingOnGround s;
    for (WobboPointMass& pm : s.ring.mEdgePointMasses) pm.velocity = {0, -0.1f / Time::fixedDeltaTime()};
    ASSERT_TRUE(s.ring.polyCollider);
    SupplementaryColliderInfo a(*s.ring.polyCollider, SoftBodySide::of(&s.ring)), b(s.ground);
    ASSERT_EQ(a.VertexCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(a.ColliderVertices[size_t(i) + 1].x, s.ring.mEdgePointMasses[size_t(i)].mPosition.x, kTol);
        EXPECT_NEAR(a.PrevColliderVertices[size_t(i) + 1].y, s.ring.mEdgePointMasses[size_t(i)].mPosition.y + 0.1f, kTol);
    }

    std::vector<WobboContact> contacts;
    WobboCollisionDetection::BodyCollide(a, b, contacts);
    std::vector<int32_t> order;
    for (const WobboContact& c : contacts) order.push_back(c.bodyApm);
    ASSERT_EQ(order, (std::vector<int32_t>{5, 7, 6}));
    for (const WobboContact& c : contacts) {
        EXPECT_EQ(c.bodyA.get(), &s.ring);
        EXPECT_EQ(c.bodyB.get(), nullptr);
        EXPECT_EQ(c.colliderA.get(), s.ring.polyCollider.get());
        EXPECT_EQ(c.colliderB.get(), &s.ground);
        EXPECT_EQ(c.bodyBpmA, 3);
        EXPECT_EQ(c.bodyBpmB, 0);
        EXPECT_NEAR(c.normal().y, 1, kTol);
    }
    const float sideDepth = 0.5f * std::sqrt(0.5f) - 0.3f;  // 0.0536 below the edge
    EXPECT_NEAR(contacts[0].toi, (0.1f - sideDepth) / 0.1f, 1e-3f);
    EXPECT_NEAR(contacts[0].penetration, sideDepth, kTol);
    EXPECT_TRUE(std::isinf(contacts[2].toi));
    EXPECT_NEAR(contacts[2].penetration, 0.2f, kTol);
}

// A destroyed body's record stops reading its point masses and is patched as a plain collider.
TEST(WobboCollisionDetectionWithBodies, RecordOfADestroyedBodyNoLongerReadsItsArrays) {
    RingOnGround s;
    SupplementaryColliderInfo info(*s.ring.polyCollider, SoftBodySide::of(&s.ring));
    EXPECT_TRUE(info.body.present());
    destroy(s.ring.gameObject());
    s.scene.frame(0.02f);
    EXPECT_FALSE(info.body.present());
    info.UpdateCollisionInfo(0, {}, {0, 1});  // must not touch the freed arrays
    info.TimeSinceLastUpdate = 1;
    info.Update();  // the collider is gone: nothing happens
    EXPECT_EQ(info.TimeSinceLastUpdate, 1.f);
}

}  // namespace
}  // namespace slime
