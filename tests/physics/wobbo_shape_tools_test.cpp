#include "physics/wobbo_shape_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace slime {
namespace {

using ST = WobboShapeTools;
const std::vector<Vec2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counter-clockwise

TEST(WobboShapeTools, ContainsCountsCrossingsAtOrRightOfThePoint) {
    EXPECT_TRUE(ST::Contains(kSquare, {0.5f, 0.5f}));
    EXPECT_TRUE(ST::Contains(kSquare, {1, 0.5f}));   // right-hand edge: inside
    EXPECT_FALSE(ST::Contains(kSquare, {0, 0.5f}));  // left-hand edge: outside
    EXPECT_FALSE(ST::Contains(kSquare, {1.5f, 0.5f}));
    EXPECT_FALSE(ST::Contains(kSquare, {-0.5f, 0.5f}));
    EXPECT_FALSE(ST::Contains({}, {0, 0}));
    // Concave: the notch of a U is outside.
    const std::vector<Vec2> u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    EXPECT_FALSE(ST::Contains(u, {1.5f, 2}));
    EXPECT_TRUE(ST::Contains(u, {2.5f, 2}));
}

// Contains tests several edges at a time: it must agree, point for point, with the crossing rule
// applied one edge after the other, on outlines of every length (the remainder edges included) and
// for points on vertex heights, on edges and on vertices, where rounding decides. So must
// ContainsWrapped, which reads the last edges as the top lanes of the last four.
TEST(WobboShapeTools, ContainsAgreesWithTheCrossingRuleEdgeByEdge) {
    const auto oneByOne = [](const std::vector<Vec2>& shape, Vec2 p) {
        bool inside = false;
        for (size_t i = 0, j = shape.size() - 1; i < shape.size(); j = i++)
            if ((shape[j].y < p.y) == (p.y <= shape[i].y) &&
                p.x <= shape[i].x + (p.y - shape[i].y) * (shape[j].x - shape[i].x) / (shape[j].y - shape[i].y))
                inside = !inside;
        return inside;
    };
    uint32_t seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (size_t n = 1; n <= 27; ++n) {
        // A wobbly star, a few vertices sharing a height.
        std::vector<Vec2> shape;
        for (size_t i = 0; i < n; ++i) {
            const float angle = 6.2831853f * float(i) / float(n), radius = 0.5f + random();
            shape.push_back({radius * std::cos(angle), i % 5 == 3 ? shape[i - 1].y : radius * std::sin(angle)});
        }
        std::vector<Vec2> points;
        for (int k = 0; k < 60; ++k) points.push_back({3 * random() - 1.5f, 3 * random() - 1.5f});
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = shape[i], b = shape[(i + 1) % n];
            points.push_back(a);
            points.push_back((a + b) * 0.5f);
            points.push_back({a.x - 0.25f, a.y});
        }
        points.push_back({std::numeric_limits<float>::quiet_NaN(), 0.f});
        points.push_back({0.f, std::numeric_limits<float>::quiet_NaN()});
        std::vector<Vec2> wrapped{shape.back()};
        wrapped.insert(wrapped.end(), shape.begin(), shape.end());
        wrapped.push_back(shape.front());
        for (Vec2 p : points) {
            const bool expected = oneByOne(shape, p);
            EXPECT_EQ(ST::Contains(shape, p), expected) << n << " vertices, " << p.x << ", " << p.y;
            EXPECT_EQ(ST::ContainsWrapped(wrapped, p), expected) << n << " vertices, " << p.x << ", " << p.y;
        }
    }
    EXPECT_FALSE(ST::ContainsWrapped(std::vector<Vec2>(2), {0, 0})) << "no vertex: only the two copies";
}

TEST(WobboShapeTools, WindingAndCenter) {
    const std::vector<Vec2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<Vec2> counterClockwise{{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_TRUE(ST::HasClockwiseWinding(clockwise));
    EXPECT_FALSE(ST::HasClockwiseWinding(counterClockwise));
    EXPECT_TRUE(ST::HasClockwiseWinding({}));
    EXPECT_EQ(ST::FindCenter(clockwise), Vec2(0.5f, 0.5f));
    EXPECT_EQ(ST::FindCenter({}), Vec2());
}

TEST(WobboShapeTools, RemoveDuplicatePointsKeepsFirstOccurrences) {
    const std::vector<Vec2> points{{1, 2}, {3, 4}, {1, 2}, {5, 6}, {3, 4}};
    EXPECT_EQ(ST::RemoveDuplicatePoints(points), (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(ST::RemoveDuplicatePoints(kSquare), kSquare);
}

TEST(WobboShapeTools, RemovePointsOnPerimeter) {
    const float removed = std::numeric_limits<float>::infinity();
    const std::vector<Vec2> points{{0.5f, 0.5f}, {0.5f, 0}, {1, 1}, {removed, 0.5f}, {0, 0.25f}, {0.25f, 0.75f},
                                   {2, 0}};  // (2, 0) is on the bottom edge's line but past its end
    EXPECT_EQ(ST::RemovePointsOnPerimeter(kSquare, points),
              (std::vector<Vec2>{{0.5f, 0.5f}, {0.25f, 0.75f}, {2, 0}}));
}

TEST(WobboShapeTools, BarycentricCoords) {
    const std::array<Vec2, 3> tri{Vec2{0, 0}, Vec2{2, 0}, Vec2{0, 2}};
    Vec3 w = ST::GetBarycentricCoords({0, 0}, tri);
    EXPECT_NEAR(w.x, 1, 1e-6f);
    EXPECT_NEAR(w.y, 0, 1e-6f);
    EXPECT_NEAR(w.z, 0, 1e-6f);
    w = ST::GetBarycentricCoords({0.5f, 0.5f}, tri);
    EXPECT_NEAR(w.x, 0.5f, 1e-6f);
    EXPECT_NEAR(w.y, 0.25f, 1e-6f);
    EXPECT_NEAR(w.z, 0.25f, 1e-6f);
    w = ST::GetBarycentricCoords({3, 0}, tri);  // outside: a negative weight
    EXPECT_LT(w.x, 0);
    // Collinear corners have no area; the weights stay finite instead of 0 / 0.
    w = ST::GetBarycentricCoords({1, 1}, {Vec2{0, 0}, Vec2{1, 0}, Vec2{2, 0}});
    EXPECT_EQ(w, Vec3(1, 0, 0));
}

TEST(WobboShapeTools, GetClosestIndicesNearestFirstTiesInIndexOrder) {
    // Distances from the origin: 2, 1, 1, 3, 1.
    const std::vector<Vec2> points{{2, 0}, {0, 1}, {-1, 0}, {3, 0}, {0, -1}};
    EXPECT_EQ(ST::GetClosestIndices({0, 0}, points, 3), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(ST::GetClosestIndices({0, 0}, points, 4), (std::vector<int32_t>{1, 2, 4, 0}));
    EXPECT_EQ(ST::GetClosestIndices({0, 0}, points, 9), (std::vector<int32_t>{1, 2, 4, 0, 3}));
    EXPECT_TRUE(ST::GetClosestIndices({0, 0}, points, 0).empty());
    EXPECT_TRUE(ST::GetClosestIndices({0, 0}, points, -2).empty());
    EXPECT_TRUE(ST::GetClosestIndices({0, 0}, {}, 3).empty());
}

TEST(WobboShapeTools, FindClosestEdgeOnShape) {
    EXPECT_EQ(ST::FindClosestEdgeOnShape({0.5f, -1}, kSquare), (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(ST::FindClosestEdgeOnShape({-1, 0.5f}, kSquare), (std::array<int32_t, 2>{3, 0}));  // wraps
    // Equally near the bottom and right edges (their shared corner): the first edge wins.
    EXPECT_EQ(ST::FindClosestEdgeOnShape({2, -1}, kSquare), (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(ST::FindClosestEdgeOnShape({2, -1}, {}), (std::array<int32_t, 2>{0, 0}));
}

TEST(WobboShapeTools, FindContainingTriangle) {
    // The square plus its centre (index 4), as four triangles around the centre.
    const std::vector<Vec2> shape{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    const std::vector<int32_t> triangles{4, 1, 0, 4, 2, 1, 4, 3, 2, 4, 0, 3};
    Vec3 w;

    // Inside: the right-hand triangle (4, 2, 1).
    EXPECT_EQ(ST::FindContainingTriangle({0.9f, 0.5f}, shape, kSquare, triangles, w),
              (std::array<int32_t, 3>{4, 2, 1}));
    EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-5f);
    EXPECT_GE(std::min({w.x, w.y, w.z}), 0);
    EXPECT_NEAR(w.x * 0.5f + w.y * 1 + w.z * 1, 0.9f, 1e-5f);

    // On the diagonal shared by two triangles: the first in the list.
    EXPECT_EQ(ST::FindContainingTriangle({0.75f, 0.25f}, shape, kSquare, triangles, w),
              (std::array<int32_t, 3>{4, 1, 0}));

    // Outside the perimeter: the three nearest points, weights whatever their signs.
    EXPECT_EQ(ST::FindContainingTriangle({2, 0.5f}, shape, kSquare, triangles, w),
              (std::array<int32_t, 3>{1, 2, 4}));
    Vec2 rebuilt = shape[1] * w.x + shape[2] * w.y + shape[4] * w.z;
    EXPECT_NEAR(rebuilt.x, 2, 1e-5f);
    EXPECT_NEAR(rebuilt.y, 0.5f, 1e-5f);

    // Inside, but no listed triangle holds it.
    EXPECT_EQ(ST::FindContainingTriangle({0.5f, 0.9f}, shape, kSquare, std::vector<int32_t>{4, 1, 0}, w),
              (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(w, Vec3());

    // Bad triangle indices are skipped, not read.
    EXPECT_EQ(ST::FindContainingTriangle({0.9f, 0.5f}, shape, kSquare, std::vector<int32_t>{4, 2, 9, 4, 2, 1}, w),
              (std::array<int32_t, 3>{4, 2, 1}));
}

}  // namespace
}  // namespace slime
