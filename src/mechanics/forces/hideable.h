#pragma once
// The collider and renderer of a level object that hides while it rests (a used speed pad or
// booster, a fly ball gone home): both off together, so it can be neither seen nor touched.
#include "platform/core/component.h"
#include "platform/physics2d/collider.h"
#include "platform/render/renderer.h"

namespace slime {

struct Hideable {
    Ref<Collider> collider;
    Ref<Renderer> renderer;

    // The first collider and renderer on the owner's own object.
    void find(const Component& owner) {
        collider = owner.getComponent<Collider>();
        renderer = owner.getComponent<Renderer>();
    }
    void show(bool shown) {
        if (collider) collider->setEnabled(shown);
        if (renderer) renderer->setEnabled(shown);
    }
};

}  // namespace slime
