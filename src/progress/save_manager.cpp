#include "progress/save_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/storage/atomic_file.h"

namespace slime {

SLIME_REGISTER_COMPONENT(saveManager);

Ref<saveManager> saveManager::instance;

namespace {

// A save file holds 264 bytes plus 3 per level; anything far larger is not ours and is
// not read into memory.
constexpr std::uintmax_t kMaxSaveFileBytes = 1u << 20;

// Counters saturate instead of wrapping: a coin total never turns negative by overflow.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Reads the whole file; false with a reason when it cannot be read or is implausibly large.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        reason = "cannot get its size: " + ec.message();
        return false;
    }
    if (size > kMaxSaveFileBytes) {
        reason = "it is " + std::to_string(size) + " bytes long, far more than a save record";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open it";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size() || in.peek() != std::char_traits<char>::eof()) {
        reason = "it changed size while being read";
        return false;
    }
    return true;
}

}  // namespace

void saveManager::awake() {
    instance = this;
    if (dataDirectory_.empty()) dataDirectory_ = persistentDataPath();
    loadsave();
}

void saveManager::describe(Describer& d) {
    d.field("coinChange", coinChange);
    d.field("levelAccount", levelAccount);
    d.field("adTimesForFree", adTimesForFree);
    d.field("saveVersion", saveVersion);
    d.method("loadsave", &saveManager::loadsave);
    d.method("creatNewSave", &saveManager::creatNewSave);
    d.method("deleSaving", &saveManager::deleSaving);
    d.method("addCoin", &saveManager::addCoin);
    d.method("addLevel", &saveManager::addLevel);
    d.method("changeLevel", &saveManager::changeLevel);
    d.method("changeRevive", &saveManager::changeRevive);
    d.method("unlockLevel", &saveManager::unlockLevel);
    d.method("adtimesAdd", &saveManager::adtimesAdd);
    d.method("buyNoAd", &saveManager::buyNoAd);
}

void saveManager::loadsave() {
    const std::string path = savePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        creatNewSave();
        return;
    }

    std::vector<std::uint8_t> bytes;
    std::string reason;
    SaveReadResult stored;
    if (readWholeFile(path, bytes, reason)) {
        stored = readSaveBytes(bytes);
        reason = stored.error;
    }
    if (!reason.empty()) {
        keepUnreadableFile(reason);
        creatNewSave();
        return;
    }

    if (stored.record.version == saveVersion) {
        nowsave = std::move(stored.record);
        fitUnlockGrid();
        log::info("load save");
        return;
    }

    // Another format version: start from a new record and carry over progress and coins. Sound
    // switches, the ad count and the ad-free flag go back to their defaults.
    log::info("update save version");
    creatNewSave();
    const BoolGrid& old = stored.record.lvUnlock;
    const std::int32_t rows = std::min(old.rows(), nowsave.lvUnlock.rows());
    for (std::int32_t level = 0; level < rows; ++level)
        for (std::int32_t point = 0; point < 3; ++point)
            if (old.contains(level, point)) nowsave.lvUnlock.set(level, point, old(level, point));
    nowsave.nowLevel = stored.record.nowLevel;
    nowsave.nowRevivePoint = stored.record.nowRevivePoint;
    nowsave.coin = stored.record.coin;
    saving();
}

void saveManager::keepUnreadableFile(const std::string& reason) {
    const std::string path = savePath();
    const std::string kept = corruptSavePath();
    std::error_code ec;
    std::filesystem::rename(path, kept, ec);  // replaces an older kept file
    if (ec) {
        log::warning("save file '" + path + "' cannot be read (" + reason + ") and cannot be kept aside (" +
                     ec.message() + "); starting a new save");
        return;
    }
    log::warning("save file '" + path + "' cannot be read (" + reason + "); kept as '" + kept +
                 "', starting a new save");
}

// A record of this version whose unlock grid does not cover the game's levels (a build with more
// levels, or a grid of another width) is widened to levelAccount x 3 so every level's flags can be
// stored. Flags it holds are kept; rows beyond levelAccount are kept too.
void saveManager::fitUnlockGrid() {
    const BoolGrid& old = nowsave.lvUnlock;
    if (old.rows() >= levelAccount && old.columns() == 3) return;
    BoolGrid fitted(std::max(old.rows(), levelAccount), 3);
    for (std::int32_t level = 0; level < fitted.rows(); ++level)
        for (std::int32_t point = 0; point < 3; ++point) fitted.set(level, point, old(level, point));
    // The first level's start is always unlocked; a grid that lacked that cell gets it.
    if (!old.contains(0, 0)) fitted.set(0, 0, true);
    log::warning("save: unlock flags stored as " + std::to_string(old.rows()) + " x " +
                 std::to_string(old.columns()) + ", widened to " + std::to_string(fitted.rows()) + " x 3");
    nowsave.lvUnlock = std::move(fitted);
}

bool saveManager::saving() {
    std::error_code ec;
    if (!dataDirectory_.empty()) std::filesystem::create_directories(dataDirectory_, ec);
    const AtomicWriteResult result = writeFileAtomically(savePath(), writeSaveBytes(nowsave));
    if (!result.ok()) {
        log::error("save file not written, the previous one is kept: " + result.error);
        return false;
    }
    return true;
}

void saveManager::creatNewSave() {
    log::info("creat new save");
    save fresh;
    fresh.version = saveVersion;
    fresh.lvUnlock = BoolGrid(levelAccount, 3);
    fresh.lvUnlock.set(0, 0, true);  // the first level's start is always open
    nowsave = std::move(fresh);
    saving();
}

void saveManager::deleSaving() {
    log::info("dele save");
    std::error_code ec;
    std::filesystem::remove(savePath(), ec);
    if (ec) log::warning("save file '" + savePath() + "' cannot be deleted: " + ec.message());
}

void saveManager::addCoin(std::int32_t add) {
    nowsave.coin = saturatingAdd(nowsave.coin, add);
    coinChange.invoke(nowsave.coin);
    saving();
}

bool saveManager::subCoin(std::int32_t sub) {
    if (static_cast<std::int64_t>(nowsave.coin) - sub < 0) return false;
    nowsave.coin = saturatingAdd(nowsave.coin, -static_cast<std::int64_t>(sub));
    coinChange.invoke(nowsave.coin);
    saving();
    return true;
}

void saveManager::addLevel(std::int32_t level) {
    nowsave.nowLevel = saturatingAdd(nowsave.nowLevel, level);
    nowsave.nowRevivePoint = 0;
    saving();
}

void saveManager::changeLevel(std::int32_t level) {
    nowsave.nowLevel = level;
    nowsave.nowRevivePoint = 0;
    saving();
}

void saveManager::changeRevive(std::int32_t revive) {
    nowsave.nowRevivePoint = revive;
    saving();
}

bool saveManager::getRevivePoint(std::int32_t level, std::int32_t revivep) const {
    return nowsave.lvUnlock(level, revivep);
}

void saveManager::changelevelSave(std::int32_t level, std::int32_t revive) {
    if (!nowsave.lvUnlock.set(level, revive, true)) {
        log::warning("save: no checkpoint " + std::to_string(revive) + " of level " + std::to_string(level) +
                     " to unlock (the record holds " + std::to_string(nowsave.lvUnlock.rows()) + " levels of " +
                     std::to_string(nowsave.lvUnlock.columns()) + ")");
        return;
    }
    saving();
}

void saveManager::unlockLevel() {
    for (std::int32_t level = 0; level < levelAccount; ++level) nowsave.lvUnlock.set(level, 0, true);
    saving();
}

void saveManager::adtimesAdd() {
    nowsave.adTimes = saturatingAdd(nowsave.adTimes, 1);
    saving();
}

void saveManager::buyNoAd() {
    nowsave.noAd = true;
    saving();
}

}  // namespace slime
