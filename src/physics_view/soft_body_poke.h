#pragma once
// Lets the player play with soft bodies: press on (or near) a body and drag, and the point masses
// under the finger are pulled along with the pointer by damped springs, the pull fading with their
// distance from the press point, so the body stretches, follows and wobbles where it was grabbed.
// A press away from every body pulls the nearest body as a whole toward the pointer instead.
//
// Put it on any object of a scene with a WobboWorld and a main camera; it acts on every body of
// the world. The pulls are external forces of the fixed step, so the engine's sub-steps integrate
// them and the step clears them.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class WobboBody;

class SoftBodyPoke final : public Component {
public:
    float reachRadius = 1.5f;  // world units: a press this close to a body's nearest point grabs it
    float grabRadius = 0.9f;   // world units around the press point whose point masses are held
    float stiffness = 150.f;   // N per unit between a held point mass and where the pointer takes it
    float damping = 5.f;       // N per unit/s of a held point mass's velocity
    float maxForce = 400.f;    // N on any one point mass
    float pullStrength = 6.f;  // whole-body pull: N per unit of distance, on every point mass

    WobboBody* grabbedBody() const { return body_; }
    // Held point masses (combined indices); empty while pulling a whole body or with nothing held.
    std::vector<int32_t> heldPoints() const;

    void describe(Describer& d) override;
    void update() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    struct Held {
        int32_t index;
        Vec2 offset;   // from the pointer, as it was at the press
        float weight;  // 1 at the press point, fading to 0 at grabRadius
    };
    void grab(Vec2 at);
    void release();
    void pull(Vec2 target);

    Ref<WobboBody> body_;
    std::vector<Held> held_;
    Vec2 target_;
    bool warnedNonFinitePointer_ = false;
};

}  // namespace slime
