#pragma once
// Measured velocity of a collider that scripts move without a rigid body (moving platforms driven
// by eased transitions, ...), so the soft-body response can see how fast the surface moves.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class tVelocity final : public Component {
public:
    bool noMove = false;   // never measure: velocity and angleV keep their configured values
    Vec2 velocity{};       // world units per second over the last frame
    Vec2 lastPosition{};   // world position at the previous frame
    float angleV = 0;      // change of the world z rotation over the last frame, degrees (per frame)
    float lastAngle = 0;   // world z rotation at the previous frame, degrees

    void describe(Describer& d) override;
    void start() override;
    void update() override;
};

}  // namespace slime
