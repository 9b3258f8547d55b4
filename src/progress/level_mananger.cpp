#include "progress/level_mananger.h"

#include "physics/wobbo_body.h"
#include "platform/camera/follow_camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "player/jump.h"
#include "player/particle_pool.h"

namespace slime {

SLIME_REGISTER_COMPONENT(levelMananger);

void levelMananger::describe(Describer& d) {
    d.field("cv", cv);
    d.field("playerPrefab", playerPrefab);
    d.field("spawnPoint", spawnPoint);
    d.field("reviveBelowY", reviveBelowY);
    d.field("nowPlayer", nowPlayer);
    d.field("nowBody", nowBody);
    d.field("particlePool", particlePool);
    d.method("revive", &levelMananger::revive);
}

void levelMananger::awake() {
    instance = this;
    becomeCurrent();
    Time::setTargetFrameRate(50);
}

void levelMananger::start() {
    if (!nowPlayer && !adopt()) spawnPlayer();
}

void levelMananger::update() {
    if (!nowPlayer) adopt();
    if (nowPlayer && nowPlayer->transform().position().y < reviveBelowY) revive();
}

bool levelMananger::adopt() {
    SceneObject* slime = scene().find("slime");
    if (!slime || slime->destroyPending() || !slime->getComponent<jump>()) return false;
    setPlayer(*slime);
    return true;
}

void levelMananger::setPlayer(SceneObject& player) {
    nowPlayer = player.getComponent<jump>();
    nowBody = player.getComponent<WobboBody>();
    if (cv) {
        cv->setFollow(&player);
        cv->snapToTarget();
    }
}

void levelMananger::spawnPlayer() {
    if (!playerPrefab) return;
    const Transform& at = spawnPoint ? spawnPoint->transform() : transform();
    std::string error;
    SceneObject* player = scene().instantiate(*playerPrefab, at.position(), 0, nullptr, &error);
    if (!player) {
        log::error(gameObject().path() + ": cannot spawn the player: " + error);
        return;
    }
    player->setName("slime");
    if (!player->getComponent<jump>())
        log::warning(playerPrefab.path() + ": the player template has no jump controller; drags do nothing");
    setPlayer(*player);
}

void levelMananger::revive() {
    log::info("revive");
    if (nowPlayer) destroy(&nowPlayer->gameObject());
    nowPlayer = nullptr;
    nowBody = nullptr;
    spawnPlayer();
}

}  // namespace slime
