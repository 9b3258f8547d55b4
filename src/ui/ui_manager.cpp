#include "ui/ui_manager.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "progress/level_mananger.h"

namespace slime {

SLIME_REGISTER_COMPONENT(UiManager);

void UiManager::describe(Describer& d) {
    d.field("red", redColour);
    d.field("autoStart", autoStart);
    d.field("tutorialPanel", tutorialPanel);
    d.field("unlockPanel", unlockPanel);
    d.method("go", &UiManager::go);
    d.method("onPauseButton", &UiManager::onPauseButton);
    d.method("onBackButton", &UiManager::onBackButton);
    d.method("onExitButton", &UiManager::onExitButton);
}

void UiManager::awake() {
    instance = this;
    becomeCurrent();
}

void UiManager::start() {
    state_ = uiState::levelSelect;
    showPanels();
    if (autoStart) go();
}

void UiManager::showPanels() {
    if (tutorialPanel) tutorialPanel->setActive(state_ == uiState::tutorial);
    if (unlockPanel) unlockPanel->setActive(panelOpen_);
}

void UiManager::update() {
    showPanels();
    // A tap (its release) closes what is open; on level select it starts the saved level.
    if (!Input::pointerUp()) return;
    if (state_ == uiState::tutorial) {
        state_ = uiState::play;
        if (levelMananger::instance) levelMananger::instance->startTutorialEnd();
    } else if (panelOpen_) {
        panelOpen_ = false;  // declined: the respawn point stays
        if (state_ == uiState::checkPoint) state_ = uiState::play;
    } else if (state_ == uiState::levelSelect) {
        go();
    }
    showPanels();
}

void UiManager::go() {
    if (state_ != uiState::levelSelect || !levelMananger::instance) return;
    state_ = uiState::play;
    levelMananger::instance->startLoadLevel();  // may open the tutorial
}

void UiManager::onPauseButton() {
    if (state_ != uiState::play) return;
    if (levelMananger::instance && levelMananger::instance->inGoalSequence()) return;  // the level is ending
    state_ = uiState::pause;
    Time::setTimeScale(kPauseTimeScale);
}

void UiManager::onBackButton() {
    state_ = uiState::play;
    Time::setTimeScale(1);
}

void UiManager::onExitButton() {
    if (state_ == uiState::levelSelect) return;
    onExitButtonStep2();
}

void UiManager::onExitButtonStep2() {
    panelOpen_ = false;
    Time::setTimeScale(1);
    state_ = uiState::levelSelect;
    if (levelMananger::instance) levelMananger::instance->exitLevel();
}

void UiManager::changeScence(Color colour, Vec2 from) {
    ++wipe_.count;
    wipe_.colour = colour;
    wipe_.from = from;
}

void UiManager::openTutorial() {
    state_ = uiState::tutorial;
}

void UiManager::gotoPosition(float screenX, float screenY, std::int32_t index) {
    panelPosition_ = {screenX, screenY};
    panelIndex_ = index;
}

void UiManager::appear(std::int32_t coin) {
    panelOpen_ = true;
    panelPrice_ = coin;
}

}  // namespace slime
