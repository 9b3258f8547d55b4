// A priced checkpoint unlocked by the house advertisement, played as a player plays it: level 1
// from its start (as `--level 1` does), the recorded drags of level_1.json up to checkpoint 1,
// whose unlock panel opens; then a tap on the panel's ad button and one on the card's close
// button: at the end of the countdown (unlock_ad_watched.json) or before it
// (unlock_ad_closed_early.json). The save file on disk shows the outcome.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/replay.h"
#include "ui/ad_manager.h"
#include "ui/game_scene_fixture.h"
#include "ui/house_ad_service.h"
#include "ui/unlock_checkpoint.h"

namespace slime::test {
namespace {

class UnlockAdReplay : public GameSceneTest {};

TEST_F(UnlockAdReplay, WatchedToTheEndTheCheckpointUnlocksClosedEarlyItStaysLocked) {
    struct Case {
        const char* file;
        bool watched;
    };
    for (const Case& c : {Case{"unlock_ad_watched", true}, Case{"unlock_ad_closed_early", false}}) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        std::string text, error;
        const std::string file = std::string(SLIME_SOURCE_DIR) + "/tests/fixtures/replays/" + c.file + ".json";
        ASSERT_TRUE(Resources::readTextFile(file, text)) << file;
        auto replay = std::make_shared<Replay>();
        ASSERT_TRUE(Replay::parse(text, file, *replay, error)) << error;
        scene = std::make_unique<Scene>("game");
        scene->system<InputSystem>().setReplay(replay);
        levelMananger::directStart = {0, 0};
        ASSERT_TRUE(loadSceneFile(*scene, "game", error)) << error;

        bool offered = false, cardShown = false;
        for (int frame = 1; frame <= 650; ++frame) {
            frames(1);
            offered |= ui().unlockPanelOpen() && ui().unlockCheckpoint->index == 1;
            cardShown |= scene->find("house ad") != nullptr;
        }
        EXPECT_TRUE(offered) << "the drags reach checkpoint 1 and its panel opens";
        EXPECT_TRUE(cardShown) << "the ad button shows the house ad";
        EXPECT_EQ(scene->find("house ad"), nullptr) << "the close button removed the card";
        EXPECT_EQ(ui().unlockPanelOpen(), !c.watched);
        EXPECT_EQ(levelMananger::instance->startPointIndex, c.watched ? 1 : 0);
        for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;

        const save s = reread();
        EXPECT_EQ(s.adTimes, c.watched ? 1 : 0);
        EXPECT_EQ(s.lvUnlock(0, 1), c.watched);
        EXPECT_EQ(s.nowRevivePoint, c.watched ? 1 : 0);
    }
}

}  // namespace
}  // namespace slime::test
