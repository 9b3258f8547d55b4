/*
 * Registers the trigger as a component and exposes its six event lists by name, so that data can
 * fill them.
 */
#include "platform/ui/event_trigger.h"

#include "platform/core/component_registry.h"

namespace slime {

SLIME_REGISTER_COMPONENT(EventTrigger);

void EventTrigger::describe(Describer& d) {
    d.field("pointerDown", pointerDown);
    d.field("pointerUp", pointerUp);
    d.field("pointerClick", pointerClick);
    d.field("beginDrag", beginDrag);
    d.field("drag", drag);
    d.field("endDrag", endDrag);
}

}  // namespace slime
