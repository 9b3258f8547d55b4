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

    tVelocity() { ++liveCount_; }
    ~tVelocity() override { --liveCount_; }
    // Trackers that exist right now, anywhere. Contact detection looks one up on both colliders of
    // every pair in every step; with none in the game (the usual case) it skips the search.
    static int liveCount() { return liveCount_; }

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    static inline int liveCount_ = 0;
};

}  // namespace slime
