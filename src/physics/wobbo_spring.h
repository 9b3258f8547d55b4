#pragma once
// A damped spring between two point masses of one body.
#include <cstdint>

namespace slime {

struct WobboSpring {
    // Combined point-mass indices of the body: edge point masses first, then internal ones.
    int32_t pointMassA = 0;
    int32_t pointMassB = 0;
    float length = 0;            // rest length in the body's unscaled local frame
    float scaledLength = 0;      // rest length after the body's scale; kept up to date by the spring body
    float lengthMultiplier = 1;  // factor on the rest length (lets gameplay shrink or grow a spring)
    float stiffness = 0;         // force per unit of stretch
    float damping = 0;           // force per unit of closing speed

    WobboSpring() = default;
    WobboSpring(int32_t pmA, int32_t pmB, float dist, float stiff, float damp)
        : pointMassA(pmA), pointMassB(pmB), length(dist), stiffness(stiff), damping(damp) {}
};

}  // namespace slime
