/*
 * Checks the geometric overlap and point containment routines directly on world-space shapes, with
 * no scene or simulation step. Tables of labelled cases are built into circles or polygons and
 * compared with hand-worked answers, mostly against one concave U whose notch separates real
 * overlap from mere bounding box overlap. Pairs with the U run in both argument orders, since the
 * answer must not depend on which shape comes first. Polygon pairs are also repeated with many
 * starting hints, and outline construction is compared with a simpler two-step rule.
 */
#include "platform/physics2d/shape_overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "physics_test_scene.h"

namespace slime {
namespace {

// Takes half extents, so {0.5, 0.5} gives a 1 x 1 box. Corners run counter-clockwise from the
// lower left, and the first is not repeated at the end.
std::vector<Vec2> boxAt(Vec2 c, Vec2 half) {
    return {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y - half.y}, {c.x + half.x, c.y + half.y},
            {c.x - half.x, c.y + half.y}};
}

// A round outline of `n` points (more than a short outline has).
std::vector<Vec2> ring(Vec2 c, float r, int n) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        // Divides the full turn by n, so the last point stops one step short of the first and the
        // closing edge has the same length as the others.
        const float a = 6.2831853f * float(i) / float(n);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

struct CircleCase {
    const char* what;
    Vec2 center;
    float radius;
    bool overlaps;
};

TEST(ShapeOverlap, CircleAgainstConcavePolygon) {
    const std::vector<Vec2> u = test::uShape();
    WorldShape poly = WorldShape::polygon(u.data(), int(u.size()));
    // The notch walls are at x = -1 and x = 1 and the outer corner at (3, 3). From (3.5, 3.5) that
    // corner is sqrt(0.5), about 0.7071, away, so radius 0.7 misses and 0.71 reaches it. The
    // circle inside an arm is 1 from the nearest side with radius 0.4, so only a containment check
    // can find it.
    const CircleCase cases[] = {
        {"small circle inside the notch, clear of every edge", {0, 1}, 0.5f, false},
        {"tangent to the inner wall of the notch (touching counts)", {0, 1}, 1.0f, true},
        {"a hair short of the inner wall", {0, 1}, 0.999f, false},
        {"reaching the notch floor from above", {0, -0.5f}, 0.6f, true},
        {"near the outer corner: box overlaps, circle does not", {3.5f, 3.5f}, 0.7f, false},
        {"near the outer corner, just reaching it", {3.5f, 3.5f}, 0.71f, true},
        {"inside an arm, touching no edge", {-2, 0}, 0.4f, true},
        {"swallowing the whole polygon", {0, 0}, 10.f, true},
        {"far away", {10, 0}, 1.f, false},
        {"zero radius on the boundary", {3, 0}, 0.f, true},
    };
    for (const auto& c : cases) {
        WorldShape circle = WorldShape::circle(c.center, c.radius);
        EXPECT_EQ(shapesOverlap(circle, poly), c.overlaps) << c.what;
        EXPECT_EQ(shapesOverlap(poly, circle), c.overlaps) << c.what << " (swapped)";
    }
}

TEST(ShapeOverlap, PolygonPairsAndContainment) {
    const std::vector<Vec2> u = test::uShape();
    WorldShape poly = WorldShape::polygon(u.data(), int(u.size()));
    struct Case {
        const char* what;
        std::vector<Vec2> other;
        bool overlaps;
    };
    // The box sharing the wall is centred at x = 0.5 with half width 0.5, putting its right side
    // exactly on x = 1. The ring inside an arm spans x = 1.2 to 2.8 between sides at 1 and 3, so
    // no edges cross and containment must decide.
    const Case cases[] = {
        {"box in the notch, clear of the walls", boxAt({0, 1}, {0.5f, 0.5f}), false},
        {"box straddling an arm", boxAt({1, 1}, {0.5f, 0.5f}), true},
        {"box entirely inside an arm", boxAt({-2, 0}, {0.2f, 0.2f}), true},
        {"box sharing the notch wall edge exactly", boxAt({0.5f, 1}, {0.5f, 0.5f}), true},
        {"box around the whole U", boxAt({0, 0}, {5, 5}), true},
        {"box above the notch opening", boxAt({0, 3.5f}, {0.9f, 0.4f}), false},
        {"clockwise box across the bottom", {{-4, -2}, {-4, -4}, {4, -4}, {4, -2}}, true},
        {"finely drawn ring across an arm", ring({1, 1}, 0.8f, 100), true},
        {"finely drawn ring inside an arm", ring({2, 1}, 0.8f, 100), true},
        {"finely drawn ring in the notch", ring({0, 1}, 0.8f, 100), false},
        {"finely drawn ring around the whole U", ring({0, 0}, 6, 100), true},
    };
    // Any hint, stale, wrong or out of range, gives the same answer; the hint that comes back names
    // edges that cross.
    auto sameWithEveryHint = [](const WorldShape& a, const WorldShape& b, bool overlaps, const char* what) {
        // Both loops run from -1 to count inclusive, covering each valid edge index plus one value
        // out of range at either end.
        for (int i = -1; i <= a.count; ++i)
            for (int j = -1; j <= b.count; ++j) {
                // Built anew for each call, because the call may overwrite it and the next pass
                // must start from its own i and j.
                OverlapHint hint{i, j};
                ASSERT_EQ(shapesOverlap(a, b, &hint), overlaps) << what << ", hint " << i << " " << j;
                // A negative index means no crossing pair was named, which is legitimate even for
                // overlapping shapes when one lies wholly inside the other.
                if (hint.a < 0) continue;
                // The modulo closes the outline: in a four-point box, edge 3 runs from point 3
                // back to point 0.
                ASSERT_TRUE(segmentsIntersect(a.points[hint.a], a.points[(hint.a + 1) % a.count], b.points[hint.b],
                                              b.points[(hint.b + 1) % b.count]))
                    << what;
            }
    };
    for (const auto& c : cases) {
        WorldShape other = WorldShape::polygon(c.other.data(), int(c.other.size()));
        EXPECT_EQ(shapesOverlap(other, poly), c.overlaps) << c.what;
        EXPECT_EQ(shapesOverlap(poly, other), c.overlaps) << c.what << " (swapped)";
        sameWithEveryHint(other, poly, c.overlaps, c.what);
        sameWithEveryHint(poly, other, c.overlaps, c.what);
    }
}

// An outline's shape in one pass is the plain rule: no shape when flat, else polygon().
TEST(ShapeOverlap, OutlineShapeIsPolygonUnlessFlat) {
    const float nan = NAN, inf = INFINITY;
    // The two nearly flat triangles bracket the flatness tolerance: a height of 1e-7 over a base
    // of 2 counts as flat, 1e-3 does not.
    const std::vector<std::vector<Vec2>> outlines = {
        {{0, 0}, {1, 0}, {1, 1}},
        {{0, 0}, {1, 1}},                                  // two points
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}},                  // collinear
        {{0, 0}, {2, 0}, {1, 1e-7f}},                      // flat within float noise
        {{0, 0}, {2, 0}, {1, 1e-3f}},                      // thin, not flat
        {{1, 1}, {1, 1}, {1, 1}},                          // one spot
        {{nan, 0}, {1, 0}, {1, 1}},                        // broken first point
        {{0, 0}, {1, 0}, {1, inf}},                        // broken later point
        {{nan, nan}, {nan, nan}, {nan, nan}},
        {{-0.f, -0.f}, {0, 1}, {-1, 0}, {0.f, -0.f}},      // signed zeros
        {{1e30f, 1e30f}, {-1e30f, 1e30f}, {0, -1e30f}},    // huge
        {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},          // concave
    };
    for (size_t k = 0; k < outlines.size(); ++k) {
        const std::vector<Vec2>& o = outlines[k];
        const int n = int(o.size());
        const WorldShape got = WorldShape::outline(o.data(), n);
        const WorldShape want = pointsAreFlat(o.data(), n) ? WorldShape{} : WorldShape::polygon(o.data(), n);
        ASSERT_EQ(got.type, want.type) << "outline " << k;
        // Without a shape there is nothing more to compare, so flat outlines are checked by type
        // alone.
        if (got.type == WorldShape::Type::None) continue;
        EXPECT_EQ(got.count, want.count) << "outline " << k;
        EXPECT_EQ(got.points, want.points) << "outline " << k;
        // Compares bytes because float equality treats -0 and 0 as the same, which would hide a
        // difference in the signed zeros outline.
        EXPECT_EQ(std::memcmp(&got.bounds, &want.bounds, sizeof(Bounds)), 0) << "outline " << k;
    }
}

TEST(ShapeOverlap, CirclesAndDegenerateShapes) {
    // The centres are 2 apart and the radii add up to 2, so equality counts as overlap; at 2.01 a
    // gap remains.
    EXPECT_TRUE(shapesOverlap(WorldShape::circle({0, 0}, 1), WorldShape::circle({2, 0}, 1)));  // touching
    EXPECT_FALSE(shapesOverlap(WorldShape::circle({0, 0}, 1), WorldShape::circle({2.01f, 0}, 1)));
    const std::vector<Vec2> segment{{0, 0}, {1, 1}};
    WorldShape none = WorldShape::polygon(segment.data(), 2);
    EXPECT_EQ(none.type, WorldShape::Type::None);
    // The circle would cover both points of the segment, so the false result comes from the
    // missing shape, not from distance.
    EXPECT_FALSE(shapesOverlap(none, WorldShape::circle({0, 0}, 5)));
}

TEST(ShapeOverlap, PointContainmentIncludesEdges) {
    const std::vector<Vec2> u = test::uShape();
    WorldShape poly = WorldShape::polygon(u.data(), int(u.size()));
    EXPECT_FALSE(shapeContainsPoint(poly, {0, 1}));  // in the notch
    EXPECT_TRUE(shapeContainsPoint(poly, {-2, 1}));
    EXPECT_TRUE(shapeContainsPoint(poly, {1, 1}));    // on the notch wall
    EXPECT_TRUE(shapeContainsPoint(poly, {3, 3}));    // a corner
    // Only 0.001 beyond the outer side at x = 3, so any tolerance for points on an edge must stay
    // below that.
    EXPECT_FALSE(shapeContainsPoint(poly, {3.001f, 0}));
    EXPECT_TRUE(shapeContainsPoint(WorldShape::circle({1, 1}, 1), {2, 1}));
}

}  // namespace
}  // namespace slime
