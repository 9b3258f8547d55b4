#pragma once
// Stateless polygon tools. A shape is an array of points forming a closed polygon, the last point
// joined to the first.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace slime {

struct WobboShapeTools {
    WobboShapeTools() = delete;

    // Even-odd crossing test. Crossings are counted at or to the right of the point, so a point on a
    // right-hand vertical edge is inside and one on a left-hand vertical edge outside.
    static bool Contains(std::span<const Vec2> shape, Vec2 point);
    // The same answer for a shape kept with wrap-around copies, as a collider record keeps its
    // outline: n + 2 points, the last point, the n points, then the first one. Every edge is read
    // in place, so none is left to a slower one-at-a-time test.
    static bool ContainsWrapped(std::span<const Vec2> wrapped, Vec2 point);
    // Mean of the points; (0, 0) for an empty shape.
    static Vec2 FindCenter(std::span<const Vec2> shape);
    // Shoelace-style sum of (x[i+1] - x[i]) (y[i+1] + y[i]) >= 0; true also for empty or degenerate shapes.
    static bool HasClockwiseWinding(std::span<const Vec2> shape);
    // First occurrence of every point (exact equality), in order.
    static std::vector<Vec2> RemoveDuplicatePoints(std::span<const Vec2> shape);
    // The points that are neither marked as removed (x = +inf) nor exactly on the outline of `shape`.
    static std::vector<Vec2> RemovePointsOnPerimeter(std::span<const Vec2> shape, std::span<const Vec2> points);

    // Barycentric weights of `point` in triangle (a, b, c); they sum to 1. A degenerate triangle
    // (zero area) puts all weight on a.
    static Vec3 GetBarycentricCoords(Vec2 point, const std::array<Vec2, 3>& triangle);
    // Indices of the min(returnNum, shape size) points nearest to `point`, nearest first; equal
    // distances keep index order.
    static std::vector<int32_t> GetClosestIndices(Vec2 point, std::span<const Vec2> shape, int32_t returnNum);
    // Edge [i, i + 1 (wrapping to 0)] nearest to `point`, the first on ties; [0, 0] for an empty shape.
    static std::array<int32_t, 2> FindClosestEdgeOnShape(Vec2 point, std::span<const Vec2> shape);
    // Triangle of `triangles` (index triples into `shape`) that holds `point`, with its barycentric
    // weights. Outside `shapePerimeter` the three points of `shape` nearest to `point` are used and
    // their weights returned whatever their signs. Inside, the first triangle whose weights are all
    // >= 0 wins; when none does (or `shape` has fewer than three points) the result is [0, 0, 0]
    // with zero weights. Degenerate triangles and out-of-range indices are skipped.
    static std::array<int32_t, 3> FindContainingTriangle(Vec2 point, std::span<const Vec2> shape,
                                                         std::span<const Vec2> shapePerimeter,
                                                         std::span<const int32_t> triangles, Vec3& barycentricCoords);
};

}  // namespace slime
