/*
 * Draws the frame's debug lines, labels and timing table with SDL over the render system's target.
 * render() maps world lines to pixels through the main camera and clips them, then draws text
 * through a cache of textures keyed by the string. The cached textures depend on both the renderer
 * and the font size, so a change of either empties the cache. Lines need a camera and text needs a
 * font; each part is skipped on its own when its need is not met.
 */
#include "platform/render/debug_overlay_system.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/debug/debug_draw.h"
#include "platform/physics2d/collider_outlines.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/core/time.h"

namespace slime {

// Tried in this order until one opens; the closing nullptr ends the loop in ensureFont().
const char* const DebugOverlaySystem::kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    nullptr,
};

namespace {
// Shared by both failures in ensureFont() and by all overlays: font setup is tried again on later
// frames, but only the first failure is logged.
bool fontWarningGiven = false;
// Rounds to nearest, with out-of-range values clamped first so the cast cannot wrap: 0.5 gives
// 127.5 + 0.5 = 128, and 1.5 gives 255.
Uint8 to8(float v) { return Uint8(mathf::clamp01(v) * 255.f + 0.5f); }
}  // namespace

struct DebugOverlaySystem::Impl {
    TTF_Font* font = nullptr;
    int fontPixels = 0;
    // Set only after TTF_Init() succeeds, so the destructor calls TTF_Quit() just when there is an
    // init to balance.
    bool ttfStarted = false;
    SDL_Renderer* renderer = nullptr;
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        long lastFrame = 0;
    };
    // The key is the text alone. Colour is applied at draw time, and ensureFont() clears the cache
    // when the size changes, so neither has to be part of it.
    std::unordered_map<std::string, CachedText> cache;
    std::vector<SDL_FPoint> points;

    // The font has to be closed before TTF_Quit() shuts the library down.
    ~Impl() {
        dropCache();
        if (font) TTF_CloseFont(font);
        if (ttfStarted) TTF_Quit();
    }
    void dropCache() {
        for (auto& [k, v] : cache) SDL_DestroyTexture(v.texture);
        cache.clear();
    }

    // Makes the font ready at this pixel size, reopening it only when the size differs from the
    // last one. On false there is no font to draw or measure with.
    bool ensureFont(int pixels) {
        if (font && fontPixels == pixels) return true;
        if (!ttfStarted) {
            if (TTF_Init() != 0) {
                if (!fontWarningGiven) log::warning(std::string("debug text is off: ") + TTF_GetError());
                fontWarningGiven = true;
                return false;
            }
            ttfStarted = true;
        }
        // Cached textures hold glyphs of the old size and would otherwise still be found by their
        // text.
        if (font) {
            TTF_CloseFont(font);
            font = nullptr;
            dropCache();
        }
        for (const char* const* p = kFontPaths; *p; ++p)
            if ((font = TTF_OpenFont(*p, pixels))) break;
        if (!font) {
            if (!fontWarningGiven)
                log::warning("debug text is off: DejaVu Sans not found (install fonts-dejavu-core)");
            fontWarningGiven = true;
            return false;
        }
        fontPixels = pixels;
        return true;
    }

    void drawText(float x, float y, const std::string& text, Color color) {
        if (text.empty() || !font) return;
        auto it = cache.find(text);
        if (it == cache.end()) {
            // Rendered in white because the colour mod multiplies: one texture can then serve as
            // the black shadow and in any text colour.
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) return;
            CachedText c;
            c.texture = SDL_CreateTextureFromSurface(renderer, s);
            c.w = s->w;
            c.h = s->h;
            SDL_FreeSurface(s);
            if (!c.texture) return;
            it = cache.emplace(text, c).first;
        }
        // Stamped on hits as well as on new entries, since trimCache() judges by the last draw and
        // not by creation.
        it->second.lastFrame = Time::frameCount();
        SDL_Texture* t = it->second.texture;
        SDL_FRect dst{x, y, float(it->second.w), float(it->second.h)};
        // A dark copy one pixel down-right keeps the text readable on any background.
        SDL_SetTextureColorMod(t, 0, 0, 0);
        SDL_SetTextureAlphaMod(t, to8(color.a * 0.8f));
        SDL_FRect shadow{dst.x + 1, dst.y + 1, dst.w, dst.h};
        SDL_RenderCopyF(renderer, t, nullptr, &shadow);
        SDL_SetTextureColorMod(t, to8(color.r), to8(color.g), to8(color.b));
        SDL_SetTextureAlphaMod(t, to8(color.a));
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    }

    // Texts not drawn for a second are dropped (changing numbers would otherwise pile up).
    void trimCache() {
        long now = Time::frameCount();
        for (auto it = cache.begin(); it != cache.end();) {
            // A text last drawn in frame 100 survives the trim in frame 150 and goes in frame 151.
            if (now - it->second.lastFrame > 50) {
                SDL_DestroyTexture(it->second.texture);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }
};

DebugOverlaySystem::DebugOverlaySystem(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
DebugOverlaySystem::~DebugOverlaySystem() = default;

namespace {
// Cuts a line to a little more than the picture; false when none of it is there or it is not
// finite. SDL turns line ends into integers and walks lines pixel by pixel: a line to an
// exploded body (1e30 pixels away) would overflow the one and stall the other.
bool clipToPicture(Vec2& a, Vec2& b, float width, float height) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
    constexpr double kGuard = 8;
    double t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    // Liang-Barsky: each side of the rectangle as p t <= q.
    const double p[4] = {-dx, dx, -dy, dy};
    // With a width of 800, a line from (-100, 50) to (100, 50) has dx = 200. The left side gives t
    // = -92 / -200 = 0.46, so the start moves to x = -8, just at the guard, while the right side
    // gives 908 / 200 and leaves t1 at 1.
    const double q[4] = {a.x + kGuard, width + kGuard - a.x, a.y + kGuard, height + kGuard - a.y};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this side, so there is no crossing to divide for: it lies
        // wholly outside when q is negative, otherwise this side does not limit it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the line enters across this side and raises the start; a positive one
        // means it leaves and lowers the end. Once the start passes the end, nothing is left.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // Both ends are computed from the old start, which the next line overwrites.
    const Vec2 from = a;
    a = {float(from.x + t0 * dx), float(from.y + t0 * dy)};
    b = {float(from.x + t1 * dx), float(from.y + t1 * dy)};
    return true;
}
}  // namespace

void DebugOverlaySystem::render() {
    auto* rs = scene_.findSystem<RenderSystem>();
    SDL_Renderer* target = rs ? rs->target() : nullptr;
    // A non-null target implies a non-null rs, which the profile line below relies on. endFrame()
    // is called on this way out too.
    if (!debug::enabled() || !target) {
        debug::endFrame();
        return;
    }
    Impl& im = *impl_;
    // SDL textures belong to the renderer that created them and cannot be drawn with another.
    if (im.renderer != target) {
        im.dropCache();
        im.renderer = target;
    }
    drawColliderOutlines(scene_);
    // Without blending SDL would ignore the alpha of the line colours.
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);

    if (Camera* cam = Camera::main()) {
        ViewMapping view = cam->viewMapping();
        for (const debug::Line& l : debug::lines()) {
            Vec2 a = view.toPixels(l.from.xy()), b = view.toPixels(l.to.xy());
            if (!clipToPicture(a, b, float(view.width), float(view.height))) continue;
            SDL_SetRenderDrawColor(target, to8(l.color.r), to8(l.color.g), to8(l.color.b), to8(l.color.a));
            SDL_RenderDrawLineF(target, a.x, a.y, b.x, b.y);
        }
    }

    // Text scales with the screen: 1080 high gives 20 pixels, while 540 would give 10 and is held
    // at 12.
    int px = std::max(12, Screen::height() / 54);
    if (im.ensureFont(px)) {
        for (const debug::Label& l : debug::labels()) im.drawText(l.x, l.y, l.text, l.color);
        // The profile table, top-left.
        float y = 4;
        char buf[160];
        std::snprintf(buf, sizeof buf, "frame %ld  %.1f ms  draws %d  triangles %d", Time::frameCount(),
                      double(Time::unscaledDeltaTime()) * 1000.0, rs->drawCalls(), rs->triangles());
        im.drawText(6, y, buf, Color{1, 1, 0.6f, 1});
        y += px * 1.25f;
        // Names in one column, times in the next (the font is proportional).
        int nameWidth = 0;
        // A first walk finds the widest name, so that the second can start all times at the same
        // x: with a widest name of 90 and px = 20, that is 6 + 110 = 116.
        for (const debug::Timing& t : debug::timings()) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(im.font, t.name.c_str(), &w, &h) == 0) nameWidth = std::max(nameWidth, w);
        }
        for (const debug::Timing& t : debug::timings()) {
            im.drawText(6, y, t.name, Color::white());
            std::snprintf(buf, sizeof buf, "%.3f ms  (avg %.3f)", t.last, t.average);
            im.drawText(6.f + float(nameWidth + px), y, buf, Color::white());
            y += px * 1.25f;
        }
        // Runs after all text of the frame is drawn, so what is in use now carries the current
        // frame number and stays.
        im.trimCache();
    }
    debug::endFrame();
}

}  // namespace slime
