/*
 * Registers the mask, a component with no fields to describe.
 */
#include "platform/ui/rect_mask.h"

#include "platform/core/component_registry.h"

namespace slime {

SLIME_REGISTER_COMPONENT(RectMask2D);

}  // namespace slime
