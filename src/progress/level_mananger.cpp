/*
 * Runs a level from loading to exit: it loads the level and coin templates, builds the level,
 * hooks its goal and death zones to itself, and spawns the slime at the current checkpoint. The
 * state shared by nearly all of it is nowLevel, startPointIndex, startPoints and nowLevelInstance;
 * wire sets the last two together. Reaching the goal starts a chain of delayed steps, each
 * scheduling the next, that ends in loadLevelStep2. Whatever leaves or replaces a level outside
 * that chain must cancel its timers first, or a late step would act on the wrong level.
 */
#include "progress/level_mananger.h"

#include <algorithm>
#include <filesystem>

#include "physics/wobbo_body.h"
#include "platform/camera/camera_confiner.h"
#include "platform/camera/follow_camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics2d/collider.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "player/jump.h"
#include "player/particle_pool.h"
#include "progress/goal.h"
#include "progress/level.h"
#include "progress/level_screens.h"
#include "progress/revive_point.h"
#include "progress/save_manager.h"

namespace slime {

SLIME_REGISTER_COMPONENT(levelMananger);

namespace {

uiState screenState() {
    return LevelScreens::current ? LevelScreens::current->state() : uiState::play;
}

// Whether the template file of a resource path is there (the template loader's own layout).
bool templateFileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Resources::dataRoot() + "/resources/" + path + ".json", ec);
}

}  // namespace

void levelMananger::describe(Describer& d) {
    d.field("test", test);
    d.field("cv", cv);
    d.field("cc", cc);
    d.field("startPointIndex", startPointIndex);
    d.field("startPoints", startPoints);
    d.field("playerPrefab", playerPrefab);
    d.field("nowLevel", nowLevel);
    d.field("head", head);
    d.field("nowLevelInstance", nowLevelInstance);
    d.field("nowPlayer", nowPlayer);
    d.field("nowBody", nowBody);
    d.field("particlePool", particlePool);
    d.field("checkpointGreen", checkpointGreen);
    d.field("checkpointGray", checkpointGray);
    d.field("coinPrefab", coinPrefab);
    d.field("tempP", tempP);
    d.method("startLoadLevel", &levelMananger::startLoadLevel);
    d.method("startTutorialEnd", &levelMananger::startTutorialEnd);
    d.method("revive", &levelMananger::revive);
    d.method("changeRevivePoint", &levelMananger::changeRevivePoint);
    d.method("nextLevelF", &levelMananger::nextLevelF);
    d.method("exitLevel", &levelMananger::exitLevel);
}

void levelMananger::awake() {
    instance = this;
    becomeCurrent();
    Time::setTargetFrameRate(50);
}

void levelMananger::start() {
    if (!test) return;
    // Test mode plays the level placed under the manager, with the slime placed in the scene.
    if (!nowPlayer) adopt();
    Level* level = nullptr;
    // The assignment inside the condition leaves level null when no child holds a Level, which the
    // next test relies on.
    for (auto& child : gameObject().children())
        if ((level = child->getComponentInChildren<Level>(true))) break;
    if (!level) {
        log::warning(gameObject().path() + ": test mode without a Level among the manager's children");
        return;
    }
    nowLevelInstance = level;
    if (goal* g = level->gameObject().getComponentInChildren<goal>(true)) {
        Ref<levelMananger> self(this);
        g->getGoal.addListener([self](Vec3 po) {
            if (self) self->nextLevelF(po);
        });
    }
    startPoints = level->savePoints;
    nowLevel = level->index;
    if (cc) cc->setBoundingShape(level->polyCollider);
    // The search covers everything under the manager, so death zones outside the level's own
    // reviveBox group are hooked up as well.
    for (reviveBox* box : gameObject().getComponentsInChildren<reviveBox>(true)) {
        Ref<levelMananger> self(this);
        box->revive.addListener([self] {
            if (self) self->revive();
        });
    }
}

void levelMananger::update() {
    // Picks up a slime that was placed in the scene and not spawned here. While the tutorial is
    // open there is normally none to find, and the search simply repeats at the next update.
    if (!nowPlayer && screenState() != uiState::levelSelect) adopt();
}

bool levelMananger::adopt() {
    SceneObject* slime = scene().find("slime");
    // A slime already due for destruction can still turn up by name, and taking it back would
    // leave the manager with a dying player.
    if (!slime || slime->destroyPending() || !slime->getComponent<jump>()) return false;
    setPlayer(*slime, false);
    return true;
}

void levelMananger::setPlayer(SceneObject& player, bool snapCamera) {
    nowPlayer = player.getComponent<jump>();
    nowBody = player.getComponent<WobboBody>();
    if (cv) {
        cv->setFollow(&player);
        // A jump of the camera suits a new start; after a death the camera is left to follow by
        // itself.
        if (snapCamera) cv->snapToTarget();
    }
}

std::string levelMananger::levelPath(std::int32_t level) const {
    // Levels count from 0 in the code and from 1 in the files, so level 0 is read from the file
    // named 1.
    return "level/" + head + "/" + std::to_string(level + 1);
}

std::string levelMananger::coinPath(std::int32_t level) const {
    return "level/" + head + "/coin/" + std::to_string(level + 1);
}

std::int32_t levelMananger::levelsAvailable() const {
    // The count stops at the first level lacking either file: with levels 1, 2 and 4 present the
    // result is 2. Without a save manager, 1000 only bounds the loop.
    const std::int32_t account = saveManager::instance ? saveManager::instance->levelAccount : 1000;
    std::int32_t n = 0;
    while (n < account && templateFileExists(levelPath(n)) && templateFileExists(coinPath(n))) ++n;
    return n;
}

// ---- spawning ----

SceneObject* levelMananger::spawnPlayer(bool named, bool snapCamera) {
    if (!playerPrefab) {
        log::error(gameObject().path() + ": no playerPrefab to spawn the player from");
        return nullptr;
    }
    // The last test catches a checkpoint slot that exists in the list but refers to nothing.
    if (startPointIndex < 0 || startPointIndex >= std::int32_t(startPoints.size()) || !startPoints[size_t(startPointIndex)]) {
        log::error(gameObject().path() + ": no checkpoint " + std::to_string(startPointIndex) +
                   " to spawn the player at (the level has " + std::to_string(startPoints.size()) + ")");
        return nullptr;
    }
    revivePoint& point = *startPoints[size_t(startPointIndex)];
    SceneObject* at = point.reviveTr ? point.reviveTr.get() : &point.gameObject();
    std::string error;
    SceneObject* player = scene().instantiate(*playerPrefab, at, &error);
    if (!player) {
        log::error(gameObject().path() + ": cannot spawn the player: " + error);
        return nullptr;
    }
    // The checkpoint only gives the place to build at. Under the manager, the slime does not go
    // when the level object is destroyed, so destroyPlayer has to be called for it.
    player->setParent(&gameObject(), true);
    if (named) player->setName("slime");
    if (!player->getComponent<jump>())
        log::warning(playerPrefab.path() + ": the player template has no jump controller; drags do nothing");
    setPlayer(*player, snapCamera);
    return player;
}

void levelMananger::destroyPlayer() {
    if (nowPlayer) destroy(&nowPlayer->gameObject());
    // Both references are emptied at once, so code that runs next sees no player without waiting
    // for the object to go.
    nowPlayer = nullptr;
    nowBody = nullptr;
}

// ---- loading ----

bool levelMananger::loadTemplates() {
    std::string error;
    auto level = Resources::load<Template>(levelPath(nowLevel), error);
    if (!level) {
        log::error("level " + std::to_string(nowLevel + 1) + " cannot be loaded: " + error);
        return false;
    }
    auto coins = Resources::load<Template>(coinPath(nowLevel), error);
    if (!coins) {
        log::error("the coins of level " + std::to_string(nowLevel + 1) + " cannot be loaded: " + error);
        return false;
    }
    // The members change only after both templates have loaded, so a failure never pairs a new
    // level with old coins.
    levelPrefab_.set(level, levelPath(nowLevel));
    coinPrefab.set(coins, coinPath(nowLevel));
    return true;
}

bool levelMananger::buildLevel() {
    std::string error;
    SceneObject* root = levelPrefab_ ? scene().instantiate(*levelPrefab_, nullptr, &error) : nullptr;
    if (!root) {
        log::error(levelPrefab_.path() + ": cannot build the level: " + (levelPrefab_ ? error : "no template"));
        return false;
    }
    Level* level = root->getComponent<Level>();
    // A level without checkpoints is refused because the slime could not be spawned anywhere in
    // it.
    if (!level || level->savePoints.empty()) {
        log::error(levelPrefab_.path() + ": " +
                   (level ? "the Level lists no checkpoints (savePoints)" : "the root object has no Level component"));
        destroy(root);
        return false;
    }
    wire(*level);
    return true;
}

void levelMananger::wire(Level& level) {
    // Callers destroy the previous level before this line, since afterwards nothing here refers to
    // it. The list of checkpoints is a copy, and spawning and tinting work from that copy.
    nowLevelInstance = &level;
    Ref<levelMananger> self(this);
    if (goal* g = level.gameObject().getComponentInChildren<goal>(true))
        g->getGoal.addListener([self](Vec3 po) {
            if (self) self->nextLevelF(po);
        });
    startPoints = level.savePoints;
    if (cc) cc->setBoundingShape(level.polyCollider);
    if (level.reviveBox)
        for (reviveBox* box : level.reviveBox->getComponentsInChildren<reviveBox>(true))
            box->revive.addListener([self] {
                if (self) self->revive();
            });
}

bool levelMananger::clampLevel() {
    saveManager* sm = saveManager::instance;
    const std::int32_t available = levelsAvailable();
    if (available == 0) {
        log::error("no level to play: '" + levelPath(0) + "' or '" + coinPath(0) + "' is missing");
        return false;
    }
    const std::int32_t wanted = nowLevel;
    // The test for zero above keeps the upper bound from falling below the lower one. With 10
    // levels available, a wanted index of 12 becomes 9.
    nowLevel = std::clamp(nowLevel, 0, available - 1);
    if (nowLevel != wanted) {
        log::warning("level " + std::to_string(wanted + 1) + " is not in the game (it has " +
                     std::to_string(available) + "); playing level " + std::to_string(nowLevel + 1) +
                     " from its start");
        // The checkpoint belonged to the level that was asked for, so it means nothing in the one
        // played instead.
        startPointIndex = 0;
        if (sm) sm->changeLevel(nowLevel);
    }
    return true;
}

void levelMananger::clampCheckpoint() {
    const std::int32_t last = std::int32_t(startPoints.size()) - 1;
    const std::int32_t wanted = startPointIndex;
    // An empty list gives last = -1, and std::clamp needs a high bound not below the low one,
    // hence the max. In a level with 4 checkpoints, index 7 becomes 3.
    startPointIndex = std::clamp(startPointIndex, 0, std::max(last, 0));
    if (startPointIndex == wanted) return;
    log::warning("checkpoint " + std::to_string(wanted) + " is not in level " + std::to_string(nowLevel + 1) +
                 " (checkpoints 0 to " + std::to_string(last) + "); starting at checkpoint " +
                 std::to_string(startPointIndex));
    if (saveManager* sm = saveManager::instance) sm->changeRevive(startPointIndex);
}

void levelMananger::startLoadLevel() {
    saveManager* sm = saveManager::instance;
    if (!sm) {
        log::error(gameObject().path() + ": no save manager; there is no level to load");
        return;
    }
    // A goal step still waiting from an earlier level must not fire into this one.
    cancelTimers();
    goalSequence_ = false;
    // A start from the command line is played and saved as if chosen on the level bar; else the
    // saved position is played.
    const bool direct = directStart.level >= 0;
    nowLevel = direct ? directStart.level : sm->nowsave.nowLevel;
    startPointIndex = direct ? directStart.checkpoint : sm->nowsave.nowRevivePoint;
    // The request serves one start only; the next one plays the saved position.
    directStart = {};
    // Decided before clampLevel, which can turn a missing level into level 0 at checkpoint 0; that
    // would otherwise pass for a new game.
    const bool newGame = !direct && nowLevel == 0 && startPointIndex == 0;
    // The order matters: clampLevel settles the index, loadTemplates loads that level's files, and
    // buildLevel builds from them. The first failure skips the rest.
    if (!clampLevel() || !loadTemplates() || !buildLevel()) {
        backToLevelSelect();
        return;
    }
    // This has to follow buildLevel, which fills startPoints with the list the index is checked
    // against.
    clampCheckpoint();
    if (direct) {
        // Saved after the clamping, so the save holds the position really played and not the one
        // requested.
        sm->changeLevel(nowLevel);
        sm->changeRevive(startPointIndex);
        sm->changelevelSave(nowLevel, startPointIndex);
    }
    tint(startPointIndex, checkpointGreen);
    if (newGame && LevelScreens::current) {
        // The view waits where the slime will appear.
        if (cv && startPoints[0]) {
            revivePoint& start = *startPoints[0];
            cv->setFollow(start.reviveTr ? start.reviveTr.get() : &start.gameObject());
            cv->snapToTarget();
        }
        LevelScreens::current->openTutorial();
        // No slime exists yet; startTutorialEnd spawns it.
        return;
    }
    spawnPlayer(true, true);
}

void levelMananger::startTutorialEnd() {
    spawnPlayer(true, true);
}

bool levelMananger::loadLevel(std::int32_t i) {
    nowLevel = i;
    startPointIndex = 0;
    // Loaded before anything is destroyed. The return value tells nextLevelFStep3 whether to go on
    // and save the new level.
    if (!loadTemplates()) {
        backToLevelSelect();
        return false;
    }
    destroyPlayer();
    if (nowLevelInstance) destroy(&nowLevelInstance->gameObject());
    nowLevelInstance = nullptr;
    startPoints.clear();
    // An offer left open belongs to the level that just went.
    if (LevelScreens::current) LevelScreens::current->closeUnlockPanel();
    after(kLoadDelay, &levelMananger::loadLevelStep2);
    return true;
}

void levelMananger::loadLevelStep2() {
    goalSequence_ = false;
    if (!buildLevel()) {
        backToLevelSelect();
        return;
    }
    tint(startPointIndex, checkpointGreen);
    spawnPlayer(true, true);
    // The spawn above puts the camera at the start. This call then replaces that slime with a
    // fresh one and builds the coins, without moving the camera by a jump.
    revive();
    log::info("load");
}

bool levelMananger::reloadLevel(std::string& error) {
    // Between loadLevel and loadLevelStep2 there is no level instance, so a reload is refused then
    // and cannot collide with the waiting build.
    if (!nowLevelInstance) {
        error = "no level is being played";
        return false;
    }
    // Without this, load could hand back the template it already has in place of the newly saved
    // file.
    Resources::forget(levelPath(nowLevel));
    Resources::forget(coinPath(nowLevel));
    auto level = Resources::load<Template>(levelPath(nowLevel), error);
    if (!level) return false;
    auto coins = Resources::load<Template>(coinPath(nowLevel), error);
    if (!coins) {
        error = "the coins: " + error;
        return false;
    }
    // Built beside the running level first: only a level that can be played replaces it.
    SceneObject* root = scene().instantiate(*level, nullptr, &error);
    if (!root) return false;
    Level* built = root->getComponent<Level>();
    if (!built || built->savePoints.empty()) {
        error = levelPath(nowLevel) + ": " +
                (built ? "the Level lists no checkpoints (savePoints)" : "the root object has no Level component");
        destroy(root);
        return false;
    }
    // The goal that was reached goes with the old level, so its remaining steps must not carry the
    // player on to the next one.
    stopGoalSequence();
    // While the tutorial holds the slime back there is none to bring back yet.
    const bool hadPlayer = bool(nowPlayer);
    destroyPlayer();
    // Must come before wire, which overwrites nowLevelInstance with the new level.
    destroy(&nowLevelInstance->gameObject());
    levelPrefab_.set(level, levelPath(nowLevel));
    coinPrefab.set(coins, coinPath(nowLevel));
    wire(*built);
    // The edited file may list fewer checkpoints than before.
    clampCheckpoint();
    tint(startPointIndex, checkpointGreen);
    if (!hadPlayer) return true;
    revive();
    // The spawn in revive does not move the camera at once, so the player is set again with the
    // snap.
    if (nowPlayer) setPlayer(nowPlayer->gameObject(), true);
    return true;
}

void levelMananger::backToLevelSelect() {
    goalSequence_ = false;
    if (LevelScreens::current)
        LevelScreens::current->onExitButtonStep2();
    else
        exitLevel();
}

// ---- respawn and checkpoints ----

void levelMananger::revive() {
    log::info("revive");
    destroyPlayer();
    if (Level* level = nowLevelInstance.get()) {
        // The whole group goes, uncollected coins included, so that none is doubled by the new
        // one. The new group is a child of the level and is destroyed with it.
        if (level->coin) destroy(level->coin.get());
        level->coin = nullptr;
        if (coinPrefab) {
            std::string error;
            SceneObject* coins = scene().instantiate(*coinPrefab, &level->gameObject(), &error);
            if (!coins) log::error(coinPrefab.path() + ": cannot build the coins: " + error);
            // After a failed build this is null, and the next respawn then has no group to remove.
            level->coin = coins;
        }
    }
    spawnPlayer(false, false);
}

void levelMananger::tint(std::int32_t index, Color c) {
    if (index < 0 || index >= std::int32_t(startPoints.size())) return;
    if (revivePoint* p = startPoints[size_t(index)].get())
        if (p->re) p->re->color = c;
}

void levelMananger::takeCheckpoint(std::int32_t index) {
    // Gray comes first, while startPointIndex still names the old checkpoint. Taking the same
    // checkpoint again therefore ends in green.
    tint(startPointIndex, checkpointGray);
    startPointIndex = index;
    if (saveManager* sm = saveManager::instance) {
        sm->changeRevive(index);
        sm->changelevelSave(nowLevel, index);
    }
    if (LevelScreens::current) LevelScreens::current->unLockRevivePoint(nowLevel, index);
    tint(startPointIndex, checkpointGreen);
}

void levelMananger::getRevivePoint(std::int32_t index, Vec2 position, std::int32_t coin) {
    // Brakes the slime to a tenth of its speed: a velocity of 20 gets -18 added and 2 is left.
    if (nowBody) nowBody->addVelocity(nowBody->velocity * -0.9f);
    saveManager* sm = saveManager::instance;
    if (test || !sm || sm->nowsave.noAd) {
        takeCheckpoint(index);
        return;
    }
    const bool unlocked = sm->getRevivePoint(nowLevel, index);
    // An offer needs a coin value other than 0, a checkpoint not yet unlocked, and adTimes below
    // adTimesForFree; at 3 of 3 the checkpoint is taken straight away.
    if (coin != 0 && !unlocked && sm->nowsave.adTimes < sm->adTimesForFree && LevelScreens::current) {
        LevelScreens& screens = *LevelScreens::current;
        if (screens.state() == uiState::pause) {
            screens.onBackButton();
            screens.setState(uiState::checkPoint);
        }
        Vec3 screen{position.x, position.y, 0};
        if (Camera* cam = Camera::main()) screen = cam->worldToScreenPoint({position.x, position.y, 0});
        screens.gotoPosition(screen.x, screen.y, index);
        screens.appear(coin);
        // Nothing has been taken at this point: a death while the offer is open still respawns at
        // the old checkpoint, until changeRevivePoint is called.
        return;
    }
    takeCheckpoint(index);
}

void levelMananger::changeRevivePoint(std::int32_t index) {
    tint(startPointIndex, checkpointGray);
    saveManager* sm = saveManager::instance;
    if (!sm || nowLevel != sm->nowsave.nowLevel || index != sm->nowsave.nowRevivePoint) startPointIndex = index;
    if (sm) {
        sm->changeRevive(index);
        sm->changelevelSave(nowLevel, index);
    }
    if (LevelScreens::current) LevelScreens::current->unLockRevivePoint(nowLevel, index);
    tint(startPointIndex, checkpointGreen);
}

// ---- the goal ----

void levelMananger::after(float seconds, void (levelMananger::*step)()) {
    // Finished timers are dropped at each new one, which keeps the list from growing through a
    // long session.
    std::erase_if(timers_, [](const TweenHandle& h) { return !h.isActive(); });
    Ref<levelMananger> self(this);
    timers_.push_back(scene()
                          .system<TweenSystem>()
                          .delayedCall(seconds, [self, step] {
                              if (self) ((*self).*step)();
                          }, /*unscaled=*/true)
                          .setTarget(*this));
}

void levelMananger::cancelTimers() {
    for (const TweenHandle& h : timers_) h.kill();
    timers_.clear();
}

void levelMananger::nextLevelF(Vec3 po) {
    if (LevelScreens::current && LevelScreens::current->state() == uiState::pause) {
        LevelScreens::current->onBackButton();
        LevelScreens::current->setState(uiState::goal);
    }
    // Kept in a member because a delayed step takes no arguments; the next step starts the screen
    // change from it.
    tempP = po;
    if (nowBody) nowBody->stop();
    goalSequence_ = true;
    after(kGoalWipeDelay, &levelMananger::nextLevelFStep2);
}

void levelMananger::nextLevelFStep2() {
    if (LevelScreens::current)
        LevelScreens::current->changeScence(LevelScreens::current->red(), {tempP.x, tempP.y});
    after(kGoalSwitchDelay, &levelMananger::nextLevelFStep3);
}

void levelMananger::nextLevelFStep3() {
    saveManager* sm = saveManager::instance;
    const std::int32_t account = sm ? sm->levelAccount : levelsAvailable();
    // The index counts from 0: with 10 levels, index 9 is the last one and ends the game.
    if (nowLevel + 1 == account) {
        if (LevelScreens::current) LevelScreens::current->gameCleared();
        backToLevelSelect();
        return;
    }
    // On failure loadLevel has already gone back to the level selection. On success nowLevel is
    // the new level, which the lines below save and unlock.
    if (!loadLevel(nowLevel + 1)) return;
    if (sm) {
        sm->changeLevel(nowLevel);
        sm->changelevelSave(nowLevel, 0);
    }
    if (LevelScreens::current) {
        LevelScreens::current->setState(uiState::play);
        LevelScreens::current->unLockLevel(nowLevel);
        LevelScreens::current->unLockRevivePoint(nowLevel, 0);
    }
    log::info("next");
}

void levelMananger::stopGoalSequence() {
    cancelTimers();
    goalSequence_ = false;
}

void levelMananger::exitLevel() {
    // First of all, so that no waiting step can build a level after the exit.
    cancelTimers();
    goalSequence_ = false;
    if (cv) {
        cv->setFollow(static_cast<SceneObject*>(nullptr));
        cv->transform().setPosition({0, 0, -10});
    }
    // The shape is part of the level, so the camera lets go of it before the level is destroyed.
    if (cc) cc->setBoundingShape(nullptr);
    destroyPlayer();
    if (nowLevelInstance) destroy(&nowLevelInstance->gameObject());
    nowLevelInstance = nullptr;
    startPoints.clear();
}

}  // namespace slime
