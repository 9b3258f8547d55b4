/*
 * Forwards component calls to the owning object and its scene, and turns changes of the enabled
 * flag into life-cycle hooks. The accessors need an owner, while isActiveAndEnabled and setEnabled
 * also cope without one.
 */
#include "platform/core/component.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene.h"

namespace slime {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::tag() const { return owner_->tag(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && !destroyPending() && owner_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before awake only the flag is stored, and no hook runs.
    if (!owner_ || !awoken_) return;
    if (e && owner_->activeInHierarchy()) {
        scene().activate(*this);
    } else if (!e && enabledNotified_) {
        // Cleared before the hook, so code run from onDisable already sees the pair as balanced.
        enabledNotified_ = false;
        onDisable();
    }
}

std::string_view Component::typeName() const { return ComponentRegistry::nameOf(*this); }

SequenceId Component::startSequence(Sequence seq) { return scene().sequences().start(this, std::move(seq)); }
void Component::stopSequence(SequenceId id) { scene().sequences().stop(id); }
void Component::stopAllSequences() { scene().sequences().stopOwner(this); }

}  // namespace slime
