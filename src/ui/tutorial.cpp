/*
 * Plays three looping demonstration pages in a level of their own, then hands over to the real
 * first level. open builds that level, swaps the cameras, blocks the player's input and shows page
 * 0; nextStep and lastStep change the page, and close undoes it all. Each page change starts two
 * sequences: one spawns a slime and plays its drags through down, the other locks the buttons.
 * Neither is cancelled by a later page change; each compares nowStep and its generation number
 * when it wakes, and ends if it is outdated.
 */
#include "ui/tutorial.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "player/direction_gui.h"
#include "player/game_camera.h"
#include "player/jump.h"
#include "player/player_input.h"
#include "progress/level.h"
#include "progress/level_mananger.h"
#include "progress/level_screens.h"
#include "progress/revive_point.h"

namespace slime {

SLIME_REGISTER_COMPONENT(tutorial);

namespace {

// One scripted drag of a page and the wait after it (real or scaled seconds).
struct DemoDrag {
    // down normalises this, so only the angle counts: {1, 0.2, 0} is a drag about 11 degrees above
    // flat.
    Vec3 direction;
    float len;
    float time;
    // Counted from the start of the drag, not its end, so it has to outlast time. A real wait of
    // 1.1 after a drag of 1 leaves 0.1 s at normal speed before the next drag.
    float waitAfter;
    // A scaled wait runs at 0.3 speed during the drag: with time 1 and waitAfter 1, the drag uses
    // up 0.3 and the other 0.7 passes at normal speed, 1.7 real seconds in all.
    bool realWait;
};

// Page 0: drags and taps in place; page 1: short and flat drags between jumps; page 2: several
// jumps in a row.
const std::vector<DemoDrag> kPageDrags[tutorial::kPages] = {
    {{{1, 1, 0}, 2, 1, 1.1f, true},
     {{1, 1, 0}, 2, 1, 1, false},
     {{1, 1, 0}, 0, 1, 1.1f, true},
     {{1, 1, 0}, 2, 1.2f, 0.8f, false},
     {{1, 1, 0}, 0, 1, 3, false}},
    {{{1, 1, 0}, 2, 1, 1.05f, true},
     {{1, 1, 0}, 0, 1.4f, 1, false},
     {{1, 0.2f, 0}, 2, 1, 1.1f, true},
     {{1, 1, 0}, 0, 1.5f, 2, true},
     {{1, 1, 0}, 2, 1.1f, 1.4f, true},
     {{1, 1, 0}, 0, 1, 3, false}},
    {{{1, -0.5f, 0}, 2, 1, 1.1f, true},
     {{1, 1, 0}, 2, 0.5f, 1.2f, true},
     {{1, 1, 0}, 2, 1, 1.05f, true},
     {{1, 1, 0}, 2, 1, 1.1f, true},
     {{1, 1, 0}, 0, 0.7f, 3, false}},
};

void setInteractable(Button* b, bool on) {
    if (b) b->interactable = on;
}

void show(Button* b, bool on) {
    if (b) b->gameObject().setActive(on);
}

}  // namespace

void tutorial::describe(Describer& d) {
    d.field("directionPoint", directionPoint);
    d.field("tutorialLevelPre", tutorialLevelPre);
    d.field("directionGuiPre", directionGuiPre);
    d.field("mDirectionGuiPre", mDirectionGuiPre);
    d.field("playerPre", playerPre);
    d.field("mDirectionGUI", mDirectionGUI);
    d.field("tutorialLevel", tutorialLevel);
    d.field("camera", camera);
    d.field("playCamera", playCamera);
    d.field("nowStep", nowStep);
    d.field("fixedDt", fixedDt);
    d.field("lastButton", lastButton);
    d.field("nextButton", nextButton);
    d.field("exitButton", exitButton);
    d.field("tutorialUI", tutorialUI);
    d.field("pageTexts", pageTexts);
    d.method("open", &tutorial::open);
    d.method("nextStep", &tutorial::nextStep);
    d.method("lastStep", &tutorial::lastStep);
    d.method("close", &tutorial::close);
    d.method("downEnd", &tutorial::downEnd);
}

void tutorial::start() {
    instance = this;
    directionPoint = {0.75f * float(Screen::width()), 0.5f * float(Screen::height()), 0};
    // Must be read at normal speed, since every slow motion and reset here is derived from it.
    fixedDt = Time::fixedDeltaTime();
    mDirectionGUI.resize(kPages);
    player.resize(kPages);
}

void tutorial::onDestroy() {
    // Gone while open (the scene ends): normal speed comes back with it.
    if (isOpen()) {
        Time::setFixedDeltaTime(fixedDt);
        Time::setTimeScale(1);
        if (playerInput::instance) playerInput::instance->setBlocked(false);
    }
}

// Null for a page out of range, including -1 while closed, and for an empty entry; callers then go
// on without an indicator.
directionGUI* tutorial::indicator(int p) const {
    return p >= 0 && p < int(mDirectionGUI.size()) ? mDirectionGUI[size_t(p)].get() : nullptr;
}

void tutorial::offIndicators() {
    for (auto& g : mDirectionGUI)
        if (g && g->isActiveAndEnabled() && g->update) g->updateOff();
}

void tutorial::open() {
    if (isOpen()) return;
    if (!tutorialLevelPre) {
        log::error(gameObject().path() + ": no tutorialLevelPre; the first level starts without the tutorial");
        // A failed open must still make the call that close would have made, or the first level
        // would not start.
        if (levelMananger::instance) levelMananger::instance->startTutorialEnd();
        return;
    }
    std::string error;
    SceneObject* root = scene().instantiate(*tutorialLevelPre, nullptr, &error);
    Level* level = root ? root->getComponent<Level>() : nullptr;
    // spawn uses index p and the camera target kPages + p, so the highest index needed is 5.
    if (!level || level->savePoints.size() < 2 * kPages) {
        log::error(tutorialLevelPre.path() + ": " +
                   (!root ? "cannot build the tutorial level: " + error
                          : std::string("the tutorial level needs a Level with six savePoints")) +
                   "; the first level starts without the tutorial");
        if (root) destroy(root);
        if (levelMananger::instance) levelMananger::instance->startTutorialEnd();
        return;
    }
    if (camera) camera->gameObject().setActive(true);
    if (playCamera) playCamera->setEnabled(false);
    if (tutorialUI) tutorialUI->setActive(true);
    // The player's own drags would scale the fixed step behind the demonstration's back.
    if (playerInput::instance) playerInput::instance->setBlocked(true);
    offIndicators();
    tutorialLevel = level;
    // Set before the sequences start: page runs only while nowStep equals its page, and buttonLock
    // gives up when it is negative.
    nowStep = 0;
    if (LevelScreens::current) LevelScreens::current->setState(uiState::tutorial);
    startPage(0);
    startSequence(buttonLock());
}

void tutorial::nextStep() {
    if (!isOpen() || nowStep >= kPages - 1) return;
    offIndicators();
    ++nowStep;
    startPage(nowStep);
    startSequence(buttonLock());
}

void tutorial::lastStep() {
    if (!isOpen() || nowStep <= 0) return;
    offIndicators();
    --nowStep;
    startPage(nowStep);
    startSequence(buttonLock());
}

void tutorial::close() {
    if (!isOpen()) return;
    offIndicators();
    // Left running, it would set the time scale to 1 later, in the middle of the real game, even
    // during a pause.
    downEndTimer_.kill();
    Time::setFixedDeltaTime(fixedDt);
    Time::setTimeScale(1);
    if (tutorialUI) tutorialUI->setActive(false);
    if (camera) camera->gameObject().setActive(false);
    if (playCamera) playCamera->setEnabled(true);
    if (playerInput::instance) playerInput::instance->setBlocked(false);
    if (levelMananger::instance) levelMananger::instance->startTutorialEnd();
    // From here isOpen is false and no page matches, so sequences still waiting end when they
    // wake.
    nowStep = -1;
    if (LevelScreens::current) LevelScreens::current->setState(uiState::play);
    for (int p = 0; p < kPages; ++p) unspawn(p, player[size_t(p)].get());
    if (tutorialLevel) destroy(&tutorialLevel->gameObject());
    tutorialLevel = nullptr;
}

void tutorial::down(Vec3 direction, float len, float time) {
    // Absolute values: overlapping drags cannot compound the slow motion.
    Time::setFixedDeltaTime(fixedDt * kSlowMotion);
    // The fixed step shrinks by the same factor, so physics keeps its steps per real second: 0.02
    // x 0.3 = 0.006, and 0.3 scaled seconds still hold 50 of them.
    Time::setTimeScale(kSlowMotion);
    directionGUI* gui = indicator(nowStep);
    const Vec3 n = direction.normalized();
    const float m = gui ? gui->minLength : 0;
    // Half the length lies on each side of directionPoint: len 2 with a minLength of 50 runs from
    // 50 before it to 50 beyond. With len 0 both ends coincide, a tap.
    const Vec3 from = directionPoint - n * (0.5f * len * m);
    const Vec3 to = directionPoint + n * (0.5f * len * m);
    if (gui) gui->tutorialGo(from, to, time);
    // The latest drag ends the slow motion; an earlier one's timer must not end it early.
    downEndTimer_.kill();
    Ref<tutorial> self(this);
    // Real time, because the slow motion would stretch a scaled delay of 1 s to over 3 s.
    downEndTimer_ = scene()
                        .system<TweenSystem>()
                        .delayedCall(time, [self] {
                            if (self) self->downEnd();
                        }, /*unscaled=*/true)
                        .setTarget(*this);
}

void tutorial::downEnd() {
    Time::setFixedDeltaTime(fixedDt);
    Time::setTimeScale(1);
}

void tutorial::startPage(int p) {
    for (size_t i = 0; i < pageTexts.size(); ++i)
        if (pageTexts[i]) pageTexts[i]->setActive(int(i) == p);
    // Going from page 0 to 1 and back before the first sequence wakes makes nowStep 0 again; the
    // first holds generation 1 and the new one 2, so only the new one goes on.
    startSequence(page(p, ++pageGeneration_[p]));
}

SceneObject* tutorial::spawn(int p) {
    if (!playerPre || !tutorialLevel || !tutorialLevel->savePoints[size_t(p)]) return nullptr;
    std::string error;
    SceneObject* slime = scene().instantiate(*playerPre, &tutorialLevel->savePoints[size_t(p)]->gameObject(), &error);
    if (!slime) {
        log::error(playerPre.path() + ": cannot show the tutorial slime: " + error);
        return nullptr;
    }
    slime->setName(kDemoSlimeName);
    player[size_t(p)] = slime;
    if (directionGUI* gui = indicator(p)) gui->j = slime->getComponent<jump>();
    return slime;
}

void tutorial::unspawn(int p, SceneObject* slime) {
    if (slime) destroy(slime);
    // Cleared only if it still holds this slime, as a newer sequence may have put its own there.
    if (player[size_t(p)].get() == slime) player[size_t(p)] = nullptr;
}

Sequence tutorial::page(int p, int generation) {
    // A sequence ends once its page is left or shown anew (by a newer sequence); it removes only
    // the slime it spawned itself.
    const auto shown = [this, p, generation] { return nowStep == p && pageGeneration_[p] == generation; };
    // The page left behind may have been in mid-drag, so each page begins at normal speed.
    downEnd();
    if (camera && tutorialLevel && tutorialLevel->savePoints[size_t(kPages + p)])
        camera->target = &tutorialLevel->savePoints[size_t(kPages + p)]->gameObject();
    for (;;) {
        if (!shown()) co_return;
        // Empty when spawning fails; the drags are then still played on the indicator.
        Ref<SceneObject> mine = spawn(p);
        co_await wait(1);
        for (const DemoDrag& d : kPageDrags[p]) {
            if (!shown()) {
                unspawn(p, mine.get());
                co_return;
            }
            down(d.direction, d.len, d.time);
            if (d.realWait)
                co_await waitRealtime(d.waitAfter);
            else
                co_await wait(d.waitAfter);
        }
        unspawn(p, mine.get());
        if (p != kPages - 1) co_await wait(1);
    }
}

Sequence tutorial::buttonLock() {
    // Only the latest page change's lock opens the buttons.
    const int generation = ++lockGeneration_;
    show(exitButton.get(), false);
    setInteractable(lastButton.get(), false);
    setInteractable(nextButton.get(), false);
    co_await waitRealtime(kButtonLock);
    if (generation != lockGeneration_ || !isOpen()) co_return;
    const bool last = nowStep == kPages - 1;
    // nowStep is read after the wait: page 0 opens only nextButton, page 1 both, page 2 lastButton
    // and the exit.
    setInteractable(lastButton.get(), nowStep > 0);
    setInteractable(nextButton.get(), !last);
    show(exitButton.get(), last);
}

}  // namespace slime
