/*
 * Runs the SDL front end without a display and judges it by reading its PNG screenshots back or by
 * the engine's return code. The first test drives the front end by hand, in the order attach,
 * pumpEvents, scene frame, present, saveScreenshot. The others register it as the front end
 * factory and let a whole Engine run. The factory, debug drawing, input and screen size are
 * global, so the fixture resets them after each test.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/debug/debug_draw.h"
#include "platform/render/screen.h"
#include "platform/render/sdl_front_end.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"
#include "software_target.h"

using namespace slime;
using slime::testing::sameColor;

namespace {
namespace fs = std::filesystem;

struct HeadlessFrontEnd : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        Time::reset();
        // The final 1 overwrites a value already in the environment, so a driver chosen by hand
        // cannot open a real window here.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("slime_render_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        setFrontEndFactory(nullptr);
        debug::setEnabled(false);
        Input::reset();
        Screen::setSize(1920, 1080);
        fs::remove_all(dir);
    }
    EngineOptions headless(int w, int h) {
        EngineOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        return o;
    }
};

// Reads a PNG back; nullptr if it is not one.
SDL_Surface* readPng(const fs::path& p) {
    SDL_Surface* s = IMG_Load(p.string().c_str());
    if (!s) return nullptr;
    // Gives pixelOf its fixed layout of four bytes in the order R, G, B, A, whatever the PNG
    // stored. The result is a new surface, so the loaded one is freed here and the caller frees
    // the returned one.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}
Color pixelOf(SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which can be more than width * 4. The coordinates are not
    // checked, so they must lie inside the surface.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}
}  // namespace

TEST_F(HeadlessFrontEnd, ScreenshotIsAPngOfTheRequestedSizeWithTheBackgroundInACorner) {
    const Color background{0.25f, 0.5f, 0.75f, 1};
    for (auto [w, h] : {std::pair{320, 200}, std::pair{180, 320}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        EngineOptions o = headless(w, h);
        o.debugDraw = true;  // the overlay draws too (its font may be missing: a warning, never a crash)
        auto fe = createSdlFrontEnd(o);
        Scene scene;
        std::string error;
        ASSERT_TRUE(fe->attach(scene, o, error)) << error;
        EXPECT_EQ(Screen::width(), w);
        EXPECT_EQ(Screen::height(), h);
        Camera& cam = scene.createObject("cam").addComponent<Camera>();
        cam.backgroundColor = background;
        auto& r = scene.createObject("box").addComponent<SpriteRenderer>();
        r.setSprite(Sprite::wholeTexture(Texture::solid(100, 100, Color{1, 0, 0, 1})));
        debug::text(4, 4, "hello");
        ASSERT_TRUE(fe->pumpEvents());
        scene.frame(0.02f);
        fe->present();
        fs::path file = dir / "shot.png";
        ASSERT_TRUE(fe->saveScreenshot(file.string(), error)) << error;

        SDL_Surface* png = readPng(file);
        ASSERT_NE(png, nullptr) << IMG_GetError();
        EXPECT_EQ(png->w, w);
        EXPECT_EQ(png->h, h);
        // The bottom right corner is clear of both the box in the middle and the debug text, which
        // starts at x = 4.
        EXPECT_TRUE(sameColor(pixelOf(png, w - 1, h - 1), background));
        EXPECT_TRUE(sameColor(pixelOf(png, w / 2, h / 2), Color{1, 0, 0, 1}));
        SDL_FreeSurface(png);
    }
}

TEST_F(HeadlessFrontEnd, TheGameWritesAScreenshotOfTheDemoScene) {
    setFrontEndFactory(createSdlFrontEnd);
    EngineOptions o = headless(400, 240);
    o.scene = "render_demo";
    // The frame limit makes run() return by itself, so the screenshot can be read afterwards.
    o.frames = 5;
    o.screenshot = (dir / "demo.png").string();
    Engine engine(o);
    ASSERT_EQ(engine.run(), 0);
    SDL_Surface* png = readPng(dir / "demo.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 400);
    EXPECT_EQ(png->h, 240);
    // Sky at the top, ground at the bottom: the picture is not one flat colour.
    Color sky = pixelOf(png, 200, 5), ground = pixelOf(png, 200, 235);
    // Only the balance of red and blue is compared, which leaves the demo's exact shades free to
    // change.
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(ground.r, ground.b);
    SDL_FreeSurface(png);
}

TEST_F(HeadlessFrontEnd, ABadReplayFileStopsTheGameWithCode2) {
    setFrontEndFactory(createSdlFrontEnd);
    fs::path bad = dir / "bad.json";
    // The JSON is well formed, so a refusal has to come from the event itself. The temporary
    // stream closes at the end of this statement, which puts the text on disk before the engine
    // opens it.
    std::ofstream(bad) << R"({"events": [{"frame": 3, "type": "press", "x": 1, "y": 2}]})";
    for (std::string path : {bad.string(), (dir / "missing.json").string()}) {
        EngineOptions o = headless(64, 64);
        o.scene = "render_demo";
        o.frames = 2;
        o.replay = path;
        Engine engine(o);
        EXPECT_EQ(engine.run(), 2) << path;
    }
}
