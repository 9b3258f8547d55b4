/*
 * Holds the animators of a scene and steps the active ones in the order they were added. The list
 * stores plain pointers, so an animator must be taken out before its memory goes.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/time.h"

namespace slime {

// The search keeps entries unique; a duplicate would advance its animator twice per frame.
void AnimationSystem::add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) { std::erase(animators_, &a); }

void AnimationSystem::componentDestroyed(Component& c) {
    if (auto* a = dynamic_cast<Animator*>(&c)) remove(*a);
}

void AnimationSystem::frameUpdate() {
    // Index loop: an animation event may create or destroy animators.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->destroyPending() || !a->isActiveAndEnabled()) continue;
        a->step(a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

}  // namespace slime
