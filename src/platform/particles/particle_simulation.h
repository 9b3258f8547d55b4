#pragma once
// Moves every particle system once per frame (scaled time), after update() and before drawing.
#include <vector>

#include "platform/core/scene.h"

namespace slime {

class ParticleSystem;

class ParticleSimulation final : public SceneSystem {
public:
    explicit ParticleSimulation(Scene&) {}
    int order() const override { return 110; }
    void frameUpdate() override;
    void componentDestroyed(Component& c) override;

    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);

private:
    std::vector<ParticleSystem*> systems_;
};

}  // namespace slime
