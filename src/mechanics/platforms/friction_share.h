#pragma once
// The friction platform part of a moving platform (a `moveObjectFriction` on the same object), reached
// by its registered type name and its `vPercent` field, so the platforms need nothing of the force
// zones' code: a platform without one just has no share to set.
#include "platform/core/component.h"

namespace slime {

// The object's moveObjectFriction, or nullptr.
Component* findFrictionShare(const SceneObject& object);
// Sets its share of the velocity difference removed per physics step; nothing for nullptr.
void setFrictionShare(Component* friction, float share);

}  // namespace slime
