// The screens of the game scene: level select, the go wipe, pause and resume in slow motion, the
// exit back to level select, and the advertisement tip.
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "ui/game_scene_fixture.h"
#include "ui/tutorial.h"

namespace slime::test {
namespace {

// Drives the screens by taps and direct calls to the button handlers, lets game time pass with
// seconds() or frames(), and then reads back the UI state, the time scale, the canvas groups, the
// level instance and the save. Each test calls startGame() first; those that need a running level
// follow it with playLevelOne(), which goes through the tutorial. Waits are chosen to land just
// before or just after a change, so they depend on the durations of the wipes and fades. Changing
// such a duration means redoing the sums in the waits.
class ScreensTest : public GameSceneTest {
public:
    CanvasGroup& group(const char* path) const { return component<CanvasGroup>(path); }
    Image& wipe() const { return component<Image>("/Wipe/circle"); }
    float wipeScale() const { return object("/Wipe/circle").transform().localScale().x; }
    // From a fresh save into level 1: go, the tutorial's tap, play.
    void playLevelOne() {
        seconds(1);
        tap(kGo);
        // Long enough for the whole go wipe: the level appears about half a second after the tap,
        // and the green has faded out by a little over 1.0 s.
        seconds(1.2f);
        // A failed ASSERT here leaves only this helper, not the test that called it, so the first
        // failure reported is the one to read.
        ASSERT_EQ(ui().state(), uiState::tutorial);
        tutorial::instance->close();
        frames(2);
        ASSERT_EQ(ui().state(), uiState::play);
        ASSERT_TRUE(levelMananger::instance->nowPlayer);
    }
};

TEST_F(ScreensTest, TheGameOpensOnLevelSelectWithTheSavedLevelOpenAndATip) {
    startGame();
    EXPECT_EQ(ui().state(), uiState::levelSelect);
    EXPECT_TRUE(ui().nowAdTip);
    seconds(1);
    EXPECT_EQ(bar().openButton, 0);
    EXPECT_FALSE(object("/Canvas/play interface").activeSelf());
    EXPECT_FALSE(levelMananger::instance->nowLevelInstance);
    EXPECT_FLOAT_EQ(group("/Screens/start interface").alpha, 1);
}

// However far the player has come, the saved level's card opens in the middle of the bar, on a
// landscape and on a portrait screen: the bar scrolls over all the cards, first to last.
TEST_F(ScreensTest, TheSavedLevelsCardOpensInTheMiddleOfTheScreen) {
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1080, 1920}})
        for (int saved : {0, 6, 11}) {
            SCOPED_TRACE(::testing::Message() << w << "x" << h << ", saved level " << saved);
            // Set before startGame(), so that the scene is built for this screen size.
            Screen::setSize(w, h);
            {
                // The block ends this manager's life before startGame(), so the scene has to get
                // the level from the save files.
                saveManager m;
                m.setDataDirectory(saves_.string());
                m.loadsave();
                // Goes up to and including the saved level: for saved 6 that is seven calls,
                // levels 0 to 6.
                for (int level = 0; level <= saved; ++level) m.changelevelSave(level, 0);
                m.changeLevel(saved);
            }
            startGame();
            seconds(1.5f);
            ASSERT_EQ(bar().openButton, saved);
            // Card names count from 1 while saved levels count from 0, so saved 6 looks for "level
            // 7".
            const std::string card =
                "/Screens/start interface/level bar/viewport/content/left/level " + std::to_string(saved + 1);
            // The middle of an open card is taken as halfway between the centres of its level
            // button and its go button; on the 1080 wide screen that must be 540, give or take 2.
            const float middle = (centreOf(card + "/level").x + centreOf(card + "/group/go").x) / 2;
            EXPECT_NEAR(middle, w / 2.f, 2.f);
        }
    // The size is static and outlives the scene, so the landscape one is put back for the tests
    // that follow.
    Screen::setSize(1920, 1080);
}

// Clearing the game greets the player on level select for a few seconds, then the banner goes.
TEST_F(ScreensTest, ClearingTheGameShowsABannerThatFadesAway) {
    startGame();
    seconds(1);
    ui().gameCleared();
    seconds(1);
    const char* banner = "/Screens/start interface/cleared banner";
    ASSERT_TRUE(scene->findIncludingInactive(banner));
    EXPECT_FLOAT_EQ(component<CanvasGroup>(banner).alpha, 1);
    seconds(6.5f);
    // The search covers inactive objects too, so a banner that was merely hidden would fail here.
    EXPECT_FALSE(scene->findIncludingInactive(banner));
}

TEST_F(ScreensTest, GoWipesGreenAndStartsTheLevelHalfASecondLater) {
    startGame();
    seconds(1);
    tap(kGo);
    EXPECT_TRUE(wipe().raycastTarget) << "the wipe swallows touches";
    EXPECT_FALSE(group("/Screens/start interface").interactable);
    seconds(0.24f);
    // Caught in mid-growth: the circle is on its way to 30, and the level must not exist before
    // the screen is covered.
    EXPECT_GT(wipeScale(), 5.f);
    EXPECT_LT(wipeScale(), 30.f);
    EXPECT_FALSE(levelMananger::instance->nowLevelInstance);
    seconds(0.3f);  // 0.54 s: covered, the level is there
    EXPECT_FLOAT_EQ(wipeScale(), 30.f);
    EXPECT_EQ(wipe().color, ui().green);
    EXPECT_TRUE(levelMananger::instance->nowLevelInstance);
    EXPECT_FLOAT_EQ(group("/Screens/start interface").alpha, 0);
    EXPECT_FALSE(ui().nowAdTip);
    EXPECT_TRUE(object("/Canvas/play interface").activeSelf());
    EXPECT_EQ(ui().state(), uiState::tutorial) << "a new game opens the tutorial";
    seconds(0.3f);  // 0.84 s: fading
    // Touches get through again before the green has fully gone, so play is not held up by the end
    // of the fade.
    EXPECT_FALSE(wipe().raycastTarget);
    seconds(0.2f);  // past 1.0 s
    EXPECT_FLOAT_EQ(wipe().color.a, 0);
}

TEST_F(ScreensTest, PauseSlowsTimeUntilTheResumeFadeHasEnded) {
    startGame();
    playLevelOne();
    tap(kPause);
    EXPECT_EQ(ui().state(), uiState::pause);
    EXPECT_FLOAT_EQ(Time::timeScale(), UiManager::kPauseTimeScale);
    EXPECT_TRUE(object("/Screens/pause panel").activeSelf());
    seconds(0.12f);
    EXPECT_FLOAT_EQ(group("/Screens/pause panel").alpha, 1);
    EXPECT_TRUE(group("/Screens/pause panel").interactable);
    EXPECT_TRUE(ui().nowAdTip);

    ui().onPauseButton();  // a second press changes nothing
    EXPECT_EQ(ui().state(), uiState::pause);

    // Resuming has two stages: the state and the tip change with the tap, while normal speed and
    // the hiding of the panel wait for the fade. State play therefore does not yet mean a time
    // scale of 1.
    tap(kResume);
    EXPECT_EQ(ui().state(), uiState::play);
    EXPECT_FALSE(ui().nowAdTip);
    EXPECT_FLOAT_EQ(Time::timeScale(), UiManager::kPauseTimeScale) << "still slow while the panel fades";
    seconds(0.12f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(object("/Screens/pause panel").activeSelf());
}

TEST_F(ScreensTest, PauseIsRefusedDuringTheTutorial) {
    startGame();
    seconds(1);
    tap(kGo);
    seconds(1.2f);
    ASSERT_EQ(ui().state(), uiState::tutorial);
    // Calls the handler directly, so the refusal has to come from the handler itself and not from
    // something covering the button.
    ui().onPauseButton();
    EXPECT_EQ(ui().state(), uiState::tutorial);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(ScreensTest, ExitFromPauseReturnsToLevelSelectWithTheSavedCheckpointHighlighted) {
    startGame();
    playLevelOne();
    // Puts checkpoint 1 of level 0 in the save, which the level bar has to pick up after the exit.
    saveManager::instance->changelevelSave(0, 1);
    saveManager::instance->changeRevive(1);
    tap(kPause);
    seconds(0.2f);
    tap(kExit);
    EXPECT_EQ(wipe().raycastTarget, true);
    // The level has to go between 0.4 s and 0.6 s after the tap, behind the wipe.
    seconds(0.4f);
    EXPECT_TRUE(levelMananger::instance->nowLevelInstance) << "the level stays until the screen is covered";
    seconds(0.2f);
    EXPECT_FALSE(levelMananger::instance->nowLevelInstance);
    EXPECT_FALSE(levelMananger::instance->nowPlayer);
    // This way out skips the resume fade, so the exit has to restore normal speed itself.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(object("/Screens/pause panel").activeSelf());
    EXPECT_FALSE(object("/Canvas/play interface").activeSelf());
    EXPECT_EQ(ui().state(), uiState::levelSelect);
    EXPECT_FLOAT_EQ(group("/Screens/start interface").alpha, 1);
    seconds(1);
    EXPECT_EQ(bar().openButton, 0);
    // The pair holds the level index, then the checkpoint index: level 0, checkpoint 1.
    EXPECT_EQ(bar().lastRevivePoint[0], 0);
    EXPECT_EQ(bar().lastRevivePoint[1], 1);
    EXPECT_EQ(bar().levelButtons[0]->flags[1]->getComponent<Image>()->color, bar().green);
    EXPECT_EQ(record().nowRevivePoint, 1) << "reopening the saved level keeps its checkpoint";
}

TEST_F(ScreensTest, ExitDuringTheGoalSequenceLeavesNothingOfItBehind) {
    startGame();
    playLevelOne();
    levelMananger& m = *levelMananger::instance;
    m.nextLevelF({0, 0, 0});
    seconds(1.2f);  // the goal's wipe would start at 1.5 s, the switch at 2.0 s
    ui().onExitButton();
    EXPECT_FALSE(m.inGoalSequence());
    // Ends 4.2 s after the goal, well past both the 1.5 s and 2.0 s marks, so a timer that
    // survived the exit would have shown itself.
    seconds(3);
    EXPECT_EQ(ui().lastWipe().count, 0) << "no red wipe over the exit";
    EXPECT_FALSE(log::contains("next"));
    EXPECT_FALSE(m.nowLevelInstance);
    EXPECT_EQ(record().nowLevel, 0);
    EXPECT_EQ(ui().state(), uiState::levelSelect);
}

TEST_F(ScreensTest, WithNoAdNoTipIsEverShown) {
    startGame();
    record().noAd = true;
    ASSERT_TRUE(saveManager::instance->saving());
    // The second start builds the scene from the save just written, with noAd already set.
    startGame();
    EXPECT_FALSE(ui().nowAdTip);
    playLevelOne();
    // Pausing normally brings up a tip, so this is the second place where one could appear.
    tap(kPause);
    seconds(0.2f);
    EXPECT_FALSE(ui().nowAdTip);
}

TEST_F(ScreensTest, TheAdFreePanelFadesInBlockingAndOutLettingTouchesThrough) {
    startGame();
    CanvasGroup& panel = group("/Screens/ad free panel");
    EXPECT_FALSE(panel.blocksRaycasts);
    tap("/Screens/start interface/ad free");
    EXPECT_TRUE(panel.interactable);
    EXPECT_TRUE(panel.blocksRaycasts);
    seconds(0.12f);
    EXPECT_FLOAT_EQ(panel.alpha, 1);
    tap("/Screens/ad free panel/card/close");
    // While fading out the panel ignores presses but still catches them, so a quick second tap
    // cannot reach the level select behind it.
    EXPECT_FALSE(panel.interactable);
    EXPECT_TRUE(panel.blocksRaycasts);
    seconds(0.12f);
    EXPECT_FLOAT_EQ(panel.alpha, 0);
    EXPECT_FALSE(panel.blocksRaycasts);
}

}  // namespace
}  // namespace slime::test
