#pragma once
// How level data names the eases and loop types of the moving mechanics ("inOutSine", "yoyo", or
// their numbers).
#include "platform/core/describe.h"
#include "platform/time/ease.h"
#include "platform/time/tween.h"

namespace slime {

inline void describeEase(Describer& d, const char* name, Ease& ease) {
    d.field(name, ease, {"linear", "inQuad", "outQuad", "inOutQuad", "inCubic", "outCubic", "inOutCubic", "inSine",
                         "outSine", "inOutSine"});
}

inline void describeLoopType(Describer& d, const char* name, LoopType& type) {
    d.field(name, type, {"restart", "yoyo", "incremental"});
}

// The tag of the slime's colliders.
constexpr const char* kPlayerTag = "Player";

}  // namespace slime
