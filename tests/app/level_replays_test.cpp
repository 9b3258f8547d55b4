// Every level of the game played through as a player plays it: the game scene started at the
// level's start (as `--level N --checkpoint 0` does), the recorded drags of data/replays/level_N.json
// fed through the input system as `--replay` feeds them, fixed 1/50 s frames, nothing drawn.
// The slime must reach the goal and the next level must be loaded and saved; after the last
// level the game is back on the level select screen. A level change that breaks its replay
// fails here with the level, the frame and where the slime was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "physics/wobbo_body.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/replay.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/screen.h"
#include "player/jump.h"
#include "progress/level.h"
#include "progress/level_mananger.h"
#include "progress/level_screens.h"
#include "progress/save_manager.h"

using namespace slime;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 3600;  // 72 s; a replay is meant to finish well within a minute

const fs::path kData = fs::path(SLIME_SOURCE_DIR) / "data";

// The number of levels the game ships: the save manager's levelAccount.
int levelAccount() {
    std::ifstream in(kData / "resources/prefabs/game/save_manager.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return 0;
    for (auto& c : j["components"])
        if (c["type"] == "saveManager") return c.value("levelAccount", 0);
    return 0;
}

std::string where(const SceneObject* slime) {
    if (!slime) return "no slime";
    char buf[64];
    const Vec3 p = slime->transform().position();
    std::snprintf(buf, sizeof buf, "the slime at (%.2f, %.2f)", double(p.x), double(p.y));
    return buf;
}

// One level's run, in its own save folder.
struct LevelRun {
    fs::path saves;
    std::string previousData, previousSaves;
    explicit LevelRun(int number) {
        log::setEcho(false);
        log::clearHistory();
        previousData = Resources::dataRoot();
        previousSaves = persistentDataPath();
        saves = fs::temp_directory_path() / ("slime-level-replays-" + std::to_string(getpid()) + "-" +
                                             std::to_string(number));
        fs::remove_all(saves);
        fs::create_directories(saves);
        setPersistentDataPath(saves.string());
        Resources::setDataRoot(kData.string());
        Time::reset();
        Input::reset();
        Screen::setSize(1920, 1080);
        PhysicsWorld2D::setGravity({0, -9.81f});
    }
    ~LevelRun() {
        levelMananger::directStart = {};
        Resources::setDataRoot(previousData);
        setPersistentDataPath(previousSaves);
        std::error_code ec;
        fs::remove_all(saves, ec);
        Time::reset();
        Input::reset();
    }
};

// Plays level `number` (from 1, as --level counts) with its replay; fails naming the level.
void playLevel(int number, int account) {
    LevelRun run(number);
    const fs::path& saves = run.saves;
    const bool last = number == account;
    const std::string name = "level " + std::to_string(number);
    const fs::path file = kData / "replays" / ("level_" + std::to_string(number) + ".json");
    std::string text, error;
    ASSERT_TRUE(Resources::readTextFile(file.string(), text)) << name << " has no replay: record one into " << file;
    auto replay = std::make_shared<Replay>();
    ASSERT_TRUE(Replay::parse(text, file.string(), *replay, error)) << error;

    int goalAt = -1, doneAt = -1, respawns = 0;
    std::string lastRespawn;
    {
        Scene scene("game");
        scene.system<InputSystem>().setReplay(replay);
        levelMananger::directStart = {number - 1, 0};
        ASSERT_TRUE(loadSceneFile(scene, "game", error)) << error;
        levelMananger& m = *levelMananger::instance;
        std::string before = "no slime";
        size_t logged = 0;
        int frame = 1;
        for (; frame <= kFrames && doneAt < 0; ++frame) {
            scene.frame(1.f / 50.f);
            for (; logged < log::history().size(); ++logged) {
                const std::string& line = log::history()[logged].text;
                if (line == "revive") {
                    ++respawns;
                    lastRespawn = "frame " + std::to_string(frame) + ", " + before;
                }
                if (line == "next" && !last) doneAt = frame;
            }
            if (goalAt < 0 && m.inGoalSequence()) goalAt = frame;
            if (last && goalAt > 0 && !m.nowLevelInstance) doneAt = frame;
            if (m.nowPlayer) before = where(&m.nowPlayer->gameObject());
        }
        ASSERT_GT(goalAt, 0) << name << ": the replay did not reach the goal; at frame " << frame - 1 << " " << before
                             << (replay->finished() ? " (after its last drag)" : " (drags still to come)") << "; "
                             << respawns << " respawns" << (respawns ? ", the last at " + lastRespawn : "");
        ASSERT_GT(doneAt, 0) << name << ": the goal was reached at frame " << goalAt << " but "
                             << (last ? "the game did not return to level select" : "the next level did not load");
        if (last) {
            ASSERT_TRUE(LevelScreens::current);
            EXPECT_EQ(LevelScreens::current->state(), uiState::levelSelect) << name;
            EXPECT_TRUE(scene.findIncludingInactive("/Screens/start interface/cleared banner"))
                << name << ": the player who cleared the game is not congratulated";
        } else {
            scene.runFrames(20);  // the next level comes 0.25 s after the switch
            ASSERT_TRUE(m.nowLevelInstance) << name;
            EXPECT_EQ(m.nowLevelInstance->index, number) << name;
            EXPECT_EQ(m.nowLevel, number);
            ASSERT_TRUE(m.nowPlayer) << name;
            EXPECT_EQ(m.nowPlayer->gameObject().name(), "slime");
        }
    }
    for (auto& line : log::history())
        EXPECT_NE(line.level, log::Level::Error) << name << ": " << line.text;

    // What the player keeps: the next level saved at its start (the last one saves no further level).
    saveManager reread;
    reread.setDataDirectory(saves.string());
    reread.loadsave();
    EXPECT_EQ(reread.nowsave.nowLevel, last ? number - 1 : number) << name;
    EXPECT_EQ(reread.nowsave.nowRevivePoint, 0) << name;
    if (!last) {
        EXPECT_TRUE(reread.getRevivePoint(number, 0)) << name;
    }
}

// Every level in one test, so that a level added to the data is played without rebuilding.
TEST(LevelReplays, EachLevelsRecordedDragsFinishItFromItsStart) {
    const int account = levelAccount();
    ASSERT_GT(account, 0) << "no levelAccount in the save manager's prefab";
    for (int number = 1; number <= account; ++number) playLevel(number, account);
}

// A replay for a level the game does not have is a level that was dropped or renumbered.
TEST(LevelReplayFiles, EachBelongsToALevelOfTheGame) {
    const int account = levelAccount();
    ASSERT_GT(account, 0);
    for (auto& entry : fs::directory_iterator(kData / "replays")) {
        const std::string stem = entry.path().stem().string();
        int n = 0;
        ASSERT_EQ(std::sscanf(stem.c_str(), "level_%d", &n), 1) << entry.path() << ": replays are named level_N.json";
        EXPECT_TRUE(n >= 1 && n <= account) << entry.path() << ": the game has levels 1 to " << account;
    }
}

}  // namespace
