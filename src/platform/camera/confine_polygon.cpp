/*
 * Finds the nearest centre at which a view rectangle fits inside a polygon. set() stores the input
 * and rebuild() does the costly part, testing each candidate segment against all the others, so
 * that confine() only has to try fits() and then scan the kept pieces. fits() depends on eps_,
 * which rebuild() must therefore set before it tests any piece.
 */
#include "platform/camera/confine_polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slime {
namespace {

// Segment p0-p1 meets the closed box [lo, hi] (Liang-Barsky clipping).
bool segmentHitsBox(Vec2 p0, Vec2 p1, Vec2 lo, Vec2 hi) {
    // t0..t1 is the part of the segment inside the sides tried so far, in the order left, right,
    // bottom, top. From (0,0) to (4,0) against x 1..3, y -1..1 the range shrinks to 0.25..0.75, so
    // the segment hits.
    float t0 = 0, t1 = 1;
    Vec2 d = p1 - p0;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {p0.x - lo.x, hi.x - p0.x, p0.y - lo.y, hi.y - p0.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // Parallel to this side: the segment is either wholly beyond it or not limited by it.
            if (q[i] < 0) return false;
            continue;
        }
        float r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

Vec2 closestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Candidates made from a vertex shrink to a point when a half extent is 0; returning a avoids
    // a division by zero.
    if (len2 <= 0) return a;
    float t = mathf::clamp01(Vec2::dot(p - a, ab) / len2);
    return a + ab * t;
}

// Parameter along a-b where it crosses c-d, if they cross (not parallel).
bool crossing(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float& t) {
    Vec2 r = b - a, s = d - c;
    float den = Vec2::cross(r, s);
    if (std::fabs(den) < 1e-12f) return false;
    Vec2 ac = c - a;
    t = Vec2::cross(ac, s) / den;
    float u = Vec2::cross(ac, r) / den;
    // t leaves out the ends because 0 and 1 are already in the cut list; u includes them, so a
    // segment that only touches still cuts.
    return t > 0 && t < 1 && u >= 0 && u <= 1;
}

}  // namespace

void ConfinePolygon::set(const std::vector<Vec2>& polygon, Vec2 halfExtents) {
    if (polygon == polygon_ && halfExtents == half_) return;
    polygon_ = polygon;
    half_ = {std::max(halfExtents.x, 0.f), std::max(halfExtents.y, 0.f)};
    rebuild();
}

bool ConfinePolygon::pointInside(Vec2 p) const {
    bool inside = false;
    size_t n = polygon_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = polygon_[i], b = polygon_[j];
        // Even-odd rule: each edge crossed by a ray toward +x flips the result. The first test
        // needs the ends on different sides of p.y, which also keeps horizontal edges from
        // dividing by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool ConfinePolygon::fits(Vec2 c) const {
    if (polygon_.size() < 3) return true;  // no shape: nothing to keep inside
    // The view shrunk by a hair, so a view resting exactly on the outline still fits.
    Vec2 lo = c - half_ + Vec2{eps_, eps_}, hi = c + half_ - Vec2{eps_, eps_};
    // A view thinner than the two margins would turn inside out, so that axis collapses onto the
    // centre.
    if (lo.x > hi.x) lo.x = hi.x = c.x;
    if (lo.y > hi.y) lo.y = hi.y = c.y;
    if (!pointInside(lo) || !pointInside(hi) || !pointInside({lo.x, hi.y}) || !pointInside({hi.x, lo.y})) return false;
    size_t n = polygon_.size();
    // Four inside corners are not enough: in a concave outline a notch can reach into the view
    // between them.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if (segmentHitsBox(polygon_[j], polygon_[i], lo, hi)) return false;
    return true;
}

void ConfinePolygon::rebuild() {
    pieces_.clear();
    if (polygon_.size() < 3) return;
    Vec2 lo = polygon_[0], hi = polygon_[0];
    for (Vec2 p : polygon_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    bounds_ = {lo, hi};
    // The margin grows with the coordinates' span: 100 units give 0.001. The 1e-3 floor keeps it
    // above zero for a degenerate outline.
    float scale = std::max({hi.x - lo.x, hi.y - lo.y, half_.x, half_.y, 1e-3f});
    eps_ = scale * 1e-5f;

    std::vector<Segment> candidates;
    const Vec2 corners[4] = {{half_.x, half_.y}, {-half_.x, half_.y}, {half_.x, -half_.y}, {-half_.x, -half_.y}};
    size_t n = polygon_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // With the view centred at e - k, corner k lies on edge point e.
        for (Vec2 k : corners) candidates.push_back({polygon_[j] - k, polygon_[i] - k});
        Vec2 v = polygon_[i];
        // Centres that put vertex v on the view's right side, then on its left, top and bottom.
        candidates.push_back({v - Vec2{half_.x, -half_.y}, v - Vec2{half_.x, half_.y}});
        candidates.push_back({v - Vec2{-half_.x, -half_.y}, v - Vec2{-half_.x, half_.y}});
        candidates.push_back({v - Vec2{-half_.x, half_.y}, v - Vec2{half_.x, half_.y}});
        candidates.push_back({v - Vec2{-half_.x, -half_.y}, v - Vec2{half_.x, -half_.y}});
    }
    std::vector<float> cuts;
    for (size_t s = 0; s < candidates.size(); ++s) {
        const Segment& seg = candidates[s];
        cuts.assign({0.f, 1.f});
        for (size_t o = 0; o < candidates.size(); ++o) {
            float t;
            if (o != s && crossing(seg.a, seg.b, candidates[o].a, candidates[o].b, t)) cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        bool previousKept = false;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            Vec2 a = Vec2::lerp(seg.a, seg.b, cuts[k]), b = Vec2::lerp(seg.a, seg.b, cuts[k + 1]);
            // Between neighbouring cuts no other candidate crosses, so the midpoint's answer is
            // taken for the whole piece.
            bool keep = fits((a + b) * 0.5f);
            // Neighbouring kept pieces of one segment join into one.
            if (keep && previousKept) pieces_.back().b = b;
            else if (keep) pieces_.push_back({a, b});
            previousKept = keep;
        }
    }
}

Vec2 ConfinePolygon::confine(Vec2 c) const {
    if (polygon_.size() < 3 || fits(c)) return c;
    // No position fits. Bounds 6 wide under a half view of 4 centre x, while bounds 20 high with a
    // half view of 3 keep y at least 3 from either end.
    if (pieces_.empty()) {
        Vec2 out = c;
        Vec2 mid = bounds_.center(), ext = bounds_.extents();
        out.x = ext.x <= half_.x ? mid.x : mathf::clamp(c.x, bounds_.min.x + half_.x, bounds_.max.x - half_.x);
        out.y = ext.y <= half_.y ? mid.y : mathf::clamp(c.y, bounds_.min.y + half_.y, bounds_.max.y - half_.y);
        return out;
    }
    Vec2 best = c;
    float bestD = std::numeric_limits<float>::max();
    for (const Segment& s : pieces_) {
        Vec2 p = closestOnSegment(c, s.a, s.b);
        float d = (p - c).sqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = p;
        }
    }
    return best;
}

}  // namespace slime
