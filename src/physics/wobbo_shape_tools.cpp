#include "physics/wobbo_shape_tools.h"

#include <cmath>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "physics/wobbo_vector_tools.h"

namespace slime {

namespace {

// Twice the signed area of (a, b, c) up to sign; zero for a degenerate triangle.
float barycentricDenominator(Vec2 a, Vec2 b, Vec2 c) {
    // Serves both as the divisor in GetBarycentricCoords and as the skip test in
    // FindContainingTriangle, so the two agree on which triangles are degenerate.
    return (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
}

bool between(float v, float end1, float end2) {
    // The ends may come in either order and both count as inside. On a horizontal edge the y test
    // therefore becomes an equality.
    return end1 <= end2 ? (v >= end1 && v <= end2) : (v >= end2 && v <= end1);
}

bool onOutline(std::span<const Vec2> shape, Vec2 point) {
    const size_t n = shape.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = shape[i], b = shape[(i + 1) % n];
        // A zero cross product only puts the point on the line through the edge; the range tests
        // limit it to the segment. For an edge from (0, 0) to (2, 2), the point (3, 3) passes the
        // first test and fails the others.
        if (WobboVectorTools::CrossProduct(point - a, b - a) == 0 && between(point.x, a.x, b.x) &&
            between(point.y, a.y, b.y))
            return true;
    }
    return false;
}

}  // namespace

namespace {

// Whether the ray from `point` towards +x crosses the edge from vj to vi: one end strictly below the
// point and the other at or above it (the division is then safe: the two ends differ in y), and
// the crossing at or right of the point.
inline bool crossesRay(Vec2 vi, Vec2 vj, Vec2 point) {
    return (vj.y < point.y) == (point.y <= vi.y) &&
           point.x <= vi.x + (point.y - vi.y) * (vj.x - vi.x) / (vj.y - vi.y);
}

#ifdef __SSE2__
// Crossings of edges (i - 1, i) .. (i + 2, i + 3) of `shape` (shape[i - 1] readable), one bit per
// edge, with the scalar test's operations in the same order (SSE rounds them as the scalar unit
// does); an edge whose ends do not straddle the point is masked out, so its division by a zero
// height does not matter.
inline int crossings4(const Vec2* shape, size_t i, __m128 px, __m128 py) {
    const float* base = &shape[0].x;
    const __m128 lowI = _mm_loadu_ps(base + 2 * i), highI = _mm_loadu_ps(base + 2 * i + 4);
    const __m128 lowJ = _mm_loadu_ps(base + 2 * i - 2), highJ = _mm_loadu_ps(base + 2 * i + 2);
    const __m128 yi = _mm_shuffle_ps(lowI, highI, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 yj = _mm_shuffle_ps(lowJ, highJ, _MM_SHUFFLE(3, 1, 3, 1));
    // Straddling is (yj < py) == (py <= yi): the complement of their difference.
    const __m128 apart = _mm_xor_ps(_mm_cmplt_ps(yj, py), _mm_cmple_ps(py, yi));
    // A horizontal line meets an outline at a few edges: most groups of four hold none of them,
    // and those need neither their x nor a division.
    if (_mm_movemask_ps(apart) == 0xF) return 0;
    const __m128 xi = _mm_shuffle_ps(lowI, highI, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 xj = _mm_shuffle_ps(lowJ, highJ, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 crossingX =
        _mm_add_ps(xi, _mm_div_ps(_mm_mul_ps(_mm_sub_ps(py, yi), _mm_sub_ps(xj, xi)), _mm_sub_ps(yj, yi)));
    return _mm_movemask_ps(_mm_andnot_ps(apart, _mm_cmple_ps(px, crossingX)));
}

// Whether a four-bit mask of crossings has an odd count: 0x6996 marks the odd four-bit numbers.
inline bool odd4(int crossings) { return (0x6996 >> crossings) & 1; }
#endif

}  // namespace

bool WobboShapeTools::Contains(std::span<const Vec2> shape, Vec2 point) {
    const size_t n = shape.size();
    if (n == 0) return false;
    // Inside when the ray crosses the outline an odd number of times: edge (i - 1, i) for every i.
    bool inside = crossesRay(shape[0], shape[n - 1], point);
    size_t i = 1;
#ifdef __SSE2__
    // Four edges at a time; a lane's count only matters by its parity.
    const __m128 px = _mm_set1_ps(point.x), py = _mm_set1_ps(point.y);
    int crossings = 0;
    for (; i + 4 <= n; i += 4) crossings ^= crossings4(shape.data(), i, px, py);
    if (odd4(crossings)) inside = !inside;
#endif
    for (; i < n; ++i)
        if (crossesRay(shape[i], shape[i - 1], point)) inside = !inside;
    return inside;
}

bool WobboShapeTools::ContainsWrapped(std::span<const Vec2> wrapped, Vec2 point) {
    if (wrapped.size() < 3) return false;
    const size_t n = wrapped.size() - 2;
    const Vec2* shape = wrapped.data() + 1;  // shape[-1] is the last point
    size_t i = 0;
    bool inside = false;
#ifdef __SSE2__
    if (n >= 4) {
        const __m128 px = _mm_set1_ps(point.x), py = _mm_set1_ps(point.y);
        int crossings = 0;
        for (; i + 4 <= n; i += 4) crossings ^= crossings4(shape, i, px, py);
        // The last edges as the top lanes of the last four, the lanes already counted masked out.
        if (i < n) crossings ^= crossings4(shape, n - 4, px, py) & (0xF << (i + 4 - n));
        return odd4(crossings);
    }
#endif
    for (; i < n; ++i)
        if (crossesRay(shape[i], i == 0 ? shape[n - 1] : shape[i - 1], point)) inside = !inside;
    return inside;
}

Vec2 WobboShapeTools::FindCenter(std::span<const Vec2> shape) {
    if (shape.empty()) return {};
    Vec2 sum;
    for (Vec2 p : shape) sum += p;
    return sum / float(shape.size());
}

bool WobboShapeTools::HasClockwiseWinding(std::span<const Vec2> shape) {
    float sum = 0;
    const size_t n = shape.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = shape[i], b = shape[(i + 1) % n];
        // The square (0, 0), (0, 1), (1, 1), (1, 0) sums to 2, twice its area; listed in reverse
        // it sums to -2.
        sum += (b.x - a.x) * (b.y + a.y);
    }
    return sum >= 0;
}

std::vector<Vec2> WobboShapeTools::RemoveDuplicatePoints(std::span<const Vec2> shape) {
    std::vector<Vec2> kept;
    kept.reserve(shape.size());
    for (Vec2 p : shape) {
        bool seen = false;
        // Compares with the points kept so far, so the time grows with the square of the count. A
        // point with a NaN coordinate equals nothing and is kept.
        for (Vec2 k : kept)
            if (k.x == p.x && k.y == p.y) {
                seen = true;
                break;
            }
        if (!seen) kept.push_back(p);
    }
    return kept;
}

std::vector<Vec2> WobboShapeTools::RemovePointsOnPerimeter(std::span<const Vec2> shape, std::span<const Vec2> points) {
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (Vec2 p : points) {
        if (p.x == std::numeric_limits<float>::infinity()) continue;  // marked as removed
        if (onOutline(shape, p)) continue;
        kept.push_back(p);
    }
    return kept;
}

Vec3 WobboShapeTools::GetBarycentricCoords(Vec2 point, const std::array<Vec2, 3>& triangle) {
    const Vec2 a = triangle[0], b = triangle[1], c = triangle[2];
    float den = barycentricDenominator(a, b, c);
    if (den == 0) return {1, 0, 0};  // no area: 1/den would turn every weight into inf or NaN
    // For (0, 0), (1, 0), (0, 1) and the point (0.25, 0.25), den is 1 and the weights are 0.5,
    // 0.25 and 0.25.
    float w0 = ((b.y - c.y) * (point.x - c.x) + (c.x - b.x) * (point.y - c.y)) / den;
    float w1 = ((c.y - a.y) * (point.x - c.x) + (a.x - c.x) * (point.y - c.y)) / den;
    return {w0, w1, 1 - w0 - w1};
}

std::vector<int32_t> WobboShapeTools::GetClosestIndices(Vec2 point, std::span<const Vec2> shape, int32_t returnNum) {
    const size_t count = returnNum > 0 ? std::min(size_t(returnNum), shape.size()) : 0;
    std::vector<int32_t> indices(count, 0);
    // Infinity marks a free slot, which a finite distance beats. A point at an infinite or NaN
    // distance never gets in, so a slot nobody takes keeps index 0.
    std::vector<float> distances(count, std::numeric_limits<float>::infinity());
    for (size_t i = 0; i < shape.size(); ++i) {
        float d = (shape[i] - point).sqrMagnitude();
        size_t slot = 0;
        while (slot < count && !(distances[slot] > d)) ++slot;  // before the first strictly farther entry
        if (slot == count) continue;
        // Shifts from the far end so that no entry is overwritten before it is copied; the
        // farthest drops out. Distances 1, 4, 9 with a new 2 become 1, 2, 4.
        for (size_t k = count - 1; k > slot; --k) {
            distances[k] = distances[k - 1];
            indices[k] = indices[k - 1];
        }
        distances[slot] = d;
        indices[slot] = int32_t(i);
    }
    return indices;
}

std::array<int32_t, 2> WobboShapeTools::FindClosestEdgeOnShape(Vec2 point, std::span<const Vec2> shape) {
    std::array<int32_t, 2> best{0, 0};
    float bestDistance = std::numeric_limits<float>::infinity();
    const size_t n = shape.size();
    for (size_t i = 0; i < n; ++i) {
        size_t next = (i + 1) % n;
        Vec2 hitPoint;
        float d = WobboVectorTools::getClosestPointOnSegmentSquared(point, shape[i], shape[next], hitPoint);
        if (d < bestDistance) {
            bestDistance = d;
            best = {int32_t(i), int32_t(next)};
        }
    }
    return best;
}

std::array<int32_t, 3> WobboShapeTools::FindContainingTriangle(Vec2 point, std::span<const Vec2> shape,
                                                               std::span<const Vec2> shapePerimeter,
                                                               std::span<const int32_t> triangles,
                                                               Vec3& barycentricCoords) {
    barycentricCoords = {};
    // Also guarantees that GetClosestIndices returns three entries below, since it gives no more
    // than the shape has.
    if (shape.size() < 3) return {0, 0, 0};

    if (!Contains(shapePerimeter, point)) {
        std::vector<int32_t> nearest = GetClosestIndices(point, shape, 3);
        std::array<int32_t, 3> result{nearest[0], nearest[1], nearest[2]};
        // Outside the triangle the weights extrapolate: (2, 0) in (0, 0), (1, 0), (0, 1) gives -1,
        // 2, 0, which still adds up to the point. If the three points lie on one line, all weight
        // goes to the nearest.
        barycentricCoords = GetBarycentricCoords(point, {shape[result[0]], shape[result[1]], shape[result[2]]});
        return result;
    }

    const auto valid = [&](int32_t index) { return index >= 0 && size_t(index) < shape.size(); };
    // The bound leaves out an incomplete triple at the end of the list.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::array<int32_t, 3> tri{triangles[t], triangles[t + 1], triangles[t + 2]};
        if (!valid(tri[0]) || !valid(tri[1]) || !valid(tri[2])) continue;
        Vec2 a = shape[tri[0]], b = shape[tri[1]], c = shape[tri[2]];
        // Without this skip, the (1, 0, 0) that GetBarycentricCoords returns for a flat triangle
        // would pass the sign test below and win.
        if (barycentricDenominator(a, b, c) == 0) continue;
        Vec3 w = GetBarycentricCoords(point, {a, b, c});
        if (w.x >= 0 && w.y >= 0 && w.z >= 0) {
            barycentricCoords = w;
            return tri;
        }
    }
    return {0, 0, 0};
}

}  // namespace slime
