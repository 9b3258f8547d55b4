#pragma once
// Short-lived level objects: the exploding hazard that throws the slime off, and the timer that
// removes an object after a while.
#include "platform/core/component.h"

namespace slime {

class Collider;

// Sets off when the slime's collider enters its trigger area within the bounds of explodeBox: the
// hazard moves onto the slime, pushes it away from where the hazard was (|explodeForce| on every
// point mass for one physics step) and is gone. A launched hazard also ends on anything tagged
// "launchEnd" it meets.
class touchExplode final : public Component {
public:
    Ref<Collider> explodeBox;  // where the slime sets it off
    float explodeForce = 0;    // strength of the push

    void describe(Describer& d) override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
};

// Removes its object once `time` (scaled seconds) has run out: in the first frame that starts with
// time at or below 0.
class autoDestory final : public Component {
public:
    float time = 0;

    void describe(Describer& d) override;
    void update() override;
};

}  // namespace slime
