#pragma once
// What a soft body asks of the level objects it touches, without knowing what they are. Parts of a
// collider's object that make it a landing surface, or that want to hear a slime touching it,
// implement these; the body finds them on the collider's object at every contact (the first such
// part in component order, skipping parts being destroyed), so objects may gain or lose them at any
// time.
//
// Per collider and physics step with contacts, the body asks, in this order: the landing surface
// (only for colliders tagged "ground"), then the touch listener.
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace slime {

class Collider;

// Level geometry the slime may land on: a body touching the object while its own bounds meet those
// of landingArea() raises its touchGround event.
class WobboLandingSurface {
public:
    // The part of the object that counts as a landing; nullptr: none does.
    virtual const Collider* landingArea() const = 0;

protected:
    ~WobboLandingSurface() = default;
};

// A level object that reacts to a soft body touching it.
class WobboTouchListener {
public:
    // A soft body's contact pass found contacts with this object in this physics step (so again and
    // again while the body rests on it); `bodyCollider` is the body's own collider.
    virtual void softBodyTouched(Collider& bodyCollider) = 0;

protected:
    ~WobboTouchListener() = default;
};

// The first component on `object` implementing `Interface`, not pending destruction; nullptr if none.
// Asked per contact and step, so the answer is remembered until the object's components change.
template <class Interface>
Interface* findOnObject(const SceneObject& object) {
    return object.getComponentCached<Interface>();
}

// A landing marker for scenes built in code (tests, benchmarks): the object is a landing over the
// bounds of `area`.
class WobboLandingArea final : public Component, public WobboLandingSurface {
public:
    Ref<Collider> area;

    const Collider* landingArea() const override { return area.get(); }
};

}  // namespace slime
