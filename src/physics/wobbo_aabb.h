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
    // Bounds included; false for an invalid box.
    bool contains(Vec2 point) const;
    // Overlap with bounds included. Validity is not consulted.
    bool intersects(const WobboAABB& other) const;
    // Draws the outline as debug lines (an invalid box draws nothing).
    void DebugDrawMe() const;
};

}  // namespace slime
