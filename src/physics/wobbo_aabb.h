#pragma once
// Axis-aligned bounding box. An invalid box contains nothing and snaps to the first point it is
// expanded by.
#include <cstdint>

#include "platform/core/math.h"

namespace slime {

enum class PointValidity : int32_t { Invalid = 0, Valid = 1 };

struct WobboAABB {
    Vec2 Min;
    Vec2 Max;
    PointValidity Validity = PointValidity::Invalid;

    WobboAABB() = default;
    WobboAABB(Vec2 min, Vec2 max) : Min(min), Max(max), Validity(PointValidity::Valid) {}

    void clear();
    void expandToInclude(Vec2 point);
    // Bounds included; false for an invalid box. Inline: contact detection asks it for every vertex.
    bool contains(Vec2 point) const {
        if (Validity == PointValidity::Invalid) return false;
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    // Overlap with bounds included. Validity is not consulted.
    bool intersects(const WobboAABB& other) const {
        return Min.y <= other.Max.y && other.Min.y <= Max.y && Min.x <= other.Max.x && other.Min.x <= Max.x;
    }
    // Draws the outline as debug lines (an invalid box draws nothing).
    void DebugDrawMe() const;
};

}  // namespace slime
