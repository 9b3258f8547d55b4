#pragma once
// Lets the player play with soft bodies: press on (or near) a body and drag, and the point of the
// body under the finger is pulled toward the pointer by a damped spring, its neighbours on the
// outline a little less, so the body stretches and wobbles where it was grabbed. A press away from
// every body pulls the nearest body as a whole toward the pointer instead.
//
// Put it on any object of a scene with a WobboWorld and a main camera; it acts on every body of
// the world. Forces are external forces of the fixed step, so they work with the engine's
// sub-steps and are cleared by it.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class WobboBody;

class SoftBodyPoke final : public Component {
public:
    float grabRadius = 1.5f;  // world units around a body within which a press grabs its nearest point
    float stiffness = 120.f;  // N per unit of stretch on the grabbed point mass
    float damping = 6.f;      // N per unit/s of the grabbed point masses' velocity
    float maxForce = 400.f;   // N on any one point mass
    float pullStrength = 6.f; // whole-body pull: N per unit of distance, on every point mass
    int32_t spread = 2;       // outline neighbours on each side that share the pull (fading)

    // Grabbed body and point mass (combined index); none while the pointer is up.
    WobboBody* grabbedBody() const { return body_; }
    int32_t grabbedPoint() const { return point_; }
    bool pullingWholeBody() const { return body_ && point_ < 0; }

    void describe(Describer& d) override;
    void update() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    bool pointerWorld(Vec2& out) const;
    void grab(Vec2 at);
    void pull(Vec2 target);

    Ref<WobboBody> body_;
    int32_t point_ = -1;
    Vec2 target_;
};

}  // namespace slime
