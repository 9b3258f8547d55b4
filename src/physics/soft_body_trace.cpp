// The trace's view of a soft body: how upright it is and how deformed, per fixed step.
//
//   "body": {"angle": degrees in (-180, 180], "area": area / rest area,
//            "extent": [width / rest width, height / rest height]}
//
// Width and height are measured along the body's own axes (its outline turned back by its angle),
// so a slime squashed on landing reads as extent [>1, <1] whatever way it has rolled.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics/wobbo_body.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace slime {
namespace {

struct OutlineMeasure {
    float area = 0;
    Vec2 extent;
};

// Shoelace area, and the bounding box's size in the frame turned by -degrees.
template <class PointOf>
OutlineMeasure measure(size_t n, PointOf pointOf, float degrees) {
    OutlineMeasure m;
    if (n < 3) return m;
    const float rad = -degrees * 0.017453292f, c = std::cos(rad), s = std::sin(rad);
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    double twiceArea = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = pointOf(i), q = pointOf((i + 1) % n);
        twiceArea += double(p.x) * q.y - double(q.x) * p.y;
        const Vec2 r{p.x * c - p.y * s, p.x * s + p.y * c};
        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
        hi = {std::max(hi.x, r.x), std::max(hi.y, r.y)};
    }
    m.area = float(std::fabs(twiceArea) * 0.5);
    m.extent = hi - lo;
    return m;
}

float ratio(float now, float rest) { return rest > 0 ? now / rest : NAN; }

bool writeSoftBody(const SceneObject& object, std::string& entry) {
    const WobboBody* body = object.getComponent<WobboBody>();
    if (!body || body->mEdgePointMasses.size() < 3) return true;
    // Degrees in (-180, 180]: a slime leaning a little left reads -5, not 355.
    const float angle = body->Angle() > 180.f ? body->Angle() - 360.f : body->Angle();
    const auto& edge = body->mEdgePointMasses;
    const OutlineMeasure now = measure(edge.size(), [&](size_t i) { return edge[i].mPosition; }, angle);
    const std::vector<Vec2> rest = body->GlobalShape();
    const OutlineMeasure atRest = measure(rest.size(), [&](size_t i) { return rest[i]; }, angle);
    bool finite = true;
    entry += ",\"body\":{\"angle\":";
    finite &= appendTraceNumber(entry, angle);
    entry += ",\"area\":";
    finite &= appendTraceNumber(entry, ratio(now.area, atRest.area));
    entry += ",\"extent\":[";
    finite &= appendTraceNumber(entry, ratio(now.extent.x, atRest.extent.x));
    entry += ',';
    finite &= appendTraceNumber(entry, ratio(now.extent.y, atRest.extent.y));
    entry += "]}";
    return finite;
}

[[maybe_unused]] const bool registered = (addTraceFieldWriter(writeSoftBody), true);

}  // namespace
}  // namespace slime
