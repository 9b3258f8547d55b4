/*
 * Passes touches on to the overridable operations only when the touching collider carries the
 * player tag; the defaults are empty, so a subclass that overrides just one of them ignores the
 * other kinds of touch.
 */
#include "mechanics/touch_object.h"

#include "platform/core/component_registry.h"
#include "platform/physics2d/collider.h"

namespace slime {

SLIME_REGISTER_COMPONENT(touchObject);

namespace {
constexpr const char* kPlayerTag = "Player";
}

void touchObject::touchEnter(Collider& collision) {
    if (collision.compareTag(kPlayerTag)) doSomethingEnter(collision);
}

void touchObject::touchStay(Collider& collision) {
    if (collision.compareTag(kPlayerTag)) doSomethingStay(collision);
}

void touchObject::touchExit(Collider& collision) {
    if (collision.compareTag(kPlayerTag)) doSomethingExit(collision);
}

void touchObject::doSomethingEnter(Collider&) {}
void touchObject::doSomethingExit(Collider&) {}
void touchObject::doSomethingStay(Collider&) {}

}  // namespace slime
