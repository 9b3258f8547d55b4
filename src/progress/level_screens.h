#pragma once
// What the level manager and the level objects need of the screens around play: the screen state,
// the pause panel, the screen wipe, the return to level select, the tutorial, the checkpoint
// unlock panel and the level select bar. The screens sit above progress (they call the level
// manager: go, exit); they implement this and register as `current`, and progress reaches them
// only through it. Without screens, play runs on as if the state were `play`.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

// The global screen state. The numbers are those the screens store and compare.
enum class uiState : int { levelSelect = 0, play = 1, pause = 2, checkPoint = 3, goal = 4, tutorial = 5 };

class LevelScreens : public Component {
public:
    // The screens of the running game (set when they are created; empty without them).
    static inline Ref<LevelScreens> current;

    virtual uiState state() const = 0;
    virtual void setState(uiState s) = 0;

    // Closes the pause panel and resumes normal time.
    virtual void onBackButton() = 0;
    // Starts the colour wipe over the screen from `from` (the goal's world position).
    virtual void changeScence(Color colour, Vec2 from) = 0;
    // The colour of the goal's wipe.
    virtual Color red() const = 0;
    // Back to the level select screen: the level and the player are removed.
    virtual void onExitButtonStep2() = 0;

    // Opens the tutorial of a new game; it calls levelMananger::startTutorialEnd when it closes.
    virtual void openTutorial() = 0;

    // The checkpoint unlock panel: open (interactable) or not; placed at a screen point for the
    // checkpoint `index`, then shown with its price.
    virtual bool unlockPanelOpen() const = 0;
    virtual void gotoPosition(float screenX, float screenY, std::int32_t index) = 0;
    virtual void appear(std::int32_t coin) = 0;
    // Closes the panel without unlocking anything: its checkpoint belongs to a level that is going.
    virtual void closeUnlockPanel() = 0;

    // The last level's goal has been reached: the player has cleared the game (the screens may
    // congratulate on the way back to level select).
    virtual void gameCleared() {}

    // The level select bar follows the saved progress.
    virtual void unLockRevivePoint(std::int32_t level, std::int32_t index) = 0;
    virtual void unLockLevel(std::int32_t level) = 0;

protected:
    void becomeCurrent() { current = this; }
};

}  // namespace slime
