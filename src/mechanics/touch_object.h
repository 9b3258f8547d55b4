#pragma once
// Base of the level objects that react to the slime touching them (force zones, touch-started
// movers, crumbling blocks, coins). It filters the host's trigger callbacks down to colliders tagged
// "Player" and hands them to three overridable operations.
//
// A solid object (not a trigger) is reached twice: by the host's own enter/stay/exit callbacks, and
// by the soft body, which calls touchEnter with its own collider in every physics step in which its
// contact pass finds a contact with the object. Subclasses must therefore expect doSomethingEnter
// to run again and again while the slime rests on them.
#include "physics/wobbo_surface.h"
#include "platform/core/component.h"

namespace slime {

class touchObject : public Component, public WobboTouchListener {
public:
    // Entry points: forward to doSomething* when `collision` (the collider that touched this object)
    // is tagged "Player"; every other collider is ignored.
    void touchEnter(Collider& collision);
    void touchStay(Collider& collision);
    void touchExit(Collider& collision);

    // Nothing here; subclasses override what they need.
    virtual void doSomethingEnter(Collider& collision);
    virtual void doSomethingExit(Collider& collision);
    virtual void doSomethingStay(Collider& collision);

    // A soft body with contacts on this object: an enter, as from the host.
    void softBodyTouched(Collider& bodyCollider) override { touchEnter(bodyCollider); }

    void onTriggerEnter(Collider& other) override { touchEnter(other); }
    void onTriggerStay(Collider& other) override { touchStay(other); }
    void onTriggerExit(Collider& other) override { touchExit(other); }
};

}  // namespace slime
