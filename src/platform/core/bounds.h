#pragma once
// World-space axis-aligned box of a collider.
#include "platform/core/math.h"

namespace slime {

struct Bounds {
    Vec2 min{}, max{};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 extents() const { return size() * 0.5f; }
    // Touching boxes intersect (edges included).
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace slime
