#pragma once
// The save manager: owns the one save record, loads or creates it when the game starts, upgrades
// it across format versions, and writes it back after every change. Other components read
// `saveManager::instance->nowsave` and change it through the operations below.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/storage/file_system.h"
#include "progress/save.h"

namespace slime {

// Event lists carrying one 32-bit int or one 3D vector, configured in the scene; code may add
// listeners at run time.
class intEvent : public EventList<std::int32_t> {};
class vec3Event : public EventList<Vec3> {};

class saveManager : public Component {
public:
    // The manager of the running game, set when it is created.
    static Ref<saveManager> instance;

    save nowsave;               // the record in use
    intEvent coinChange;        // raised with the new coin total after every change of `coin`
    std::int32_t levelAccount = 12;    // levels in the game: rows of a new `lvUnlock`, at most kMaxLevels
    std::int32_t adTimesForFree = 5;   // watched ads after which checkpoints unlock without the panel
    float saveVersion = 1.0f;          // format version this build writes and expects

    // Publishes `instance`, then loadsave() from the persistent data directory (unless a
    // directory was set before).
    void awake() override;
    void describe(Describer& d) override;

    // Loads the save file, creating, upgrading or replacing it as needed:
    //  - no file: a new record is created and written;
    //  - a file that cannot be opened or read (no permission, too many open files, a device
    //    error): the file is left where it is, the game plays on a new record in memory and
    //    nothing is written over the file for the rest of the run (saving() refuses);
    //  - a file that was read but is not a `save` record (or is far too long to be one): it is
    //    kept aside under its own name, "gamesave.save.corrupt", then ".corrupt-2", ".corrupt-3"
    //    and so on (the oldest beyond the last kKeptCorruptFiles is deleted), a warning is
    //    logged, and a new record is created;
    //  - same `version` (exact float equality): the stored record is used as it is ("load save"),
    //    except that an `lvUnlock` with fewer than `levelAccount` rows or other than 3 columns is
    //    widened to cover every level (the flags it holds are kept);
    //  - another version ("update save version"): a new record that keeps the stored unlock flags
    //    of the levels both have, `nowLevel`, `nowRevivePoint` and `coin`, is written in one go,
    //    so a kill at any moment leaves either the old file or the upgraded one.
    // Temporary files left by writes that a kill cut off are removed first. A `levelAccount`
    // above kMaxLevels is refused (logged) and kMaxLevels used.
    void loadsave();
    // Writes `nowsave` to the save file; the old file stays whole if this fails (logged, false).
    // Refuses (false) after a load that could not read the file, and a record longer than the
    // game would read back.
    bool saving();
    // A new record with the defaults, made `nowsave` and written.
    void creatNewSave();
    // Deletes the save file; `nowsave` stays in memory.
    void deleSaving();

    void addCoin(std::int32_t add);
    // Takes `sub` coins unless that would go below zero (then false, nothing changes).
    bool subCoin(std::int32_t sub);
    void addLevel(std::int32_t level);        // nowLevel += level, back to the level's start
    void changeLevel(std::int32_t level);     // nowLevel = level, back to the level's start
    void changeRevive(std::int32_t revive);   // nowRevivePoint = revive
    // Whether checkpoint `revivep` of `level` is unlocked; false outside the stored levels.
    bool getRevivePoint(std::int32_t level, std::int32_t revivep) const;
    // Unlocks checkpoint `revive` of `level`; indices outside the record are refused with a warning.
    void changelevelSave(std::int32_t level, std::int32_t revive);
    void unlockLevel();   // unlocks the start of every level
    void adtimesAdd();
    void buyNoAd();

    // The directory holding the save file; set before awake() (or before loadsave()) to use
    // another place than the platform's persistent data directory.
    void setDataDirectory(std::string directory) { dataDirectory_ = std::move(directory); }
    const std::string& dataDirectory() const { return dataDirectory_; }
    // The data directory followed directly by "/gamesave.save".
    std::string savePath() const { return dataDirectory_ + "/gamesave.save"; }
    // Where the `number`th unreadable save file is kept: the save path followed by ".corrupt",
    // then ".corrupt-2", ".corrupt-3"...
    std::string corruptSavePath(int number = 1) const;
    // Whether saving() is refused because this run could not read the save file.
    bool savingBlocked() const { return savingBlocked_; }

    // The file operations used; the system's unless set (tests stop or fail them).
    void setFileSystem(FileSystem& fs) { fs_ = &fs; }

    // A level count far beyond any game; more would make save files the game refuses to read.
    static constexpr std::int32_t kMaxLevels = 10000;
    // Unreadable save files kept aside at most; the oldest goes first.
    static constexpr int kKeptCorruptFiles = 3;

private:
    save newRecord() const;
    void fitLevelAccount();
    void removeUnfinishedWrites();
    void keepUnreadableFile(const std::string& reason);
    void fitUnlockGrid();

    std::string dataDirectory_;
    FileSystem* fs_ = &realFileSystem();
    bool savingBlocked_ = false;
    bool refusalLogged_ = false;
};

}  // namespace slime
