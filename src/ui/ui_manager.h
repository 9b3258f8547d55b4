#pragma once
// Small version of the screens around play, enough to keep the play loop whole until the real
// screens exist: the screen state, the go / pause / back / exit buttons as methods, a tutorial and
// a checkpoint unlock panel that close on a tap, and a level select bar with nothing to show.
// The screen wipe draws nothing; the panels show an object of the scene while they are open.
//
// With `autoStart`, the saved level starts by itself when the game starts (no level select
// screen yet); back on level select after the last level or an exit, a tap starts it again.
#include <cstdint>

#include "progress/level_screens.h"

namespace slime {

class UiManager : public LevelScreens {
public:
    static constexpr float kPauseTimeScale = 0.02f;

    static inline Ref<UiManager> instance;

    Color redColour{0.91f, 0.30f, 0.27f, 1};  // the goal's wipe
    bool autoStart = true;
    // Shown while the tutorial / the unlock panel is open (optional).
    Ref<SceneObject> tutorialPanel;
    Ref<SceneObject> unlockPanel;

    // Buttons.
    void go();               // level select -> play the saved level
    void onPauseButton();    // play -> pause (refused during the goal sequence)
    void onExitButton();     // back to level select from play or pause

    // What the stand-in panels last showed (the tests read them).
    struct Wipe {
        int count = 0;
        Color colour;
        Vec2 from;
    };
    const Wipe& lastWipe() const { return wipe_; }
    Vec2 unlockPanelPosition() const { return panelPosition_; }
    std::int32_t unlockPanelIndex() const { return panelIndex_; }
    std::int32_t unlockPanelPrice() const { return panelPrice_; }

    // LevelScreens
    uiState state() const override { return state_; }
    void setState(uiState s) override { state_ = s; }
    void onBackButton() override;
    void changeScence(Color colour, Vec2 from) override;
    Color red() const override { return redColour; }
    void onExitButtonStep2() override;
    void openTutorial() override;
    bool unlockPanelOpen() const override { return panelOpen_; }
    void gotoPosition(float screenX, float screenY, std::int32_t index) override;
    void appear(std::int32_t coin) override;
    void unLockRevivePoint(std::int32_t, std::int32_t) override {}
    void unLockLevel(std::int32_t) override {}

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    void showPanels();

    uiState state_ = uiState::levelSelect;
    Wipe wipe_;
    bool panelOpen_ = false;
    Vec2 panelPosition_;
    std::int32_t panelIndex_ = -1;
    std::int32_t panelPrice_ = 0;
};

}  // namespace slime
