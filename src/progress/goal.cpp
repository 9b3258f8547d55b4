/*
 * Lets the first collider tagged Player start the goal effects and event, setting ifGoal before
 * the listeners run so that another entry, even one they cause, is ignored.
 */
#include "progress/goal.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/physics2d/collider.h"
#include "platform/particles/particle_system.h"

namespace slime {

SLIME_REGISTER_COMPONENT(goal);

void goal::describe(Describer& d) {
    d.field("getGoal", getGoal);
    d.field("goalP", goalP);
    d.field("ifGoal", ifGoal);
}

void goal::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player") || ifGoal) return;
    ifGoal = true;
    if (goalP) goalP->play();
    getGoal.invoke(transform().position());
}

}  // namespace slime
