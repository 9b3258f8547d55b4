#pragma once
// The moving platforms set how hard their friction part (a `moveObjectFriction` on the platform or on its
// carry area, a trigger child) drags a slime standing on them, phase by phase. Level objects also reach a
// part by its registered type name here, for the click relays.
#include <string_view>

#include "platform/core/component.h"

namespace slime {

class moveObjectFriction;

// The first component on `object` registered under `type`, not pending destruction; nullptr if none.
Component* componentOfType(const SceneObject& object, std::string_view type);

// The platform's moveObjectFriction, on its object or a child, or nullptr.
moveObjectFriction* findFrictionShare(const SceneObject& object);
// Sets its share of the velocity difference removed per physics step; nothing for nullptr.
void setFrictionShare(moveObjectFriction* friction, float share);

}  // namespace slime
