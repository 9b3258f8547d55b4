#pragma once
// The small widgets of the screens: the two sound switches, the layout fixer, a panel toggle, the
// go button, a scene restart, the button click sound, and the developer read-outs (clock, time
// scale, frame time), which show and act only while developer drawing is on (F3, --debug-draw).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class changeLanguageImage;

// Switches all sound (audioButton, the save's `audioVol`) or the music (voiceButton, `bgmVol`),
// saves at once and shows the switch white when on, gray when off. The same switch may sit on
// several screens: each shows the saved flag every frame, whichever one changed it.
class SoundSwitch : public Component {
public:
    Ref<Image> image;
    void change();
    void describe(Describer& d) override;
    void start() override;
    void update() override { start(); }

protected:
    enum class Which { all, music };
    explicit SoundSwitch(Which which) : which_(which) {}

private:
    Which which_;
};

class audioButton : public SoundSwitch {
public:
    audioButton() : SoundSwitch(Which::all) {}
};

class voiceButton : public SoundSwitch {
public:
    voiceButton() : SoundSwitch(Which::music) {}
};

enum class fixMode : int { left = 0, right = 1, mid = 2 };

// Scales a hand-placed element authored for the reference resolution `r` (where 170 units are a
// ninth of the height) onto the screen: size and height by screen height / r.y; across, onto a
// grid of cells one ninth of the screen height, left and right elements keeping their number of
// cells from their screen edge, snapped to the cells counted from the centre. Runs once (with `cl`,
// right after that language picture has taken its size), and again from the same reference values
// whenever the screen changes size, as a phone turned mid-game does.
class uiSizeFix : public Component {
public:
    fixMode FixMode = fixMode::mid;
    Ref<RectTransform> tr;
    Vec2 r{2048, 1536};
    Ref<changeLanguageImage> cl;

    void fix();
    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void lateUpdate() override;

private:
    // The element as laid out for the reference screen, and the screen it was last fixed for: a phone
    // turned mid-game gets its elements placed again from the reference, not from the last fix.
    bool fixed_ = false;
    Vec2 baseSize_, basePosition_;
    int fixedW_ = 0, fixedH_ = 0;
    void place();
};

// Shows or hides the target's canvas group.
class uiInOut : public Component {
public:
    Ref<SceneObject> target;
    Ref<CanvasGroup> cg;
    void change();
    void describe(Describer& d) override;
    void start() override;
};

// Starts the level with the wipe growing from this button.
class goButton : public Component {
public:
    Ref<RectTransform> re;
    void go();
    void describe(Describer& d) override;
};

class restart : public Component {
public:
    void re();
    void describe(Describer& d) override;
};

// The button on the same object plays the button sound when clicked.
class normalButtonAudio : public Component {
public:
    Ref<Button> bu;
    void describe(Describer& d) override;
    void start() override;
};

// Developer read-outs.
class time : public Component {
public:
    int min = 0, sec = 0;
    Ref<Text> tMin, tSec;
    float w = 1;  // seconds (scaled) between updates
    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    Sequence tick();
};

class timeScale : public Component {
public:
    float mTimeScale = 1;
    void change(float a);
    void describe(Describer& d) override;
};

class FPSDisplay : public Component {
public:
    float deltaTime = 0;
    void describe(Describer& d) override;
    void start() override;
    void update() override;
};

}  // namespace slime
