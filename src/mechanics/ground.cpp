#include "mechanics/ground.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics2d/collider.h"

namespace slime {

SLIME_REGISTER_COMPONENT(ground);

void ground::describe(Describer& d) { d.field("groundBox", groundBox); }

void ground::start() {
    // A level designer forgetting the box gets a landing surface that silently never refills the
    // jumps; say so once, when the level starts.
    if (!groundBox)
        log::warning(gameObject().path() + ": ground has no groundBox; landings on it will not count");
}

}  // namespace slime
