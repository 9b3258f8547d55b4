/*
 * Searches an object's own components for a registered type name, or the object and its children
 * for the friction part, and writes the share with which that part drags.
 */
#include "mechanics/platforms/friction_share.h"

#include "mechanics/forces/force_zones.h"
#include "platform/core/scene_object.h"

namespace slime {

Component* componentOfType(const SceneObject& object, std::string_view type) {
    for (const auto& c : object.components())
        if (!c->destroyPending() && c->typeName() == type) return c.get();
    return nullptr;
}

moveObjectFriction* findFrictionShare(const SceneObject& object) {
    return object.getComponentInChildren<moveObjectFriction>(true);
}

void setFrictionShare(moveObjectFriction* friction, float share) {
    if (friction) friction->vPercent = share;
}

}  // namespace slime
