/*
 * Runs the timed switching of colour blocks and the crumbling of blocks that are stood on. The
 * controller's endless sequence raises two events, and a block with a controller subscribes to
 * both in its start: one blinks its outline, the other grows or shrinks it. A block that returns
 * onto the slime turns its collider off and starts the push in its trigger area; the area's exit
 * event then turns the collider on again. Crumbling blocks work apart from this, with a touch
 * timer that starts a sequence of hiding, waiting and returning.
 */
#include "mechanics/platforms/color_blocks.h"

#include <cmath>
#include <string>

#include "mechanics/platforms/platform_fields.h"
#include "physics/wobbo_body.h"
#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics2d/collider.h"
#include "platform/render/renderer.h"
#include "platform/time/tween.h"

namespace slime {

SLIME_REGISTER_COMPONENT(colorDisappearBoxController);
SLIME_REGISTER_COMPONENT(colorDisappearBox);
SLIME_REGISTER_COMPONENT(dashecBoxTrigger);
SLIME_REGISTER_COMPONENT(touchDisappearObject);

namespace {
constexpr float kBlinkFade = 0.1f;     // seconds of each fade of an outline blink
constexpr float kBlinkHold = 0.2f;     // seconds the outline stays out
constexpr float kSwitchLead = 0.1f;    // the last blink comes this long before a switch
constexpr float kScaleTime = 0.1f;     // seconds a block takes to grow or shrink
constexpr float kPushSpeed = 20;       // speed of the push out of a returning block
constexpr float kStuckSpeed = 5;       // below this the slime is kicked again
constexpr float kGravityPause = 0.02f; // gravity held off for one physics step while pushing
constexpr float kGoneAtLeast = 2;      // seconds a crumbled block stays away
constexpr float kReturnCheck = 0.1f;   // how often a crumbled block tries to come back
}  // namespace

// ---- colorDisappearBoxController ----

void colorDisappearBoxController::describe(Describer& d) {
    d.field("index", index, FieldCheck::atLeast(0));
    d.field("time", time, FieldCheck::atLeast(0));
    d.field("flashTime", flashTime, FieldCheck::atLeast(0));
    d.field("flashTimes", flashTimes, FieldCheck::atLeast(0));
    d.field("colors", colors);
    d.field("changeColor", changeColor);
    d.field("dashedBoxFlash", dashedBoxFlash);
    d.method("calculateFlashtime", &colorDisappearBoxController::calculateFlashtime);
}

// From one second up at least two blinks are fitted, below that one, so the division never meets
// zero. A time of 3.5 gives 3 blinks 1.17 s apart, 1.5 gives 2 blinks 0.75 s apart, and 0.5 gives
// a single one.
void colorDisappearBoxController::calculateFlashtime() {
    const float whole = std::floor(time);
    flashTimes = whole > 1 ? whole : whole + 1;
    flashTime = time / flashTimes;
}

void colorDisappearBoxController::advanceIndex() {
    ++index;
    // The size is made signed before 1 is taken off, so an empty list gives -1 and index falls
    // back to 0; three colours give 0, 1, 2, 0.
    if (index > std::int32_t(colors.size()) - 1) index = 0;
}

void colorDisappearBoxController::start() {
    if (colors.empty())
        log::warning(gameObject().path() + ": colorDisappearBoxController has no colors; every switch presents group 0");
    startSequence(cycle());
}

// The period is flashTime times the whole part of flashTimes; time itself is not read here. With 1
// and 3, a switch at 0 s is followed by blinks at 0.9, 1.9 and 2.9 s and the next switch at 3 s.
Sequence colorDisappearBoxController::cycle() {
    log::info("start");
    dashedBoxFlash.invoke();
    co_await wait(kSwitchLead);
    for (;;) {
        changeColor.invoke(index);
        advanceIndex();
        co_await wait(flashTime - kSwitchLead);
        for (int k = 1; k < int(flashTimes); ++k) {
            dashedBoxFlash.invoke();
            co_await wait(flashTime);
        }
        dashedBoxFlash.invoke();
        co_await wait(kSwitchLead);
    }
}

// ---- colorDisappearBox ----

void colorDisappearBox::describe(Describer& d) {
    d.field("controller", controller);
    d.field("dashecBox", dashecBox);
    d.field("dashedBoxRenderer", dashedBoxRenderer);
    d.field("index", index, FieldCheck::atLeast(0));
    d.method("dashedBoxFlash", &colorDisappearBox::dashedBoxFlash);
    d.method("appearOrDisappwear", &colorDisappearBox::appearOrDisappwear);
    d.method("colliderOn", &colorDisappearBox::colliderOn);
}

void colorDisappearBox::start() {
    c = getComponent<Collider>();
    originalScsle = transform().localScale();
    if (dashedBoxRenderer) myColor = dashedBoxRenderer->material().color;
    if (!controller) {
        // A block prefab is completed by its placement; on its own it is just a block.
        log::info(gameObject().path() + ": colorDisappearBox has no controller; it never switches");
        return;
    }
    Ref<colorDisappearBox> self(this);
    controller->dashedBoxFlash.addListener([self] {
        if (self) self->dashedBoxFlash();
    });
    controller->changeColor.addListener([self](std::int32_t i) {
        if (self) self->appearOrDisappwear(i);
    });
}

void colorDisappearBox::dashedBoxFlash() {
    if (dashedBoxRenderer) startSequence(blink());
}

// The hold is counted from the start of the fade out, so the outline is fully out for about 0.1 s
// and back after 0.3 s. The last blink starts 0.1 s before a switch, which therefore meets a faded
// outline.
Sequence colorDisappearBox::blink() {
    Ref<Renderer> outline = dashedBoxRenderer;
    auto get = [outline] { return outline ? outline->material().color : Color{}; };
    auto set = [outline](Color v) {
        if (outline) outline->material().color = v;
    };
    tween::to<Color>(get, set, aphla, kBlinkFade).setTarget(*this);
    co_await wait(kBlinkHold);
    tween::to<Color>(get, set, myColor, kBlinkFade).setTarget(*this);
}

void colorDisappearBox::appearOrDisappwear(std::int32_t i) {
    if (i != index) {
        if (transform().localScale() != Vec3{0, 0, 0}) tween::scale(transform(), Vec3{0, 0, 0}, kScaleTime);
        away_ = true;
        return;
    }
    tween::scale(transform(), originalScsle, kScaleTime);
    // Only a block coming back can land on the slime: one that stays (its group presented again)
    // leaves a slime standing on it alone.
    const bool returning = away_;
    away_ = false;
    if (!returning || !dashecBox || !dashecBox->j) return;
    const Vec2 away = (dashecBox->j->Position() - transform().position().xy()).normalized() * kPushSpeed;
    log::info("boom     (" + std::to_string(away.x) + ", " + std::to_string(away.y) + ")");
    // Off until the slime leaves the area, or the block would close around it.
    if (c) c->setEnabled(false);
    // A nonzero handle means an earlier return is still waiting for the slime to leave, so no
    // second listener is added.
    if (!playOutListener_) {
        Ref<colorDisappearBox> self(this);
        playOutListener_ = dashecBox->playOutDashedBox.addListener([self] {
            if (self) self->colliderOn();
        });
    }
    dashecBox->outPlayer();
}

// Drops its own listener as well, because playOutDashedBox fires at every exit of the slime and
// not just after a push.
void colorDisappearBox::colliderOn() {
    if (c) c->setEnabled(true);
    if (dashecBox && playOutListener_) dashecBox->playOutDashedBox.removeListener(playOutListener_);
    playOutListener_ = 0;
}

// ---- dashecBoxTrigger ----

void dashecBoxTrigger::describe(Describer& d) {
    d.field("playOutDashedBox", playOutDashedBox);
    d.method("outPlayer", &dashecBoxTrigger::outPlayer);
}

void dashecBoxTrigger::outPlayer() {
    i = 0;
    outing = true;
}

void dashecBoxTrigger::onTriggerEnter(Collider& other) {
    if (other.compareTag(kPlayerTag))
        if (auto* body = other.getComponent<WobboBody>()) j = body;
}

void dashecBoxTrigger::onTriggerExit(Collider& other) {
    if (!other.compareTag(kPlayerTag)) return;
    playOutDashedBox.invoke();
    j = nullptr;
    outing = false;
}

void dashecBoxTrigger::fixedUpdate() {
    if (!outing) return;
    if (!j) {  // the slime was removed (a respawn) while being pushed
        outing = false;
        return;
    }
    // Only the first step pushes away from the area's centre. Later ones leave the velocity alone
    // until the speed drops below 5, then kick at 20 in a random direction; both parts are drawn
    // from 0 to 1, so a kick never goes left or down.
    if (i == 0) {
        j->changeVelocity((j->Position() - transform().position().xy()).normalized() * kPushSpeed);
    } else if (j->velocity.magnitude() < kStuckSpeed) {
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        const float a = unit(kicks_), b = unit(kicks_);
        j->changeVelocity(Vec2{a, b}.normalized() * kPushSpeed);
    }
    // Renewed on every step of the push, since one call covers a single physics step.
    j->removeGravity(kGravityPause, j->theGravity, 0);
    ++i;
}

// ---- touchDisappearObject ----

void touchDisappearObject::describe(Describer& d) {
    d.field("dashedBox", dashedBox);
    d.field("triCollider", triCollider);
    d.field("time", time, FieldCheck::atLeast(0));
    d.field("on", on);
    d.field("inTri", inTri);
    d.field("onTime", onTime);
}

void touchDisappearObject::start() {
    r = getComponent<Renderer>();
    c = getComponent<Collider>();
    if (!c) log::warning(gameObject().path() + ": touchDisappearObject has no collider to crumble");
    if (!triCollider) log::warning(gameObject().path() + ": touchDisappearObject has no triCollider; touches never count");
}

// The collider's trigger flag is the only record of the crumbled state; crumble sets it and the
// touch methods choose between on and inTri by it.
bool touchDisappearObject::gone() const { return c && c->isTrigger(); }

void touchDisappearObject::setOutlineStopped(bool stopped) {
    if (dashedBox) dashedBox->SetBool("stop", stopped);
}

void touchDisappearObject::doSomethingEnter(Collider& collision) {
    if (!triCollider || !triCollider->bounds().intersects(collision.bounds())) return;
    if (gone()) {
        inTri = true;
    } else {
        on = true;
        setOutlineStopped(false);
    }
}

// Catches a slime that was already touching when the block turned into a trigger, for which inTri
// was not set on entry.
void touchDisappearObject::doSomethingStay(Collider&) {
    if (gone() && !inTri) inTri = true;
}

void touchDisappearObject::doSomethingExit(Collider&) {
    setOutlineStopped(true);
    if (gone())
        inTri = false;
    else
        on = false;
}

// With time 1, 0.6 s on the block and 0.4 s off it leave 0.2 s, so just over 0.8 s more crumble
// it. Clearing on keeps the next frame from counting towards a second crumbling.
void touchDisappearObject::update() {
    const float dt = Time::deltaTime();
    if (on) {
        onTime += dt;
        if (onTime > time) {
            startSequence(crumble());
            onTime = 0;
            on = false;
        }
    } else if (onTime > 0) {
        onTime -= dt;
    }
}

void touchDisappearObject::showRenderers(bool shown) {
    for (Renderer* renderer : gameObject().getComponentsInChildren<Renderer>(true)) renderer->setEnabled(shown);
}

Sequence touchDisappearObject::crumble() {
    setOutlineStopped(true);
    showRenderers(false);
    if (c) c->setTrigger(true);
    // After these 2 s the place is checked every 0.1 s; turning solid while inTri holds would trap
    // the slime in the block.
    co_await wait(kGoneAtLeast);
    while (inTri) co_await wait(kReturnCheck);
    showRenderers(true);
    if (c) c->setTrigger(false);
}

}  // namespace slime
