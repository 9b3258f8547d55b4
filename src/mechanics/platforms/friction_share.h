#pragma once
// Parts of a level object reached by their registered type name. The moving platforms reach the
// friction part of their object (a `moveObjectFriction`, with its `vPercent` field) this way, so
// they need nothing of the force zones' code: a platform without one just has no share to set.
#include <string_view>

#include "platform/core/component.h"

namespace slime {

// The first component on `object` registered under `type`, not pending destruction; nullptr if none.
Component* componentOfType(const SceneObject& object, std::string_view type);

// The object's moveObjectFriction, or nullptr.
Component* findFrictionShare(const SceneObject& object);
// Sets its share of the velocity difference removed per physics step; nothing for nullptr.
void setFrictionShare(Component* friction, float share);

}  // namespace slime
