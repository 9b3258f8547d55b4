/*
 * Names a level's data fields to the describer, passing the list of mechanics through plain
 * integers.
 */
#include "progress/level.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/physics2d/collider.h"
#include "progress/goal.h"
#include "progress/revive_point.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Level);

void Level::describe(Describer& d) {
    d.field("index", index);
    d.field("coin", coin);
    d.field("reviveBox", reviveBox);
    d.field("savePoints", savePoints);
    d.field("polyCollider", polyCollider);
    d.field("goal", goal);
    // Stored by number.
    std::vector<int> kinds;
    for (machine m : machines) kinds.push_back(int(m));
    d.field("machines", kinds);
    // The list is rebuilt from kinds whatever the describer did: replaced numbers take effect, and
    // untouched ones give the same list back.
    machines.clear();
    for (int k : kinds) machines.push_back(machine(k));
}

}  // namespace slime
