/*
 * Turns contact with the player into a respawn or a step towards one. A checkpoint shakes, reports
 * its index, corner and price to the level manager and then ignores touches for a while; a death
 * zone only raises its event. Both leave the spawning to whoever listens, while the stand-alone
 * zone destroys the entering player and builds the replacement itself.
 */
#include "progress/revive_point.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics2d/collider.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween.h"
#include "player/game_camera.h"
#include "progress/level_mananger.h"
#include "progress/level_screens.h"

namespace slime {

SLIME_REGISTER_COMPONENT(revivePoint);
SLIME_REGISTER_COMPONENT(reviveBox);
SLIME_REGISTER_COMPONENT(backToStartPoint);

// ---- revivePoint ----

void revivePoint::describe(Describer& d) {
    d.field("index", index);
    d.field("re", re);
    d.field("co", co);
    d.field("coin", coin);
    d.field("reviveTr", reviveTr);
    d.field("tri", tri);
    d.field("triTime", triTime);
}

void revivePoint::update() {
    if (!tri) return;
    triTime += Time::deltaTime();
    if (triTime >= kRetouchSeconds) {
        tri = false;
        // onTriggerEnter sets only tri, so the timer has to return to 0 here; a leftover value
        // would shorten the next quiet time.
        triTime = 0;
    }
}

void revivePoint::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player") || tri) return;
    // Leaving before tri is set keeps the checkpoint ready for a touch after the panel has closed.
    if (LevelScreens::current && LevelScreens::current->unlockPanelOpen()) return;
    // A shake: over to -20 degrees, back past upright to 10, then settle.
    Transform& t = transform();
    // Each turn starts when the one before completes, so the shake takes 0.1 + 0.15 + 0.5 = 0.75 s
    // and ends before the checkpoint can be touched again.
    tween::rotateLocal(t, -20, 0.1f).setEase(Ease::OutCubic).onComplete([&t] {
        tween::rotateLocal(t, 10, 0.15f).setEase(Ease::OutCubic).onComplete([&t] {
            tween::rotateLocal(t, 0, 0.5f).setEase(Ease::OutCubic);
        });
    });
    // Without a collider the checkpoint's own position stands in for the corner.
    const Vec2 corner = co ? co->bounds().max : transform().position().xy();
    if (levelMananger::instance) levelMananger::instance->getRevivePoint(index, corner, coin);
    tri = true;
}

// ---- reviveBox ----

void reviveBox::describe(Describer& d) {
    d.field("revive", revive);
}

void reviveBox::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player")) revive.invoke();
}

// ---- backToStartPoint ----

void backToStartPoint::describe(Describer& d) {
    d.field("startPoint", startPoint);
    d.field("player", player);
    d.field("cam", cam);
    d.field("name", name);
}

void backToStartPoint::start() {
    if (SceneObject* camera = scene().find("Camera")) cam = camera->getComponent<gameCamera>();
}

void backToStartPoint::onTriggerEnter(Collider& other) {
    log::info("enter");
    if (!other.compareTag("Player")) return;
    SceneObject& entered = other.gameObject();
    if (entered.destroyPending()) return;  // already replaced in this step
    // Taken before the object goes, so that the replacement can carry the same name.
    name = entered.name();
    destroy(&entered);
    if (!player) {
        log::error(gameObject().path() + ": no player template to put back at the start");
        return;
    }
    std::string error;
    // Without a startPoint the zone's own object is passed in its place.
    SceneObject* replacement = scene().instantiate(*player, startPoint ? startPoint.get() : &gameObject(), &error);
    if (!replacement) {
        log::error(gameObject().path() + ": cannot create the player: " + error);
        return;
    }
    replacement->setName(name);
    if (cam) cam->target = replacement;
    log::info("change taget");
}

}  // namespace slime
