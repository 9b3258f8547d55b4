/*
 * Combines group settings from the root down to an object. enter() folds in the groups of one
 * object, and of() repeats that along the parent chain. A walk that already descends the tree
 * calls enter() per object and skips the climb.
 */
#include "platform/ui/canvas_group.h"

#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"

namespace slime {

SLIME_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::describe(Describer& d) {
    d.field("alpha", alpha);
    d.field("interactable", interactable);
    d.field("blocksRaycasts", blocksRaycasts);
    d.field("ignoreParentGroups", ignoreParentGroups);
}

GroupState GroupState::enter(const SceneObject& object) const {
    GroupState s = *this;
    for (auto& c : object.components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || g->destroyPending() || !g->enabled()) continue;
        // Drops everything gathered so far before this group's own values apply: alpha 0.5 above
        // and 0.8 here give 0.8, not 0.4.
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState GroupState::of(const SceneObject& object) {
    // Gathered from the object up but applied in reverse, since a reset must discard only what
    // lies above it.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = s.enter(**it);
    return s;
}

}  // namespace slime
