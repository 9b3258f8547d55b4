/*
 * Down and up only move a pressed flag. The click is a separate event that arrives after up and
 * checks interactability afresh. The flag reaches the screen when the canvas refreshes the tint
 * before drawing.
 */
#include "platform/ui/button.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Button);

void Button::describe(Describer& d) {
    d.field("interactable", interactable);
    d.field("targetGraphic", targetGraphic);
    d.field("normalColor", normalColor);
    d.field("pressedColor", pressedColor);
    d.field("disabledColor", disabledColor);
    d.field("onClick", onClick);
}

Graphic* Button::graphic() const { return targetGraphic ? targetGraphic.get() : getComponent<Graphic>(); }

bool Button::isInteractable() const { return interactable && GroupState::of(gameObject()).interactable; }

bool Button::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::Click;
}

void Button::onPointerDown(const UiPointerEvent&) { pressed_ = isInteractable(); }
void Button::onPointerUp(const UiPointerEvent&) { pressed_ = false; }

// The state may have changed since the press, so it is asked again; isPressed() is already false
// by now.
void Button::onPointerClick(const UiPointerEvent&) {
    if (isInteractable()) onClick.invoke();
}

// The canvas walk passes in the combined group state, sparing the climb to the root that
// isInteractable() makes.
void Button::updateTint(bool groupsInteractable) {
    Graphic* g = graphic();
    if (!g) return;
    if (!interactable || !groupsInteractable)
        g->setTint(disabledColor);
    else
        g->setTint(pressed_ ? pressedColor : normalColor);
}

}  // namespace slime
