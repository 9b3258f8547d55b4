/*
 * Moves, tilts or switches pieces of level geometry, and lays the track that shows where a
 * platform travels. The shuttling and touch-started movers share one scheme: a leg ends at the
 * current position plus moveXY, a tween covers it while a sequence waits out the same time, and
 * moveXY is then negated, so it holds the offset of the next leg. TravelRail reads that offset
 * once at start, so it needs the value from before the first leg is over. The seesaw and the
 * one-way platform instead work frame by frame from the slime's position.
 */
#include "mechanics/platforms/moving_platforms.h"

#include <cmath>
#include <string>

#include "mechanics/forces/force_zones.h"
#include "mechanics/platforms/buttons.h"
#include "mechanics/platforms/friction_share.h"
#include "mechanics/platforms/level_dressing.h"
#include "mechanics/platforms/platform_fields.h"
#include "physics/wobbo_body.h"
#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics2d/collider.h"
#include "platform/render/sprite_renderer.h"
#include "player/player_host.h"

namespace slime {

SLIME_REGISTER_COMPONENT(autoMoveObject);
SLIME_REGISTER_COMPONENT(touchMoveObject);
SLIME_REGISTER_COMPONENT(moveByPath);
SLIME_REGISTER_COMPONENT(rotate);
SLIME_REGISTER_COMPONENT(seesaw);
SLIME_REGISTER_COMPONENT(oneWayPlatform);
SLIME_REGISTER_COMPONENT(flip);
SLIME_REGISTER_COMPONENT(TravelRail);

namespace {

// Jumps by `by` (z unchanged).
void jumpBy(Transform& t, Vec2 by) {
    const Vec3 p = t.position();
    t.setPosition({p.x + by.x, p.y + by.y, p.z});
}

// World point a leg ends at, taken from where the object is now; z is kept, so a leg never changes
// the drawing depth.
Vec3 offsetBy(const Transform& t, Vec2 by) {
    const Vec3 p = t.position();
    return {p.x + by.x, p.y + by.y, p.z};
}

std::string vectorText(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

// ---- autoMoveObject ----

void autoMoveObject::describe(Describer& d) {
    d.field("moveXY", moveXY);
    d.field("startWait", startWait, FieldCheck::atLeast(0));
    // A leg of no time would end within the frame it starts and, without a pause, loop forever.
    d.field("duration", duration, FieldCheck::positive());
    d.field("waitTime", waitTime, FieldCheck::atLeast(0));
    d.field("movingShare", movingShare, FieldCheck::atLeast(0));
    d.field("restingShare", restingShare, FieldCheck::atLeast(0));
    d.method("change", &autoMoveObject::change);
}

// A second call undoes the first: with moveXY (3, 0) the object jumps 3 right and moveXY becomes
// (-3, 0), which leads back.
void autoMoveObject::change() {
    jumpBy(transform(), moveXY);
    moveXY = -moveXY;
}

void autoMoveObject::start() {
    // Looked up before the shuttle starts, because the shuttle hands it to setFrictionShare in
    // both phases.
    fri = findFrictionShare(gameObject());
    startSequence(shuttle());
}

// Endless sequence of leg and pause. From x = 0 with moveXY (3, 0), the first leg ends at 3,
// moveXY turns to (-3, 0) and the second leg ends at 0 again. No friction share is set during
// startWait.
Sequence autoMoveObject::shuttle() {
    co_await wait(startWait);
    for (;;) {
        setFrictionShare(fri.get(), movingShare);
        tween::move(transform(), offsetBy(transform(), moveXY), duration).setEase(Ease::InOutSine);
        // The tween runs beside this sequence, so the wait must last as long as the leg; a shorter
        // one would turn moveXY and start the next leg from a point midway.
        co_await wait(duration);
        moveXY = -moveXY;
        setFrictionShare(fri.get(), restingShare);
        co_await wait(waitTime);
    }
}

// ---- touchMoveObject ----

void touchMoveObject::describe(Describer& d) {
    d.field("moveXY", moveXY);
    d.field("duration", duration, FieldCheck::positive());
    describeEase(d, "mEase", mEase);
    d.field("listen", listen);
    d.method("change", &touchMoveObject::change);
}

void touchMoveObject::change() {
    jumpBy(transform(), moveXY);
    moveXY = -moveXY;
}

void touchMoveObject::doSomethingEnter(Collider&) {
    if (!listen) return;
    // Cleared before the move starts, so the next touch returns above until moveEnd sets it again.
    listen = false;
    tween::move(transform(), offsetBy(transform(), moveXY), duration).setEase(mEase);
    startSequence(moveEnd());
}

// Ends the leg begun in doSomethingEnter. moveXY is turned only here, after the target was
// computed from it, so the next touch leads back.
Sequence touchMoveObject::moveEnd() {
    co_await wait(duration);
    listen = true;
    moveXY = -moveXY;
    log::info("move Obj moveEnd");
}

// ---- moveByPath ----

void moveByPath::describe(Describer& d) {
    d.field("path", path);
    // A speed of 0 would make the trip take forever.
    d.field("speed", speed, FieldCheck::positive());
    describeEase(d, "ease", ease);
    describeLoopType(d, "loopType", loopType);
    d.method("addPoint", &moveByPath::addPoint);
}

void moveByPath::addPoint() {
    std::string listed;
    for (const Vec3& p : path) listed += vectorText(p) + " ";
    log::info(listed);
    path.push_back(transform().position());
}

void moveByPath::start() {
    duration = 0;
    // Sums the time per segment: points (0, 0, 0) and (3, 4, 0) are 5 apart, which at speed 2 adds
    // 2.5 seconds. The loop starts at 1, so an empty path adds nothing.
    for (size_t i = 1; i < path.size(); ++i) duration += Vec3::distance(path[i - 1], path[i]) / speed;
    if (loopType == LoopType::Yoyo) duration *= 2;
    log::info(std::to_string(duration));
    if (path.empty()) return;  // nothing to follow
    tween_ = tween::path(transform(), path, duration).setEase(ease).setLoops(-1, loopType);
}

// ---- rotate ----

void rotate::describe(Describer& d) { d.field("rotateSpeed", rotateSpeed); }

// Scaled by the frame time, so the spin rate does not depend on the frame rate.
void rotate::update() { transform().setRotation(transform().rotation() + rotateSpeed * Time::deltaTime()); }

// ---- seesaw ----

void seesaw::describe(Describer& d) {
    d.field("rotateAngle", rotateAngle, FieldCheck::atLeast(0));
    d.field("mul", mul);
    // The tilt step divides by it.
    d.field("mass", mass, FieldCheck::positive());
    d.field("k", k);
    d.field("c", c);
    d.method("calculate", &seesaw::calculate);
    d.method("rotate", &seesaw::rotate);
}

// Rest angle that rotate() measures the tilt from, so a seesaw placed at a slant may tilt equally
// far to both sides of that slant.
void seesaw::start() { q = transform().rotation(); }

void seesaw::onTriggerEnter(Collider& other) {
    log::info("enter");
    if (!other.compareTag(kPlayerTag)) return;
    player = &other.gameObject();
    j = other.getComponent<WobboBody>();
}

void seesaw::onTriggerExit(Collider& other) {
    log::info("exit");
    // Other objects leaving must not clear the references while the slime is still on the seesaw.
    if (!other.compareTag(kPlayerTag)) return;
    player = nullptr;
    j = nullptr;
}

// The step grows with the slime's distance from the centre; the + 1 keeps a resting slime tilting
// it. The minus sign turns it clockwise for a slime on the right. With l = 2, vertical speed 5,
// mul 0.1, mass 1 and a 0.02 s frame, the step is -(0.02 * 2 * 1.5) = -0.06 degrees.
void seesaw::calculate() {
    if (!player || !j) return;
    l = player->transform().position().x - transform().position().x;
    angle = -(Time::deltaTime() * l * (std::fabs(j->velocity.y) * mul + 1)) / mass;
}

void seesaw::rotate() {
    Transform& t = transform();
    t.setRotation(t.rotation() + angle);
    // Rotations about z only: the angle between two of them is the short way round.
    const float tilt = std::fabs(mathf::wrapAngle(t.rotation() - q));
    // Takes back the whole step instead of clamping, so the tilt can stop just short of the limit:
    // at 19.98 of 20 degrees, a step of 0.05 is undone and 19.98 stays.
    if (tilt > rotateAngle) t.setRotation(t.rotation() - angle);
}

void seesaw::update() {
    // Tilts while the slime is on it.
    if (!player || !j) return;
    calculate();
    rotate();
}

// ---- oneWayPlatform ----

void oneWayPlatform::describe(Describer& d) {
    d.field("col", col);
    d.field("mCol", mCol);
}

// Resolved anew on each call, so a change of the played body is followed. Null when there is no
// host, body or collider, and callers then leave the platform as it is.
Collider* oneWayPlatform::watched() const {
    if (col) return col.get();
    // The slime is placed after the level is built, so a level cannot name it: watch the one played.
    PlayerHost* host = PlayerHost::current.get();
    WobboBody* body = host ? host->nowBody.get() : nullptr;
    return body ? body->getComponent<Collider>() : nullptr;
}

void oneWayPlatform::start() {
    mCol = getComponent<Collider>();
    if (!mCol) {
        log::warning(gameObject().path() + ": oneWayPlatform has no collider to switch");
        return;
    }
    // Settles the in-between case that update() leaves alone: a slime that overlaps the platform
    // at the start finds it solid.
    if (Collider* c = watched()) mCol->setEnabled(c->bounds().max.y >= mCol->bounds().min.y);
}

void oneWayPlatform::update() {
    Collider* c = watched();
    if (!c || !mCol) return;
    const Bounds other = c->bounds(), own = mCol->bounds();
    // For a platform from y 2 to 2.5, a slime whose top is at 1.9 switches it off, and it stays
    // off while the slime rises through. It turns on once the slime's bottom passes 2.5, and stays
    // on if the slime then sinks in a little.
    if (other.max.y < own.min.y)
        mCol->setEnabled(false);
    else if (other.min.y > own.max.y)
        mCol->setEnabled(true);
}

// ---- flip ----

void flip::describe(Describer& d) {
    d.field("ani", ani);
    d.method("dontPlay", &flip::dontPlay);
}

void flip::start() { ani = getComponent<Animator>(); }

void flip::dontPlay() {
    if (ani) ani->SetBool("play", false);
}

void flip::onTriggerEnter(Collider& other) {
    log::info("tri");
    if (other.compareTag(kPlayerTag) && ani) ani->Play("flip", 0);
}

// ---- TravelRail ----

void TravelRail::start() {
    Transform* platform = transform().parent();
    if (!platform) return;
    SceneObject& mover = platform->gameObject();
    Vec2 leg;
    // The first kind of mover found decides, even if its moveXY is zero.
    if (auto* a = mover.getComponent<autoMoveObject>()) leg = a->moveXY;
    else if (auto* t = mover.getComponent<touchMoveObject>()) leg = t->moveXY;
    else if (auto* b = mover.getComponent<buttonMoveObject>()) leg = b->moveXY;
    if (leg.sqrMagnitude() <= 0) {
        gameObject().setActive(false);  // a platform that does not travel has no track
        return;
    }
    // Stored as world points, since the platform's own position changes as soon as it travels.
    from_ = platform->position();
    to_ = {from_.x + leg.x, from_.y + leg.y, from_.z};
    placed_ = true;
    // Lays the track at once instead of waiting for the first lateUpdate.
    lateUpdate();
}

// Laid again each frame: the track is a child of the platform, which carries it along.
void TravelRail::lateUpdate() {
    // Stays false without a parent platform or a leg, when from_ and to_ hold no track.
    if (!placed_) return;
    if (auto* sprite = getComponent<SpriteRenderer>()) stretchBetween(*sprite, from_, to_);
}

}  // namespace slime
