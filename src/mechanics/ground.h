#pragma once
// Marker on level geometry tagged "ground": the bounds of `groundBox` are the part of the object
// that counts as a landing surface. A soft body whose contact pass touches the object while its own
// bounds meet those of `groundBox` raises its touchGround event (the jump controller refills a
// jump). A side wall tagged "ground" whose groundBox covers only its top lets the slime land on it
// without refilling jumps against its sides.
#include "physics/wobbo_surface.h"
#include "platform/core/component.h"

namespace slime {

class Collider;

class ground final : public Component, public WobboLandingSurface {
public:
    Ref<Collider> groundBox;  // scene-configured; without one the object never counts as a landing

    const Collider* landingArea() const override { return groundBox.get(); }

    void describe(Describer& d) override;
    void start() override;
};

}  // namespace slime
