#pragma once
// Small version of the fly ball: only what the jump controller talks to (its state, flight time,
// speed and flight timer). The fly ball of the level mechanics, which catches the slime and rides
// with it, replaces this one.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class jump;

// Stored as an int in level data; the numbers never change.
enum class flyBallState : int32_t { wait = 0, get = 1, fly = 2 };

class flyBall : public Component {
public:
    float flyTime = 1;     // seconds of a flight, and of the gravity hold-off it gives the slime
    float flySpeed = 15;   // launch speed, world units per second
    flyBallState mState = flyBallState::wait;
    Ref<jump> holder;      // the controller this ball holds (set by whoever catches the slime)

    // mState = fly and the flight timer starts; the body is not touched.
    void startFly();
    // Ends a flight: the holder is back in the air, the ball waits again.
    void endFly();

    void describe(Describer& d) override;

private:
    Sequence flightTimer();
    SequenceId flight_ = 0;
};

}  // namespace slime
