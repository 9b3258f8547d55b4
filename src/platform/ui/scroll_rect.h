#pragma once
// A scroll view: dragging inside it moves its content rect (a child of the viewport) along the
// enabled axes; a scrollbar, when set, follows the content and moves it when its value changes.
//
// Normalised position: 0 shows the content's left (bottom) end, 1 its right (top) end. Clamped
// movement (the default) keeps the content covering the viewport; unrestricted lets it go
// anywhere (elastic behaves as clamped). With inertia the content glides on after a release,
// slowing by decelerationRate per second (0.135: to 13.5 % of its speed after one second).
//
// The content's parent must be the viewport (itself by default), unscaled and unrotated relative
// to it.
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

namespace slime {

class ScrollRect final : public Component, public PointerHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rect
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    bool handles(PointerEventKind kind) const override;
    void onBeginDrag(const UiPointerEvent& e) override;
    void onDrag(const UiPointerEvent& e) override;
    void onEndDrag(const UiPointerEvent& e) override;

    void describe(Describer& d) override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    RectTransform* view() const;
    // Content and viewport rectangles, both in the viewport's local space.
    bool bounds(UiRect& viewBounds, UiRect& contentBounds) const;
    // Moves the content to an anchored position (clamped as configured) and updates the scrollbars.
    void moveContent(Vec2 anchored);
    Vec2 clampOffset(Vec2 anchored) const;
    void updateScrollbars();
    void listen(Scrollbar* bar, int axis);

    bool dragging_ = false;
    bool movingFromScrollbar_ = false;
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 velocity_{};
    Vec2 lastDragPosition_{};
    struct Listening {
        Ref<Scrollbar> bar;
        uint64_t id = 0;
    };
    Listening listening_[2];
};

}  // namespace slime
