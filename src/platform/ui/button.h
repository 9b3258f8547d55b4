#pragma once
// A pressable element: a click (press and release over it) raises onClick while it is
// interactable, its own flag and every canvas group above allowing it. Its target graphic (the
// graphic on the same object unless set) is tinted by state: normal, pressed, or disabled when it
// cannot be clicked.
#include "platform/core/event_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace slime {

class Button final : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    EventList<> onClick;

    // Own flag and the canvas groups above.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    // Sets the target graphic's tint for the current state (the canvas does it before drawing).
    void updateTint(bool groupsInteractable);

    bool handles(PointerEventKind kind) const override;
    void onPointerDown(const UiPointerEvent&) override;
    void onPointerUp(const UiPointerEvent&) override;
    void onPointerClick(const UiPointerEvent&) override;

    void describe(Describer& d) override;
    void onDisable() override { pressed_ = false; }

private:
    Graphic* graphic() const;
    bool pressed_ = false;
};

}  // namespace slime
