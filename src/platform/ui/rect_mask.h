#pragma once
// Clips the UI below its object to its rect: children (and their children) are drawn only inside
// it and cannot be pressed outside it. A scroll view's viewport carries one so that the content
// slides in and out under its edges. The clip is the screen-aligned box around the rect (a turned
// mask clips to its bounding box); masks inside masks clip to their overlap. The object's own
// graphics are not clipped.
#include "platform/core/component.h"

namespace slime {

class RectMask2D final : public Component {
public:
    void describe(Describer&) override {}
};

}  // namespace slime
