#pragma once
// One raw pointer event of a frame: a press, a move or a release of the mouse, of a finger, or of
// a scripted replay. Positions are screen pixels from the bottom-left corner, y up.
#include "platform/core/math.h"

namespace slime {

struct PointerEvent {
    enum class Type { Down, Move, Up };
    // Which pointer: kMouse, kReplay, or an SDL finger id (>= 0).
    static constexpr long long kMouse = -1;
    static constexpr long long kReplay = -2;

    Type type = Type::Move;
    Vec2 position;
    long long pointerId = kMouse;
};

}  // namespace slime
