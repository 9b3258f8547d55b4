#include "platform/physics2d/convex_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace slime {
namespace {

// Positive for a left turn at b, negative for a right turn, 0 when straight; its size is twice the
// area of the triangle.
inline float cross3(Vec2 a, Vec2 b, Vec2 c) { return Vec2::cross(b - a, c - b); }

// Distance of b from the line through a and c (0 when a and c coincide and b is on them).
float offLine(Vec2 a, Vec2 b, Vec2 c) {
    float len = (c - a).magnitude();
    // With a and c in one place there is no line to divide by, so the distance to that point is
    // used.
    if (len < 1e-12f) return (b - a).magnitude();
    return std::fabs(Vec2::cross(c - a, b - a)) / len;
}

// Drops repeated points and points that lie on the line of their neighbours.
std::vector<Vec2> cleanOutline(const std::vector<Vec2>& in, float minFeature) {
    std::vector<Vec2> pts;
    pts.reserve(in.size());
    for (Vec2 p : in) {
        // One non-finite point discards the whole outline; the caller then sees too few points.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        // Compared with the last point kept, not the last one read, so a run of tiny steps cannot
        // slip through as a whole.
        if (pts.empty() || (p - pts.back()).sqrMagnitude() >= minFeature * minFeature) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).sqrMagnitude() < minFeature * minFeature) pts.pop_back();
    // Removing a point gives its neighbours a new line to be measured against, so passes repeat
    // until one removes nothing.
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            size_t n = pts.size();
            Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
            if (offLine(a, b, c) < 0.5f * minFeature) {
                pts.erase(pts.begin() + long(i));
                changed = true;
                // Tests the point that moved into this index. At i = 0 the unsigned value wraps
                // round and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    return pts.size() >= 3 ? pts : std::vector<Vec2>{};
}

bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle, boundary included.
    return Vec2::cross(b - a, p - a) >= 0 && Vec2::cross(c - b, p - b) >= 0 && Vec2::cross(a - c, p - c) >= 0;
}

// Thinness of a convex counter-clockwise polygon: twice its area over its longest edge.
float thickness(const std::vector<Vec2>& v, const std::vector<int>& idx) {
    // For a triangle this is its smallest height: base 4 and height 1 give 4 / 4 = 1. A 4 by 1
    // rectangle gives 8 / 4 = 2, twice its height.
    float area2 = 0, longest = 0;
    for (size_t k = 0; k < idx.size(); ++k) {
        Vec2 p = v[size_t(idx[k])], q = v[size_t(idx[(k + 1) % idx.size()])];
        area2 += Vec2::cross(p, q);
        longest = std::max(longest, (q - p).magnitude());
    }
    return longest > 0 ? area2 / longest : 0;
}

bool convexCCW(const std::vector<Vec2>& v, const std::vector<int>& idx) {
    size_t n = idx.size();
    for (size_t k = 0; k < n; ++k) {
        Vec2 a = v[size_t(idx[k])], b = v[size_t(idx[(k + 1) % n])], c = v[size_t(idx[(k + 2) % n])];
        Vec2 e1 = b - a, e2 = c - b;
        // The cross product grows with both edge lengths, so the tolerance is scaled by them.
        // Straight corners and tiny right turns from rounding pass as convex.
        float scale = std::sqrt(e1.sqrMagnitude() * e2.sqrMagnitude());
        if (Vec2::cross(e1, e2) < -1e-5f * scale) return false;
    }
    return true;
}

// The direction counts: a to b and b to a have different keys, which is how the two sides of a
// shared edge are told apart.
inline uint64_t edgeKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

}  // namespace

float signedArea(const std::vector<Vec2>& pts) {
    float a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) a += Vec2::cross(pts[i], pts[(i + 1) % n]);
    return 0.5f * a;
}

namespace {

// A piece is a list of indices into the cleaned, counter-clockwise outline.
using Piece = std::vector<int>;

// Keeps a convex piece unless it is flat or thinner than minFeature (then the split is incomplete).
void keepPiece(const std::vector<Vec2>& v, Piece piece, float minFeature, std::vector<Piece>& pieces, bool& complete) {
    if (cross3(v[size_t(piece[0])], v[size_t(piece[1])], v[size_t(piece[2])]) <= 0) return;
    if (thickness(v, piece) >= minFeature)
        pieces.push_back(std::move(piece));
    else
        complete = false;
}

// The first corner of the ring whose triangle is convex and holds no other ring point; m if none.
size_t findEar(const std::vector<Vec2>& v, const std::vector<int>& ring) {
    const size_t m = ring.size();
    for (size_t i = 0; i < m; ++i) {
        int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
        Vec2 a = v[size_t(ia)], b = v[size_t(ib)], c = v[size_t(ic)];
        if (cross3(a, b, c) <= 0) continue;  // reflex or flat: not an ear
        bool empty = true;
        for (size_t k = 0; k < m && empty; ++k) {
            int ip = ring[k];
            if (ip == ia || ip == ib || ip == ic) continue;
            Vec2 p = v[size_t(ip)];
            if (p == a || p == b || p == c) continue;
            if (pointInTriangle(p, a, b, c)) empty = false;
        }
        if (empty) return i;
    }
    return m;
}

// Ear clipping over the whole outline: triangles, except the last piece left of the ring.
std::vector<Piece> clipEars(const std::vector<Vec2>& v, Piece ring, float minFeature, bool& complete) {
    std::vector<Piece> polys;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        size_t ear = findEar(v, ring);
        if (ear == m) {
            // No clean ear: the outline crosses itself. Clip the most convex corner and go on.
            complete = false;
            float best = -INFINITY;
            for (size_t i = 0; i < m; ++i) {
                float c = cross3(v[size_t(ring[(i + m - 1) % m])], v[size_t(ring[i])], v[size_t(ring[(i + 1) % m])]);
                if (c > best) best = c, ear = i;
            }
        }
        keepPiece(v, {ring[(ear + m - 1) % m], ring[ear], ring[(ear + 1) % m]}, minFeature, polys, complete);
        ring.erase(ring.begin() + long(ear));
    }
    keepPiece(v, std::move(ring), minFeature, polys, complete);
    return polys;
}

// Merges neighbours across shared diagonals while the union stays convex and small enough;
// merged-away pieces are marked dead in `alive`.
void mergePieces(const std::vector<Vec2>& v, std::vector<Piece>& polys, std::vector<bool>& alive, int maxVertices) {
    alive.assign(polys.size(), true);
    std::map<uint64_t, int> owner;  // directed edge -> piece
    for (size_t p = 0; p < polys.size(); ++p)
        for (size_t k = 0; k < polys[p].size(); ++k)
            owner[edgeKey(polys[p][k], polys[p][(k + 1) % polys[p].size()])] = int(p);
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t p = 0; p < polys.size(); ++p) {
            if (!alive[p]) continue;
            for (size_t k = 0; k < polys[p].size(); ++k) {
                const Piece& P = polys[p];
                int a = P[k], b = P[(k + 1) % P.size()];
                auto it = owner.find(edgeKey(b, a));
                if (it == owner.end()) continue;
                size_t q = size_t(it->second);
                if (q == p || !alive[q]) continue;
                const Piece& Q = polys[q];
                if (P.size() + Q.size() - 2 > size_t(maxVertices)) continue;
                // Union: P from b round to a, then Q's vertices after a up to (not including) b.
                Piece U;
                for (size_t s = 0; s < P.size(); ++s) U.push_back(P[(k + 1 + s) % P.size()]);
                size_t qa = size_t(std::find(Q.begin(), Q.end(), a) - Q.begin());
                for (size_t s = 1; s + 1 < Q.size(); ++s) U.push_back(Q[(qa + s) % Q.size()]);
                if (!convexCCW(v, U)) continue;
                owner.erase(edgeKey(a, b));
                owner.erase(edgeKey(b, a));
                alive[q] = false;
                polys[p] = std::move(U);
                for (size_t s = 0; s < polys[p].size(); ++s)
                    owner[edgeKey(polys[p][s], polys[p][(s + 1) % polys[p].size()])] = int(p);
                merged = true;
                k = size_t(-1);  // rescan the grown piece
            }
        }
    }
}

// The piece's points, without the straight-through vertices a merge can leave (the solver would
// drop them anyway).
std::vector<Vec2> piecePoints(const std::vector<Vec2>& v, Piece idx, float minFeature) {
    for (size_t s = 0; idx.size() > 3 && s < idx.size();) {
        size_t m = idx.size();
        Vec2 before = v[size_t(idx[(s + m - 1) % m])], at = v[size_t(idx[s])], after = v[size_t(idx[(s + 1) % m])];
        if (offLine(before, at, after) < 0.5f * minFeature)
            idx.erase(idx.begin() + long(s));
        else
            ++s;
    }
    std::vector<Vec2> piece;
    piece.reserve(idx.size());
    for (int i : idx) piece.push_back(v[size_t(i)]);
    return piece;
}

}  // namespace

ConvexDecomposition decomposeConvex(const std::vector<Vec2>& outline, int maxVertices, float minFeature) {
    ConvexDecomposition out;
    maxVertices = std::max(maxVertices, 3);
    std::vector<Vec2> v = cleanOutline(outline, minFeature);
    if (v.size() < 3) {
        out.complete = outline.empty();
        return out;
    }
    if (signedArea(v) < 0) std::reverse(v.begin(), v.end());
    const int n = int(v.size());

    Piece all(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) all[size_t(i)] = i;
    if (n <= maxVertices && convexCCW(v, all)) {
        if (thickness(v, all) >= minFeature) out.pieces.push_back(v);
        else out.complete = false;
        return out;
    }

    std::vector<Piece> polys = clipEars(v, std::move(all), minFeature, out.complete);
    std::vector<bool> alive;
    mergePieces(v, polys, alive, maxVertices);
    for (size_t p = 0; p < polys.size(); ++p)
        if (alive[p]) out.pieces.push_back(piecePoints(v, std::move(polys[p]), minFeature));
    return out;
}

}  // namespace slime
