// The first level played through as a player plays it: the game scene started at level 1's start
// (as `--level 1 --checkpoint 0` does), the recorded drags of tests/fixtures/replays/level_1.json
// fed through the input system as `--replay` feeds them, fixed 1/50 s frames. The slime reaches
// the goal, level 2 is loaded and the save file on disk holds level 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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
#include "progress/save_manager.h"
#include "replay_fixture.h"

using namespace slime;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 1500;  // 30 s: the replay reaches the goal well before

TEST(LevelReplay, TheRecordedDragsTakeTheSlimeFromLevelOnesStartToLevelTwo) {
    log::setEcho(false);
    log::clearHistory();
    const std::string previousData = Resources::dataRoot(), previousSaves = persistentDataPath();
    const fs::path saves = fs::temp_directory_path() / ("slime-level-replay-" + std::to_string(getpid()));
    fs::remove_all(saves);
    fs::create_directories(saves);
    setPersistentDataPath(saves.string());
    Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");
    Time::reset();
    Input::reset();
    Screen::setSize(1920, 1080);
    PhysicsWorld2D::setGravity({0, -9.81f});

    std::string error;
    auto replay = test::loadReplayFixture("level_1", error);
    ASSERT_TRUE(replay) << error;

    int reachedGoalAt = -1, nextAt = -1;
    {
        Scene scene("game");
        scene.system<InputSystem>().setReplay(replay);
        levelMananger::directStart = {0, 0};
        ASSERT_TRUE(loadSceneFile(scene, "game", error)) << error;
        for (int frame = 1; frame <= kFrames && nextAt < 0; ++frame) {
            scene.frame(1.f / 50.f);
            levelMananger& m = *levelMananger::instance;
            if (reachedGoalAt < 0 && m.inGoalSequence()) reachedGoalAt = frame;
            if (log::contains("next")) nextAt = frame;
        }
        ASSERT_GT(reachedGoalAt, 0) << "the slime never reached the goal";
        ASSERT_GT(nextAt, 0);
        scene.runFrames(20);  // the next level comes 0.25 s after the switch
        levelMananger& m = *levelMananger::instance;
        ASSERT_TRUE(m.nowLevelInstance);
        EXPECT_EQ(m.nowLevelInstance->index, 1);
        EXPECT_EQ(m.nowLevel, 1);
        ASSERT_TRUE(m.nowPlayer);
        EXPECT_EQ(m.nowPlayer->gameObject().name(), "slime");
        EXPECT_GE(saveManager::instance->nowsave.coin, 1) << "the drags pick up coins on the way";
    }
    for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;

    saveManager reread;
    reread.setDataDirectory(saves.string());
    reread.loadsave();
    EXPECT_EQ(reread.nowsave.nowLevel, 1);
    EXPECT_EQ(reread.nowsave.nowRevivePoint, 0);
    EXPECT_TRUE(reread.getRevivePoint(1, 0));

    levelMananger::directStart = {};
    Resources::setDataRoot(previousData);
    setPersistentDataPath(previousSaves);
    std::error_code ec;
    fs::remove_all(saves, ec);
    Time::reset();
    Input::reset();
}

}  // namespace
