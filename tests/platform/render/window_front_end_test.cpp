// The window build's front end, on SDL's dummy video driver (a window without a display).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/debug/debug_draw.h"
#include "platform/render/screen.h"
#include "platform/render/sdl_front_end.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
namespace fs = std::filesystem;

struct WindowFrontEnd : ::testing::Test {
    std::unique_ptr<FrontEnd> frontEnd;
    SDL_Window* window = nullptr;
    Scene scene;

    void SetUp() override {
        Time::reset();
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);  // a real driver may be asked for by hand
    }
    void TearDown() override {
        frontEnd.reset();
        debug::setEnabled(false);
        Input::reset();
        Screen::setSize(1920, 1080);
    }
    void open(EngineOptions o) {
        o.headless = false;
        frontEnd = createSdlFrontEnd(o);
        std::string error;
        ASSERT_TRUE(frontEnd->attach(scene, o, error)) << error;
        window = sdlWindowOf(*frontEnd);
        ASSERT_NE(window, nullptr);
    }
    // Delivers the events to the front end and starts an input phase, as a frame does.
    void deliver(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        ASSERT_TRUE(frontEnd->pumpEvents());
        Input::beginFrame();
    }
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
}  // namespace

TEST_F(WindowFrontEnd, TheWindowTakesEitherShapeAndTogglesFullscreen) {
    EngineOptions o;
    o.width = 640;
    o.height = 360;
    open(o);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);

    // Turned to portrait by the player: the picture follows.
    SDL_SetWindowSize(window, 360, 640);
    deliver({});
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);

    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    deliver({key(SDLK_F11)});
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(Screen::width(), desktop.w);
    EXPECT_EQ(Screen::height(), desktop.h);
    deliver({key(SDLK_F11)});
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);

    // F3 switches debug drawing; keys reach the game as developer keys too.
    EXPECT_FALSE(debug::enabled());
    deliver({key(SDLK_F3)});
    EXPECT_TRUE(debug::enabled());
    EXPECT_TRUE(Input::keyPressed(SDLK_F3));
}

TEST_F(WindowFrontEnd, StartsFullscreenAndPlaysAReplayWhenAsked) {
    fs::path replay = fs::temp_directory_path() / ("slime_window_replay_" + std::to_string(::getpid()) + ".json");
    std::ofstream(replay) << R"({"events": [{"frame": 1, "type": "down", "x": 5, "y": 6}]})";
    EngineOptions o;
    o.fullscreen = true;
    o.debugDraw = true;
    o.replay = replay.string();
    open(o);
    fs::remove(replay);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(debug::enabled());
    ASSERT_NE(scene.system<InputSystem>().replay(), nullptr);
    scene.frame(0.02f);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{5, 6, 0}));
}

TEST_F(WindowFrontEnd, MouseAndFingersBecomeOnePointerWithYUp) {
    EngineOptions o;
    o.width = 640;
    o.height = 360;
    open(o);

    // The mouse, in window pixels from the top-left corner.
    deliver({mouseMotion(30, 40)});
    EXPECT_EQ(Input::pointerPosition(), (Vec3{30, 320, 0}));
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)});  // only the left button presses
    EXPECT_FALSE(Input::pointerDown());
    deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(50, 60)});
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{50, 300, 0}));
    deliver({mouseButton(SDL_MOUSEBUTTONUP, 70, 80)});
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{70, 280, 0}));

    // A finger, in fractions of the window; the mouse copies SDL makes of touches are dropped.
    deliver({finger(SDL_FINGERDOWN, 0.25f, 0.75f, 3), mouseButton(SDL_MOUSEBUTTONDOWN, 160, 270, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{160, 90, 0}));
    EXPECT_EQ(Input::events().size(), 1u);
    deliver({finger(SDL_FINGERMOTION, 0.5f, 0.5f, 3), mouseMotion(320, 180, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(Input::pointerPosition(), (Vec3{320, 180, 0}));
    EXPECT_EQ(Input::events().size(), 1u);

    // Losing the window mid-drag lifts the finger where it was; its late release changes nothing.
    deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (Vec3{320, 180, 0}));
    deliver({finger(SDL_FINGERUP, 0.9f, 0.9f, 3)});
    EXPECT_FALSE(Input::pointerUp());
    // Nothing held: losing the focus again releases nothing.
    deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(Input::pointerUp());
}

// Where there is no display the window would open nowhere and the game run unseen for ever: the
// window is refused with a message that says what to do instead.
TEST(WindowWithoutDisplay, IsRefusedNamingHeadlessAndAVirtualDisplay) {
    struct SavedVariable {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<SavedVariable> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = SDL_getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
        ::unsetenv(name);
    }
    EngineOptions o;
    o.headless = false;
    std::string error;
    {
        Scene scene;
        auto frontEnd = createSdlFrontEnd(o);
        EXPECT_FALSE(frontEnd->attach(scene, o, error));
    }
    for (auto& v : saved)
        if (v.set) ::setenv(v.name, v.value.c_str(), 1);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
}
