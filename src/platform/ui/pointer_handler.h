#pragma once
// What UI components implement to receive the pointer. The canvas system sends each event to the
// components of one object: the topmost hit element or, when none of its components handles that
// kind of event, its nearest ancestor that has one (a press on a label reaches its button; a drag
// on a button inside a scroll view reaches the scroll view).
//
//   down   the pointer is pressed over the element
//   up     the pointer that pressed it is released (wherever it is then)
//   click  released over the same element that received the press, without a drag taken by
//          another element in between
//   beginDrag / drag / endDrag  the pressed pointer moved more than kDragThreshold pixels
#include "platform/core/math.h"

namespace slime {

struct UiPointerEvent {
    long long pointerId = 0;
    Vec2 position;       // screen pixels, y up
    Vec2 pressPosition;  // where the press happened
    Vec2 delta;          // movement since the last event of this pointer
};

enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag };

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool handles(PointerEventKind kind) const = 0;
    virtual void onPointerDown(const UiPointerEvent&) {}
    virtual void onPointerUp(const UiPointerEvent&) {}
    virtual void onPointerClick(const UiPointerEvent&) {}
    virtual void onBeginDrag(const UiPointerEvent&) {}
    virtual void onDrag(const UiPointerEvent&) {}
    virtual void onEndDrag(const UiPointerEvent&) {}
};

// Pixels a pressed pointer must travel before a drag begins (a finger never lies perfectly still).
constexpr float kDragThreshold = 10.f;

}  // namespace slime
