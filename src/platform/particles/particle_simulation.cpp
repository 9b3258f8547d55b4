/*
 * Steps registered particle systems by one shared time step per frame, skipping any that are
 * inactive, disabled or about to be destroyed; it does not own them.
 */
#include "platform/particles/particle_simulation.h"

#include <algorithm>

#include "platform/particles/particle_system.h"
#include "platform/core/time.h"

namespace slime {

void ParticleSimulation::add(ParticleSystem& p) {
    if (std::find(systems_.begin(), systems_.end(), &p) == systems_.end()) systems_.push_back(&p);
}

void ParticleSimulation::remove(ParticleSystem& p) { std::erase(systems_, &p); }

// Drops the pointer by address, so frameUpdate never reaches a destroyed system.
void ParticleSimulation::componentDestroyed(Component& c) {
    std::erase_if(systems_, [&c](ParticleSystem* p) { return static_cast<Component*>(p) == &c; });
}

void ParticleSimulation::frameUpdate() {
    const float dt = Time::deltaTime();
    for (ParticleSystem* p : systems_)
        if (!p->destroyPending() && p->isActiveAndEnabled()) p->simulate(dt);
}

}  // namespace slime
