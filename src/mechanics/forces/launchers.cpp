/*
 * These components respond to the slime entering their trigger by kicking it, replacing its
 * velocity or setting its jump count, or they move and spawn objects over time. The trigger
 * handlers look up the soft body or the jump controller on the entering collider and do nothing
 * when it is absent. Loop launching works in two stages: start loads the templates once, and
 * update walks the timetable and instantiates them.
 */
#include "mechanics/forces/launchers.h"

#include <cmath>

#include "mechanics/forces/body_list.h"
#include "physics/wobbo_body.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"
#include "player/jump.h"
#include "player/player_host.h"

namespace slime {

SLIME_REGISTER_COMPONENT(trampoline);
SLIME_REGISTER_COMPONENT(jumpPlatform);
SLIME_REGISTER_COMPONENT(ThrowArrow);
SLIME_REGISTER_COMPONENT(doubleJumpBox);
SLIME_REGISTER_COMPONENT(doubleJumpBall);
SLIME_REGISTER_COMPONENT(launchObject);
SLIME_REGISTER_COMPONENT(loopLaunch);

namespace {

// The jump controller of the slime whose collider this is, or nullptr.
jump* playerJump(const Collider& collider) {
    return collider.gameObject().compareTag("Player") ? collider.getComponent<jump>() : nullptr;
}

}  // namespace

// ---- trampoline ----

void trampoline::describe(Describer& d) {
    d.field("dirction", dirction);
    d.field("force", force);
}

// Only the direction of dirction counts, not its length; the strength comes from force alone. A
// dirction changed after start has no effect on the kick.
void trampoline::start() { mdirction = dirction.normalized(); }

void trampoline::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    log::info("trig");
    WobboBody* body = other.getComponent<WobboBody>();
    // An immovable body (inverse mass 0) cannot be kicked; dividing by it would give infinity.
    if (!body || body->mInverseMass <= 0) return;
    // Dividing by the inverse mass multiplies by the mass: force 50 with inverse mass 0.25 gives
    // 200. The physics step divides by the mass again, so every slime gets the same kick.
    body->AddForce(mdirction * force / body->mInverseMass, false);
}

// ---- jumpPlatform ----

void jumpPlatform::describe(Describer& d) {
    d.field("v", v);
    d.field("t", t);
    d.field("changeXY", changeXY);
}

void jumpPlatform::start() {
    if (!changeXY && v.sqrMagnitude() == 0)
        log::warning(gameObject().path() + ": jumpPlatform with v (0, 0) and changeXY off changes nothing; give it a v");
}

void jumpPlatform::onTriggerEnter(Collider& other) {
    WobboBody* b = playerBody(other);
    if (!b) return;
    ve = v;
    if (!changeXY) {
        // Keep the motion across v, replace the motion along v by v. A zero v has no direction to
        // replace along: the body keeps its velocity.
        const float vv = v.sqrMagnitude();
        // With v = (0, 10) and a body moving at (3, -8), the dot product is -80 and vv is 100, so
        // the part along v is (0, -8). Taking it away leaves (3, 0), and adding v gives (3, 10):
        // the fall is gone and the sideways motion stays.
        ve = vv > 0 ? v + (b->velocity - v * (Vec2::dot(v, b->velocity) / vv)) : b->velocity;
    }
    b->changeVelocity(ve);
    b->removeGravity(t, b->theGravity, 0);
    // The host's present player comes first; the controller on the entering collider is used only
    // when there is no host or it has no player.
    jump* player = PlayerHost::current && PlayerHost::current->nowPlayer ? PlayerHost::current->nowPlayer.get()
                                                                          : other.getComponent<jump>();
    // A slime that still has jumps keeps its count, so the pad does not reduce 2 to 1.
    if (player && player->jumps() == 0) player->setJumps(1);
}

// ---- ThrowArrow ----

void ThrowArrow::start() {
    Transform* parent = transform().parent();
    pad_ = parent ? parent->gameObject().getComponent<jumpPlatform>() : nullptr;
    if (!pad_ || pad_->v.sqrMagnitude() == 0) {
        gameObject().setActive(false);
        return;
    }
    // Turns the arrow at once, so its angle is already set before its first regular lateUpdate.
    lateUpdate();
}

void ThrowArrow::lateUpdate() {
    // If v becomes zero later, the arrow keeps its last angle. Otherwise v = (0, 5) gives 90 - 90
    // = 0, the art as drawn, and v = (5, 0) gives -90, a quarter turn clockwise.
    if (!pad_ || pad_->v.sqrMagnitude() == 0) return;
    // The throw is in world space, whatever way the pad is turned; the art points up.
    transform().setRotation(std::atan2(pad_->v.y, pad_->v.x) * kRad2Deg - 90);
}

// ---- doubleJumpBox ----

void doubleJumpBox::describe(Describer&) {}

void doubleJumpBox::onTriggerEnter(Collider& other) {
    if (jump* j = playerJump(other)) j->setJumps(2);
}

// ---- doubleJumpBall ----

void doubleJumpBall::describe(Describer& d) {
    d.field("waitTime", waitTime);
    d.field("disappear", disappear);
}

void doubleJumpBall::start() { part_.find(*this); }

void doubleJumpBall::onTriggerEnter(Collider& other) {
    if (jump* j = playerJump(other)) startSequence(refill(j));
}

Sequence doubleJumpBall::refill(Ref<jump> j) {
    // disappear is set before the wait and cleared after it, so a refill started in between ends
    // here without touching the jumps or cutting the rest short.
    if (disappear) co_return;
    // The sequence holds its own reference to the controller, and the test covers a slime that is
    // gone by the time this runs.
    if (j) j->setJumps(1);
    part_.show(false);
    disappear = true;
    co_await wait(waitTime);
    part_.show(true);
    disappear = false;
}

// ---- launchObject ----

void launchObject::describe(Describer& d) {
    d.field("v", v);
    d.field("go", go);
}

void launchObject::update() {
    if (go) transform().setPosition(transform().position() + v * Time::deltaTime());
}

// ---- loopLaunch ----

void loopLaunch::describe(Describer& d) {
    // The period must be above 0: subtracting 0 in update would never bring nowTime down, and the
    // timetable would restart every frame.
    d.field("loopTime", loopTime, FieldCheck::positive());
    d.field("lanchTime", lanchTime);
    d.field("lanchObject", lanchObject);
    d.field("nowTime", nowTime);
}

void loopLaunch::start() {
    templates_.clear();
    for (const std::string& path : lanchObject) {
        std::string error;
        auto t = Resources::load<Template>(path, error);
        if (!t) log::warning(gameObject().path() + ": loopLaunch cannot load lanchObject '" + path + "': " + error);
        // A failed load is stored as null too, so that the positions still match those in
        // lanchObject.
        templates_.push_back(std::move(t));
    }
    if (templates_.empty() && !lanchTime.empty())
        log::warning(gameObject().path() + ": loopLaunch has launch times but no lanchObject; it launches nothing");
}

void loopLaunch::launch(size_t i) {
    // With two templates and three launch times, the third launch uses the first template. A
    // template that failed to load at its own index is not replaced: that launch is skipped.
    const std::shared_ptr<Template>& t = i < templates_.size() ? templates_[i] : templates_.empty() ? nullptr : templates_[0];
    if (!t) return;
    std::string error;
    if (!scene().instantiate(*t, &gameObject(), &error))
        log::warning(gameObject().path() + ": loopLaunch cannot launch: " + error);
}

void loopLaunch::update() {
    nowTime += Time::deltaTime();
    // This test comes before the period wraps, so a launch time equal to loopTime still fires in
    // the frame that reaches it.
    if (index >= 0 && size_t(index) < lanchTime.size() && nowTime >= lanchTime[size_t(index)]) {
        launch(size_t(index));
        ++index;
    }
    if (nowTime >= loopTime) {
        // Subtracting keeps the time beyond the period, so the rhythm does not drift: with
        // loopTime 2, a nowTime of 2.03 becomes 0.03. Launches still outstanding are dropped, as
        // index returns to the first.
        nowTime -= loopTime;
        index = 0;
    }
}

}  // namespace slime
