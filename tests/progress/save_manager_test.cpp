/*
 * Checks how the player's record is created, loaded, upgraded, changed and written, with real
 * files in a temporary directory for each test. A test usually puts bytes on disk, lets start()
 * configure a manager and load them, and then compares three things: the record in memory, the
 * record read back from the file, and the log. The later tests make single steps fail, through a
 * file system double that can stop or refuse, or through a limit on file size. What they protect
 * is that progress on disk survives a failed or interrupted step.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "progress/save_manager.h"
#include "../platform/storage/stopping_file_system.h"

namespace slime {
namespace {

namespace fs = std::filesystem;
using storage_test::Killed;
using storage_test::StoppingFileSystem;

// A file that cannot be opened gives an empty vector and no error, so tests that depend on the
// file existing check that separately.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter content leaves no tail of the previous file behind.
void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record of an older format with progress away from every default.
save olderRecordWithProgress() {
    save old;
    old.version = 0.5f;
    old.nowLevel = 3;
    old.nowRevivePoint = 2;
    old.coin = 17;
    old.lvUnlock = BoolGrid(12, 3);
    old.lvUnlock.set(0, 0, true);
    old.lvUnlock.set(3, 0, true);
    old.lvUnlock.set(3, 2, true);
    // The sound settings, the ad count and the ad-free flag all differ from a new record's values.
    // An upgrade that wrongly kept one of them would therefore be noticed.
    old.bgmVol = false;
    old.audioVol = false;
    old.adTimes = 4;
    old.noAd = true;
    return old;
}

// Gives each test an empty directory and an empty log history. The log is shared by the whole
// process, so without the clearing a line from one test could satisfy another.
class SaveManager : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the pattern is a writable string and holds the
        // real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "slime-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log::setEcho(false);
        log::clearHistory();
    }
    void TearDown() override {
        fs::remove_all(dir);
        log::setEcho(true);
    }

    // A manager as the game's scene configures it, loading from the test's own directory.
    std::unique_ptr<saveManager> start(std::int32_t levels = 12, float version = 1.0f, FileSystem* files = nullptr) {
        // The settings come before loadsave because loading uses them: the level count sizes the
        // unlock grid, the version decides about an upgrade, and the directory and file system say
        // where to read.
        auto m = std::make_unique<saveManager>();
        m->levelAccount = levels;
        m->saveVersion = version;
        m->setDataDirectory(dir.string());
        if (files) m->setFileSystem(*files);
        m->loadsave();
        return m;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // with a fixed list possible.
        std::sort(names.begin(), names.end());
        return names;
    }
    int errorLines() const {
        int n = 0;
        for (const log::Line& line : log::history()) n += line.level == log::Level::Error;
        return n;
    }
    fs::path savePath() const { return dir / "gamesave.save"; }
    // Reads the file itself and not the manager's memory, so a change that was never written shows
    // as a difference. Unreadable bytes fail the test here.
    save stored() const {
        SaveReadResult r = readSaveBytes(readFile(savePath()));
        EXPECT_TRUE(r.ok()) << r.error;
        return r.record;
    }

    fs::path dir;
};

TEST_F(SaveManager, FirstStartCreatesTheFile) {
    auto m = start();
    EXPECT_TRUE(log::contains("creat new save"));
    ASSERT_TRUE(fs::exists(savePath()));
    const save& s = m->nowsave;
    EXPECT_EQ(s.version, 1.0f);
    EXPECT_EQ(s.coin, 0);
    EXPECT_EQ(s.nowLevel, 0);
    EXPECT_EQ(s.nowRevivePoint, 0);
    EXPECT_TRUE(s.bgmVol);
    EXPECT_TRUE(s.audioVol);
    EXPECT_EQ(s.adTimes, 0);
    EXPECT_FALSE(s.noAd);
    ASSERT_EQ(s.lvUnlock.rows(), 12);
    ASSERT_EQ(s.lvUnlock.columns(), 3);
    // In a new record a single flag is set, the first checkpoint of the first level.
    for (int level = 0; level < 12; ++level)
        for (int point = 0; point < 3; ++point) EXPECT_EQ(s.lvUnlock(level, point), level == 0 && point == 0);
    EXPECT_EQ(stored(), s);
    // 12 levels with 3 checkpoints take one byte each, so the file has 264 + 36 = 300 bytes.
    EXPECT_EQ(readFile(savePath()).size(), 264u + 12u * 3u);  // 264 bytes of records, 3 per level
}

TEST_F(SaveManager, SameVersionIsUsedUnchanged) {
    {
        // The first manager lives in its own block, so it is gone before the file is captured and
        // cannot write afterwards.
        auto m = start();
        m->addCoin(9);
        m->adtimesAdd();
        m->buyNoAd();
        m->changelevelSave(4, 1);
    }
    const std::vector<std::uint8_t> before = readFile(savePath());
    // The time is compared as well as the bytes, because rewriting identical contents would go
    // unnoticed otherwise.
    const auto writtenAt = fs::last_write_time(savePath());
    log::clearHistory();

    auto m = start();
    EXPECT_TRUE(log::contains("load save"));
    EXPECT_FALSE(log::contains("creat new save"));
    EXPECT_EQ(m->nowsave.coin, 9);
    EXPECT_EQ(m->nowsave.adTimes, 1);
    EXPECT_TRUE(m->nowsave.noAd);
    EXPECT_TRUE(m->getRevivePoint(4, 1));
    EXPECT_EQ(readFile(savePath()), before);
    EXPECT_EQ(fs::last_write_time(savePath()), writtenAt);
}

TEST_F(SaveManager, OtherVersionKeepsProgressAndCoinsOnly) {
    const save old = olderRecordWithProgress();
    writeFile(savePath(), writeSaveBytes(old));

    auto m = start(12, 1.0f);
    EXPECT_TRUE(log::contains("update save version"));
    EXPECT_TRUE(log::contains("creat new save"));
    // Starts as a copy of the old record and overrides what the upgrade resets. Any field not
    // named here, such as the coins or the unlock flags, must come through unchanged.
    save expected = old;
    expected.version = 1.0f;
    expected.bgmVol = true;
    expected.audioVol = true;
    expected.adTimes = 0;
    expected.noAd = false;
    EXPECT_EQ(m->nowsave, expected);
    EXPECT_EQ(stored(), expected);
}

TEST_F(SaveManager, FewerStoredLevelsLeaveTheNewOnesLocked) {
    save old;
    old.version = 0.9f;
    old.coin = 2;
    old.lvUnlock = BoolGrid(2, 3);
    old.lvUnlock.set(0, 0, true);
    old.lvUnlock.set(1, 0, true);
    old.lvUnlock.set(1, 1, true);
    writeFile(savePath(), writeSaveBytes(old));

    auto m = start(5, 1.0f);
    ASSERT_EQ(m->nowsave.lvUnlock.rows(), 5);
    // The test on level < 2 stands before the read of the old grid, which has no rows 2 to 4. For
    // those the expected flag is false.
    for (int level = 0; level < 5; ++level)
        for (int point = 0; point < 3; ++point)
            EXPECT_EQ(m->getRevivePoint(level, point), level < 2 && old.lvUnlock(level, point)) << level << "," << point;
    EXPECT_EQ(m->nowsave.coin, 2);
}

// Stored grids of another shape: an upgrade copies the flags both grids have; a record of the
// current version is widened to every level and 3 checkpoints, keeping its flags.
TEST_F(SaveManager, OddUnlockShapesAreReadSafely) {
    for (float version : {0.5f, 1.0f}) {
        // The shapes are an empty grid, one smaller both ways, one with too many columns, and one
        // with too many rows but too few columns. Each is tried as an upgrade and as a current
        // record.
        for (auto [rows, columns] : {std::pair{0, 0}, {2, 1}, {3, 5}, {20, 2}}) {
            save old;
            old.version = version;
            old.lvUnlock = BoolGrid(rows, columns);
            // A checkerboard makes neighbours differ, so a grid copied with the wrong row length
            // shows. It also stores [0,0] as false, which must not be turned back into the
            // default.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) old.lvUnlock.set(r, c, (r + c) % 2 == 1);
            writeFile(savePath(), writeSaveBytes(old));

            auto m = start(4, 1.0f);
            const BoolGrid& g = m->nowsave.lvUnlock;
            const std::string label = std::to_string(version) + " " + std::to_string(rows) + "x" + std::to_string(columns);
            EXPECT_EQ(g.columns(), 3) << label;
            EXPECT_GE(g.rows(), 4) << label;
            for (int r = 0; r < g.rows(); ++r)
                for (int c = 0; c < 3; ++c) {
                    // A flag the old grid had is kept. Outside of it everything is locked except
                    // [0,0], which matters for the empty grid alone.
                    const bool expected = old.lvUnlock.contains(r, c) ? old.lvUnlock(r, c) : (r == 0 && c == 0);
                    if (version != 1.0f && r >= 4) continue;  // the upgrade keeps the game's levels only
                    EXPECT_EQ(g(r, c), expected) << label << " [" << r << "," << c << "]";
                }
            // Out-of-range checkpoints are refused, never written.
            m->changelevelSave(2, 7);
            m->changelevelSave(-1, 0);
            EXPECT_FALSE(m->getRevivePoint(2, 7));
            EXPECT_FALSE(m->getRevivePoint(99, 0));
            fs::remove(savePath());
        }
    }
}

TEST_F(SaveManager, SubCoinRefusesToGoBelowZero) {
    auto m = start();
    std::vector<std::int32_t> raised;
    // Records the total that each event carries, which shows both how many events were raised and
    // in what order.
    m->coinChange.addListener([&](std::int32_t c) { raised.push_back(c); });
    for (int i = 0; i < 4; ++i) m->addCoin(1);
    raised.clear();

    // 4 coins do not cover 5. A refusal leaves the total, the listeners and the file as they were.
    EXPECT_FALSE(m->subCoin(5));
    EXPECT_EQ(m->nowsave.coin, 4);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(stored().coin, 4);

    m->addCoin(1);
    // A price equal to the total is allowed: 5 - 5 = 0 is not below zero.
    EXPECT_TRUE(m->subCoin(5));
    EXPECT_EQ(m->nowsave.coin, 0);
    EXPECT_EQ(raised, (std::vector<std::int32_t>{5, 0}));
    EXPECT_EQ(stored().coin, 0);
}

TEST_F(SaveManager, CoinCountersSaturate) {
    auto m = start();
    m->addCoin(std::numeric_limits<std::int32_t>::max());
    // The total already is 2147483647, so adding 10 would overflow a 32-bit integer. It stays at
    // the maximum instead.
    m->addCoin(10);
    EXPECT_EQ(m->nowsave.coin, std::numeric_limits<std::int32_t>::max());
    // A negative price adds coins; even the most negative one cannot wrap the total.
    EXPECT_TRUE(m->subCoin(std::numeric_limits<std::int32_t>::min()));
    // Taking away -2147483648 from 2147483647 gives 4294967295, which does not fit into 32 bits
    // and is held at the maximum.
    EXPECT_EQ(m->nowsave.coin, std::numeric_limits<std::int32_t>::max());
}

TEST_F(SaveManager, LevelAndCheckpointOperations) {
    auto m = start();
    // Sets a checkpoint other than 0 first, so that the reset done by changeLevel can be seen.
    m->changeRevive(2);
    m->changeLevel(5);
    EXPECT_EQ(m->nowsave.nowLevel, 5);
    EXPECT_EQ(m->nowsave.nowRevivePoint, 0);
    m->changeRevive(1);
    EXPECT_EQ(m->nowsave.nowLevel, 5);
    EXPECT_EQ(m->nowsave.nowRevivePoint, 1);
    // Moves relative to the current level, 5 + 2 = 7, and like changeLevel starts at checkpoint 0.
    m->addLevel(2);
    EXPECT_EQ(m->nowsave.nowLevel, 7);
    EXPECT_EQ(m->nowsave.nowRevivePoint, 0);
    m->changelevelSave(7, 2);
    // Opens the first checkpoint of every level and leaves the others alone, as [3,1] shows below.
    m->unlockLevel();
    const save s = stored();
    EXPECT_EQ(s, m->nowsave);
    EXPECT_TRUE(s.lvUnlock(7, 2));
    for (int level = 0; level < 12; ++level) EXPECT_TRUE(s.lvUnlock(level, 0));
    EXPECT_FALSE(s.lvUnlock(3, 1));
}

TEST_F(SaveManager, DeleSavingRemovesOnlyTheFile) {
    auto m = start();
    m->addCoin(3);
    m->deleSaving();
    EXPECT_TRUE(log::contains("dele save"));
    EXPECT_FALSE(fs::exists(savePath()));
    // The record in memory stays in use, so the next change would write the file again with these
    // 3 coins.
    EXPECT_EQ(m->nowsave.coin, 3);
    m->deleSaving();  // nothing to delete is fine
}

void putI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    // Writes the lowest byte first. The value is made unsigned before the shift, so negative
    // numbers keep their bit pattern: -9 becomes F7 FF FF FF.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Every unreadable file ends the same way: kept aside byte for byte, a warning, a new record
// in memory and on disk.
TEST_F(SaveManager, UnreadableFilesAreKeptAsideAndReplaced) {
    save valid;
    valid.version = 1.0f;
    valid.coin = 5;
    valid.lvUnlock = BoolGrid(2, 3);
    valid.lvUnlock.set(0, 0, true);
    const std::vector<std::uint8_t> good = writeSaveBytes(valid);
    // Offsets in a 2-level file: class record at 87 (member count at 97), the lvUnlock reference
    // at 231, the array record at 243 (rank at 249, lengths at 253 and 257, elements from 263).
    ASSERT_EQ(good[87], 5);
    ASSERT_EQ(good[231], 9);
    ASSERT_EQ(good[243], 7);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
    // Every shorter length is a case, from the empty file up to one byte missing. With 264 + 6 =
    // 270 bytes that makes 270 cases.
    for (std::size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("truncated to " + std::to_string(n), std::vector<std::uint8_t>(good.begin(), good.begin() + n));
    // Each edit works on its own copy of the good bytes, so a case contains exactly one kind of
    // damage.
    auto variant = [&](const char* name, auto edit) {
        std::vector<std::uint8_t> b = good;
        edit(b);
        cases.emplace_back(name, std::move(b));
    };
    variant("library record first", [](auto& b) { b[0] = 12; });
    variant("class record type changed", [](auto& b) { b[87] = 4; });
    variant("array record type changed", [](auto& b) { b[243] = 15; });
    variant("message end missing", [](auto& b) { b.back() = 0; });
    variant("member count 8", [](auto& b) { putI32(b, 97, 8); });
    variant("member count 10", [](auto& b) { putI32(b, 97, 10); });
    variant("member count huge", [](auto& b) { putI32(b, 97, 0x7fffffff); });
    variant("member count negative", [](auto& b) { putI32(b, 97, -9); });
    variant("library name length past the end", [](auto& b) { b[22] = 0xff; b[23] = 0xff; });
    // One byte is replaced and four are inserted, so everything behind the prefix moves by four
    // bytes.
    variant("five-byte length prefix", [](auto& b) { b[92] = 0xff; b.insert(b.begin() + 93, {0xff, 0xff, 0xff, 0x0f}); });
    variant("rows negative", [](auto& b) { putI32(b, 253, -2); });
    variant("columns negative", [](auto& b) { putI32(b, 257, -3); });
    variant("rows huge", [](auto& b) { putI32(b, 253, 0x7fffffff); });
    // 0x10000 times 0x10000 is 2 to the power of 32, which wraps to 0 in 32 bits. A size check
    // done that way would take this for an empty grid.
    variant("rows times columns overflow", [](auto& b) { putI32(b, 253, 0x10000); putI32(b, 257, 0x10000); });
    variant("rank huge", [](auto& b) { putI32(b, 249, 0x20000000); });
    variant("Boolean element 2", [](auto& b) { b[265] = 2; });
    variant("dangling member reference", [](auto& b) { putI32(b, 232, 9); });
    variant("trailing byte", [](auto& b) { b.push_back(0); });
    // The file begins with a complete valid record, so reading it alone is not enough: the reader
    // has to insist that the data ends there.
    variant("trailing second graph", [&](auto& b) { b.insert(b.end(), good.begin(), good.end()); });
    cases.emplace_back("text file", std::vector<std::uint8_t>{'{', '"', 'c', 'o', 'i', 'n', '"', ':', '5', '}'});

    for (const auto& [name, bytes] : cases) {
        // Frees the plain name again. Otherwise the file of this round would be kept under a
        // numbered name and the comparison below would read an old one.
        fs::remove(dir / "gamesave.save.corrupt");
        writeFile(savePath(), bytes);
        log::clearHistory();
        auto m = start(2, 1.0f);

        bool warned = false;
        for (const log::Line& line : log::history())
            warned |= line.level == log::Level::Warning && line.text.find("kept as") != std::string::npos;
        EXPECT_TRUE(warned) << name;
        EXPECT_TRUE(log::contains("creat new save")) << name;
        // The bytes are kept exactly as found, so nothing of the player's data is lost when a new
        // record takes its place.
        EXPECT_EQ(readFile(dir / "gamesave.save.corrupt"), bytes) << name;
        EXPECT_EQ(m->nowsave.coin, 0) << name;
        EXPECT_TRUE(m->getRevivePoint(0, 0)) << name;
        EXPECT_EQ(stored(), m->nowsave) << name;
    }
}

TEST_F(SaveManager, AFailedWriteKeepsTheOldFile) {
    auto m = start();
    m->addCoin(7);
    const std::vector<std::uint8_t> before = readFile(savePath());

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error that the manager can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 100;  // less than a whole save file
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // This change also tries to save and fails. The coin still counts in memory, which gives 8
    // there and 7 in the file.
    m->addCoin(1);
    const bool written = m->saving();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The checks wait until the limit is lifted, because the test's own output may go to a file
    // and would be cut off too.
    EXPECT_FALSE(written);
    EXPECT_EQ(m->nowsave.coin, 8);
    EXPECT_EQ(readFile(savePath()), before);
    bool reported = false;
    for (const log::Line& line : log::history()) reported |= line.level == log::Level::Error;
    EXPECT_TRUE(reported);
    // One entry means that the failed write also removed its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

    // The failure is not final: as soon as writing works again, the total from memory reaches the
    // disk.
    EXPECT_TRUE(m->saving());
    EXPECT_EQ(stored().coin, 8);
}

// As the game's scene builds it: settings from the scene file, the file in the persistent data
// directory, loaded while the component is created.
TEST_F(SaveManager, SceneComponentLoadsFromThePersistentDataDirectory) {
    // Has to be set before the scene text is read, because the component loads its record while it
    // is being created.
    setPersistentDataPath(dir.string());
    Scene scene("save test");
    std::string error;
    ASSERT_TRUE(loadSceneText(scene, R"({"objects": [{"name": "save", "components": [
        {"type": "saveManager", "levelAccount": 4, "adTimesForFree": 2, "saveVersion": 1.5}]}]})",
                              "save test", error))
        << error;
    setPersistentDataPath("");

    saveManager* m = scene.find("save")->getComponent<saveManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(saveManager::instance.get(), m);
    EXPECT_EQ(m->adTimesForFree, 2);
    EXPECT_TRUE(log::contains("creat new save"));
    // Four rows show that levelAccount from the scene text was applied before the record was
    // created. Applied later, the grid would have another size.
    EXPECT_EQ(m->nowsave.lvUnlock.rows(), 4);
    EXPECT_EQ(stored().version, 1.5f);
}

// The upgrade is killed at every step it takes (a write cut off half way, a step not taken);
// the next start still finds the player's progress, in the old or the new format, and clears
// what the killed write left behind.
TEST_F(SaveManager, AnUpgradeKilledAtAnyStepKeepsTheProgress) {
    const save old = olderRecordWithProgress();
    // A first run without a stop records the steps of a whole upgrade. Their number tells the loop
    // below how many places there are to stop at.
    StoppingFileSystem probe;
    writeFile(savePath(), writeSaveBytes(old));
    start(12, 1.0f, &probe);
    ASSERT_GE(probe.steps.size(), 5u);  // at least temp create, write, flush, close, rename

    for (int stop = 0; stop < static_cast<int>(probe.steps.size()); ++stop) {
        // Clears what the previous round left, including temporary files, so each round starts
        // from the old record alone.
        for (const std::string& name : entries()) fs::remove(dir / name);
        writeFile(savePath(), writeSaveBytes(old));
        StoppingFileSystem killing;
        killing.stopAt = stop;
        std::string killedAt = "not killed";
        try {
            // The double throws Killed at the chosen step, which leaves start() without any later
            // step being taken, much as if the process had ended there.
            start(12, 1.0f, &killing);
        } catch (const Killed& k) {
            killedAt = k.step;
        }
        const std::string label = "killed at step " + std::to_string(stop) + " (" + killedAt + ")";

        // Read before the next start, so this sees exactly what the killed run left: the file must
        // be a complete record at every stop.
        const save onDisk = stored();
        EXPECT_TRUE(onDisk.version == 0.5f || onDisk.version == 1.0f) << label;
        EXPECT_EQ(onDisk.coin, 17) << label;

        log::clearHistory();
        // Either finishes the upgrade from the old record or loads the new one. The result has to
        // be the same in both cases.
        auto next = start(12, 1.0f);
        EXPECT_EQ(next->nowsave.coin, 17) << label;
        EXPECT_EQ(next->nowsave.nowLevel, 3) << label;
        EXPECT_EQ(next->nowsave.nowRevivePoint, 2) << label;
        EXPECT_EQ(next->nowsave.lvUnlock, old.lvUnlock) << label;
        EXPECT_EQ(stored(), next->nowsave) << label;
        EXPECT_EQ(entries(), std::vector<std::string>{"gamesave.save"}) << label;
    }
}

// A file that cannot be opened or read is no corrupt save: it stays where it is, untouched, for
// the whole run, while the game plays on a new record in memory.
TEST_F(SaveManager, ASaveThatCannotBeReadIsLeftAloneForTheRun) {
    {
        auto m = start();
        m->addCoin(9);
        m->changelevelSave(2, 1);
    }
    const std::vector<std::uint8_t> before = readFile(savePath());

    // None of these errors says anything about the contents of the file, so none may lead to it
    // being treated as corrupt.
    for (std::errc reason : {std::errc::permission_denied, std::errc::too_many_files_open, std::errc::io_error}) {
        const std::string label = std::make_error_code(reason).message();
        log::clearHistory();
        StoppingFileSystem failing;
        failing.readError = std::make_error_code(reason);
        auto m = start(12, 1.0f, &failing);

        EXPECT_TRUE(m->savingBlocked()) << label;
        EXPECT_EQ(m->nowsave.coin, 0) << label;
        EXPECT_TRUE(m->getRevivePoint(0, 0)) << label;
        EXPECT_FALSE(m->getRevivePoint(2, 1)) << label;
        // The warning has to name the reason too, so the text of the error code is looked for in
        // the same line.
        bool warned = false;
        for (const log::Line& line : log::history())
            warned |= line.level == log::Level::Warning && line.text.find("left as it is") != std::string::npos &&
                      line.text.find(label) != std::string::npos;
        EXPECT_TRUE(warned) << label;
        EXPECT_FALSE(log::contains("creat new save")) << label;

        m->addCoin(5);
        m->buyNoAd();
        // Even an explicit request for a new record must not replace the file, since that would
        // destroy progress that merely could not be read.
        m->creatNewSave();
        EXPECT_FALSE(m->saving()) << label;
        // The calls before this one tried to save as well. All of them together give one error
        // line, not one each.
        EXPECT_EQ(errorLines(), 1) << label;  // the refusal is told once
        EXPECT_EQ(readFile(savePath()), before) << label;
        EXPECT_EQ(entries(), std::vector<std::string>{"gamesave.save"}) << label;
    }

    // Uses the real file system again. The 5 coins of the blocked runs are not in the file, and
    // the 9 from before are.
    auto later = start();  // a later run that can read it finds everything
    EXPECT_EQ(later->nowsave.coin, 9);
    EXPECT_TRUE(later->getRevivePoint(2, 1));
    EXPECT_FALSE(later->savingBlocked());
}

// Each unreadable file is kept under its own name; only the latest few stay.
TEST_F(SaveManager, EachUnreadableFileIsKeptUnderItsOwnName) {
    // The names expected below follow from this number, so a change of it stops the test here with
    // a clear cause.
    ASSERT_EQ(saveManager::kKeptCorruptFiles, 3);
    for (int i = 1; i <= 5; ++i) {
        // File i is i bytes long, so its size tells later which of the five was kept under which
        // name.
        writeFile(savePath(), std::vector<std::uint8_t>(static_cast<std::size_t>(i), 'x'));
        log::clearHistory();
        auto m = start();
        // The first file has no number and the later ones count from 2. The count goes on after
        // old files are removed: the fifth is -5 although the plain name is free again.
        const std::string name = i == 1 ? "gamesave.save.corrupt" : "gamesave.save.corrupt-" + std::to_string(i);
        bool told = false;
        for (const log::Line& line : log::history())
            told |= line.text.find("kept as '" + (dir / name).string() + "'") != std::string::npos;
        EXPECT_TRUE(told) << i;
        EXPECT_EQ(stored(), m->nowsave) << i;
    }
    // Of the five the latest three are left. The plain name and -2 were removed when the fourth
    // and fifth file came.
    EXPECT_EQ(entries(), (std::vector<std::string>{"gamesave.save", "gamesave.save.corrupt-3",
                                                   "gamesave.save.corrupt-4", "gamesave.save.corrupt-5"}));
    for (int i = 3; i <= 5; ++i)
        EXPECT_EQ(readFile(dir / ("gamesave.save.corrupt-" + std::to_string(i))).size(), static_cast<std::size_t>(i));

    // A file far longer than any save record is kept aside too, not read into memory.
    writeFile(savePath(), std::vector<std::uint8_t>(kMaxSaveFileBytes + 1, 0));
    auto m = start();
    // One byte over the limit is enough. The size is asked from the file system, as the test has
    // no need to read the contents either.
    EXPECT_EQ(fs::file_size(dir / "gamesave.save.corrupt-6"), kMaxSaveFileBytes + 1);
    // The sixth file pushes out the oldest of the three kept so far.
    EXPECT_FALSE(fs::exists(dir / "gamesave.save.corrupt-3"));
    EXPECT_EQ(stored(), m->nowsave);
}

// Only the writer's own temporary files for this save are cleared at start.
TEST_F(SaveManager, StartClearsOnlyThisSavesUnfinishedWrites) {
    // Each name misses the pattern in one way: four characters at the end, an underscore among the
    // six, an extra ending, no leading dot, another save's name, and no temporary file at all.
    const std::vector<std::string> others = {".gamesave.save.tmp-ab12", ".gamesave.save.tmp-abc12_",
                                             ".gamesave.save.tmp-abc123.bak", "gamesave.save.tmp-abc123",
                                             ".options.save.tmp-abc123", ".gamesave.save.corrupt"};
    for (const std::string& name : others) writeFile(dir / name, {1});
    // Both names end in six letters or digits and belong to this save. One has contents and the
    // other is empty, as a write may be interrupted before its first byte.
    writeFile(dir / ".gamesave.save.tmp-abc123", {1, 2});
    writeFile(dir / ".gamesave.save.tmp-Z9z0Q1", {});

    start();
    std::vector<std::string> expected = others;
    // No save existed, so the start also creates one beside the files it has to leave alone.
    expected.push_back("gamesave.save");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
    EXPECT_TRUE(log::contains("save: removed 2 unfinished save write(s)"));
}

TEST_F(SaveManager, LevelCountIsBounded) {
    // From just above the limit up to the largest integer. With 3 checkpoints per level the last
    // one would need 6442450941 flags, which overflows 32 bits, so the count is limited before the
    // grid is made.
    for (std::int32_t levels : {10001, 400000000, std::numeric_limits<std::int32_t>::max()}) {
        for (const std::string& name : entries()) fs::remove(dir / name);
        log::clearHistory();
        auto m = start(levels);
        EXPECT_EQ(m->levelAccount, saveManager::kMaxLevels) << levels;
        EXPECT_EQ(m->nowsave.lvUnlock.rows(), saveManager::kMaxLevels) << levels;
        // The message must contain the number that was asked for, not the limit it was reduced to,
        // so the wrong setting can be found.
        bool named = false;
        for (const log::Line& line : log::history())
            named |= line.level == log::Level::Error && line.text.find("levelAccount " + std::to_string(levels)) != std::string::npos;
        EXPECT_TRUE(named) << levels;
        EXPECT_EQ(stored(), m->nowsave) << levels;
    }
    log::clearHistory();
    for (const std::string& name : entries()) fs::remove(dir / name);
    // The limit itself is a valid count and gives no error.
    auto m = start(saveManager::kMaxLevels);
    EXPECT_EQ(m->nowsave.lvUnlock.rows(), saveManager::kMaxLevels);
    EXPECT_EQ(errorLines(), 0);
}

// A record the game would refuse to read back is never written: the old file stays.
TEST_F(SaveManager, ARecordTooLongToReadBackIsNotWritten) {
    auto m = start();
    m->addCoin(4);
    const std::vector<std::uint8_t> before = readFile(savePath());
    // Each flag takes one byte, so the flags alone come within 2 bytes of the limit and the 264
    // bytes of records push the file past it. The grid is set directly because a manager would not
    // create one this large.
    m->nowsave.lvUnlock = BoolGrid(static_cast<std::int32_t>(kMaxSaveFileBytes / 3), 3);
    log::clearHistory();
    EXPECT_FALSE(m->saving());
    EXPECT_EQ(errorLines(), 1);
    EXPECT_EQ(readFile(savePath()), before);
    // The refusal leaves no temporary file behind either.
    EXPECT_EQ(entries(), std::vector<std::string>{"gamesave.save"});
}

}  // namespace
}  // namespace slime
