/*
 * Polls the modification times of the running level's two files and asks the level manager to
 * rebuild the level when either differs from the time noted last. The first look at a level only
 * notes its times.
 */
#include "progress/level_file_watcher.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "progress/level_mananger.h"

namespace slime {

SLIME_REGISTER_COMPONENT(levelFileWatcher);

namespace {

std::filesystem::file_time_type modified(const std::string& resourcePath) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(Resources::dataRoot() + "/resources/" + resourcePath + ".json", ec);
    // An unreadable or absent file gets the default time, so it compares equal from one look to
    // the next and counts as a change only once.
    return ec ? std::filesystem::file_time_type{} : t;
}

}  // namespace

void levelFileWatcher::describe(Describer& d) {
    d.field("interval", interval);
    d.field("panel", panel);
    d.field("message", message);
}

void levelFileWatcher::start() {
    if (panel) panel->setActive(false);
}

void levelFileWatcher::update() {
    if (!watch) return;
    // Real time keeps the interval the same while aiming slows the game.
    sinceCheck_ += Time::unscaledDeltaTime();
    if (sinceCheck_ < interval) return;
    sinceCheck_ = 0;
    check();
}

void levelFileWatcher::check() {
    levelMananger* m = levelMananger::instance.get();
    if (!m || !m->nowLevelInstance) {
        // No level has index -1, so whichever level runs next is taken as newly started.
        level_ = -1;
        return;
    }
    const auto levelTime = modified(m->levelPath(m->nowLevel));
    const auto coinTime = modified(m->coinPath(m->nowLevel));
    // A level just started: its files as they are now are the ones playing.
    if (level_ != m->nowLevel) {
        level_ = m->nowLevel;
        levelTime_ = levelTime;
        coinTime_ = coinTime;
        show("");
        return;
    }
    if (levelTime == levelTime_ && coinTime == coinTime_) return;
    // Noted before the reload, so a file that fails to load is tried once per save and not at
    // every look.
    levelTime_ = levelTime;
    coinTime_ = coinTime;
    std::string error;
    const std::string which = "level " + std::to_string(m->nowLevel + 1);
    if (m->reloadLevel(error)) {
        log::info(which + " reloaded from " + m->levelPath(m->nowLevel));
        show("");
        return;
    }
    log::error(which + " not reloaded, the running level is kept: " + error);
    show(which + " not reloaded: " + error);
}

void levelFileWatcher::show(const std::string& text) {
    if (message) message->text = text;
    if (panel) panel->setActive(!text.empty());
}

}  // namespace slime
