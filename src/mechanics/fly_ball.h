#pragma once
// Small version of the fly ball: only what the jump controller talks to (its state, flight time,
// speed and flight timer). The fly ball of the level mechanics, which catches the slime and rides
// with it, replaces this one.
#include "platform/core/math.h"
#include "player/fly_ball_link.h"

namespace slime {

class jump;

class flyBall : public FlyBallLink {
public:
    // flyTime, flySpeed, mState: see FlyBallLink.
    Ref<jump> holder;      // the controller this ball holds (set by whoever catches the slime)

    // mState = fly and the flight timer starts; the body is not touched.
    void startFly() override;
    // Ends a flight: the holder is back in the air, the ball waits again.
    void endFly();

    void describe(Describer& d) override;

private:
    Sequence flightTimer();
    SequenceId flight_ = 0;
};

}  // namespace slime
