#pragma once
// What the jump controller needs of the fly ball that holds the slime: its state, flight time and
// speed, and starting the flight. The fly ball of the level mechanics is the one implementation;
// the jump controller never reaches the mechanics themselves.
#include <cstdint>

#include "platform/core/component.h"

namespace slime {

// Stored as an int in level data; the numbers never change.
enum class flyBallState : int32_t { wait = 0, get = 1, fly = 2 };

class FlyBallLink : public Component {
public:
    float flyTime = 1;    // seconds of a flight, and of the gravity hold-off it gives the slime
    float flySpeed = 15;  // launch speed, world units per second
    flyBallState mState = flyBallState::wait;

    // mState = fly and the flight timer starts; the body is not touched.
    virtual void startFly() = 0;
};

}  // namespace slime
