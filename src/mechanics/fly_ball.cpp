#include "mechanics/fly_ball.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "player/jump.h"

namespace slime {

SLIME_REGISTER_COMPONENT(flyBall);

void flyBall::describe(Describer& d) {
    d.field("flyTime", flyTime);
    d.field("flySpeed", flySpeed);
    d.field("mState", mState, {"wait", "get", "fly"});
    d.method("startFly", &flyBall::startFly);
    d.method("endFly", &flyBall::endFly);
}

void flyBall::startFly() {
    mState = flyBallState::fly;
    stopSequence(flight_);
    flight_ = startSequence(flightTimer());
}

void flyBall::endFly() {
    if (holder) holder->flyBallEndFly();
    mState = flyBallState::wait;
}

Sequence flyBall::flightTimer() {
    co_await wait(flyTime);
    if (mState == flyBallState::fly) endFly();
}

}  // namespace slime
