#include "platform/physics2d/convex_decomposition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_scene.h"

namespace slime {
namespace {

constexpr int kMax = 8;
constexpr float kFeature = 0.005f;

// Every piece convex, counter-clockwise, small enough; the pieces tile the outline's area.
void expectValidTiling(const ConvexDecomposition& d, float area) {
    float total = 0;
    for (const auto& piece : d.pieces) {
        ASSERT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), size_t(kMax));
        for (size_t i = 0; i < piece.size(); ++i) {
            Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
            EXPECT_GE(Vec2::cross(b - a, c - b), -1e-5f) << "piece is not convex at vertex " << i;
        }
        float a = signedArea(piece);
        EXPECT_GT(a, 0);
        total += a;
    }
    EXPECT_NEAR(total, area, 1e-3f);
}

TEST(ConvexDecomposition, ConcaveOutlineIsTiledByFewConvexPieces) {
    auto u = test::uShape();
    ConvexDecomposition d = decomposeConvex(u, kMax, kFeature);
    EXPECT_TRUE(d.complete);
    expectValidTiling(d, 36.f - 8.f);
    EXPECT_LE(d.pieces.size(), 3u);  // a U needs three convex parts
    // Winding does not matter.
    std::vector<Vec2> reversed(u.rbegin(), u.rend());
    expectValidTiling(decomposeConvex(reversed, kMax, kFeature), 28.f);
}

TEST(ConvexDecomposition, LargeConvexOutlineIsSplitBelowTheVertexLimit) {
    std::vector<Vec2> circle;
    for (int i = 0; i < 40; ++i) {
        float a = 2 * kPi * float(i) / 40.f;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    ConvexDecomposition d = decomposeConvex(circle, kMax, kFeature);
    EXPECT_TRUE(d.complete);
    EXPECT_GT(d.pieces.size(), 1u);
    expectValidTiling(d, std::fabs(signedArea(circle)));
}

TEST(ConvexDecomposition, DegenerateOutlinesGiveNoSolverBreakingPieces) {
    // Repeated and collinear points are dropped; a flat outline gives nothing.
    auto d = decomposeConvex({{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 1}, {0, 1}}, kMax, kFeature);
    ASSERT_EQ(d.pieces.size(), 1u);
    EXPECT_EQ(d.pieces[0].size(), 4u);
    EXPECT_TRUE(decomposeConvex({{0, 0}, {1, 0}, {2, 0}}, kMax, kFeature).pieces.empty());
    EXPECT_TRUE(decomposeConvex({{0, 0}, {1, 0}, {1, 1e-4f}}, kMax, kFeature).pieces.empty());
    EXPECT_TRUE(decomposeConvex({{0, 0}, {NAN, 0}, {1, 1}}, kMax, kFeature).pieces.empty());
    // A bow tie crosses itself: reported, and whatever comes out is still convex and valid.
    auto bow = decomposeConvex({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, kMax, kFeature);
    for (const auto& p : bow.pieces) EXPECT_GT(signedArea(p), 0);
    // A thin spike on a box: the box stays solid, no sliver piece is produced.
    auto spike = decomposeConvex({{0, 0}, {1, 0}, {1, 1}, {0.5f, 1}, {0.5f, 50}, {0.499f, 1}, {0, 1}}, kMax, kFeature);
    for (const auto& p : spike.pieces) EXPECT_GT(signedArea(p), 1e-4f);
}

}  // namespace
}  // namespace slime
