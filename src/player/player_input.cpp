/*
 * Turns one press, drag and release into one call of the jump controller, with time slowed in
 * between. The flag buttonDown ties the methods together: down sets it as it slows time, and up,
 * setBlocked and onDestroy do nothing to an aim unless it is set, so an aim ends once.
 */
#include "player/player_input.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"
#include "platform/core/time.h"
#include "player/direction_gui.h"
#include "player/jump.h"
#include "player/player_host.h"

namespace slime {

SLIME_REGISTER_COMPONENT(playerInput);

void playerInput::describe(Describer& d) {
    d.field("buttonDown", buttonDown);
    d.field("directionUI", directionUI);
    d.field("downXY", downXY);
    d.field("upXY", upXY);
    d.method("down", &playerInput::down);
    d.method("up", &playerInput::up);
}

void playerInput::awake() { instance = this; }

void playerInput::onDestroy() {
    if (!buttonDown) return;
    buttonDown = false;
    Time::setFixedDeltaTime(Time::fixedDeltaTime() / kAimTimeScale);
    Time::setTimeScale(1);
}

void playerInput::setBlocked(bool on) {
    blocked_ = on;
    if (!on || !buttonDown) return;
    // With the flag cleared here, the later release returns at the top of up and no launch
    // follows.
    buttonDown = false;
    if (directionUI) directionUI->updateOff();
}

void playerInput::down() {
    if (buttonDown || blocked_) return;
    buttonDown = true;
    // A fixed step of 0.02 s becomes 0.006 s here, and dividing by the same factor at the end of
    // the aim restores it.
    Time::setFixedDeltaTime(Time::fixedDeltaTime() * kAimTimeScale);
    Time::setTimeScale(kAimTimeScale);
    downXY = Input::pointerPosition();
    if (directionUI) directionUI->updateOn(downXY);
}

void playerInput::up() {
    if (!buttonDown) return;
    // The input area reports every finger; only the release of the aiming pointer ends the aim
    // (a second finger lifted during a drag must not fire the jump).
    if (Input::pointerHeld() && !Input::pointerUp()) return;
    buttonDown = false;
    Time::setFixedDeltaTime(Time::fixedDeltaTime() / kAimTimeScale);
    Time::setTimeScale(1);
    upXY = Input::pointerPosition();
    if (PlayerHost::current && PlayerHost::current->nowPlayer)
        PlayerHost::current->nowPlayer->move(downXY.xy(), upXY.xy());
    if (directionUI) directionUI->updateOff();
}

}  // namespace slime
