// The screens played as a player plays them, from a fresh save: the recorded taps of
// tests/fixtures/replays/screens.json choose level 1 on level select, go (under the wipe), page
// through the tutorial (each page's buttons unlock 5 s after it opens) and leave it, jump, pause, resume, pause again and exit back to level select. The screen state
// of every frame and the save file on disk show each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/input/replay.h"
#include "platform/ui/image.h"
#include "player/jump.h"
#include "sound/audio_manager.h"
#include "ui/game_scene_fixture.h"

namespace slime::test {
namespace {

class ScreensReplay : public GameSceneTest {};

const char* stateName(uiState s) {
    static const char* names[] = {"levelSelect", "play", "pause", "checkPoint", "goal", "tutorial"};
    return names[int(s)];
}

TEST_F(ScreensReplay, LevelSelectGoJumpPauseResumeExit) {
    std::string text, error;
    const std::string file = std::string(SLIME_SOURCE_DIR) + "/tests/fixtures/replays/screens.json";
    ASSERT_TRUE(Resources::readTextFile(file, text)) << file;
    auto replay = std::make_shared<Replay>();
    ASSERT_TRUE(Replay::parse(text, file, *replay, error)) << error;

    scene = std::make_unique<Scene>("game");
    scene->system<InputSystem>().setReplay(replay);
    ASSERT_TRUE(loadSceneFile(*scene, "game", error)) << error;
    frames(1);

    std::vector<std::string> states;
    bool jumped = false;
    int lastJumps = 0;
    for (int frame = 2; frame <= 1140; ++frame) {
        frames(1);
        const char* now = stateName(ui().state());
        if (states.empty() || states.back() != now) states.push_back(now);
        if (jump* j = levelMananger::instance->nowPlayer.get()) {
            jumped |= j->jumps() < lastJumps;
            lastJumps = j->jumps();
        }
        // The taps of the file land on the buttons where the game draws them at 1920x1080.
        if (frame == 29) {
            EXPECT_LT(Vec2::distance(centreOf(kGo), {1220, 540}), 20.f);
        }
        if (frame == 319) {
            EXPECT_LT(Vec2::distance(centreOf("/Canvas/tutorial/bar/next"), {1780, 85}), 20.f);
        }
        if (frame == 839) {
            EXPECT_LT(Vec2::distance(centreOf("/Canvas/tutorial/bar/exit"), {960, 85}), 20.f);
        }
        if (frame == 985) {
            EXPECT_FLOAT_EQ(Time::timeScale(), UiManager::kPauseTimeScale);
        }
        if (frame == 990) {
            EXPECT_LT(Vec2::distance(centreOf(kResume), {960, 629}), 20.f);
        }
        if (frame == 1040) {
            EXPECT_LT(Vec2::distance(centreOf(kExit), {960, 491}), 20.f);
        }
    }
    EXPECT_EQ(states, (std::vector<std::string>{"levelSelect", "tutorial", "play", "pause", "play", "pause", "levelSelect"}));
    EXPECT_TRUE(jumped) << "the drag launched the slime";
    EXPECT_FALSE(levelMananger::instance->nowLevelInstance);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(bar().openButton, 0) << "level 1 open again";
    for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;

    const save s = reread();
    EXPECT_EQ(s.nowLevel, 0);
    EXPECT_EQ(s.nowRevivePoint, 0);
    EXPECT_TRUE(s.lvUnlock(0, 0));
    EXPECT_TRUE(s.audioVol);
}

TEST_F(ScreensReplay, TheSoundSwitchesSurviveARestart) {
    startGame();
    seconds(0.5f);
    tap("/Screens/start interface/sound");
    tap("/Screens/start interface/music");
    tap("/Screens/start interface/music");
    tap("/Screens/start interface/music");
    EXPECT_FALSE(record().audioVol);
    EXPECT_FALSE(record().bgmVol);

    startGame();  // the next run, on the same save folder
    EXPECT_FALSE(record().audioVol);
    EXPECT_FALSE(record().bgmVol);
    frames(1);
    EXPECT_TRUE(audioManager::instance->bgm->mute);
    EXPECT_TRUE(audioManager::instance->coin->mute);
    EXPECT_EQ(component<Image>("/Screens/start interface/sound/face").color, (Color{0.5f, 0.5f, 0.5f, 1}));
    tap("/Screens/start interface/sound");
    EXPECT_FALSE(audioManager::instance->coin->mute);
    EXPECT_TRUE(audioManager::instance->bgm->mute) << "the music switch is still off";
    EXPECT_TRUE(reread().audioVol);
}

}  // namespace
}  // namespace slime::test
