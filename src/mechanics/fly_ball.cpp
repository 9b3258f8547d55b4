#include "mechanics/fly_ball.h"

#include "physics/wobbo_body.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"
#include "player/jump.h"

namespace slime {

SLIME_REGISTER_COMPONENT(flyBall);

namespace {
// Share of the way to the slime the ball closes every frame while it holds it.
constexpr float kCatchFollow = 0.3f;
}

void flyBall::describe(Describer& d) {
    d.field("flyTime", flyTime);
    d.field("returnTime", returnTime);
    d.field("flySpeed", flySpeed);
    d.field("mState", mState, {"wait", "get", "fly"});
    d.field("getTime", getTime);
    d.method("startFly", &flyBall::startFly);
    d.method("endFly", &flyBall::endFly);
}

void flyBall::start() {
    startPosition = transform().position();
    part_.find(*this);
}

void flyBall::onTriggerEnter(Collider& other) {
    if (mState != flyBallState::wait || returning_ || !other.gameObject().compareTag("Player")) return;
    WobboBody* body = other.getComponent<WobboBody>();
    if (!body) return;
    mState = flyBallState::get;
    time = getTime;
    b = body;
    dir = body->velocity.normalized();
    body->changeVelocity({0, 0});
    body->removeGravity(getTime, body->theGravity, 0);
    holder = other.getComponent<jump>();
    if (holder) holder->inFlyBall(this);
}

void flyBall::update() {
    if (mState == flyBallState::wait) return;
    // The slime was replaced (a respawn) while held or flying: nothing to hold or ride with.
    if (!b) {
        endFly();
        return;
    }
    const Vec3 at = b->transform().position();
    if (mState == flyBallState::fly) {
        transform().setPosition(at);
        return;
    }
    const Vec3 here = transform().position();
    transform().setPosition(Vec3::lerp(here, at, kCatchFollow));
    time -= Time::deltaTime();
    if (time <= 0) launchByItself();
}

void flyBall::launchByItself() {
    log::info("startFly");
    mState = flyBallState::fly;
    b->changeVelocity(dir * flySpeed);
    b->removeGravity(flyTime, b->theGravity, 0);
    stopSequence(flight_);
    flight_ = startSequence(flightTimer());
}

void flyBall::startFly() {
    mState = flyBallState::fly;
    stopSequence(flight_);
    flight_ = startSequence(flightTimer());
}

Sequence flyBall::flightTimer() {
    co_await wait(flyTime);
    flight_ = 0;  // this sequence ends here; endFly must not stop it from inside
    if (mState == flyBallState::fly) endFly();
}

void flyBall::endFly() {
    // A slime caught by another ball since belongs to that one now.
    if (holder && holder->mFlyball.get() == this) holder->flyBallEndFly();
    holder = nullptr;
    b = nullptr;
    mState = flyBallState::wait;
    if (flight_) stopSequence(flight_);
    flight_ = 0;
    if (return_) stopSequence(return_);
    return_ = startSequence(returnHome());
}

Sequence flyBall::returnHome() {
    returning_ = true;
    transform().setPosition(startPosition);
    part_.show(false);
    co_await wait(returnTime);
    part_.show(true);
    returning_ = false;
}

}  // namespace slime
