#include "platform/ui/canvas.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_system.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Canvas);

void Canvas::describe(Describer& d) { d.field("sortingOrder", sortingOrder); }

void Canvas::awake() { scene().system<CanvasSystem>().add(*this); }

void Canvas::onDestroy() {
    if (auto* s = scene().findSystem<CanvasSystem>()) s->remove(*this);
}

}  // namespace slime
