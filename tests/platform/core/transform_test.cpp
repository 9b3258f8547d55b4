/*
 * Checks the conversion between local and world space along chains of parents. One test builds
 * three levels with rotation and uneven scale and goes back and forth through them; the other
 * reparents an object and then moves its new parent. Both compare with small tolerances, since
 * each level adds rounding error.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"

using namespace slime;

namespace {
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Transform, WorldAndLocalRoundTripThroughRotatedScaledParents) {
    Scene scene;
    SceneObject& root = scene.createObject("root");
    SceneObject& mid = scene.createObject("mid", &root);
    SceneObject& leaf = scene.createObject("leaf", &mid);
    root.transform().setLocalPosition({2, 1, 0});
    root.transform().setLocalRotation(30);
    // Uneven scale above a rotated child shears it, which no single position, rotation and scale
    // can express. The inverse therefore has to undo the levels one by one.
    root.transform().setLocalScale({2, 0.5f, 1});
    mid.transform().setLocalPosition({1, -3, 0});
    mid.transform().setLocalRotation(-75);
    mid.transform().setLocalScale({1.5f, 3, 1});
    leaf.transform().setLocalPosition({0.25f, 0.75f, 0});

    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {-3.5f, 2.25f, 0}, {10, -7, 0}};
    for (Vec3 p : points) expectNear(leaf.transform().inverseTransformPoint(leaf.transform().transformPoint(p)), p);

    // Setting a world position and reading it back goes through the whole chain.
    leaf.transform().setPosition({5, 5, 0});
    expectNear(leaf.transform().position(), {5, 5, 0});
    expectNear(mid.transform().transformPoint(leaf.transform().localPosition()), {5, 5, 0});

    // A point one unit along the root's local x sits at scale.x along its rotated axis.
    Vec3 px = root.transform().transformPoint({1, 0, 0});
    // With the numbers put in, this is (2 + 1.732, 1 + 1), so about (3.73, 2).
    expectNear(px, {2 + 2 * std::cos(30 * kDeg2Rad), 1 + 2 * std::sin(30 * kDeg2Rad), 0});

    // Rotations add up along the chain: 30 - 75 + 0 = -45.
    EXPECT_NEAR(leaf.transform().rotation(), -45.f, 1e-4f);
    leaf.transform().setRotation(90);
    // The parents contribute -45, so a world angle of 90 needs a local one of 90 + 45 = 135.
    EXPECT_NEAR(leaf.transform().localRotation(), 135.f, 1e-4f);
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
    Scene scene;
    SceneObject& a = scene.createObject("a");
    SceneObject& b = scene.createObject("b");
    a.transform().setLocalPosition({3, 4, 0});
    a.transform().setLocalRotation(45);
    b.transform().setLocalPosition({-1, 2, 0});
    b.transform().setLocalRotation(10);
    b.setParent(&a);
    expectNear(b.transform().position(), {-1, 2, 0});
    EXPECT_NEAR(b.transform().rotation(), 10.f, 1e-4f);
    // Read after the reparenting, so that only the parent's move can account for the increase.
    uint64_t before = b.transform().worldVersion();
    a.transform().setLocalPosition({0, 0, 0});
    EXPECT_GT(b.transform().worldVersion(), before);  // a parent's move counts as a change
}
