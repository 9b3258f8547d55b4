#pragma once
// Lets the player play with soft bodies: press on (or near) a body and drag, and the point masses
// under the finger are pulled along with the pointer by damped springs, the pull fading with their
// distance from the press point, so the body stretches, follows and wobbles where it was grabbed.
// The springs damp the difference to the pointer's own velocity, not the point's velocity alone:
// a held point moves with the finger, so a flick hands the body the finger's speed and lets it fly.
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
    // Per unit of the body's mass (shared among the held points): an acceleration of `stiffness`
    // per unit between a held point and where the pointer takes it (1/s^2), and of `damping` per
    // unit/s of its velocity against the pointer's (1/s); 2 x sqrt(stiffness) is critical.
    float stiffness = 200.f;
    float damping = 30.f;
    float maxForce = 10000.f;  // N on any one point mass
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
        float weight;  // its share of the body's mass: most at the press point, fading to 0 at grabRadius
    };
    void grab(Vec2 at);
    void release();
    void pull(Vec2 target);

    Ref<WobboBody> body_;
    std::vector<Held> held_;
    Vec2 target_;
    Vec2 targetVelocity_;  // the pointer's, world units per second
    bool warnedNonFinitePointer_ = false;
};

}  // namespace slime
