#include "platform/render/sdl_front_end.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/debug/debug_draw.h"
#include "platform/render/debug_overlay_system.h"
#include "platform/render/png_file.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/core/time.h"

namespace slime {
namespace {

class SdlFrontEnd final : public FrontEnd {
public:
    explicit SdlFrontEnd(const EngineOptions& o) : options_(o) {}
    ~SdlFrontEnd() override;

    bool attach(Scene& scene, const EngineOptions& options, std::string& error) override;
    bool pumpEvents() override;
    void present() override;
    bool saveScreenshot(const std::string& path, std::string& error) override;
    SDL_Window* window() const { return window_; }

private:
    bool open(std::string& error);
    void updateScreenSize();
    void handle(const SDL_Event& e);
    // F11: fullscreen on the desktop's resolution, and back to the window as it was.
    void toggleFullscreen();
    // Window coordinates (y down) to picture pixels (y up); they differ on high-density screens.
    Vec2 fromWindow(float x, float y) const;
    bool capture();

    EngineOptions options_;
    bool opened_ = false;
    bool videoStarted_ = false;
    bool quit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;    // headless picture
    SDL_Surface* captured_ = nullptr;  // window build: copy of the last frame for --screenshot
    SDL_Rect windowed_{};              // the window's place before it went fullscreen
    std::shared_ptr<Replay> replay_;
    long presented_ = 0;
};

SdlFrontEnd::~SdlFrontEnd() {
    if (renderer_) {
        Texture::releaseDeviceTextures(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (target_) SDL_FreeSurface(target_);
    if (captured_) SDL_FreeSurface(captured_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlFrontEnd::open(std::string& error) {
    if (!options_.replay.empty()) {
        replay_ = std::make_shared<Replay>();
        if (!Replay::loadFile(options_.replay, *replay_, error)) return false;
    }
    debug::setEnabled(options_.debugDraw);
    Input::reset();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse clicks do not pose as fingers
    if (options_.headless) {
        // Events are optional without a window (the dummy video driver serves them).
        videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        target_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!target_) {
            error = std::string("cannot make the off-screen picture: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        if (!renderer_) {
            error = std::string("cannot start the software renderer: ") + SDL_GetError();
            return false;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError() +
                    " (without a display: run with --headless, or under a virtual display with xvfb-run)";
            return false;
        }
        videoStarted_ = true;
        // Without a display SDL falls back to drivers that draw nowhere, and the game would run
        // unseen for ever. Only a driver asked for by name (SDL_VIDEODRIVER) may be one of those.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
            !(asked && SDL_strcasecmp(asked, driver) == 0)) {
            error = "no display to open a window on: run with --headless, or under a virtual display with "
                    "xvfb-run (xvfb-run -a build/slime ...)";
            return false;
        }
        // Fit the requested size into the desktop, keeping its shape (portrait stays portrait).
        int w = options_.width, h = options_.height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            float fit = std::min({1.f, 0.9f * usable.w / w, 0.9f * usable.h / h});
            w = std::max(16, int(w * fit));
            h = std::max(16, int(h * fit));
        }
        // On a phone the picture turns with the device, either way up.
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("slime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        windowed_ = {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), w, h};
        if (!window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);  // no vsync: the engine paces
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot start a renderer: ") + SDL_GetError();
            return false;
        }
    }
    updateScreenSize();
    opened_ = true;
    return true;
}

bool SdlFrontEnd::attach(Scene& scene, const EngineOptions&, std::string& error) {
    if (!opened_ && !open(error)) return false;
    scene.system<InputSystem>().setReplay(replay_);
    scene.system<RenderSystem>().setTarget(renderer_, target_);
    scene.system<DebugOverlaySystem>();
    return true;
}

void SdlFrontEnd::updateScreenSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) Screen::setSize(w, h);
}

Vec2 SdlFrontEnd::fromWindow(float x, float y) const {
    if (!window_) return {x, float(Screen::height()) - y};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = float(Screen::width()) / std::max(ww, 1), sy = float(Screen::height()) / std::max(wh, 1);
    return {x * sx, float(Screen::height()) - y * sy};
}

void SdlFrontEnd::toggleFullscreen() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window_, 0);
        // Not every desktop gives the old size back (none does without a window manager).
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    updateScreenSize();
}

void SdlFrontEnd::handle(const SDL_Event& e) {
    using T = PointerEvent::Type;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::queueRelease();
            break;
        case SDL_APP_WILLENTERBACKGROUND: Input::queueRelease(); break;
        // The renderer lost every texture (a graphics driver reset): they are made again when next drawn.
        case SDL_RENDER_DEVICE_RESET: Texture::releaseDeviceTextures(renderer_); break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            Input::queueKey(e.key.keysym.sym);
            if (e.key.keysym.sym == SDLK_F3) debug::toggle();
            if (e.key.keysym.sym == SDLK_F11 && window_) toggleFullscreen();
            break;
        // Touches also arrive as synthetic mouse events (which == SDL_TOUCH_MOUSEID): the finger
        // events carry them, so the copies are dropped.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Input::queue({e.type == SDL_MOUSEBUTTONDOWN ? T::Down : T::Up, fromWindow(float(e.button.x), float(e.button.y)),
                          PointerEvent::kMouse});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::queue({T::Move, fromWindow(float(e.motion.x), float(e.motion.y)), PointerEvent::kMouse});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, y down.
            Vec2 p{e.tfinger.x * Screen::width(), (1.f - e.tfinger.y) * Screen::height()};
            T type = e.type == SDL_FINGERDOWN ? T::Down : e.type == SDL_FINGERUP ? T::Up : T::Move;
            Input::queue({type, p, static_cast<long long>(e.tfinger.fingerId)});
            break;
        }
        default: break;
    }
}

bool SdlFrontEnd::pumpEvents() {
    if (videoStarted_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }
    // Also without a size event: a window dragged to a screen of another density keeps its size
    // in window units but changes its pixels.
    if (window_) updateScreenSize();
    return !quit_;
}

bool SdlFrontEnd::capture() {
    int w = Screen::width(), h = Screen::height();
    if (captured_ && (captured_->w != w || captured_->h != h)) {
        SDL_FreeSurface(captured_);
        captured_ = nullptr;
    }
    if (!captured_) captured_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    return captured_ &&
           SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, captured_->pixels, captured_->pitch) == 0;
}

void SdlFrontEnd::present() {
    if (!renderer_) return;
    ++presented_;
    // A window's back buffer is gone after presenting, so the frame a screenshot needs is copied
    // first: the last frame of a --frames run, or every frame of an open-ended one.
    if (window_ && !options_.screenshot.empty() && (options_.frames < 0 || presented_ >= options_.frames)) capture();
    SDL_RenderPresent(renderer_);
}

bool SdlFrontEnd::saveScreenshot(const std::string& path, std::string& error) {
    if (target_) SDL_RenderFlush(renderer_);  // what is still queued belongs to the picture
    SDL_Surface* picture = target_ ? target_ : captured_;
    if (!picture) {
        error = "no frame was drawn: cannot write the screenshot '" + path + "'";
        return false;
    }
    if (!writePngFast(picture, path, error)) return false;
    log::info("screenshot " + path);
    return true;
}

}  // namespace

std::unique_ptr<FrontEnd> createSdlFrontEnd(const EngineOptions& options) {
    return std::make_unique<SdlFrontEnd>(options);
}

SDL_Window* sdlWindowOf(FrontEnd& frontEnd) {
    auto* sdl = dynamic_cast<SdlFrontEnd*>(&frontEnd);
    return sdl ? sdl->window() : nullptr;
}

}  // namespace slime
