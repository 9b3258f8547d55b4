/*
 * Moves the game between level select, play and pause, and passes calls on to the tutorial, the
 * unlock panel and the level bar. Entering and leaving play each start a coloured wipe and swap
 * the screens after a delay. nowState says which screen is current and decides whether a pause is
 * allowed; the time scale is lowered for a pause and set back on the way out. Wipes, panel fades
 * and the exit delay run on real time, so a pause cannot stall them, and their callbacks check a
 * Ref first, as the object may be gone by then.
 */
#include "ui/ui_manager.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/time/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "progress/level_mananger.h"
#include "progress/save_manager.h"
#include "ui/fades.h"
#include "ui/level_select_bar.h"
#include "ui/tutorial.h"
#include "ui/unlock_checkpoint.h"

namespace slime {

SLIME_REGISTER_COMPONENT(UiManager);

void UiManager::describe(Describer& d) {
    d.field("playInterface", playInterface);
    d.field("startInterface", startInterface);
    d.field("pauseInterface", pauseInterface);
    d.field("RemoveAdInterface", RemoveAdInterface);
    d.field("startInterfaceGrid", startInterfaceGrid);
    d.field("levelSelectBar", levelSelectBar);
    d.field("aRect", aRect);
    d.field("aImage", aImage);
    d.field("green", green);
    d.field("gray", gray);
    d.field("red", redColour);
    d.field("alpha", alpha);
    d.field("exitButton", exitButton);
    d.field("adTipsPrefab", adTipsPrefab);
    d.field("adtipsParent", adtipsParent);
    d.field("clearedBanner", clearedBanner);
    d.field("clearedParent", clearedParent);
    d.field("nowAdTip", nowAdTip);
    d.field("unlockCheckpoint", unlockCheckpoint);
    d.field("autoStart", autoStart);
    d.field("nowState", nowState, {"levelSelect", "play", "pause", "checkPoint", "goal", "tutorial"});
    d.method("go", &UiManager::go);
    d.method("onPauseButton", &UiManager::onPauseButton);
    d.method("onBackButton", &UiManager::onBackButton);
    d.method("goOn", &UiManager::goOn);
    d.method("onExitButton", &UiManager::onExitButton);
    d.method("onExitButtonStep2", &UiManager::onExitButtonStep2);
    d.method("onReturnButton", &UiManager::onReturnButton);
    d.method("onRemoveAdButton", &UiManager::onRemoveAdButton);
    d.method("onRemoveAdBack", &UiManager::onRemoveAdBack);
    d.method("adtipAppear", &UiManager::adtipAppear);
    d.method("adtipDele", &UiManager::adtipDele);
}

void UiManager::awake() { becomeCurrent(); }

void UiManager::start() {
    instance = this;
    nowState = uiState::levelSelect;
    adtipAppear();
    // A level asked for on the command line is played at once, as autoStart does.
    const bool direct = levelMananger::directStart.level >= 0;
    // Without a level manager the game stays on level select, even with autoStart set.
    if ((!autoStart && !direct) || !levelMananger::instance) return;
    // Straight into the saved level, without the level select screen.
    if (startInterface) {
        startInterface->alpha = 0;
        startInterface->interactable = false;
    }
    adtipDele();
    // Set before startLoadLevel, which may open the tutorial and change the state; set afterwards,
    // it would overwrite that.
    nowState = uiState::play;
    levelMananger::instance->startLoadLevel();  // may open the tutorial
    if (playInterface) playInterface->gameObject().setActive(true);
}

// Runs in real time, so panels also move while the game is paused. done is called at the end and
// may be empty, as in onRemoveAdButton.
void UiManager::fade(CanvasGroup& group, float to, std::function<void()> done) {
    TweenHandle t = fadeGroup(group, to, kPanelFade).setUnscaled();
    if (done) t.onComplete(std::move(done));
}

// ---- the wipe ----

void UiManager::changeScence(Vec2 position, Color color) {
    // The wipe has three steps, each started by the end of the one before: the image grows from
    // nothing while taking its colour, holds, then fades. Without the rect or the image there is
    // no wipe, and the callers go on as usual.
    if (!aRect || !aImage) return;
    aImage->raycastTarget = true;  // swallows every touch until the fade
    aRect->transform().setLocalScale({0, 0, 0});
    aImage->color = alpha;
    aRect->setAnchoredPosition(position);
    fadeColour(*aImage, color, kWipeGrow).setUnscaled();
    Ref<UiManager> self(this);
    tween::scale(aRect->transform(), kWipeScale, kWipeGrow).setUnscaled().onComplete([self] {
        if (self) self->changeScenceStep2();
    });
}

void UiManager::changeScenceStep2() {
    if (!aRect) return;
    Ref<UiManager> self(this);
    // The rect already has this scale, so the tween changes nothing visible; it only measures
    // kWipeHold before the fade.
    tween::scale(aRect->transform(), kWipeScale, kWipeHold).setUnscaled().onComplete([self] {
        if (self) self->changeScenceStep3();
    });
}

void UiManager::changeScenceStep3() {
    if (!aImage) return;
    aImage->raycastTarget = false;
    fadeColour(*aImage, alpha, kWipeFade).setUnscaled();
}

// Turns a screen point into a position for aRect, measured from its parent's centre. A parent with
// a RectTransform converts the point itself; otherwise the offset from the screen's centre is
// divided by the canvas's scale factor, or by 1 without a canvas.
Vec2 UiManager::wipePositionOfScreenPoint(Vec2 p) const {
    if (!aRect) return p;
    SceneObject* parent = aRect->gameObject().parent();
    if (RectTransform* pr = parent ? parent->getComponent<RectTransform>() : nullptr)
        return pr->screenToLocal(p) - pr->rect().center();
    // Directly under a canvas: offsets from the screen's centre in the canvas's units.
    float scale = 1;
    if (Canvas* c = parent ? parent->getComponent<Canvas>() : nullptr) scale = c->scaleFactor();
    // On a 1920 x 1080 screen with scale factor 2, the point (1440, 540) lies 480 pixels right of
    // the centre and becomes (240, 0).
    return (p - Vec2{Screen::width() * 0.5f, Screen::height() * 0.5f}) * (1 / scale);
}

// Opposite corners average to the centre: (100, 50) and (300, 150) give (200, 100). The corners
// are taken as screen points, without a camera.
Vec2 UiManager::wipePositionOf(const RectTransform& rect) const {
    Vec2 c[4];
    rect.worldCorners(c);
    return wipePositionOfScreenPoint((c[0] + c[2]) * 0.5f);
}

// Takes a world point, while the overload with the position first takes an anchored one; swapped
// arguments would still compile and put the wipe in the wrong place. wipe_ records only the wipes
// asked for here, not those of go and onExitButton.
void UiManager::changeScence(Color colour, Vec2 worldFrom) {
    ++wipe_.count;
    wipe_.colour = colour;
    wipe_.from = worldFrom;
    Vec2 screen{Screen::width() * 0.5f, Screen::height() * 0.5f};
    if (Camera* cam = Camera::main()) screen = cam->worldToScreenPoint({worldFrom.x, worldFrom.y, 0}).xy();
    changeScence(wipePositionOfScreenPoint(screen), colour);
}

// ---- level select -> play ----

void UiManager::go(Vec2 po) {
    changeScence(po, green);
    // Runs beside the wipe and does not wait for its callbacks, so the screens are swapped even
    // when there is no wipe image.
    startSequence(goSequence());
}

Sequence UiManager::goSequence() {
    // Off before the wait, so that a second press cannot start a second load.
    if (startInterface) startInterface->interactable = false;
    co_await wait(kGoDelay);
    if (startInterface) startInterface->alpha = 0;
    adtipDele();
    if (startInterfaceGrid) startInterfaceGrid->setActive(false);
    if (levelMananger::instance) levelMananger::instance->startLoadLevel();
    if (playInterface) playInterface->gameObject().setActive(true);
    // startLoadLevel may have opened the tutorial, whose state must survive: onPauseButton relies
    // on it to refuse a pause there.
    if (nowState != uiState::tutorial) nowState = uiState::play;
}

// ---- pause ----

void UiManager::onPauseButton() {
    if (nowState != uiState::play) return;
    // Once the goal is reached the level switches on real time; a pause would outlive it.
    if (levelMananger::instance && levelMananger::instance->inGoalSequence()) return;
    Time::setTimeScale(kPauseTimeScale);
    if (pauseInterface) {
        pauseInterface->gameObject().setActive(true);
        // Touches are kept from the game as soon as the fade-in starts, while the panel's own
        // buttons are enabled when it ends.
        pauseInterface->blocksRaycasts = true;
        Ref<UiManager> self(this);
        Ref<CanvasGroup> panel(pauseInterface.get());
        fade(*pauseInterface, 1, [self, panel] {
            if (panel) panel->interactable = true;
            if (self) self->adtipAppear();
        });
    }
    nowState = uiState::pause;
}

void UiManager::onBackButton() {
    // The state returns to play at once, but time stays at the pause scale until the fade has
    // finished and goOn runs.
    nowState = uiState::play;
    adtipDele();
    if (!pauseInterface) {
        goOn();
        return;
    }
    pauseInterface->interactable = false;
    Ref<UiManager> self(this);
    fade(*pauseInterface, 0, [self] {
        if (self) self->goOn();
    });
}

void UiManager::goOn() {
    Time::setTimeScale(1);
    if (pauseInterface) pauseInterface->gameObject().setActive(false);
}

// ---- play -> level select ----

void UiManager::onExitButton() {
    // The goal's steps must not run on behind the exit (a red wipe, a level switch, a save).
    if (levelMananger::instance) levelMananger::instance->stopGoalSequence();
    changeScence(exitButton ? wipePositionOf(*exitButton) : Vec2{}, gray);
    Ref<UiManager> self(this);
    // Real time, because the exit may come out of a pause, where a scaled delay would depend on
    // kPauseTimeScale.
    scene().system<TweenSystem>()
        .delayedCall(kExitDelay, [self] {
            if (self) self->onExitButtonStep2();
        }, /*unscaled=*/true)
        .setTarget(*this);
}

// Swaps play for level select once the delay of onExitButton is over. The time scale and the pause
// panel are reset in any case, so it does not matter whether the exit came out of a pause.
void UiManager::onExitButtonStep2() {
    if (levelMananger::instance) levelMananger::instance->exitLevel();
    closeUnlockPanel();
    Time::setTimeScale(1);
    if (pauseInterface) pauseInterface->gameObject().setActive(false);
    if (playInterface) playInterface->gameObject().setActive(false);
    // Nothing plays any more: pause and the level's checks must see that.
    nowState = uiState::levelSelect;
    if (levelSelectBar) levelSelectBar->uiLockStart();
    if (startInterface) {
        // Undoes what goSequence or a direct start did to this group.
        startInterface->alpha = 1;
        startInterface->interactable = true;
    }
    if (startInterfaceGrid) startInterfaceGrid->setActive(true);
    if (levelSelectBar && saveManager::instance) {
        // Read after exitLevel, and by reference, so the bar gets the save as it stands once the
        // level has been left.
        const save& s = saveManager::instance->nowsave;
        levelSelectBar->changRevivePoint(s.nowLevel, s.nowRevivePoint);
        levelSelectBar->onLevelButton(s.nowLevel);
    }
}

void UiManager::onReturnButton() {
    if (levelMananger::instance) levelMananger::instance->revive();
}

// ---- the ad-free offer ----

void UiManager::onRemoveAdButton() {
    if (!RemoveAdInterface) return;
    RemoveAdInterface->interactable = true;
    RemoveAdInterface->blocksRaycasts = true;
    fade(*RemoveAdInterface, 1, nullptr);
}

void UiManager::onRemoveAdBack() {
    if (!RemoveAdInterface) return;
    RemoveAdInterface->interactable = false;
    Ref<CanvasGroup> panel(RemoveAdInterface.get());
    // Its buttons stop at once, but the panel keeps swallowing touches until it has faded out, so
    // none reach the screen behind it.
    fade(*RemoveAdInterface, 0, [panel] {
        if (panel) panel->blocksRaycasts = false;
    });
}

// ---- advertisement tips ----

void UiManager::adtipAppear() {
    // At most one tip exists at a time, though both start and the pause panel ask for one.
    if (nowAdTip || !adTipsPrefab) return;
    if (saveManager::instance && saveManager::instance->nowsave.noAd) return;
    std::string error;
    SceneObject* tip = scene().instantiate(*adTipsPrefab, adtipsParent.get(), &error);
    if (!tip) log::error(adTipsPrefab.path() + ": cannot show the tip: " + error);
    nowAdTip = tip;
}

void UiManager::adtipDele() {
    if (nowAdTip) destroy(nowAdTip.get());
    nowAdTip = nullptr;
}

// ---- the end of the game ----

// A banner that fades in over level select, stays as long as an advertisement tip and fades out.
void UiManager::gameCleared() {
    if (!clearedBanner) return;
    std::string error;
    SceneObject* banner = scene().instantiate(*clearedBanner, clearedParent.get(), &error);
    if (!banner) {
        log::error(clearedBanner.path() + ": cannot show the banner: " + error);
        return;
    }
    CanvasGroup* cg = banner->getComponent<CanvasGroup>();
    if (!cg) return;
    cg->alpha = 0;
    fadeGroup(*cg, 1, adTips::kFade).setUnscaled();
    Ref<SceneObject> shown(banner);
    // The delay counts from now, alongside the fade-in, so the banner is up for kTipShown plus the
    // fade-out in all.
    scene().system<TweenSystem>()
        .delayedCall(adTips::kTipShown, [shown] {
            if (!shown) return;
            if (CanvasGroup* g = shown->getComponent<CanvasGroup>())
                fadeGroup(*g, 0, adTips::kFade).setUnscaled().onComplete([shown] {
                    if (shown) destroy(shown.get());
                });
        }, /*unscaled=*/true)
        .setTarget(*banner);
}

// ---- the tutorial and the unlock panel ----

void UiManager::openTutorial() {
    if (tutorial::instance) {
        // open starts the first level itself if it fails, so there is no result to check here.
        tutorial::instance->open();
        return;
    }
    // A scene without a tutorial plays the first level at once.
    nowState = uiState::play;
    if (levelMananger::instance) levelMananger::instance->startTutorialEnd();
}

bool UiManager::unlockPanelOpen() const { return unlockCheckpoint && unlockCheckpoint->isOpen(); }

void UiManager::closeUnlockPanel() {
    if (unlockPanelOpen()) unlockCheckpoint->disappear();
}

void UiManager::gotoPosition(float screenX, float screenY, std::int32_t index) {
    if (unlockCheckpoint) unlockCheckpoint->gotoPosition({screenX, screenY}, index);
}

void UiManager::appear(std::int32_t coin) {
    if (unlockCheckpoint)
        unlockCheckpoint->appear(coin);
    else
        log::warning(gameObject().path() + ": no unlockCheckpoint panel; the checkpoint stays locked");
}

void UiManager::unLockRevivePoint(std::int32_t level, std::int32_t index) {
    // Without a bar the call is dropped, not kept for later.
    if (levelSelectBar) levelSelectBar->unLockRevivePoint(level, index);
}

void UiManager::unLockLevel(std::int32_t level) {
    if (levelSelectBar) levelSelectBar->unLockLevel(level);
}

}  // namespace slime
