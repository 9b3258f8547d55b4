#pragma once
// Forwards the pointer events of its element to event lists configured in data, each with the
// pointer's screen position (listeners that take no argument are called without it). Like any
// pointer handler it takes every kind of event for its object: elements below it in the
// hierarchy that handle nothing themselves pass their presses up to it. A full-screen input area
// for play is an invisible stretched image with a trigger.
#include "platform/core/event_list.h"
#include "platform/ui/pointer_handler.h"

namespace slime {

class EventTrigger final : public Component, public PointerHandler {
public:
    EventList<Vec2> pointerDown;
    EventList<Vec2> pointerUp;
    EventList<Vec2> pointerClick;
    EventList<Vec2> beginDrag;
    EventList<Vec2> drag;
    EventList<Vec2> endDrag;

    bool handles(PointerEventKind) const override { return true; }
    void onPointerDown(const UiPointerEvent& e) override { pointerDown.invoke(e.position); }
    void onPointerUp(const UiPointerEvent& e) override { pointerUp.invoke(e.position); }
    void onPointerClick(const UiPointerEvent& e) override { pointerClick.invoke(e.position); }
    void onBeginDrag(const UiPointerEvent& e) override { beginDrag.invoke(e.position); }
    void onDrag(const UiPointerEvent& e) override { drag.invoke(e.position); }
    void onEndDrag(const UiPointerEvent& e) override { endDrag.invoke(e.position); }

    void describe(Describer& d) override;
};

}  // namespace slime
