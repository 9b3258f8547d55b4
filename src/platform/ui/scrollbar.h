#pragma once
// A bar with a handle that slides along it: value 0 puts the handle at the start (left, or bottom),
// 1 at the end; size is the handle's share of the bar (0..1). The handle is a child rect whose
// anchors the scrollbar sets; the handle's parent is the sliding area.
//
// Pressing the bar away from the handle brings the handle's centre under the pointer; dragging
// then moves the handle with the pointer. Every change of value raises onValueChanged (a scroll
// view listens to move its content).
#include "platform/core/event_list.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace slime {

class Scrollbar final : public Component, public PointerHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    EventList<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1; raises onValueChanged when it changes.
    void setValue(float v);
    // Sets the value without raising onValueChanged (a scroll view following its own content).
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);
    bool isInteractable() const;

    bool handles(PointerEventKind kind) const override;
    void onPointerDown(const UiPointerEvent& e) override;
    void onBeginDrag(const UiPointerEvent& e) override { onDrag(e); }
    void onDrag(const UiPointerEvent& e) override;

    void describe(Describer& d) override;
    void awake() override { updateHandle(); }

private:
    int axis() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void updateHandle();
    void dragTo(Vec2 screenPoint);
    float value_ = 0;
    float size_ = 0.2f;
    Vec2 offset_{};  // pointer minus handle centre at the press, in the sliding area
};

}  // namespace slime
