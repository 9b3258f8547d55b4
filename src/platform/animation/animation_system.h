#pragma once
// Steps every active animator once per frame, after update() and the timed sequences and before
// lateUpdate(), so cameras and scripts in lateUpdate() see this frame's poses.
#include <vector>

#include "platform/core/scene.h"

namespace slime {

class Animator;

class AnimationSystem final : public SceneSystem {
public:
    explicit AnimationSystem(Scene&) {}
    int order() const override { return 100; }
    void frameUpdate() override;
    void componentDestroyed(Component& c) override;

    void add(Animator& a);
    void remove(Animator& a);

private:
    std::vector<Animator*> animators_;
};

}  // namespace slime
