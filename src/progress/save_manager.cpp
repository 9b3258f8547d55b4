/*
 * Holds the player's progress as one record in memory and writes the whole record to disk when it
 * changes. On awake the file is loaded: a missing, oversized or undecodable one gives way to a new
 * record, one of another format version is converted, and one that cannot be read at the moment
 * blocks writing until the next load. The methods that change progress edit nowsave and then call
 * saving(), which holds the checks that guard the file. Other code reaches the record through
 * instance, so awake has to run first.
 */
#include "progress/save_manager.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/storage/atomic_file.h"
#include "sound/audio_manager.h"

namespace slime {

SLIME_REGISTER_COMPONENT(saveManager);

Ref<saveManager> saveManager::instance;

namespace {

// Counters saturate instead of wrapping: a coin total never turns negative by overflow.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    // The sum is taken in 64 bits, so 2147483647 + 1 gives 2147483648 and is clamped back to
    // 2147483647. b is 64 bits wide so that subCoin can negate any 32-bit price, even -2147483648.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The number of a kept copy's name: 1 for "<save>.corrupt", N for "<save>.corrupt-N" (N >= 2),
// 0 for any other name.
int corruptCopyNumber(const std::string& saveName, const std::string& name) {
    const std::string base = saveName + ".corrupt";
    if (name == base) return 1;
    // Requires at least one character after the dash, which makes reading digits[0] below valid.
    if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + "-") != 0) return 0;
    const std::string digits = name.substr(base.size() + 1);
    // Nine digits fit an int, so std::stoi cannot throw for range. Refusing a leading zero leaves
    // one spelling per number: "-7" counts, "-07" does not.
    if (digits.size() > 9 || digits[0] == '0') return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    const int number = std::stoi(digits);
    // The first copy has no suffix, so a file named "-1" is not one that corruptSavePath would
    // produce and is left out.
    return number >= 2 ? number : 0;
}

}  // namespace

void saveManager::awake() {
    instance = this;
    // The lambda looks up instance at each call instead of capturing this, so it gives default
    // switches when there is no manager and follows later changes to nowsave.
    audioManager::savedSwitches = [] {
        if (!saveManager::instance) return SoundSwitches{};
        const save& s = saveManager::instance->nowsave;
        return SoundSwitches{s.audioVol, s.bgmVol};
    };
    // A directory set beforehand is kept. This comes before loadsave, which may already write a
    // new record.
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
    // Has to come first, because newRecord and fitUnlockGrid size the unlock grid by levelAccount.
    fitLevelAccount();
    // Each load judges the file afresh: after a failed read, a later loadsave that succeeds allows
    // writing again.
    savingBlocked_ = false;
    refusalLogged_ = false;
    removeUnfinishedWrites();

    const std::string path = savePath();
    FileSystem::ReadResult read = fs_->readFile(path, kMaxSaveFileBytes);
    switch (read.status) {
        case FileSystem::ReadStatus::Missing:
            creatNewSave();
            return;
        case FileSystem::ReadStatus::Failed:
            // Not a broken save, only one we cannot get at now: keep it untouched for a later run.
            log::warning("save file '" + path + "' cannot be opened or read (" + read.error.message() +
                         "); it is left as it is, this run plays on a new record and saves nothing");
            // With the block set, every later saving() returns false, so the new record below
            // lives in memory only and cannot replace the file.
            savingBlocked_ = true;
            nowsave = newRecord();
            return;
        case FileSystem::ReadStatus::TooLarge:
            keepUnreadableFile("it is more than " + std::to_string(kMaxSaveFileBytes) +
                               " bytes long, far more than a save record");
            creatNewSave();
            return;
        case FileSystem::ReadStatus::Read: break;
    }

    SaveReadResult stored = readSaveBytes(read.bytes);
    if (!stored.ok()) {
        keepUnreadableFile(stored.error);
        creatNewSave();
        return;
    }

    if (stored.record.version == saveVersion) {
        nowsave = std::move(stored.record);
        // Changes the record in memory only; a widened grid reaches the disk with the next
        // saving().
        fitUnlockGrid();
        log::info("load save");
        return;
    }

    // Another format version: a new record that carries over progress and coins. Sound
    // switches, the ad count and the ad-free flag go back to their defaults. It is built whole
    // before the one write, so the file on disk holds the progress at every moment.
    log::info("update save version");
    log::info("creat new save");
    save upgraded = newRecord();
    const BoolGrid& old = stored.record.lvUnlock;
    // Only levels known to both grids are copied. With 5 stored levels and a levelAccount of 8,
    // levels 0 to 4 take their old flags and levels 5 to 7 stay locked.
    const std::int32_t rows = std::min(old.rows(), upgraded.lvUnlock.rows());
    // The contains test matters for a narrower old grid: a cell it lacks would read as false and
    // could clear the start of level 0, which newRecord has just opened.
    for (std::int32_t level = 0; level < rows; ++level)
        for (std::int32_t point = 0; point < 3; ++point)
            if (old.contains(level, point)) upgraded.lvUnlock.set(level, point, old(level, point));
    // The position is carried over as stored, without a check against levelAccount.
    upgraded.nowLevel = stored.record.nowLevel;
    upgraded.nowRevivePoint = stored.record.nowRevivePoint;
    upgraded.coin = stored.record.coin;
    nowsave = std::move(upgraded);
    saving();
}

void saveManager::fitLevelAccount() {
    if (levelAccount <= kMaxLevels) return;
    log::error("save: levelAccount " + std::to_string(levelAccount) + " is more than the " +
               std::to_string(kMaxLevels) + " levels a save file can hold; using " + std::to_string(kMaxLevels));
    levelAccount = kMaxLevels;
}

void saveManager::removeUnfinishedWrites() {
    const StaleTemporaries stale = removeStaleTemporaries(*fs_, savePath());
    if (stale.removed > 0)
        log::info("save: removed " + std::to_string(stale.removed) + " unfinished save write(s)");
    if (!stale.error.empty()) log::warning("save: unfinished save writes not cleared: " + stale.error);
}

std::string saveManager::corruptSavePath(int number) const {
    // The inverse of corruptCopyNumber: 1 gives ".corrupt", 4 gives ".corrupt-4". The two must
    // change together, or kept copies are no longer recognised.
    return savePath() + ".corrupt" + (number <= 1 ? std::string() : "-" + std::to_string(number));
}

void saveManager::keepUnreadableFile(const std::string& reason) {
    const std::string path = savePath();
    const std::filesystem::path where = std::filesystem::path(path).parent_path();
    const std::string saveName = std::filesystem::path(path).filename().string();
    std::vector<std::string> names;
    // ec carries a failure of either the listing or the rename to the one warning below. Without a
    // listing the numbers in use are unknown, so no rename is tried.
    std::error_code ec = fs_->list(where, names);
    std::vector<int> numbers;
    if (!ec) {
        for (const std::string& name : names)
            if (const int n = corruptCopyNumber(saveName, name)) numbers.push_back(n);
        // Sorted as numbers, since by name "-10" would come before "-2" and the wrong copy would
        // count as the latest.
        std::sort(numbers.begin(), numbers.end());
    }
    // A new copy never takes the name of an earlier one.
    const std::string kept = corruptSavePath(numbers.empty() ? 1 : numbers.back() + 1);
    if (!ec) ec = fs_->rename(path, kept);
    if (ec) {
        log::warning("save file '" + path + "' cannot be read (" + reason + ") and cannot be kept aside (" +
                     ec.message() + "); starting a new save");
        return;
    }
    log::warning("save file '" + path + "' cannot be read (" + reason + "); kept as '" + kept +
                 "', starting a new save");
    // The new copy and the latest earlier ones stay.
    const std::size_t earlierToKeep = kKeptCorruptFiles - 1;
    // Deletes from the lowest number up. If three copies were to be kept, earlier ones 1, 2 and 5
    // would lose only 1, with the new one named 6. The addition on the left avoids an unsigned
    // subtraction that would wrap when there are few copies.
    for (std::size_t i = 0; i + earlierToKeep < numbers.size(); ++i) {
        const std::string oldest = corruptSavePath(numbers[i]);
        if (std::error_code removeError = fs_->remove(oldest))
            log::warning("save: old kept file '" + oldest + "' cannot be deleted: " + removeError.message());
    }
}

// A record of this version whose unlock grid does not cover the game's levels (a build with more
// levels, or a grid of another width) is widened to levelAccount x 3 so every level's flags can be
// stored. Flags it holds are kept; rows beyond levelAccount are kept too.
void saveManager::fitUnlockGrid() {
    const BoolGrid& old = nowsave.lvUnlock;
    // More rows than levelAccount are accepted; a width other than 3 always leads to a rebuild.
    if (old.rows() >= levelAccount && old.columns() == 3) return;
    // For a levelAccount of 6, a 4 x 3 grid becomes 6 x 3 and a 10 x 2 grid becomes 10 x 3. Cells
    // the old grid lacks read as false and so start locked.
    BoolGrid fitted(std::max(old.rows(), levelAccount), 3);
    for (std::int32_t level = 0; level < fitted.rows(); ++level)
        for (std::int32_t point = 0; point < 3; ++point) fitted.set(level, point, old(level, point));
    // The first level's start is always unlocked; a grid that lacked that cell gets it.
    if (!old.contains(0, 0)) fitted.set(0, 0, true);
    // old refers to nowsave.lvUnlock itself, so its sizes have to be logged before the assignment
    // below replaces them.
    log::warning("save: unlock flags stored as " + std::to_string(old.rows()) + " x " +
                 std::to_string(old.columns()) + ", widened to " + std::to_string(fitted.rows()) + " x 3");
    nowsave.lvUnlock = std::move(fitted);
}

bool saveManager::saving() {
    if (savingBlocked_) {
        // Logged once per load, as nearly every change of progress comes through here.
        if (!refusalLogged_)
            log::error("save file '" + savePath() +
                       "' could not be read at start; nothing is saved this run, so it stays as it is");
        refusalLogged_ = true;
        return false;
    }
    const std::vector<std::uint8_t> bytes = writeSaveBytes(nowsave);
    // The same limit applies to reading, so a longer file would be set aside as unreadable at the
    // next load.
    if (bytes.size() > kMaxSaveFileBytes) {
        log::error("save file not written, the previous one is kept: the record takes " + std::to_string(bytes.size()) +
                   " bytes, more than the " + std::to_string(kMaxSaveFileBytes) + " the game reads back");
        return false;
    }
    if (!dataDirectory_.empty()) fs_->createDirectories(dataDirectory_);
    const AtomicWriteResult result = writeFileAtomically(*fs_, savePath(), bytes);
    if (!result.ok()) {
        log::error("save file not written, the previous one is kept: " + result.error);
        return false;
    }
    return true;
}

save saveManager::newRecord() const {
    save fresh;
    fresh.version = saveVersion;
    fresh.lvUnlock = BoolGrid(levelAccount, 3);
    // With a levelAccount of 0 or less the grid is empty and this call is refused without harm.
    fresh.lvUnlock.set(0, 0, true);  // the first level's start is always open
    return fresh;
}

void saveManager::creatNewSave() {
    log::info("creat new save");
    fitLevelAccount();
    nowsave = newRecord();
    saving();
}

void saveManager::deleSaving() {
    log::info("dele save");
    // Only the file goes. nowsave keeps its values until loadsave or creatNewSave replaces them,
    // and any saving() before that writes them back.
    if (std::error_code ec = fs_->remove(savePath()))
        log::warning("save file '" + savePath() + "' cannot be deleted: " + ec.message());
}

void saveManager::addCoin(std::int32_t add) {
    nowsave.coin = saturatingAdd(nowsave.coin, add);
    // Listeners get the new total, not the amount added.
    coinChange.invoke(nowsave.coin);
    saving();
}

bool saveManager::subCoin(std::int32_t sub) {
    // Compared in 64 bits, before anything changes: 5 coins against a price of 8 gives -3, so the
    // call returns false with no event and no write. A price equal to the total is accepted and
    // leaves 0.
    if (static_cast<std::int64_t>(nowsave.coin) - sub < 0) return false;
    nowsave.coin = saturatingAdd(nowsave.coin, -static_cast<std::int64_t>(sub));
    coinChange.invoke(nowsave.coin);
    saving();
    return true;
}

void saveManager::addLevel(std::int32_t level) {
    nowsave.nowLevel = saturatingAdd(nowsave.nowLevel, level);
    // The checkpoint index belongs to the level being left, so it returns to the start.
    nowsave.nowRevivePoint = 0;
    saving();
}

void saveManager::changeLevel(std::int32_t level) {
    nowsave.nowLevel = level;
    // Because of this reset, a caller that sets both level and checkpoint has to call changeRevive
    // after changeLevel.
    nowsave.nowRevivePoint = 0;
    saving();
}

void saveManager::changeRevive(std::int32_t revive) {
    nowsave.nowRevivePoint = revive;
    saving();
}

bool saveManager::getRevivePoint(std::int32_t level, std::int32_t revivep) const {
    // A level or checkpoint outside the grid counts as locked.
    return nowsave.lvUnlock(level, revivep);
}

void saveManager::changelevelSave(std::int32_t level, std::int32_t revive) {
    // The grid refuses an index it does not hold and stays unchanged, so there is nothing to write
    // in that case.
    if (!nowsave.lvUnlock.set(level, revive, true)) {
        log::warning("save: no checkpoint " + std::to_string(revive) + " of level " + std::to_string(level) +
                     " to unlock (the record holds " + std::to_string(nowsave.lvUnlock.rows()) + " levels of " +
                     std::to_string(nowsave.lvUnlock.columns()) + ")");
        return;
    }
    saving();
}

void saveManager::unlockLevel() {
    // Opens only the start of each level; the flags of the other checkpoints keep their values.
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
