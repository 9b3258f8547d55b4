#pragma once
// The fly ball catches the slime that enters it, holds it for getTime seconds with its gravity off,
// then flies it in a straight line at flySpeed for flyTime seconds: along the direction in which
// the slime arrived, or along the player's drag if the player drags while it holds the slime. The
// ball rides with the slime during the flight; afterwards it goes home and stays hidden for
// returnTime seconds.
//
// wait -> (slime enters) get -> (hold runs out, or the player drags) fly -> (flight timer) wait.
// A slime that is gone (a respawn) while held or flying ends the flight: the ball goes home.
#include "mechanics/forces/hideable.h"
#include "platform/core/math.h"
#include "player/fly_ball_link.h"

namespace slime {

class jump;
class Collider;
class WobboBody;

class flyBall : public FlyBallLink {
public:
    // flyTime, flySpeed, mState: see FlyBallLink.
    float returnTime = 1;  // seconds the ball stays hidden at home after a flight
    float getTime = 0.5f;  // seconds the ball holds the slime before flying by itself
    float time = 0;        // hold left
    Vec2 dir;              // unit direction in which the slime arrived ((0, 0) at rest)
    Vec3 startPosition;    // home, the world position at start
    Ref<WobboBody> b;      // the slime caught
    Ref<jump> holder;      // its jump controller

    // mState = fly and the flight timer starts; the body is not touched.
    void startFly() override;
    // Ends a flight: the holder is back in the air, the ball goes home and hides for returnTime.
    void endFly();
    // Hidden at home after a flight (not catchable).
    bool returning() const { return returning_; }

    void describe(Describer& d) override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

private:
    void launchByItself();
    Sequence flightTimer();
    Sequence returnHome();
    SequenceId flight_ = 0;
    SequenceId return_ = 0;
    Hideable part_;
    bool returning_ = false;
};

}  // namespace slime
