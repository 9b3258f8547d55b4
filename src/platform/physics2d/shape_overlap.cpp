#include "platform/physics2d/shape_overlap.h"

#include <algorithm>
#include <cmath>

namespace slime {
namespace {

// Twice the signed area of triangle abc; the sign tells the side of line ab on which c lies, and 0
// means on the line. For (0,0), (2,0), (1,1) it is 2.
inline float orient(Vec2 a, Vec2 b, Vec2 c) { return Vec2::cross(b - a, c - a); }

// Proves that p is on segment ab only when p is already known to lie on the line through a and b.
inline bool withinBox(Vec2 p, Vec2 a, Vec2 b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// A filter only: a diagonal segment can pass although it misses the box, but one that touches the
// box is never rejected.
inline bool segmentBoxOverlaps(Vec2 a, Vec2 b, const Bounds& box) {
    return std::min(a.x, b.x) <= box.max.x && box.min.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= box.max.y &&
           box.min.y <= std::max(a.y, b.y);
}

inline int nextIndex(int i, int n) { return i + 1 < n ? i + 1 : 0; }

bool polygonsOverlap(const WorldShape& a, const WorldShape& b, OverlapHint* hint) {
    // Two simple polygons overlap when their boundaries cross or one holds the other entirely;
    // with no crossing, one vertex of each decides containment. Only edges that reach into the
    // common box can cross; b's are listed once (when the outline is not too long for the list).
    Bounds common{{std::max(a.bounds.min.x, b.bounds.min.x), std::max(a.bounds.min.y, b.bounds.min.y)},
                  {std::min(a.bounds.max.x, b.bounds.max.x), std::min(a.bounds.max.y, b.bounds.max.y)}};
    auto crossing = [&](int i, int j) {
        if (hint) *hint = {i, j};
        return true;
    };
    // The crossing found last time first: outlines that touched a step ago mostly still cross there.
    // It counts only as one of the edge pairs the search below would test.
    if (hint && hint->a >= 0 && hint->a < a.count && hint->b >= 0 && hint->b < b.count) {
        Vec2 p = a.points[hint->a], q = a.points[nextIndex(hint->a, a.count)];
        Vec2 r = b.points[hint->b], s = b.points[nextIndex(hint->b, b.count)];
        if (segmentBoxOverlaps(p, q, common) && segmentBoxOverlaps(r, s, common) && segmentsIntersect(p, q, r, s))
            return true;
    }
    if (hint) *hint = {};
    constexpr int kListed = 64;
    int listed[kListed];
    int listedCount = 0;
    const bool listing = b.count <= kListed;
    if (listing)
        for (int j = 0; j < b.count; ++j)
            if (segmentBoxOverlaps(b.points[j], b.points[nextIndex(j, b.count)], common)) listed[listedCount++] = j;
    if (!listing || listedCount > 0) {
        for (int i = 0; i < a.count; ++i) {
            Vec2 p = a.points[i], q = a.points[nextIndex(i, a.count)];
            if (!segmentBoxOverlaps(p, q, common)) continue;
            if (listing) {
                for (int k = 0; k < listedCount; ++k) {
                    const int j = listed[k];
                    if (segmentsIntersect(p, q, b.points[j], b.points[nextIndex(j, b.count)])) return crossing(i, j);
                }
                continue;
            }
            for (int j = 0; j < b.count; ++j) {
                Vec2 r = b.points[j], s = b.points[nextIndex(j, b.count)];
                if (segmentBoxOverlaps(r, s, common) && segmentsIntersect(p, q, r, s)) return crossing(i, j);
            }
        }
    }
    return polygonContainsPoint(b.points, b.count, a.points[0]) || polygonContainsPoint(a.points, a.count, b.points[0]);
}

bool circlePolygonOverlap(const WorldShape& c, const WorldShape& poly) {
    if (polygonContainsPoint(poly.points, poly.count, c.center)) return true;
    float r2 = c.radius * c.radius;
    for (int i = 0; i < poly.count; ++i) {
        Vec2 p = poly.points[i], q = poly.points[nextIndex(i, poly.count)];
        if (!segmentBoxOverlaps(p, q, c.bounds)) continue;
        if (squaredDistanceToSegment(c.center, p, q) <= r2) return true;
    }
    return false;
}

}  // namespace

Bounds boundsOfPoints(const Vec2* pts, int n) {
    if (n <= 0) return {};
    // Seeding with the first point, not zeros, keeps the origin out of the box.
    Bounds b{pts[0], pts[0]};
    for (int i = 1; i < n; ++i) {
        b.min.x = std::min(b.min.x, pts[i].x);
        b.min.y = std::min(b.min.y, pts[i].y);
        b.max.x = std::max(b.max.x, pts[i].x);
        b.max.y = std::max(b.max.y, pts[i].y);
    }
    return b;
}

namespace {
// Every point within float noise of the line from the first point to the farthest one (at
// squared distance `farthest`).
bool flatAlong(const Vec2* pts, int n, int far, float farthest) {
    if (farthest == 0) return true;
    Vec2 dir = pts[far] - pts[0];
    // |cross| / |dir| is the distance from the line; compare squared to stay without roots.
    float tol2 = 1e-12f * farthest * farthest;
    for (int i = 1; i < n; ++i) {
        float c = Vec2::cross(dir, pts[i] - pts[0]);
        if (c * c > tol2) return false;
    }
    return true;
}
}  // namespace

bool pointsAreFlat(const Vec2* pts, int n) {
    if (n < 3) return true;
    int far = 0;
    float farthest = 0;
    for (int i = 1; i < n; ++i) {
        float d2 = (pts[i] - pts[0]).sqrMagnitude();
        if (d2 > farthest) farthest = d2, far = i;
    }
    return flatAlong(pts, n, far, farthest);
}

WorldShape WorldShape::polygon(const Vec2* pts, int n) {
    WorldShape s;
    if (n < 3) return s;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return s;  // no sane answer for it
    s.type = Type::Polygon;
    // Borrowed, not copied: the array must outlive the shape and stay unchanged, because the
    // bounds are computed only once.
    s.points = pts;
    s.count = n;
    s.bounds = boundsOfPoints(pts, n);
    return s;
}

WorldShape WorldShape::outline(const Vec2* pts, int n) {
    // pointsAreFlat and polygon() in one pass where they walk the same points: a non-finite point
    // gives no shape either way, so it may be found first.
    WorldShape s;
    if (n < 3) return s;
    Bounds b{pts[0], pts[0]};
    int far = 0;
    float farthest = 0;
    bool finite = std::isfinite(pts[0].x) && std::isfinite(pts[0].y);
    for (int i = 1; i < n; ++i) {
        finite = finite && std::isfinite(pts[i].x) && std::isfinite(pts[i].y);
        b.min.x = std::min(b.min.x, pts[i].x);
        b.min.y = std::min(b.min.y, pts[i].y);
        b.max.x = std::max(b.max.x, pts[i].x);
        b.max.y = std::max(b.max.y, pts[i].y);
        float d2 = (pts[i] - pts[0]).sqrMagnitude();
        if (d2 > farthest) farthest = d2, far = i;
    }
    if (!finite || flatAlong(pts, n, far, farthest)) return s;
    s.type = Type::Polygon;
    s.points = pts;
    s.count = n;
    s.bounds = b;
    return s;
}

WorldShape WorldShape::circle(Vec2 c, float r) {
    WorldShape s;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(r)) return s;
    s.type = Type::Circle;
    s.center = c;
    // A negative radius becomes a single point. Left as it is, -2 would square to 4 and act like a
    // radius of 2.
    s.radius = std::max(r, 0.f);
    s.bounds = {{c.x - s.radius, c.y - s.radius}, {c.x + s.radius, c.y + s.radius}};
    return s;
}

bool segmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    // A proper crossing: each segment's ends lie strictly on opposite sides of the other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Zero puts an endpoint on the other line, and the box test decides whether it is within the
    // segment. For (0,0)-(2,0) and (1,0)-(3,0) all four values are 0, and b at (2,0) lies inside
    // cd.
    if (d1 == 0 && withinBox(a, c, d)) return true;
    if (d2 == 0 && withinBox(b, c, d)) return true;
    if (d3 == 0 && withinBox(c, a, b)) return true;
    if (d4 == 0 && withinBox(d, a, b)) return true;
    return false;
}

float squaredDistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Clamping selects the nearer end when the projection falls outside. For a (0,0), b (4,0), p
    // (6,1), t is 1.5, clamped to 1, and the result is 5. A zero-length segment measures to a.
    float t = len2 > 0 ? mathf::clamp01(Vec2::dot(p - a, ab) / len2) : 0.f;
    return (a + ab * t - p).sqrMagnitude();
}

bool polygonContainsPoint(const Vec2* pts, int n, Vec2 p) {
    if (n < 3) return false;
    bool inside = false;
    // j trails i and starts at the last point, which brings in the closing edge.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = pts[j], b = pts[i];
        // On the edge (within float noise of its length): inside, edges included.
        float tol = 1e-6f * std::max(1.f, std::sqrt((b - a).sqrMagnitude()));
        if (squaredDistanceToSegment(p, a, b) <= tol * tol) return true;
        // Using the same strict comparison for both ends skips horizontal edges, so the division
        // below never meets zero, and keeps a vertex level with p from being counted twice where
        // the outline passes through.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            // Counts edges to the right of p, an odd number meaning inside. For the square
            // (0,0)-(2,2) and p (1,1), only the edge at x = 2 flips the flag.
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool shapeContainsPoint(const WorldShape& s, Vec2 p) {
    if (!s.bounds.contains(p)) return false;
    switch (s.type) {
        case WorldShape::Type::Polygon: return polygonContainsPoint(s.points, s.count, p);
        case WorldShape::Type::Circle: return (p - s.center).sqrMagnitude() <= s.radius * s.radius;
        case WorldShape::Type::None: break;
    }
    return false;
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b, OverlapHint* hint) {
    using T = WorldShape::Type;
    if (a.type == T::Polygon && b.type == T::Polygon && a.bounds.intersects(b.bounds)) return polygonsOverlap(a, b, hint);
    if (hint) *hint = {};  // no outlines to cross
    if (a.type == T::None || b.type == T::None || !a.bounds.intersects(b.bounds)) return false;
    if (a.type == T::Circle && b.type == T::Circle) {
        float r = a.radius + b.radius;
        return (a.center - b.center).sqrMagnitude() <= r * r;
    }
    if (a.type == T::Circle) return circlePolygonOverlap(a, b);
    return circlePolygonOverlap(b, a);
}

}  // namespace slime
