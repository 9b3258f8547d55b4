#pragma once
// Keeps a backdrop (a sliced sprite on a child of the camera) covering the camera's whole view: on a
// screen whose view is larger than the picture, as a portrait phone's tall view is, the picture grows
// with its shape kept; it never shrinks below the size it was given.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class BackdropFit final : public Component {
public:
    void start() override;
    void lateUpdate() override;

private:
    Vec2 baseSize_;
};

}  // namespace slime
