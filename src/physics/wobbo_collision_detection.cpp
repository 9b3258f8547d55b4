#include "physics/wobbo_collision_detection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "physics/t_velocity.h"
#include "physics/wobbo_math_tools.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_vector_tools.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDegenerateSquaredLength = 9.9999994e-11f;

Ref<tVelocity> trackerOf(const Collider* collider) {
    if (!collider || tVelocity::liveCount() == 0) return {};
    return Ref<tVelocity>(collider->gameObject().getComponentCached<tVelocity>());
}

Vec2 positionOf(const Transform* t) { return t ? t->position().xy() : Vec2{}; }

// A vertex of `vertexSide` against an edge of `edgeSide`.
struct Side {
    const SupplementaryColliderInfo* info;
    Ref<tVelocity> tracker;
};

void fillSides(WobboContact& c, const Side& a, const Side& b) {
    c.bodyA = a.info->body.body;
    c.colliderA = a.info->collider;
    c.rigidbodyA = a.info->rigidbody;
    c.transformA = a.info->transform;
    c.tVelocityA = a.tracker;
    c.bodyB = b.info->body.body;
    c.colliderB = b.info->collider;
    c.rigidbodyB = b.info->rigidbody;
    c.transformB = b.info->transform;
    c.tVelocityB = b.tracker;
}

// Does the contact's penetrating vertex belong to `info`?
bool vertexOf(const WobboContact& c, const SupplementaryColliderInfo& info) {
    return c.colliderA.get() == info.collider.get();
}

void setLeverArms(WobboContact& c) {
    c.R = c.hitPoint - positionOf(c.transformA);
    c.R2 = c.hitPoint - positionOf(c.transformB);
}

// Vertex i and edge i (vertex i -> i + 1) of a record, read past the leading wrap-around copy.
Vec2 vertex(const SupplementaryColliderInfo& info, int32_t i) { return info.ColliderVertices[size_t(i) + 1]; }
Vec2 prevVertex(const SupplementaryColliderInfo& info, int32_t i) { return info.PrevColliderVertices[size_t(i) + 1]; }

// Whether segments ab and cd cross at a point inside both.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const auto side = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Vertices [start, start + 64) of a record as bits, within its count.
constexpr int32_t kMaskBits = 64;
uint64_t rangeMask(int32_t start, int32_t n) {
    const int32_t bits = std::clamp(n - start, 0, kMaskBits);
    return bits == kMaskBits ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

// The same vertices that `box` contains (bounds included, as WobboAABB::contains).
uint64_t inBoxMask(const SupplementaryColliderInfo& info, const WobboAABB& box, int32_t start) {
    if (box.Validity == PointValidity::Invalid) return 0;
    const int32_t bits = std::clamp(info.VertexCount() - start, 0, kMaskBits);
    const Vec2* p = info.ColliderVertices.data() + 1 + start;
    uint64_t mask = 0;
    int32_t k = 0;
#ifdef __SSE2__
    // Four vertices at a time; the comparisons are the scalar ones (false for NaN alike).
    const __m128 minX = _mm_set1_ps(box.Min.x), maxX = _mm_set1_ps(box.Max.x);
    const __m128 minY = _mm_set1_ps(box.Min.y), maxY = _mm_set1_ps(box.Max.y);
    for (; k + 4 <= bits; k += 4) {
        const __m128 low = _mm_loadu_ps(&p[k].x), high = _mm_loadu_ps(&p[k + 2].x);
        const __m128 x = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, minX), _mm_cmple_ps(x, maxX)),
                                     _mm_and_ps(_mm_cmpge_ps(y, minY), _mm_cmple_ps(y, maxY)));
        mask |= uint64_t(_mm_movemask_ps(in)) << k;
    }
#endif
    for (; k < bits; ++k) {
        const bool in = (p[k].x >= box.Min.x) & (p[k].x <= box.Max.x) & (p[k].y >= box.Min.y) & (p[k].y <= box.Max.y);
        mask |= uint64_t(in) << k;
    }
    return mask;
}

// The edges [start, start + 64) of a record whose swept box (as WobboCollisionDetection::SweptBox
// builds it from the edge's ends now and one step earlier) overlaps `box` with `margin`, as bits.
uint64_t edgesNearMask(const SupplementaryColliderInfo& info, const WobboCollisionDetection::SweptBox& box,
                       float margin, int32_t start) {
    const int32_t bits = std::clamp(info.VertexCount() - start, 0, kMaskBits);
    const Vec2* now = info.ColliderVertices.data() + 1 + start;
    const Vec2* prev = info.PrevColliderVertices.data() + 1 + start;
    uint64_t mask = 0;
    int32_t k = 0;
#ifdef __SSE2__
    // Four edges at a time. _mm_min_ps(v, m) is (v < m ? v : m) and _mm_max_ps(v, m) is
    // (v > m ? v : m): std::min(m, v) and std::max(m, v) as the box's add() takes them, NaN alike.
    const __m128 infinity = _mm_set1_ps(kInfinity), negativeInfinity = _mm_set1_ps(-kInfinity);
    const __m128 boxMinX = _mm_set1_ps(box.min.x), boxMinY = _mm_set1_ps(box.min.y);
    const __m128 boxMaxX = _mm_set1_ps(box.max.x + margin), boxMaxY = _mm_set1_ps(box.max.y + margin);
    const __m128 marginV = _mm_set1_ps(margin);
    for (; k + 4 <= bits; k += 4) {
        __m128 minX = infinity, minY = infinity, maxX = negativeInfinity, maxY = negativeInfinity;
        // The box takes the edge's first end, its second end, then the same one step earlier.
        for (const Vec2* ends : {now + k, now + k + 1, prev + k, prev + k + 1}) {
            const __m128 low = _mm_loadu_ps(&ends[0].x), high = _mm_loadu_ps(&ends[2].x);
            const __m128 x = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 y = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
            minX = _mm_min_ps(x, minX);
            minY = _mm_min_ps(y, minY);
            maxX = _mm_max_ps(x, maxX);
            maxY = _mm_max_ps(y, maxY);
        }
        const __m128 near =
            _mm_and_ps(_mm_and_ps(_mm_cmple_ps(minX, boxMaxX), _mm_cmple_ps(boxMinX, _mm_add_ps(maxX, marginV))),
                       _mm_and_ps(_mm_cmple_ps(minY, boxMaxY), _mm_cmple_ps(boxMinY, _mm_add_ps(maxY, marginV))));
        mask |= uint64_t(_mm_movemask_ps(near)) << k;
    }
#endif
    for (; k < bits; ++k) {
        WobboCollisionDetection::SweptBox edgeBox;
        edgeBox.add(now[k]);
        edgeBox.add(now[k + 1]);
        edgeBox.add(prev[k]);
        edgeBox.add(prev[k + 1]);
        mask |= uint64_t(edgeBox.overlaps(box, margin)) << k;
    }
    return mask;
}

// Edge `edgeIndex` becomes the candidate's nearest when its squared distance `d2` is below the
// candidate's (ties keep the earlier edge).
inline void offerNearest(WobboContact& target, float d2, float s, Vec2 h, int32_t edgeIndex, Vec2 edgeNormal) {
    if (!(d2 < target.penetration)) return;
    target.scalarAB = s;
    target.penetration = d2;
    target.bodyBpmA = edgeIndex;
    target.bodyBpmB = edgeIndex + 1;
    target.hitPoint = h;
    target.setNormal(edgeNormal);
}

// The nearest-edge search of vertex C (vertex normal `pointNormal`) over every edge of `edges`, in
// their order, as ClosestLineContactTest runs it edge by edge.
void searchEdges(const SupplementaryColliderInfo& edges, Vec2 C, Vec2 pointNormal, WobboContact& same,
                 WobboContact& away) {
    const int32_t n = edges.VertexCount();
    const auto test = [&](int32_t e) {
        WobboCollisionDetection::ClosestLineContactTest(vertex(edges, e), vertex(edges, e + 1), C, e,
                                                        edges.EdgeNormals[size_t(e)], pointNormal,
                                                        edges.InverseSquaredEdgeLengths[size_t(e)], same, away);
    };
    int32_t e = 0;
#ifdef __SSE2__
    // Four edges at a time, with the scalar operations in their order: the distance each would
    // find, and whether the test would leave it early. Penetrations only shrink, so the limits
    // read before the four are never below the ones the scalar test meets: an edge they rule out
    // could not win, and one that could is held, in order, to the limits as they then stand.
    const Vec2* vertices = edges.ColliderVertices.data() + 1;
    const Vec2* normals = edges.EdgeNormals.data();
    const float* inverseSquaredLengths = edges.InverseSquaredEdgeLengths.data();
    const __m128 cx = _mm_set1_ps(C.x), cy = _mm_set1_ps(C.y);
    const __m128 nx = _mm_set1_ps(pointNormal.x), ny = _mm_set1_ps(pointNormal.y);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const auto load = [](const Vec2* p, __m128& x, __m128& y) {
        const __m128 low = _mm_loadu_ps(&p[0].x), high = _mm_loadu_ps(&p[2].x);
        x = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        y = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
    };
    const auto select = [](__m128 mask, __m128 a, __m128 b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    };
    for (; e + 4 <= n; e += 4) {
        __m128 ax, ay, bx, by, ex, ey;
        load(vertices + e, ax, ay);
        load(vertices + e + 1, bx, by);
        load(normals + e, ex, ey);
        const __m128 dAx = _mm_sub_ps(ax, cx), dAy = _mm_sub_ps(ay, cy);
        const __m128 dBx = _mm_sub_ps(bx, cx), dBy = _mm_sub_ps(by, cy);
        const __m128 dA = _mm_add_ps(_mm_mul_ps(dAx, dAx), _mm_mul_ps(dAy, dAy));
        const __m128 dB = _mm_add_ps(_mm_mul_ps(dBx, dBx), _mm_mul_ps(dBy, dBy));
        const __m128 worst = _mm_set1_ps(std::max(same.penetration, away.penetration));
        // std::min(a, b) is _mm_min_ps(b, a), std::max(a, b) is _mm_max_ps(b, a), NaN alike.
        const __m128 besideX = _mm_or_ps(_mm_cmplt_ps(cx, _mm_min_ps(bx, ax)), _mm_cmpgt_ps(cx, _mm_max_ps(bx, ax)));
        const __m128 besideY = _mm_or_ps(_mm_cmplt_ps(cy, _mm_min_ps(by, ay)), _mm_cmpgt_ps(cy, _mm_max_ps(by, ay)));
        const __m128 early = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(dA, worst), _mm_cmpgt_ps(dB, worst)),
                                        _mm_and_ps(besideX, besideY));
        const __m128 edgeX = _mm_sub_ps(bx, ax), edgeY = _mm_sub_ps(by, ay);
        const __m128 s = _mm_mul_ps(
            _mm_add_ps(_mm_mul_ps(edgeX, _mm_sub_ps(cx, ax)), _mm_mul_ps(edgeY, _mm_sub_ps(cy, ay))),
            _mm_loadu_ps(inverseSquaredLengths + e));
        const __m128 hx = _mm_sub_ps(_mm_add_ps(ax, _mm_mul_ps(edgeX, s)), cx);
        const __m128 hy = _mm_sub_ps(_mm_add_ps(ay, _mm_mul_ps(edgeY, s)), cy);
        const __m128 inside = _mm_add_ps(_mm_mul_ps(hx, hx), _mm_mul_ps(hy, hy));
        const __m128 low = _mm_cmple_ps(s, zero), high = _mm_cmpge_ps(s, one);
        const __m128 d2 = select(low, dA, select(high, dB, inside));
        const __m128 facing = _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(ex, nx), _mm_mul_ps(ey, ny)), zero);
        const __m128 limit = select(facing, _mm_set1_ps(same.penetration), _mm_set1_ps(away.penetration));
        const int closer = _mm_movemask_ps(_mm_andnot_ps(early, _mm_cmplt_ps(d2, limit)));
        if (closer == 0) continue;
        // What the test would write for the edges that may come nearer; each is held to the early
        // exit against the limits as they stand, then to its candidate's own limit.
        alignas(16) float lanes[6][4];
        _mm_store_ps(lanes[0], dA);
        _mm_store_ps(lanes[1], dB);
        _mm_store_ps(lanes[2], d2);
        _mm_store_ps(lanes[3], select(low, zero, select(high, one, s)));
        _mm_store_ps(lanes[4], select(low, ax, select(high, bx, _mm_add_ps(ax, _mm_mul_ps(edgeX, s)))));
        _mm_store_ps(lanes[5], select(low, ay, select(high, by, _mm_add_ps(ay, _mm_mul_ps(edgeY, s)))));
        const int beside = _mm_movemask_ps(_mm_and_ps(besideX, besideY)), faces = _mm_movemask_ps(facing);
        for (int m = closer; m != 0; m &= m - 1) {
            const int k = std::countr_zero(unsigned(m));
            const float now = std::max(same.penetration, away.penetration);
            if (lanes[0][k] > now && lanes[1][k] > now && (beside >> k & 1)) continue;
            offerNearest((faces >> k & 1) ? same : away, lanes[2][k], lanes[3][k], {lanes[4][k], lanes[5][k]}, e + k,
                         normals[e + k]);
        }
    }
#endif
    for (; e < n; ++e) test(e);
}

}  // namespace

// ---- Circle -------------------------------------------------------------------------------------

void WobboCollisionDetection::BodyCollide(CircleCollider& circle, const SupplementaryColliderInfo& info,
                                          std::vector<WobboContact>& contacts) {
    Transform& ct = circle.transform();
    const Vec3 scale = ct.localScale();
    // A mirrored circle (negative scale) is still a circle of positive radius.
    const float r = circle.radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    const Vec2 c = ct.transformPoint(Vec3(circle.offset())).xy();
    const float r2 = r * r;
    const int32_t n = info.VertexCount();
    if (n == 0) return;

    const bool centreInside = WobboShapeTools::Contains(info.Polygon(), c);
    const Ref<tVelocity> circleTracker = trackerOf(&circle);
    const Ref<tVelocity> polygonTracker = trackerOf(info.collider.get());
    const Vec2 circlePosition = ct.position().xy();
    const Vec2 polygonPosition = positionOf(info.transform);

    for (int32_t i = 0; i < n; ++i) {
        Vec2 h;
        float s = 0;
        const float d2 = WobboVectorTools::getClosestPointOnSegmentSquared(c, vertex(info, i), vertex(info, i + 1), h, s);
        if (!(d2 < r2)) continue;
        WobboContact& contact = contacts.emplace_back();
        contact.colliderA = Ref<Collider>(&circle);
        contact.rigidbodyA = circle.attachedRigidbody();
        contact.transformA = &ct;
        contact.tVelocityA = circleTracker;
        contact.bodyB = info.body.body;
        contact.colliderB = info.collider;
        contact.rigidbodyB = info.rigidbody;
        contact.transformB = info.transform;
        contact.tVelocityB = polygonTracker;
        contact.bodyBpmA = i;
        contact.bodyBpmB = i + 1 < n ? i + 1 : 0;
        contact.scalarAB = s;
        contact.hitPoint = h;
        // Out of the polygon: from the centre towards the edge when the centre is inside.
        const Vec2 direction = (h - c).normalized();
        contact.setNormal(centreInside ? direction : -direction);
        contact.mtv = contact.normal();
        contact.penetration = r - std::sqrt(d2);
        contact.R = h - circlePosition;
        contact.R2 = h - polygonPosition;
    }
}

// ---- Polygon ------------------------------------------------------------------------------------

void WobboCollisionDetection::BodyCollide(const SupplementaryColliderInfo& infoA,
                                          const SupplementaryColliderInfo& infoB, std::vector<WobboContact>& contacts,
                                          Scratch& scratch, float PenetrationThreshold,
                                          float TangentPenetrationThreshold) {
    std::vector<WobboContact>& closestLineContacts = scratch.closestLineContacts;
    const auto run = [&](std::vector<WobboContact>& list) {
        closestLineContacts.clear();
        FindPenetratingPoints(infoA, infoB, list);
        if (list.empty()) return;
        FindParametricContactDetails(infoA, infoB, list, scratch);
        // A vertex that left the polygon again without a crossing found has nothing to go back to.
        std::erase_if(list, [](const WobboContact& c) { return c.passedThrough && std::isinf(c.toi); });
        if (list.empty()) return;
        FinalizeContactTypes(infoA, infoB, list, closestLineContacts, TangentPenetrationThreshold);
        FindClosestLineContactDetails(infoA, infoB, list, closestLineContacts, PenetrationThreshold);
        closestLineContacts.clear();  // drop the references the candidates hold
    };
    if (contacts.empty()) {
        run(contacts);
        return;
    }
    // The stages work on the whole list: keep earlier contacts out of them.
    std::vector<WobboContact>& found = scratch.found;
    found.clear();
    run(found);
    contacts.insert(contacts.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    found.clear();
}

void WobboCollisionDetection::BodyCollide(const SupplementaryColliderInfo& infoA,
                                          const SupplementaryColliderInfo& infoB, std::vector<WobboContact>& contacts,
                                          float PenetrationThreshold, float TangentPenetrationThreshold) {
    Scratch scratch;
    BodyCollide(infoA, infoB, contacts, scratch, PenetrationThreshold, TangentPenetrationThreshold);
}

void WobboCollisionDetection::FindPenetratingPoints(const SupplementaryColliderInfo& infoA,
                                                    const SupplementaryColliderInfo& infoB,
                                                    std::vector<WobboContact>& contacts) {
    const int32_t nA = infoA.VertexCount(), nB = infoB.VertexCount();
    const Side a{&infoA, trackerOf(infoA.collider.get())};
    const Side b{&infoB, trackerOf(infoB.collider.get())};
    const auto polygonA = infoA.Polygon(), polygonB = infoB.Polygon();
    const auto add = [&contacts](const Side& vertexSide, const Side& edgeSide, int32_t i) {
        WobboContact& c = contacts.emplace_back();
        fillSides(c, vertexSide, edgeSide);
        c.bodyApm = i;
        c.penetration = kInfinity;
        c.toi = kInfinity;
    };
    // A vertex that moved farther in the step than kPassThroughTravel, ending outside, may have passed
    // right through a thin polygon: when its path enters and leaves it, it is a candidate too. Soft bodies
    // are too thick to be crossed in one step, so only ordinary colliders (floors, walls, platforms)
    // are looked at this way.
    constexpr float kPassThroughTravel = 0.05f;
    const auto passedThrough = [](const SupplementaryColliderInfo& vertices, const SupplementaryColliderInfo& other,
                                  std::span<const Vec2> polygon, int32_t i) {
        const Vec2 p = vertex(vertices, i), prev = prevVertex(vertices, i);
        if ((p - prev).sqrMagnitude() <= kPassThroughTravel * kPassThroughTravel) return false;
        if (std::max(p.x, prev.x) < other.AABB.Min.x || std::min(p.x, prev.x) > other.AABB.Max.x ||
            std::max(p.y, prev.y) < other.AABB.Min.y || std::min(p.y, prev.y) > other.AABB.Max.y)
            return false;
        // In and out again, through opposite sides: its path crosses the outline twice (a vertex
        // leaving crosses it once), at edges that face away from each other (a vertex cutting
        // across a corner, which the sub-steps' curved path may well have passed outside, crosses
        // two neighbouring sides and is left alone).
        float first = INFINITY, last = -INFINITY;
        Vec2 entry, exit;  // unit directions of the edges crossed first and last
        const Vec2 path = p - prev;
        for (size_t e = 0, n = polygon.size(); e < n; ++e) {
            const Vec2 a = polygon[e], b = polygon[(e + 1) % n];
            if (!segmentsCross(prev, p, a, b)) continue;
            const Vec2 edge = b - a;
            const float denominator = path.x * edge.y - path.y * edge.x;
            if (denominator == 0) continue;
            const float t = ((a.x - prev.x) * edge.y - (a.y - prev.y) * edge.x) / denominator;
            if (t < first) {
                first = t;
                entry = edge.normalized();
            }
            if (t > last) {
                last = t;
                exit = edge.normalized();
            }
        }
        return last > first && Vec2::dot(entry, exit) < -0.5f;
    };
    const auto check = [&](const SupplementaryColliderInfo& vertices, const SupplementaryColliderInfo& other,
                           std::span<const Vec2> polygon, const Side& vertexSide, const Side& edgeSide, int32_t i) {
        const Vec2 p = vertex(vertices, i);
        if (other.AABB.contains(p) && WobboShapeTools::ContainsWrapped(other.ColliderVertices, p)) {
            add(vertexSide, edgeSide, i);
        } else if (!other.body.present() && !vertices.PrevColliderVertices.empty() &&
                   passedThrough(vertices, other, polygon, i)) {
            add(vertexSide, edgeSide, i);
            contacts.back().passedThrough = true;
        }
    };
    // Which vertices go through `check`, 64 at a time: most lie outside the other's box, and
    // sorting them out without a branch each is cheaper. A vertex that may have passed through
    // the other polygon is looked at whatever its box says.
    const bool throughB = !infoB.body.present() && !infoA.PrevColliderVertices.empty();
    const bool throughA = !infoA.body.present() && !infoB.PrevColliderVertices.empty();
    for (int32_t start = 0, count = std::max(nA, nB); start < count; start += kMaskBits) {
        const uint64_t maskA = throughB ? rangeMask(start, nA) : inBoxMask(infoA, infoB.AABB, start);
        const uint64_t maskB = throughA ? rangeMask(start, nB) : inBoxMask(infoB, infoA.AABB, start);
        for (uint64_t m = maskA | maskB; m != 0; m &= m - 1) {
            const uint64_t bit = m & -m;
            const int32_t i = start + std::countr_zero(m);
            if (maskA & bit) check(infoA, infoB, polygonB, a, b, i);
            if (maskB & bit) check(infoB, infoA, polygonA, b, a, i);
        }
    }
}

namespace {

// The coefficients of ParametricContactTest's quadratic, of one candidate or (in the two lanes of
// a double register) of two, with the same double operations in the same order.
template <typename Real>
void crossingCoefficients(Real vAmodX, Real vAmodY, Real vBmodX, Real vBmodY, Real prevAX, Real prevAY, Real prevBX,
                          Real prevBY, Real prevCX, Real prevCY, Real& a, Real& b, Real& c) {
    a = vAmodY * vBmodX - vAmodX * vBmodY;
    b = vAmodX * (prevCY - prevBY) + vAmodY * (prevBX - prevCX) + vBmodY * (prevCX - prevAX) + vBmodX * (prevAY - prevCY);
    c = prevBY * prevCX + prevAX * (prevCY - prevBY) + prevAY * (prevBX - prevCX) - prevBX * prevCY;
}

// A crossing of the edge A B (edge `edgeIndex`) at `t`, a fraction `s` along it, is the contact's.
inline void recordCrossing(WobboContact& contact, float s, float t, int32_t edgeIndex, Vec2 A, Vec2 B, Vec2 C) {
    contact.scalarAB = s;
    contact.bodyBpmA = edgeIndex;
    contact.bodyBpmB = edgeIndex + 1;
    contact.hitPoint = A * (1 - s) + B * s;
    contact.toi = t;
    contact.mtv = contact.hitPoint - C;
}

// The earliest root in the step, if earlier than the contact's and inside the edge, becomes its crossing.
void acceptCrossing(float x1, float x2, Vec2 A, Vec2 B, Vec2 C, Vec2 prevA, Vec2 prevB, Vec2 prevC, Vec2 vAmod,
                    Vec2 vBmod, int32_t edgeIndex, WobboContact& contact) {
    const auto inStep = [](float t) { return !std::isnan(t) && t >= 0 && t <= 1; };
    float t = inStep(x1) ? x1 : kInfinity;
    if (inStep(x2) && x2 < t) t = x2;
    if (t == kInfinity || !(t < contact.toi)) return;  // none, or no earlier than the one found

    const Vec2 At = prevA + vAmod * t, Bt = prevB + vBmod * t;
    const Vec2 edge = Bt - At;
    float s = WobboVectorTools::DotProduct(prevC - At, edge);
    const float squaredLength = edge.sqrMagnitude();
    if (!(squaredLength < kDegenerateSquaredLength)) s /= squaredLength;

    if (s < 0 || s > 1) return;
    recordCrossing(contact, s, t, edgeIndex, A, B, C);
}

#ifdef __SSE2__
// The candidates that passed an edge's filters, with what their crossing tests read, a column per
// coordinate. Solving a crossing, and where on the edge it lies, reads nothing of the contact; only
// whether it is earlier than the contact's does. So a batch solves all its quadratics two at a time
// in double lanes and finds the roots' points on the edges four at a time in float lanes, with
// ParametricContactTest's operations, then accepts the crossings in the order they passed.
class PassedBatch {
public:
    static constexpr int kSize = 16;  // a multiple of four

    void add(const WobboCollisionDetection::SweptCandidate& candidate, Vec2 A, Vec2 B, Vec2 prevA, Vec2 prevB,
             Vec2 vAmod, Vec2 vBmod, int32_t e) {
        const int k = count_++;
        candidates_[k] = &candidate;
        edges_[k] = e;
        ax_[k] = A.x, ay_[k] = A.y, bx_[k] = B.x, by_[k] = B.y;
        prevAX_[k] = prevA.x, prevAY_[k] = prevA.y, prevBX_[k] = prevB.x, prevBY_[k] = prevB.y;
        prevCX_[k] = candidate.prevC.x, prevCY_[k] = candidate.prevC.y;
        vAX_[k] = vAmod.x, vAY_[k] = vAmod.y, vBX_[k] = vBmod.x, vBY_[k] = vBmod.y;
        if (count_ == kSize) flush();
    }

    void flush() {
        if (count_ == 0) return;
        // The lanes past the last candidate repeat it; their results are never read.
        const int lanes = (count_ + 3) & ~3;
        for (int k = count_; k < lanes; ++k)
            for (float* column : {ax_, ay_, bx_, by_, prevAX_, prevAY_, prevBX_, prevBY_, prevCX_, prevCY_, vAX_, vAY_,
                                  vBX_, vBY_})
                column[k] = column[count_ - 1];
        for (int k = 0; k < lanes; k += 2) solveTwo(k);
        for (int k = 0; k < lanes; k += 4) locateFour(k);
        for (int k = 0; k < count_; ++k) {
            WobboContact& contact = *candidates_[k]->contact;
            if (!found_[k] || !(t_[k] < contact.toi)) continue;  // none, or no earlier than the one found
            recordCrossing(contact, s_[k], t_[k], edges_[k], {ax_[k], ay_[k]}, {bx_[k], by_[k]}, candidates_[k]->C);
        }
        count_ = 0;
    }

private:
    // crossingCoefficients and WobboMathTools::SolveQuadratic for lanes k and k + 1.
    void solveTwo(int k) {
        const auto load = [k](const float* column) {
            return _mm_cvtps_pd(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(column + k)));
        };
        __m128d a, b, c;
        crossingCoefficients<__m128d>(load(vAX_), load(vAY_), load(vBX_), load(vBY_), load(prevAX_), load(prevAY_),
                                      load(prevBX_), load(prevBY_), load(prevCX_), load(prevCY_), a, b, c);
        const __m128d disc = _mm_sub_pd(_mm_mul_pd(b, b), _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(4.0), a), c));
        const __m128d negative = _mm_cmplt_pd(b, _mm_setzero_pd());
        const __m128d sign = _mm_or_pd(_mm_and_pd(negative, _mm_set1_pd(-1.0)), _mm_andnot_pd(negative, _mm_set1_pd(1.0)));
        const __m128d q = _mm_mul_pd(_mm_set1_pd(-0.5), _mm_add_pd(b, _mm_mul_pd(sign, _mm_sqrt_pd(disc))));
        _mm_storel_pi(reinterpret_cast<__m64*>(x1_ + k), _mm_cvtpd_ps(_mm_div_pd(c, q)));
        _mm_storel_pi(reinterpret_cast<__m64*>(x2_ + k), _mm_cvtpd_ps(_mm_div_pd(q, a)));
        // The cases other than the ordinary one (nearly linear, no real root, a double root at 0).
        const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), a);
        const int special = _mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(1e-6)),
                                                      _mm_or_pd(_mm_cmplt_pd(disc, _mm_setzero_pd()),
                                                                _mm_cmpeq_pd(q, _mm_setzero_pd()))));
        if (special == 0) return;
        double as[2], bs[2], cs[2];
        _mm_storeu_pd(as, a);
        _mm_storeu_pd(bs, b);
        _mm_storeu_pd(cs, c);
        for (int lane = 0; lane < 2; ++lane)
            if (special >> lane & 1) WobboMathTools::SolveQuadratic(as[lane], bs[lane], cs[lane], x1_[k + lane], x2_[k + lane]);
    }

    // acceptCrossing's earliest root in the step and where on the edge it lies, for lanes k to k + 3.
    void locateFour(int k) {
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), infinity = _mm_set1_ps(kInfinity);
        const auto inStep = [&](__m128 x) { return _mm_and_ps(_mm_cmpge_ps(x, zero), _mm_cmple_ps(x, one)); };
        const auto select = [](__m128 mask, __m128 a, __m128 b) {
            return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
        };
        const __m128 x1 = _mm_load_ps(x1_ + k), x2 = _mm_load_ps(x2_ + k);
        __m128 t = select(inStep(x1), x1, infinity);
        t = select(_mm_and_ps(inStep(x2), _mm_cmplt_ps(x2, t)), x2, t);
        const __m128 atX = _mm_add_ps(_mm_load_ps(prevAX_ + k), _mm_mul_ps(_mm_load_ps(vAX_ + k), t));
        const __m128 atY = _mm_add_ps(_mm_load_ps(prevAY_ + k), _mm_mul_ps(_mm_load_ps(vAY_ + k), t));
        const __m128 btX = _mm_add_ps(_mm_load_ps(prevBX_ + k), _mm_mul_ps(_mm_load_ps(vBX_ + k), t));
        const __m128 btY = _mm_add_ps(_mm_load_ps(prevBY_ + k), _mm_mul_ps(_mm_load_ps(vBY_ + k), t));
        const __m128 edgeX = _mm_sub_ps(btX, atX), edgeY = _mm_sub_ps(btY, atY);
        const __m128 dot = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(prevCX_ + k), atX), edgeX),
                                      _mm_mul_ps(_mm_sub_ps(_mm_load_ps(prevCY_ + k), atY), edgeY));
        const __m128 squaredLength = _mm_add_ps(_mm_mul_ps(edgeX, edgeX), _mm_mul_ps(edgeY, edgeY));
        const __m128 s = select(_mm_cmplt_ps(squaredLength, _mm_set1_ps(kDegenerateSquaredLength)), dot,
                                _mm_div_ps(dot, squaredLength));
        // A root in the step, inside the edge (a NaN position counts as inside, as in acceptCrossing).
        const __m128 found = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(s, zero), _mm_cmpgt_ps(s, one)),
                                           _mm_cmpneq_ps(t, infinity));
        _mm_store_ps(t_ + k, t);
        _mm_store_ps(s_ + k, s);
        const int bits = _mm_movemask_ps(found);
        for (int lane = 0; lane < 4; ++lane) found_[k + lane] = bits >> lane & 1;
    }

    int count_ = 0;
    const WobboCollisionDetection::SweptCandidate* candidates_[kSize];
    int32_t edges_[kSize];
    alignas(16) float ax_[kSize], ay_[kSize], bx_[kSize], by_[kSize];
    alignas(16) float prevAX_[kSize], prevAY_[kSize], prevBX_[kSize], prevBY_[kSize], prevCX_[kSize], prevCY_[kSize];
    alignas(16) float vAX_[kSize], vAY_[kSize], vBX_[kSize], vBY_[kSize];
    alignas(16) float x1_[kSize], x2_[kSize], t_[kSize], s_[kSize];
    bool found_[kSize];
};
#endif

}  // namespace

void WobboCollisionDetection::FindParametricContactDetails(const SupplementaryColliderInfo& infoA,
                                                           const SupplementaryColliderInfo& infoB,
                                                           std::vector<WobboContact>& contacts) {
    Scratch scratch;
    FindParametricContactDetails(infoA, infoB, contacts, scratch);
}

void WobboCollisionDetection::FindParametricContactDetails(const SupplementaryColliderInfo& infoA,
                                                           const SupplementaryColliderInfo& infoB,
                                                           std::vector<WobboContact>& contacts, Scratch& scratch) {
    const int32_t nA = infoA.VertexCount(), nB = infoB.VertexCount();
    // A crossing happens where the vertex and the edge both were at that moment, so the boxes of
    // what the two covered over the step must meet. Testing that first skips most edges: the
    // candidates sit where the outlines overlap, most edges of the other outline are far from there.
    // The exact test below implies this one (its margin is smaller), so nothing it would accept is
    // dropped.
    constexpr float kPrefilterMargin = 1e-3f;
    using Candidate = SweptCandidate;
    std::vector<Candidate>& candidatesOfA = scratch.candidatesOfA;
    std::vector<Candidate>& candidatesOfB = scratch.candidatesOfB;
    candidatesOfA.clear();
    candidatesOfB.clear();
    SweptBox allOfA, allOfB;
    for (WobboContact& c : contacts) {
        const bool ofA = vertexOf(c, infoA);
        const SupplementaryColliderInfo& vertices = ofA ? infoA : infoB;
        Candidate& candidate = (ofA ? candidatesOfA : candidatesOfB).emplace_back();
        candidate.contact = &c;
        candidate.C = vertex(vertices, c.bodyApm);
        candidate.prevC = prevVertex(vertices, c.bodyApm);
        candidate.box.add(candidate.C);
        candidate.box.add(candidate.prevC);
        (ofA ? allOfA : allOfB).add(candidate.box);
    }

    // The candidates in blocks of four, for the filters below.
    const auto fillBlocks = [](const std::vector<Candidate>& candidates, std::vector<SweptBlock>& blocks) {
        blocks.assign((candidates.size() + 3) / 4, SweptBlock{});
        for (size_t k = 0; k < blocks.size() * 4; ++k) {
            SweptBlock& block = blocks[k / 4];
            const size_t lane = k % 4;
            if (k >= candidates.size()) {
                for (float* column : {block.minX, block.minY, block.maxX, block.maxY, block.prevX, block.prevY,
                                      block.motionX, block.motionY})
                    column[lane] = NAN;
                continue;
            }
            const Candidate& candidate = candidates[k];
            const Vec2 motion = candidate.C - candidate.prevC;
            block.minX[lane] = candidate.box.min.x;
            block.minY[lane] = candidate.box.min.y;
            block.maxX[lane] = candidate.box.max.x;
            block.maxY[lane] = candidate.box.max.y;
            block.prevX[lane] = candidate.prevC.x;
            block.prevY[lane] = candidate.prevC.y;
            block.motionX[lane] = motion.x;
            block.motionY[lane] = motion.y;
        }
    };
    fillBlocks(candidatesOfA, scratch.blocksOfA);
    fillBlocks(candidatesOfB, scratch.blocksOfB);

#ifdef __SSE2__
    // One batch across all edges of both sides: it accepts in the order the candidates passed, so
    // each contact still meets the edges in their order.
    PassedBatch passed;
#endif

    // Edge `e` of `edges`, whose box meets all the candidates' box, against every candidate vertex
    // of the other polygon.
    const auto sweepEdge = [&](const SupplementaryColliderInfo& edges, const std::vector<Candidate>& candidates,
                               const std::vector<SweptBlock>& blocks, int32_t e) {
        const Vec2 A = vertex(edges, e), B = vertex(edges, e + 1);
        const Vec2 prevA = prevVertex(edges, e), prevB = prevVertex(edges, e + 1);
        SweptBox edgeBox;
        edgeBox.add(A);
        edgeBox.add(B);
        edgeBox.add(prevA);
        edgeBox.add(prevB);
        constexpr float kMargin = 1e-4f;
#ifdef __SSE2__
        // Both filters four candidates at a time, with the scalar operations: std::min over a list
        // keeps its first least element, which _mm_min_ps(next, least) folds alike (NaN too), and
        // std::max its first greatest.
        const __m128 edgeMinX = _mm_set1_ps(edgeBox.min.x), edgeMinY = _mm_set1_ps(edgeBox.min.y);
        const __m128 edgeMaxX = _mm_set1_ps(edgeBox.max.x + kPrefilterMargin);
        const __m128 edgeMaxY = _mm_set1_ps(edgeBox.max.y + kPrefilterMargin);
        const __m128 prefilterMargin = _mm_set1_ps(kPrefilterMargin), margin = _mm_set1_ps(kMargin);
        const __m128 prevAX = _mm_set1_ps(prevA.x), prevAY = _mm_set1_ps(prevA.y);
        const __m128 prevBX = _mm_set1_ps(prevB.x), prevBY = _mm_set1_ps(prevB.y);
        const Vec2 motionA = A - prevA, motionB = B - prevB;
        const __m128 motionAX = _mm_set1_ps(motionA.x), motionAY = _mm_set1_ps(motionA.y);
        const __m128 motionBX = _mm_set1_ps(motionB.x), motionBY = _mm_set1_ps(motionB.y);
        for (size_t k = 0; k < blocks.size(); ++k) {
            const SweptBlock& block = blocks[k];
            const __m128 minX = _mm_loadu_ps(block.minX), minY = _mm_loadu_ps(block.minY);
            const __m128 maxX = _mm_loadu_ps(block.maxX), maxY = _mm_loadu_ps(block.maxY);
            const __m128 overlaps = _mm_and_ps(
                _mm_and_ps(_mm_cmple_ps(edgeMinX, _mm_add_ps(maxX, prefilterMargin)), _mm_cmple_ps(minX, edgeMaxX)),
                _mm_and_ps(_mm_cmple_ps(edgeMinY, _mm_add_ps(maxY, prefilterMargin)), _mm_cmple_ps(minY, edgeMaxY)));
            if (_mm_movemask_ps(overlaps) == 0) continue;
            // Outside the box the edge sweeps seen from the vertex, on either axis.
            const auto outside = [&](__m128 prev, __m128 prevA, __m128 prevB, __m128 motionA, __m128 motionB,
                                     __m128 vertexMotion) {
                const __m128 endA = _mm_add_ps(prevA, _mm_sub_ps(motionA, vertexMotion));
                const __m128 endB = _mm_add_ps(prevB, _mm_sub_ps(motionB, vertexMotion));
                const __m128 least = _mm_min_ps(endB, _mm_min_ps(endA, _mm_min_ps(prevB, prevA)));
                const __m128 greatest = _mm_max_ps(endB, _mm_max_ps(endA, _mm_max_ps(prevB, prevA)));
                return _mm_or_ps(_mm_cmplt_ps(prev, _mm_sub_ps(least, margin)),
                                 _mm_cmpgt_ps(prev, _mm_add_ps(greatest, margin)));
            };
            const __m128 outsideX = outside(_mm_loadu_ps(block.prevX), prevAX, prevBX, motionAX, motionBX,
                                            _mm_loadu_ps(block.motionX));
            const __m128 outsideY = outside(_mm_loadu_ps(block.prevY), prevAY, prevBY, motionAY, motionBY,
                                            _mm_loadu_ps(block.motionY));
            const int pass = _mm_movemask_ps(_mm_andnot_ps(_mm_or_ps(outsideX, outsideY), overlaps));
            for (int m = pass; m != 0; m &= m - 1) {
                const Candidate& candidate = candidates[4 * k + size_t(std::countr_zero(unsigned(m)))];
                // The edge's motion relative to the vertex over the step.
                const Vec2 vertexMotion = candidate.C - candidate.prevC;
                passed.add(candidate, A, B, prevA, prevB, motionA - vertexMotion, motionB - vertexMotion, e);
            }
        }
#else
        (void)blocks;
        for (const Candidate& candidate : candidates) {
            if (!edgeBox.overlaps(candidate.box, kPrefilterMargin)) continue;
            const Vec2 C = candidate.C, prevC = candidate.prevC;
            // The edge's motion relative to the vertex over the step.
            const Vec2 vertexMotion = C - prevC;
            const Vec2 vAmod = (A - prevA) - vertexMotion, vBmod = (B - prevB) - vertexMotion;
            // Seen from the vertex, the edge sweeps within the box of its two positions: a vertex
            // outside that box cannot be crossed.
            const Vec2 endA = prevA + vAmod, endB = prevB + vBmod;
            if (prevC.x < std::min({prevA.x, prevB.x, endA.x, endB.x}) - kMargin ||
                prevC.x > std::max({prevA.x, prevB.x, endA.x, endB.x}) + kMargin ||
                prevC.y < std::min({prevA.y, prevB.y, endA.y, endB.y}) - kMargin ||
                prevC.y > std::max({prevA.y, prevB.y, endA.y, endB.y}) + kMargin)
                continue;
            ParametricContactTest(A, B, C, prevA, prevB, prevC, vAmod, vBmod, e, *candidate.contact);
        }
#endif
    };
    // An edge only ever moves the other side's candidates, and each candidate still meets the edges
    // in their order, so one side's edges may all go before the other's. The edges whose box misses
    // the candidates' are sorted out first, 64 at a time.
    const auto sweepSide = [&](const SupplementaryColliderInfo& edges, int32_t n,
                               const std::vector<Candidate>& candidates, const std::vector<SweptBlock>& blocks,
                               const SweptBox& all) {
        if (candidates.empty()) return;
        for (int32_t start = 0; start < n; start += kMaskBits)
            for (uint64_t m = edgesNearMask(edges, all, kPrefilterMargin, start); m != 0; m &= m - 1)
                sweepEdge(edges, candidates, blocks, start + std::countr_zero(m));
    };
    sweepSide(infoA, nA, candidatesOfB, scratch.blocksOfB, allOfB);
    sweepSide(infoB, nB, candidatesOfA, scratch.blocksOfA, allOfA);
#ifdef __SSE2__
    passed.flush();
#endif
}

void WobboCollisionDetection::ParametricContactTest(Vec2 A, Vec2 B, Vec2 C, Vec2 prevA, Vec2 prevB, Vec2 prevC,
                                                    Vec2 vAmod, Vec2 vBmod, int32_t edgeIndex, WobboContact& contact) {
    // cross(B(t) - A(t), prevC - A(t)) = 0 with A(t) = prevA + vAmod t, B(t) = prevB + vBmod t, expanded.
    double a, b, c;
    crossingCoefficients<double>(vAmod.x, vAmod.y, vBmod.x, vBmod.y, prevA.x, prevA.y, prevB.x, prevB.y, prevC.x,
                                 prevC.y, a, b, c);
    float x1 = 0, x2 = 0;
    WobboMathTools::SolveQuadratic(a, b, c, x1, x2);
    acceptCrossing(x1, x2, A, B, C, prevA, prevB, prevC, vAmod, vBmod, edgeIndex, contact);
}

void WobboCollisionDetection::FinalizeContactTypes(const SupplementaryColliderInfo& infoA,
                                                   const SupplementaryColliderInfo& infoB,
                                                   std::vector<WobboContact>& contacts,
                                                   std::vector<WobboContact>& closestLineContacts,
                                                   float TangentPenetrationThreshold) {
    bool anyUnresolved = false;
    for (size_t k = contacts.size(); k-- > 0;) {
        WobboContact& c = contacts[k];
        if (std::isinf(c.toi)) {
            // Not swept: a pair of nearest-edge candidates, the moved contact first. The second
            // takes the pair's references over only if it is the one kept (most are not).
            WobboContact away;
            away.bodyApm = c.bodyApm;
            away.transformA = c.transformA;
            away.transformB = c.transformB;
            away.penetration = kInfinity;
            away.toi = kInfinity;  // no swept crossing, as on the moved contact
            closestLineContacts.push_back(std::move(c));
            closestLineContacts.push_back(std::move(away));
            anyUnresolved = true;
            continue;
        }
        const bool vertexFromA = vertexOf(c, infoA);
        const SupplementaryColliderInfo& edges = vertexFromA ? infoB : infoA;
        const SupplementaryColliderInfo& vertices = vertexFromA ? infoA : infoB;
        c.setNormal(edges.EdgeNormals[size_t(c.bodyBpmA)]);
        // bodyBpmB may still be n here: the trailing wrap-around copy is vertex 0.
        HybridContactTest(vertex(edges, c.bodyBpmA), vertex(edges, c.bodyBpmB), vertex(vertices, c.bodyApm),
                          edges.InverseSquaredEdgeLengths[size_t(c.bodyBpmA)], c, TangentPenetrationThreshold);
        if (c.bodyBpmB >= edges.VertexCount()) c.bodyBpmB = 0;
        setLeverArms(c);
    }
    // Drop the moved-out contacts, keeping the swept ones in order.
    if (anyUnresolved) std::erase_if(contacts, [](const WobboContact& c) { return std::isinf(c.toi); });
}

void WobboCollisionDetection::HybridContactTest(Vec2 A, Vec2 B, Vec2 C, float inverseSquaredEdgeLength,
                                                WobboContact& contact, float TangentPenetrationThreshold) {
    const Vec2 edge = B - A;
    const float length = edge.magnitude();
    if (length != 0) contact.setNormal(contact.normal() / length);

    if (std::fabs(WobboVectorTools::DotProduct(contact.mtv, contact.tangent())) > TangentPenetrationThreshold) {
        // Too far sideways for a resting push: use the closest point of the edge instead.
        const float s = WobboVectorTools::DotProduct(edge, C - A) * inverseSquaredEdgeLength;
        const Vec2 h = s <= 0 ? A : (s >= 1 ? B : A + edge * s);
        contact.hitPoint = h;
        contact.mtv = h - C;
    }
    contact.penetration = (contact.hitPoint - C).magnitude();
    if (contact.penetration != 0) contact.mtv /= contact.penetration;
}

void WobboCollisionDetection::FindClosestLineContactDetails(const SupplementaryColliderInfo& infoA,
                                                            const SupplementaryColliderInfo& infoB,
                                                            std::vector<WobboContact>& contacts,
                                                            std::vector<WobboContact>& closestLineContacts,
                                                            float PenetrationThreshold) {
    const size_t pairs = closestLineContacts.size() / 2;
    // A pair only meets the other outline's edges, in their order, so each pair may take all of
    // them in one go.
    for (size_t k = 0; k < pairs; ++k) {
        WobboContact& same = closestLineContacts[2 * k];
        const bool vertexFromA = vertexOf(same, infoA);
        const SupplementaryColliderInfo& edges = vertexFromA ? infoB : infoA;
        const SupplementaryColliderInfo& vertices = vertexFromA ? infoA : infoB;
        searchEdges(edges, vertex(vertices, same.bodyApm), vertices.PointNormals[size_t(same.bodyApm)], same,
                    closestLineContacts[2 * k + 1]);
    }

    for (size_t k = 0; k < pairs; ++k) {
        WobboContact& same = closestLineContacts[2 * k];
        WobboContact& away = closestLineContacts[2 * k + 1];
        WobboContact* kept = nullptr;
        // The edge facing the vertex normal is where the vertex most likely came in, so it wins even
        // when deeper: up to sqrt(PenetrationThreshold), or while it is at most kFacingEdgeDepthRatio
        // times as deep as the nearest edge. Without the second bound a vertex just under the top of
        // a floor no thicker than a unit, whose normal happens to lean upwards (a corner of a
        // squashed slime, a folded outline), was pushed out through the floor's bottom.
        const bool facingTooDeep =
            same.penetration > PenetrationThreshold ||
            same.penetration > kFacingEdgeDepthRatio * kFacingEdgeDepthRatio * away.penetration;  // squared
        if (facingTooDeep && away.penetration < same.penetration && !std::isinf(away.penetration))
            kept = &away;
        else if (!std::isinf(same.penetration))
            kept = &same;
        if (!kept) continue;  // the vertex found no edge
        if (kept == &away) away.swapReferences(same);

        const SupplementaryColliderInfo& edges = vertexOf(*kept, infoA) ? infoB : infoA;
        kept->penetration = std::sqrt(kept->penetration);
        if (kept->bodyBpmB == edges.VertexCount()) kept->bodyBpmB = 0;
        const float length = Vec2::distance(vertex(edges, kept->bodyBpmA), vertex(edges, kept->bodyBpmB));
        kept->setNormal(kept->normal() * (length != 0 ? 1 / length : 0.f));
        kept->mtv = kept->normal();
        setLeverArms(*kept);
        contacts.push_back(std::move(*kept));
    }
}

void WobboCollisionDetection::ClosestLineContactTest(Vec2 A, Vec2 B, Vec2 C, int32_t edgeIndex, Vec2 edgeNormal,
                                                     Vec2 pointNormal, float inverseSquaredEdgeLength,
                                                     WobboContact& contactSame, WobboContact& contactAway) {
    const float dA = (A - C).sqrMagnitude();
    const float dB = (B - C).sqrMagnitude();
    // Both ends farther than both candidates and C beside the edge's box on both axes: this edge
    // cannot beat either candidate.
    const float worst = std::max(contactSame.penetration, contactAway.penetration);
    if (dA > worst && dB > worst && (C.x < std::min(A.x, B.x) || C.x > std::max(A.x, B.x)) &&
        (C.y < std::min(A.y, B.y) || C.y > std::max(A.y, B.y)))
        return;

    float s = WobboVectorTools::DotProduct(B - A, C - A) * inverseSquaredEdgeLength;
    Vec2 h;
    float d2;
    if (s <= 0) {
        s = 0;
        h = A;
        d2 = dA;
    } else if (s >= 1) {
        s = 1;
        h = B;
        d2 = dB;
    } else {
        h = A + (B - A) * s;
        d2 = (h - C).sqrMagnitude();
    }

    offerNearest(WobboVectorTools::DotProduct(edgeNormal, pointNormal) <= 0 ? contactSame : contactAway, d2, s, h,
                 edgeIndex, edgeNormal);
}

}  // namespace slime
