#pragma once
// The goal: the player entering it the first time plays its particles and raises `getGoal` with
// the goal's world position (the level manager starts the goal sequence). It is never raised
// again by this goal; a new level instance brings a new one.
#include "platform/core/component.h"
#include "progress/save_manager.h"

namespace slime {

class ParticleSystem;

class goal : public Component {
public:
    vec3Event getGoal;
    Ref<ParticleSystem> goalP;   // played on reaching the goal
    bool ifGoal = false;         // reached

    void describe(Describer& d) override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace slime
