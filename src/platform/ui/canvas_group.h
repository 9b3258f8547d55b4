#pragma once
// Fades and switches off a whole UI subtree. Each value combines with the groups above it (alpha
// multiplies, the flags must all be on) unless ignoreParentGroups is set.
//
// Pointer rules: an element under a group with blocksRaycasts off, or whose combined alpha is 0, is
// not hit at all (the pointer reaches what lies below). Under a non-interactable group an element
// is still hit, so it keeps what lies below from being pressed, but nothing in it reacts: buttons
// do not click (and show their disabled tint), triggers and scroll views do not fire.
#include "platform/core/component.h"

namespace slime {

class CanvasGroup final : public Component {
public:
    float alpha = 1;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void describe(Describer& d) override;
};

// What the groups above (and on) an object allow, combined.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // State of everything under `object` (the object's own groups included).
    static GroupState of(const class SceneObject& object);
    // This state combined with the groups on one object.
    GroupState enter(const class SceneObject& object) const;
};

}  // namespace slime
