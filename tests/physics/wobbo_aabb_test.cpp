/*
 * Grows bounding boxes point by point and tests containment and overlap, where a box that has no
 * point yet is marked invalid.
 */
#include "physics/wobbo_aabb.h"

#include <gtest/gtest.h>

namespace slime {
namespace {

TEST(WobboAABB, InvalidBoxContainsNothingAndSnapsToFirstPoint) {
    WobboAABB box;
    EXPECT_FALSE(box.contains({0, 0}));
    box.expandToInclude({2, 3});
    EXPECT_EQ(box.Validity, PointValidity::Valid);
    EXPECT_EQ(box.Min, Vec2(2, 3));
    EXPECT_EQ(box.Max, Vec2(2, 3));
    box.expandToInclude({-1, 5});
    box.expandToInclude({4, -2});
    // The three points span x from -1 to 4 and y from -2 to 5.
    EXPECT_EQ(box.Min, Vec2(-1, -2));
    EXPECT_EQ(box.Max, Vec2(4, 5));
    EXPECT_TRUE(box.contains({4, 5}));  // bounds included
    EXPECT_TRUE(box.contains({-1, 0}));
    EXPECT_FALSE(box.contains({4.001f, 0}));
    box.clear();
    EXPECT_EQ(box.Validity, PointValidity::Invalid);
    EXPECT_FALSE(box.contains({0, 0}));
}

TEST(WobboAABB, IntersectsIncludesTouchingAndIgnoresValidity) {
    WobboAABB a({0, 0}, {1, 1});
    EXPECT_TRUE(a.intersects(WobboAABB({1, 1}, {2, 2})));  // corner contact
    EXPECT_FALSE(a.intersects(WobboAABB({1.01f, 0}, {2, 1})));
    // The x ranges match, but a gap of 0.5 in y is enough to separate the boxes.
    EXPECT_FALSE(a.intersects(WobboAABB({0, -2}, {1, -0.5f})));
    EXPECT_TRUE(a.intersects(WobboAABB()));  // invalid box at the origin still overlaps by its corners
}

}  // namespace
}  // namespace slime
