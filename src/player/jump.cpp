#include "player/jump.h"

#include <algorithm>
#include <string>

#include "sound/audio_manager.h"
#include "physics/wobbo_contact.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/physics2d/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/core/time.h"
#include "player/direction_gui.h"
#include "player/fly_ball_link.h"
#include "player/particle_pool.h"
#include "player/player_input.h"
#include "player/player_host.h"

namespace slime {

SLIME_REGISTER_COMPONENT(jump);

void jump::describe(Describer& d) {
    d.field("minLength", minLength);
    d.field("l", l);
    d.field("playerState", playerState, {"onGround", "onAir", "stop", "inFlyBall"});
    d.field("cd", cd);
    d.field("cdTime", cdTime);
    d.field("jumpVmin", jumpVmin);
    d.field("jumpVmax", jumpVmax);
    d.field("noGravityTimeMin", noGravityTimeMin);
    d.field("noGravityTimeMax", noGravityTimeMax);
    d.field("g", g);
    d.field("direction", direction);
    d.field("colorJumps", colorJumps);
    d.method("addCD", &jump::addCD);
    d.method("subCD", &jump::subCD);
    d.method("flyBallEndFly", &jump::flyBallEndFly);
}

// Drag lengths are measured against the screen's height: a phone turned since the last launch has
// another one.
void jump::fitLengths() {
    if (Screen::height() == lengthsForHeight_) return;
    lengthsForHeight_ = Screen::height();
    const int q = Screen::height() / 9;
    minLength = float(q) / 1.5f;
}

void jump::start() {
    fitLengths();
    renderer = getComponent<MeshRenderer>();
    sBody = getComponent<WobboSpringBody>();
    if (sBody) {
        landingListener_ = sBody->touchGround.addListener([this](const WobboContact& c) { onLanding(c); });
        g = sBody->gravity;
    } else {
        log::warning(gameObject().path() + ": the jump controller needs a WobboSpringBody on its object; drags do nothing");
    }
    setJumps(1);
}

void jump::onDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (sBody && landingListener_) sBody->touchGround.removeListener(landingListener_);
    landingListener_ = 0;
}

void jump::update() {
    // Scaled frame time: the cool-down runs at 0.3 speed while the player aims.
    if (cdTime > 0) cdTime -= Time::deltaTime();
}

void jump::setJumps(int n) {
    if (n == jumps_) return;
    jumps_ = n;
    applyColor();
}

void jump::applyColor() {
    if (!renderer) return;
    // The count is the index, so showing 2 jumps needs three colours. A missing colour leaves the
    // old one on the slime, but the new count still applies.
    if (jumps_ < 0 || size_t(jumps_) >= colorJumps.size()) {
        log::warning(gameObject().path() + ": jump: no colour for " + std::to_string(jumps_) +
                     " jumps left; add one to colorJumps");
        return;
    }
    // material() is this renderer's own copy: recolouring this slime recolours no other renderer.
    Material& m = renderer->material();
    if (m.color != colorJumps[size_t(jumps_)]) m.color = colorJumps[size_t(jumps_)];
}

float jump::brakeLength() const {
    if (playerInput::instance && playerInput::instance->directionUI) return playerInput::instance->directionUI->minLength;
    // No aim indicator in this scene: the value it would hold.
    return float(Screen::height() / 18);
}

void jump::move(Vec2 beginXY, Vec2 endXY) {
    if (!sBody) return;
    fitLengths();
    if (playerState == slime::playerState::inFlyBall) {
        if (mFlyball) {
            FlyBallLink& ball = *mFlyball;
            switch (ball.mState) {
                case flyBallState::fly:
                    // Already flying with the ball: leave it along the stored direction.
                    sBody->changeVelocity(direction * jumpVmin);
                    sBody->removeGravity(ball.flyTime, sBody->theGravity, 1);
                    playerState = slime::playerState::onAir;
                    break;
                case flyBallState::get:
                    direction = (endXY - beginXY).normalized();
                    sBody->changeVelocity(direction * ball.flySpeed);
                    sBody->removeGravity(ball.flyTime, sBody->theGravity, 0);
                    ball.startFly();
                    break;
                case flyBallState::wait: break;
            }
            return;
        }
        // The ball that held the slime is gone: the slime is simply in the air again.
        playerState = slime::playerState::onAir;
    }

    const Vec2 drag = endXY - beginXY;
    if (drag.magnitude() < brakeLength()) {
        sBody->stop();
        return;
    }
    l = std::min(drag.magnitude() / minLength - 1.f, 1.f);
    if (cdTime > 0) return;
    if (jumps_ <= 0) return;
    setJumps(jumps_ - 1);
    direction = drag.normalized();
    if (PlayerHost::current && PlayerHost::current->particlePool)
        PlayerHost::current->particlePool->slimeJumpParticlePlay(transform().position(), direction);
    const float speed = jumpVmax * l + jumpVmin * (1 - l);
    // changeVelocity leaves a sleeping body asleep, and a slime that rested for a few seconds is
    // one: without this the jump would be spent and nothing would move. The still count starts
    // again too, or the next step's sleep test would put it back to sleep before it moves.
    sBody->setIsAwake(true);
    sBody->sleepCount = 0;
    sBody->changeVelocity(direction * speed);
    sBody->removeGravity((1 - l) * noGravityTimeMin + l * noGravityTimeMax, g, 0);
    if (audioManager::instance) audioManager::instance->onJump();
    cdTime = cd;
}

void jump::onLanding(const WobboContact& contact) {
    if (jumps_ > 0) return;
    setJumps(1);
    if (PlayerHost::current && PlayerHost::current->particlePool)
        PlayerHost::current->particlePool->slimeTouchGroundParticlePlay(contact.hitPoint);
}

void jump::onTriggerEnter(Collider& other) {
    if (!sBody || !(other.compareTag("ground") || other.compareTag("ground2"))) return;
    const float speed = sBody->velocity.magnitude();
    if (speed > 10 && audioManager::instance) audioManager::instance->onTouchGround(speed);
}

void jump::inFlyBall(FlyBallLink* f) {
    mFlyball = f;
    playerState = slime::playerState::inFlyBall;
}

// mFlyball stays set, but move reads it only while the state is inFlyBall.
void jump::flyBallEndFly() { playerState = slime::playerState::onAir; }

// Takes effect from the next launch; a cool-down already running keeps its time.
void jump::addCD() { cd += 0.1f; }
void jump::subCD() { cd -= 0.1f; }

}  // namespace slime
