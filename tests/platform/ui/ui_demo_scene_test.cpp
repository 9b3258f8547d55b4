// The menu demo scene, loaded from data and driven by presses: its buttons reach sounds and
// animators through event lists configured in the file.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

using namespace slime;

namespace {
struct UiDemoTest : ::testing::Test {
    // The history is cleared before loading, so it holds just what the load and the first five
    // frames report. A failed ASSERT here keeps the test body from running against a half-loaded
    // scene.
    void SetUp() override {
        Time::reset();
        Input::reset();
        log::setEcho(false);
        log::clearHistory();
        AudioDevice::instance().forbid();
        Screen::setSize(960, 540);
        std::string error;
        ASSERT_TRUE(loadSceneFile(scene, "ui_demo", error)) << error;
        scene.runFrames(5);
    }
    // The screen size is global, and other UI tests place their points for a 1920 x 1080 screen.
    void TearDown() override { Screen::setSize(1920, 1080); }

    Vec2 centreOf(const std::string& path) {
        SceneObject* o = scene.find(path);
        EXPECT_TRUE(o) << path;
        // ASSERT cannot be used in a function that returns a value, so a missing object is
        // reported above and a zero point is returned.
        if (!o) return {};
        Vec2 c[4];
        o->getComponent<RectTransform>()->worldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (10, 20) and (30,
        // 60) give (20, 40).
        return (c[0] + c[2]) * 0.5f;
    }
    void pointer(PointerEvent::Type type, Vec2 p) {
        // Laid out first, so that the press is tested against where the elements are now, not
        // where they were before an animation moved them.
        scene.system<CanvasSystem>().layoutAll();
        scene.system<CanvasSystem>().dispatch({type, p, PointerEvent::kMouse});
    }
    void click(Vec2 p) {
        pointer(PointerEvent::Type::Down, p);
        pointer(PointerEvent::Type::Up, p);
    }
    CanvasGroup& settings() { return *scene.find("UI/settings")->getComponent<CanvasGroup>(); }

    Scene scene;
};
}  // namespace

TEST_F(UiDemoTest, LoadsWithoutWarnings) {
    for (auto& line : log::history()) EXPECT_EQ(line.level, log::Level::Info) << line.text;
    EXPECT_FLOAT_EQ(settings().alpha, 0);
    EXPECT_FALSE(settings().blocksRaycasts);
}

TEST_F(UiDemoTest, GearOpensTheSettingsAndItsCrossClosesThem) {
    // Taken while the dialog is closed and pressed twice later, first with the dialog over it and
    // then without.
    Vec2 play = centreOf("UI/play button/face");
    click(centreOf("UI/settings button/face"));
    // Gives the opening animation time to finish; alpha must have reached 1 by then.
    scene.runFrames(15);
    EXPECT_FLOAT_EQ(settings().alpha, 1);
    EXPECT_TRUE(settings().blocksRaycasts);
    // The sound switch mutes the effects; muted, they still play (silently) on time.
    AudioSource& tap = *scene.find("Audio/button tap")->getComponent<AudioSource>();
    click(centreOf("UI/settings/card/sound row/off/face"));
    EXPECT_TRUE(tap.mute);
    EXPECT_TRUE(tap.isPlaying());
    click(centreOf("UI/settings/card/sound row/on/face"));
    EXPECT_FALSE(tap.mute);
    // The open dialog's dimmed backdrop takes the press meant for the play button.
    click(play);
    scene.runFrames(2);
    // Still hidden, so the play button did not get the press.
    EXPECT_EQ(scene.find("UI/wipe")->getComponent<Animator>()->currentState(), "hidden");

    click(centreOf("UI/settings/card/close/face"));
    scene.runFrames(15);
    EXPECT_FLOAT_EQ(settings().alpha, 0);
    EXPECT_FALSE(settings().blocksRaycasts);
    // The same point as before now reaches the button, which starts the wipe.
    click(play);
    scene.runFrames(2);
    EXPECT_EQ(scene.find("UI/wipe")->getComponent<Animator>()->currentState(), "wipe");
}

TEST_F(UiDemoTest, DraggingTheLevelStripMovesItsScrollbar) {
    Scrollbar& bar = *scene.find("UI/scrollbar")->getComponent<Scrollbar>();
    EXPECT_FLOAT_EQ(bar.value(), 0);
    Vec2 from = centreOf("UI/level strip");
    pointer(PointerEvent::Type::Down, from);
    // Ten moves of 30 px to the left, 300 px in all. The bounds below are loose because the exact
    // value depends on sizes in the scene data.
    for (int i = 1; i <= 10; ++i) pointer(PointerEvent::Type::Move, from - Vec2{30.f * i, 0});
    pointer(PointerEvent::Type::Up, from - Vec2{300, 0});
    EXPECT_GT(bar.value(), 0.2f);
    EXPECT_LT(bar.value(), 1.f);
}
