/*
 * Exercises WobboClosedShape from construction through editing, using small outlines whose areas
 * and means can be worked out by hand. A shape is filled either by its constructor or by begin,
 * the add calls and finish, and finishing is what filters internal vertices and builds the
 * triangle index list. Those indices address the outline vertices first and the internal ones
 * after them, which the two triangle helpers rely on when they turn indices back into points. The
 * later tests check which edits refresh centre and triangles and which leave them stale, and how
 * bad indices are ignored.
 */
#include "physics/wobbo_closed_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "physics/wobbo_shape_tools.h"
#include "platform/core/log.h"

namespace slime {
namespace {

constexpr float kTol = 1e-5f;
const std::vector<Vec2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counter-clockwise

// The size check has to be fatal because the loop indexes both vectors by the size of `got`. It
// leaves this helper only, so the calling test carries on after a mismatch.
void expectNearVertices(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kTol) << "vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, kTol) << "vertex " << i;
    }
}

// Signed area of every stored triangle (positive = counter-clockwise), checking its indices.
std::vector<float> triangleAreas(const WobboClosedShape& shape) {
    const auto& tris = shape.Triangles();
    EXPECT_EQ(tris.size() % 3, 0u);
    std::vector<float> areas;
    // The check above does not stop the function, so the bound `t + 2` keeps an incomplete last
    // triple from being read.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_GE(tris[t + k], 0);
            EXPECT_LT(tris[t + k], shape.VertexCount());
        }
        // An index that failed the range checks still reaches getVertex, which answers
        // out-of-range indices with a default Vec2.
        Vec2 a = shape.getVertex(tris[t]), b = shape.getVertex(tris[t + 1]), c = shape.getVertex(tris[t + 2]);
        areas.push_back(0.5f * Vec2::cross(b - a, c - a));
    }
    return areas;
}

// The stored triangles are clockwise, do not overlap and tile `expectedArea` exactly.
void expectClockwiseTiling(const WobboClosedShape& shape, float expectedArea) {
    float total = 0;
    for (float area : triangleAreas(shape)) {
        EXPECT_LT(area, 0);
        // Clockwise areas are negative, so subtracting adds up their sizes: four triangles of
        // -0.25 give 1.
        total -= area;
    }
    EXPECT_NEAR(total, expectedArea, 1e-4f);
}

TEST(WobboClosedShape, ConstructionKeepsOnlyInternalVerticesInside) {
    const std::vector<Vec2> internal{{0.5f, 0.5f}, {2, 2}, {0.25f, 0.25f}};
    WobboClosedShape shape(kSquare, internal, false);
    EXPECT_EQ(shape.InternalVertices(), (std::vector<Vec2>{{0.5f, 0.5f}, {0.25f, 0.25f}}));
    // Four corners plus the two internal vertices that survived; (2, 2) lies outside the square
    // and is gone, and the survivors keep their order.
    EXPECT_EQ(shape.VertexCount(), 6);
    EXPECT_EQ(shape.winding, Winding::CounterClockwise);
    expectClockwiseTiling(shape, 1);
}

TEST(WobboClosedShape, FinishDropsOutsidePerimeterAndDuplicateInternalVertices) {
    WobboClosedShape shape;
    shape.begin();
    for (Vec2 v : kSquare) shape.addEdgeVertex(v);
    // Expected to go: (3, 3) is outside, (0.5, 0) and (0, 0.25) lie on sides, (1, 1) is a corner,
    // and the second (0.5, 0.5) is a repeat.
    const std::vector<Vec2> added{{0.5f, 0.5f}, {3, 3}, {0.5f, 0}, {0, 0.25f}, {1, 1},
                                  {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.5f}};
    // Adding reports success even for points that will not survive, because the filtering waits
    // for finish.
    for (Vec2 v : added) EXPECT_TRUE(shape.addInternalVertex(v));
    EXPECT_TRUE(shape.Triangles().empty());  // nothing triangulates before finish
    shape.finish(false);
    EXPECT_EQ(shape.InternalVertices(), (std::vector<Vec2>{{0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.5f}}));
    expectClockwiseTiling(shape, 1);
}

TEST(WobboClosedShape, FinishRecentersButKeepsTheOldMean) {
    const std::vector<Vec2> moved{{10, 20}, {12, 20}, {12, 22}, {10, 22}};
    WobboClosedShape shape(moved, std::vector<Vec2>{{11, 21.5f}}, true);
    // The mean is taken over the outline alone: the y values 20, 20, 22, 22 give 21, while
    // including the internal 21.5 would give 21.1. The stored vertices become offsets from it, so
    // (10, 20) turns into (-1, -1), yet Center still reports the old position.
    EXPECT_EQ(shape.Center(), Vec2(11, 21));
    EXPECT_EQ(shape.EdgeVertices()[0], Vec2(-1, -1));
    EXPECT_EQ(shape.InternalVertices()[0], Vec2(0, 0.5f));
}

TEST(WobboClosedShape, SquareWithCentreVertexGivesFourTrianglesAroundIndexFour) {
    WobboClosedShape shape(kSquare, std::vector<Vec2>{{0.5f, 0.5f}}, false);
    ASSERT_EQ(shape.Triangles().size(), 12u);
    std::set<std::pair<int32_t, int32_t>> outlineEdges;
    for (size_t t = 0; t < 12; t += 3) {
        std::vector<int32_t> tri(shape.Triangles().begin() + t, shape.Triangles().begin() + t + 3);
        // Exactly one use of index 4 leaves two entries in `corners`, which the indexing below
        // depends on.
        ASSERT_EQ(std::count(tri.begin(), tri.end(), 4), 1) << "triangle " << t / 3;
        std::vector<int32_t> corners;
        for (int32_t i : tri)
            if (i != 4) corners.push_back(i);
        // Sorting the pair makes 3-0 and 0-3 the same side. Four triangles yielding four distinct
        // sides means no side is used twice.
        outlineEdges.insert(std::minmax(corners[0], corners[1]));
    }
    // One triangle on each side of the square.
    EXPECT_EQ(outlineEdges, (std::set<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
    expectClockwiseTiling(shape, 1);
}

TEST(WobboClosedShape, TriangulationStaysInsideConcaveOutlineAndIsRepeatable) {
    // A U whose notch must stay empty: area 9 - 2.
    const std::vector<Vec2> u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    WobboClosedShape shape(u, std::vector<Vec2>{{0.5f, 2}, {1.5f, 0.5f}, {2.5f, 2.5f}}, false);
    expectClockwiseTiling(shape, 7);
    for (size_t t = 0; t + 2 < shape.Triangles().size(); t += 3) {
        // The total area does not say where the triangles lie, so each centroid is also tested
        // against the notch, x from 1 to 2 above y = 1.
        Vec2 centroid = (shape.getVertex(shape.Triangles()[t]) + shape.getVertex(shape.Triangles()[t + 1]) +
                         shape.getVertex(shape.Triangles()[t + 2])) / 3.f;
        EXPECT_FALSE(centroid.x > 1 && centroid.x < 2 && centroid.y > 1) << "triangle in the notch";
    }
    WobboClosedShape again(u, std::vector<Vec2>{{0.5f, 2}, {1.5f, 0.5f}, {2.5f, 2.5f}}, false);
    // Compares the index lists element by element, so equal input must give the same triangles in
    // the same order.
    EXPECT_EQ(again.Triangles(), shape.Triangles());
    // A clockwise outline triangulates just the same.
    std::vector<Vec2> reversed(u.rbegin(), u.rend());
    WobboClosedShape clockwise(reversed, {}, false);
    EXPECT_EQ(clockwise.winding, Winding::Clockwise);
    // The outline keeps its own clockwise winding, while the stored triangles are clockwise for
    // either direction.
    expectClockwiseTiling(clockwise, 7);
}

TEST(WobboClosedShape, DegenerateOutlinesGiveNoTrianglesAndNoCrash) {
    log::clearHistory();
    WobboClosedShape twoPoints(std::vector<Vec2>{{0, 0}, {1, 0}}, {}, false);
    EXPECT_TRUE(twoPoints.Triangles().empty());
    WobboClosedShape collinear(std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}}, {}, false);
    EXPECT_TRUE(collinear.Triangles().empty());
    WobboClosedShape notFinite(std::vector<Vec2>{{0, 0}, {NAN, 0}, {1, 1}}, {}, false);
    EXPECT_TRUE(notFinite.Triangles().empty());
    WobboClosedShape empty(std::vector<Vec2>{}, {}, false);
    EXPECT_TRUE(empty.Triangles().empty());

    // A repeated outline point is triangulated once, by its first index.
    WobboClosedShape repeated(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false);
    expectClockwiseTiling(repeated, 1);
    // Index 2 is the second (1, 0). It stays in the outline and keeps its number, but no triangle
    // refers to it.
    EXPECT_EQ(std::count(repeated.Triangles().begin(), repeated.Triangles().end(), 2), 0);

    // A bow tie crosses itself: the triangles at the crossing are dropped, with a warning.
    log::clearHistory();
    // The sides (0, 0)-(2, 2) and (2, 0)-(0, 2) cross at (1, 1). The history is cleared first so
    // that the warning can only come from this shape.
    WobboClosedShape bowTie(std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}, false);
    EXPECT_TRUE(bowTie.Triangles().empty());
    EXPECT_TRUE(log::contains("shape outline crosses itself; the triangles at the crossing were left out"));
    triangleAreas(bowTie);
}

TEST(WobboClosedShape, VertexAccessByCombinedIndex) {
    WobboClosedShape shape(kSquare, std::vector<Vec2>{{0.5f, 0.5f}}, false);
    EXPECT_EQ(shape.getVertex(4), Vec2(0.5f, 0.5f));
    EXPECT_EQ(shape.getVertex(2), Vec2(1, 1));
    EXPECT_EQ(shape.getVertex(-1), Vec2());
    EXPECT_EQ(shape.getVertex(5), Vec2());
    shape.setVertex(4, {0.25f, 0.5f});
    // Writes past either end are ignored: they neither append a vertex nor alter an existing one.
    shape.setVertex(5, {9, 9});
    shape.setVertex(-1, {9, 9});
    EXPECT_EQ(shape.InternalVertices()[0], Vec2(0.25f, 0.5f));
    EXPECT_EQ(shape.VertexCount(), 5);

    // This index counts internal vertices alone, so 0 here is combined index 4.
    shape.changeInternalVertexPosition(0, {0.5f, 0.25f});
    shape.changeInternalVertexPosition(1, {9, 9});
    EXPECT_EQ(shape.InternalVertices(), (std::vector<Vec2>{{0.5f, 0.25f}}));

    shape.changeEdgeVertexPosition(2, {2, 2}, false);  // re-finishes
    EXPECT_EQ(shape.EdgeVertices()[2], Vec2(2, 2));
    // The corner x values 0, 1, 2, 0 average 0.75, as do the y values, and the enlarged outline
    // has area 2. Passing false leaves the coordinates where they are.
    EXPECT_EQ(shape.Center(), Vec2(0.75f, 0.75f));
    expectClockwiseTiling(shape, 2);
    // Index 4 is valid as a combined index but lies past the four outline vertices, so it must not
    // add a corner.
    shape.changeEdgeVertexPosition(4, {5, 5}, false);
    EXPECT_EQ(shape.EdgeVertexCount(), 4);

    shape.removeInternalVertex(3);
    EXPECT_EQ(shape.InternalVertexCount(), 1);
    shape.removeInternalVertex(0);
    EXPECT_EQ(shape.InternalVertexCount(), 0);
}

TEST(WobboClosedShape, ChangeVerticesNeedsTheSameEdgeCount) {
    WobboClosedShape shape(kSquare, std::vector<Vec2>{{0.5f, 0.5f}}, false);
    const WobboClosedShape before = shape;
    log::clearHistory();
    // A rejected call leaves both arrays untouched, including the internal one, although an empty
    // replacement was passed.
    shape.changeVertices(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}}, std::vector<Vec2>{});
    EXPECT_TRUE(log::contains("new vertices count less than current vertices count"));
    EXPECT_EQ(shape.EdgeVertices(), before.EdgeVertices());
    EXPECT_EQ(shape.InternalVertices(), before.InternalVertices());

    const std::vector<Vec2> bigger{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Internal vertices are filtered against the new outline: (1.5, 1.5) was outside the unit
    // square but is inside this one, while (3, 1) is outside both.
    shape.changeVertices(bigger, std::vector<Vec2>{{1.5f, 1.5f}, {3, 1}});
    EXPECT_EQ(shape.EdgeVertices(), bigger);
    EXPECT_EQ(shape.InternalVertices(), (std::vector<Vec2>{{1.5f, 1.5f}}));
    // Centre and triangulation are left for the caller to refresh.
    EXPECT_EQ(shape.Center(), before.Center());
    EXPECT_EQ(shape.Triangles(), before.Triangles());

    // Feeding the shape its own arrays is safe.
    shape.changeVertices(shape.EdgeVertices(), shape.InternalVertices());
    EXPECT_EQ(shape.EdgeVertices(), bigger);
    EXPECT_EQ(shape.InternalVertices(), (std::vector<Vec2>{{1.5f, 1.5f}}));
}

TEST(WobboClosedShape, TransformVerticesScalesRotatesThenTranslates) {
    WobboClosedShape shape(kSquare, std::vector<Vec2>{{0.5f, 0.5f}}, false);
    std::vector<Vec2> out = shape.transformVertices({10, 0}, 90, {2, 1}, false);
    ASSERT_EQ(out.size(), 4u);
    // (1, 1) -> scaled (2, 1) -> rotated (-1, 2) -> moved (9, 2).
    EXPECT_NEAR(out[2].x, 9, kTol);
    EXPECT_NEAR(out[2].y, 2, kTol);

    // Starts at the wrong size to show that this overload resizes the caller's vector. With true,
    // the internal vertex follows the corners: (0.5, 0.5) becomes (1, 0.5), then (-0.5, 1), then
    // (9.5, 1).
    std::vector<Vec2> into(1);
    shape.transformVertices({10, 0}, 90, {2, 1}, true, into);
    ASSERT_EQ(into.size(), 5u);
    EXPECT_NEAR(into[4].x, 9.5f, kTol);
    EXPECT_NEAR(into[4].y, 1, kTol);
    EXPECT_EQ(std::vector<Vec2>(into.begin(), into.begin() + 4), out);
}

// Mirroring alone would reverse the winding, so a flip also reverses the order of the vertices.
TEST(WobboClosedShape, FlipKeepsWindingAndTriangulationAndUndoesItself) {
    const std::vector<Vec2> outline{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};  // an L
    WobboClosedShape shape(outline, std::vector<Vec2>{{0.5f, 0.5f}, {0.5f, 2}}, false);
    const WobboClosedShape original = shape;
    const Vec2 c = shape.Center();

    shape.flipX();
    EXPECT_EQ(shape.winding, original.winding);
    // The mirror line runs through the centre, x = 8 / 6, so x becomes 2 * c.x - x and the old x =
    // 0 lands at about 2.667.
    EXPECT_EQ(shape.EdgeVertices()[0], Vec2(2 * c.x - 0, 3));          // old last vertex (0, 3), mirrored
    EXPECT_EQ(shape.InternalVertices()[0], Vec2(2 * c.x - 0.5f, 2));  // old last internal, mirrored
    expectClockwiseTiling(shape, 5);
    shape.flipX();
    expectNearVertices(shape.EdgeVertices(), original.EdgeVertices());
    expectNearVertices(shape.InternalVertices(), original.InternalVertices());
    // Positions may differ by rounding after two flips, but the triangle indices must match
    // exactly.
    EXPECT_EQ(shape.Triangles(), original.Triangles());

    shape.flipY();
    EXPECT_EQ(shape.winding, original.winding);
    // The same reversal with y mirrored: the old last vertex (0, 3) comes first, at y of about
    // -0.333.
    EXPECT_EQ(shape.EdgeVertices()[0], Vec2(0, 2 * c.y - 3));
    expectClockwiseTiling(shape, 5);
    shape.flipY();
    expectNearVertices(shape.EdgeVertices(), original.EdgeVertices());
    EXPECT_EQ(shape.Triangles(), original.Triangles());
}

}  // namespace
}  // namespace slime
