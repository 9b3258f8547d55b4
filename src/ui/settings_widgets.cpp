/*
 * Holds the small, mostly independent components of the menus and the developer read-outs. The
 * sound switches flip a flag in the save record and then call the audio manager; uiSizeFix
 * measures its element once and places it again from that reference when the screen size changes;
 * the button components pass clicks on to the managers. Managers are reached through their static
 * instance and checked for null at the time of use. The read-outs show only while debug is
 * enabled.
 */
#include "ui/settings_widgets.h"

#include <cmath>
#include <cstdio>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/debug/debug_draw.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/save_manager.h"
#include "sound/audio_manager.h"
#include "ui/language.h"
#include "ui/ui_manager.h"

namespace slime {

SLIME_REGISTER_COMPONENT(audioButton);
SLIME_REGISTER_COMPONENT(voiceButton);
SLIME_REGISTER_COMPONENT(uiSizeFix);
SLIME_REGISTER_COMPONENT(uiInOut);
SLIME_REGISTER_COMPONENT(goButton);
SLIME_REGISTER_COMPONENT(restart);
SLIME_REGISTER_COMPONENT(normalButtonAudio);
SLIME_REGISTER_COMPONENT(time);
SLIME_REGISTER_COMPONENT(timeScale);
SLIME_REGISTER_COMPONENT(FPSDisplay);

// ---- sound switches ----

namespace {

constexpr Color kSwitchOff{0.5f, 0.5f, 0.5f, 1};

void showSwitch(const Ref<Image>& image, bool on) {
    if (image) image->color = on ? Color::white() : kSwitchOff;
}

// Flips one switch of the save record, writes the file and shows the new state.
bool flip(bool save::*which, const Ref<Image>& image) {
    // Without a save manager nothing is flipped and the result is true, the same default
    // savedFlag() uses.
    saveManager* sm = saveManager::instance;
    if (!sm) return true;
    // A reference into the record itself, so the flip has to come before saving() for the file to
    // hold the new value.
    bool& flag = sm->nowsave.*which;
    flag = !flag;
    sm->saving();
    showSwitch(image, flag);
    return flag;
}

bool savedFlag(bool save::*which) { return saveManager::instance ? saveManager::instance->nowsave.*which : true; }

}  // namespace

void SoundSwitch::describe(Describer& d) {
    d.field("image", image);
    d.method("change", &SoundSwitch::change);
}

void SoundSwitch::start() {
    showSwitch(image, savedFlag(which_ == Which::all ? &save::audioVol : &save::bgmVol));
}

// Which::all works on audioVol, the other kind on bgmVol; the audio manager call follows the same
// choice.
void SoundSwitch::change() {
    flip(which_ == Which::all ? &save::audioVol : &save::bgmVol, image);
    if (audioManager* a = audioManager::instance.get()) which_ == Which::all ? a->changAudioVol() : a->changeBgmVol();
}

// ---- layout fixer ----

void uiSizeFix::describe(Describer& d) {
    d.field("FixMode", FixMode, {"left", "right", "mid"});
    d.field("tr", tr);
    d.field("r", r);
    d.field("cl", cl);
    d.method("fix", &uiSizeFix::fix);
}

// The language components raise changeComp from start(), so the listener has to be in place by
// awake(). With cl set, start() leaves the placing to this event.
void uiSizeFix::awake() {
    if (!cl) return;
    Ref<uiSizeFix> self(this);
    cl->changeComp.addListener([self] {
        if (self) self->fix();
    });
}

void uiSizeFix::start() {
    if (!cl) fix();
}

// Measures once, before place() changes the rect. A second measurement would take the scaled size
// as the reference and scale it again.
void uiSizeFix::fix() {
    if (fixed_) return;
    fixed_ = true;
    if (!tr) tr = getComponent<RectTransform>();
    if (!tr) return;
    const UiRect rect = tr->rect();
    baseSize_ = {rect.width, rect.height};
    basePosition_ = tr->anchoredPosition();
    place();
}

// Runs once per screen size: when the screen turns, the element is placed again from the reference.
void uiSizeFix::lateUpdate() {
    if (fixed_ && (Screen::width() != fixedW_ || Screen::height() != fixedH_)) place();
}

void uiSizeFix::place() {
    const int H = Screen::height(), W = Screen::width();
    // Recorded before the early return, so lateUpdate() doesn't call again each frame when there
    // is nothing to place.
    fixedW_ = W;
    fixedH_ = H;
    if (!tr || r.y <= 0) return;
    const float k = float(H) / r.y;
    // Whole pixels, unlike cell below: a height of 1000 gives g = 111 but cell = 111.1.
    const int g = H / 9;
    tr->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, baseSize_.x * k);
    tr->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, baseSize_.y * k);
    const Vec2 p = basePosition_;
    const float cell = float(H) / 9;
    // How far the screen's half width overshoots a whole number of cells.
    const float q = float(W) / cell * 0.5f;
    // At 2340x1080, q is 9.75 and f 0.75; at 1920x1080, q is 8 and f is 0.
    const float f = q - std::trunc(q);
    float x = p.x / 170 * float(g);
    if (FixMode == fixMode::right) {
        // For p.x = 854 at 2340x1080: 1170 - 120 = 1050, then 0.75 of a 120-pixel cell is taken
        // off, giving 960. The left mode mirrors this.
        x = 0.5f * float(W) - (1024 - p.x) / 170 * float(g);
        if (f > 0.1f) x -= f * cell;
    } else if (FixMode == fixMode::left) {
        x = -0.5f * float(W) + (1024 + p.x) / 170 * float(g);
        if (f > 0.1f) x += f * cell;
    }
    // y follows the height ratio k, while x was worked out in steps of g.
    tr->setAnchoredPosition({x, p.y * k});
}

// ---- buttons ----

void uiInOut::describe(Describer& d) {
    d.field("target", target);
    d.field("cg", cg);
    d.method("change", &uiInOut::change);
}
void uiInOut::start() {
    // A set target replaces any configured cg, even with null if it has no CanvasGroup.
    if (target) cg = target->getComponent<CanvasGroup>();
}
void uiInOut::change() {
    if (!cg) return;
    // Any alpha other than 0 counts as shown, so a half-faded group is hidden.
    const bool shown = cg->alpha != 0;
    cg->alpha = shown ? 0.f : 1.f;
    cg->interactable = !shown;
}

void goButton::describe(Describer& d) {
    d.field("re", re);
    d.method("go", &goButton::go);
}
void goButton::go() {
    UiManager* ui = UiManager::instance.get();
    if (!ui) return;
    // The wipe grows from the button where it is on the screen (its rect sits deep in the bar).
    ui->go(re ? ui->wipePositionOf(*re) : Vec2{});
}

void restart::describe(Describer& d) { d.method("re", &restart::re); }
void restart::re() { requestSceneLoad(scene().name()); }

void normalButtonAudio::describe(Describer& d) { d.field("bu", bu); }
void normalButtonAudio::start() {
    if (!bu) bu = getComponent<Button>();
    // The listener captures nothing and finds the manager at click time, so it doesn't depend on
    // this component still existing.
    if (bu) bu->onClick.addListener([] {
        if (audioManager::instance) audioManager::instance->onButton();
    });
}

// ---- developer read-outs ----

void time::describe(Describer& d) {
    d.field("min", min);
    d.field("sec", sec);
    d.field("tMin", tMin);
    d.field("tSec", tSec);
    d.field("w", w);
}
void time::start() { startSequence(tick()); }
Sequence time::tick() {
    for (;;) {
        // A zero or negative w falls back to one second; without a wait the endless loop would not
        // yield properly.
        co_await wait(w > 0 ? w : 1);
        const long seconds = long(Time::time());
        // 125.7 seconds become 2 and 5, written without leading zeros.
        min = int(seconds / 60);
        sec = int(seconds % 60);
        if (tMin) tMin->text = std::to_string(min);
        if (tSec) tSec->text = std::to_string(sec);
    }
}
void time::update() {
    const bool on = debug::enabled();
    if (tMin) tMin->setEnabled(on);
    if (tSec) tSec->setEnabled(on);
}

void timeScale::describe(Describer& d) {
    d.field("mTimeScale", mTimeScale);
    d.method("change", &timeScale::change);
}
void timeScale::change(float a) {
    if (!debug::enabled()) return;
    mTimeScale = a;
    Time::setTimeScale(a);
}

void FPSDisplay::describe(Describer& d) { d.field("deltaTime", deltaTime); }
void FPSDisplay::start() { Time::setTargetFrameRate(50); }
void FPSDisplay::update() {
    // Moves a tenth of the way to the newest frame time: 0.020 followed by a 0.040 frame gives
    // 0.022. It runs before the debug check, so the average is already settled when the read-out
    // is switched on.
    deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    if (!debug::enabled() || deltaTime <= 0) return;
    char line[64];
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", deltaTime * 1000, 1 / deltaTime);
    debug::text(0, float(Screen::height() * 2 / 100), line, Color{0, 0, 0, 1});
}

}  // namespace slime
