#pragma once
// How a soft body is shown, as far as the body knows: something that takes the local positions of
// its point masses every frame. The mesh links of the drawing layer implement it; the engine itself
// draws nothing but debug lines.
#include <span>

#include "platform/core/math.h"

namespace slime {

class WobboBodyView {
public:
    virtual ~WobboBodyView() = default;
    // Local point positions of the body (edge point masses first, then internal ones), once per frame.
    virtual void UpdateMesh(std::span<const Vec2> points) = 0;
    // True for a view drawn along a spline, whose outline repeats points where its segments meet:
    // the body keeps each point of its rest outline once.
    virtual bool repeatsOutlinePoints() const { return false; }
};

}  // namespace slime
