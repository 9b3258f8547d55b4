#pragma once
// The tutorial of a new game: three pages, each running a looping demonstration in a small
// tutorial level with its own camera. A demonstration slime appears, and scripted drags are played
// on the page's aim indicator in slow motion, each ending in a real launch. The previous and next
// buttons unlock kButtonLock real seconds after every page change; the exit button shows only on
// the last page. Closing removes the tutorial level and spawns the real slime in the first level.
//
// The tutorial level's savePoints are positions only: 0 to 2 are where each page's slime appears,
// 3 to 5 what the tutorial camera looks at on each page.
//
// While it is open the player's own input is blocked, and time values are set absolutely (the
// slow motion is fixedDt x 0.3, never a product of earlier values), so no drag of the player or
// of an earlier page can leave the game at the wrong speed.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/template.h"
#include "platform/time/tween.h"

namespace slime {

class Button;
class Camera;
class Level;
class directionGUI;
class gameCamera;

class tutorial : public Component {
public:
    static constexpr int kPages = 3;
    static constexpr float kSlowMotion = 0.3f;
    static constexpr float kButtonLock = 5;  // real seconds after a page change
    // The demonstration slimes are never the player: the level manager adopts objects named "slime".
    static constexpr const char* kDemoSlimeName = "tutorial slime";

    static inline Ref<tutorial> instance;

    Vec3 directionPoint;                 // screen point the demonstration drags are centred on
    Asset<Template> tutorialLevelPre;    // the tutorial level (a Level with at least six savePoints)
    Asset<Template> directionGuiPre, mDirectionGuiPre;  // kept for the scene; not used
    Asset<Template> playerPre;           // the demonstration slime (carries jump)
    std::vector<Ref<directionGUI>> mDirectionGUI = std::vector<Ref<directionGUI>>(kPages);
    Ref<Level> tutorialLevel;
    Ref<gameCamera> camera;              // its object is active only while the tutorial is open
    Ref<Camera> playCamera;              // the game's camera, switched off while the tutorial shows
    std::int32_t nowStep = -1;           // page 0 to 2; -1 closed
    float fixedDt = 0.02f;               // the fixed step saved when the tutorial started
    std::vector<Ref<SceneObject>> player = std::vector<Ref<SceneObject>>(kPages);
    Ref<Button> lastButton, nextButton, exitButton;
    Ref<SceneObject> tutorialUI;
    std::vector<Ref<SceneObject>> pageTexts;  // what each page says; shown on its page only

    void open();
    void nextStep();
    void lastStep();
    void close();
    // One demonstration drag: len in units of the indicator's minimum length, time in real seconds.
    void down(Vec3 direction, float len, float time);
    void downEnd();

    bool isOpen() const { return nowStep >= 0; }

    void describe(Describer& d) override;
    void start() override;
    void onDestroy() override;

private:
    Sequence page(int p, int generation);
    Sequence buttonLock();
    void offIndicators();
    void startPage(int p);
    directionGUI* indicator(int p) const;
    SceneObject* spawn(int p);
    void unspawn(int p, SceneObject* slime);

    TweenHandle downEndTimer_;
    int lockGeneration_ = 0;
    int pageGeneration_[kPages] = {};  // a page shown again ends its earlier, stale sequence
};

}  // namespace slime
