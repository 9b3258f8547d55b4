#pragma once
// The screens around play and the one screen state: the level select screen, the in-level
// screen, the pause panel and the ad-free offer. Every change of screen hides behind a colour
// wipe: a circle grows from a point while taking on its colour, holds, and fades. Pausing slows
// time to almost nothing, so the level still moves behind the panel. All transitions run on real
// time.
//
// A new game opens the tutorial (tutorial.h); a priced checkpoint opens the unlock panel
// (unlock_checkpoint.h).
//
// With `autoStart` (level previews, tests), or a level chosen on the command line, the level starts
// by itself when the game starts.
#include <cstdint>

#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "progress/level_screens.h"

namespace slime {

class CanvasGroup;
class Image;
class RectTransform;
class levelSelectBar;
class unlockCheckpoint;

class UiManager : public LevelScreens {
public:
    static constexpr float kPauseTimeScale = 0.02f;
    // The wipe: grow and colour (kWipeGrow), hold (kWipeHold), fade (kWipeFade); seconds.
    static constexpr float kWipeGrow = 0.5f;
    static constexpr float kWipeHold = 0.3f;
    static constexpr float kWipeFade = 0.2f;
    static constexpr float kWipeScale = 30;
    static constexpr float kPanelFade = 0.1f;
    // The level starts this long (scaled) after the go button, under the wipe.
    static constexpr float kGoDelay = 0.5f;
    static constexpr float kExitDelay = 0.51f;

    static inline Ref<UiManager> instance;

    Ref<CanvasGroup> playInterface;
    Ref<CanvasGroup> startInterface;
    Ref<CanvasGroup> pauseInterface;
    Ref<CanvasGroup> RemoveAdInterface;
    Ref<SceneObject> startInterfaceGrid;
    Ref<slime::levelSelectBar> levelSelectBar;
    Ref<RectTransform> aRect;
    Ref<Image> aImage;
    Color green{0.37f, 0.83f, 0.37f, 1};
    Color gray{0.55f, 0.55f, 0.55f, 1};
    Color redColour{0.91f, 0.30f, 0.27f, 1};  // the goal's wipe ("red" in data)
    Color alpha{0, 0, 0, 0};
    Ref<RectTransform> exitButton;
    Asset<Template> adTipsPrefab;
    Ref<SceneObject> adtipsParent;
    Ref<SceneObject> nowAdTip;
    Ref<slime::unlockCheckpoint> unlockCheckpoint;
    // Shown on level select for a while after the last level's goal.
    Asset<Template> clearedBanner;
    Ref<SceneObject> clearedParent;
    bool autoStart = false;

    // The colour wipe from an anchored position of the wipe circle.
    void changeScence(Vec2 position, Color color);
    // Level select -> play: a green wipe from po, the level 0.5 s later.
    void go(Vec2 po);
    void onPauseButton();  // play -> pause (refused while the level ends)
    void goOn();           // the end of resuming: normal time, panel off
    // Back to level select: a gray wipe from the exit button, the level goes 0.51 s later.
    void onExitButton();
    void onReturnButton();  // back to the current checkpoint
    void onRemoveAdButton();
    void onRemoveAdBack();
    void adtipAppear();
    void adtipDele();

    // Where the wipe circle sits over a point of the screen (pixels, y up) / over a rect's centre.
    Vec2 wipePositionOfScreenPoint(Vec2 screenPoint) const;
    Vec2 wipePositionOf(const RectTransform& rect) const;

    // The last wipe asked for by the level (the goal): colour and world point (the tests read them).
    struct Wipe {
        int count = 0;
        Color colour;
        Vec2 from;
    };
    const Wipe& lastWipe() const { return wipe_; }

    // LevelScreens
    uiState state() const override { return nowState; }
    void setState(uiState s) override { nowState = s; }
    void onBackButton() override;
    // The goal's wipe, from a point of the world.
    void changeScence(Color colour, Vec2 worldFrom) override;
    Color red() const override { return redColour; }
    void onExitButtonStep2() override;
    void openTutorial() override;
    bool unlockPanelOpen() const override;
    void gotoPosition(float screenX, float screenY, std::int32_t index) override;
    void appear(std::int32_t coin) override;
    void closeUnlockPanel() override;
    void unLockRevivePoint(std::int32_t level, std::int32_t index) override;
    void unLockLevel(std::int32_t level) override;
    void gameCleared() override;

    void describe(Describer& d) override;
    void awake() override;
    void start() override;

    uiState nowState = uiState::levelSelect;

private:
    void changeScenceStep2();
    void changeScenceStep3();
    Sequence goSequence();
    void fade(CanvasGroup& group, float to, std::function<void()> done);

    Wipe wipe_;
};

}  // namespace slime
