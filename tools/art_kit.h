// What the art tools share: colours with straight alpha, painting with coverage, a few signed distance
// functions, and rendering a shade function into an RGBA picture with 4x4 samples per pixel. Header-only: each tool is one file built by
// its own script with SDL2 and SDL2_image.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace art {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

// A shade function: the colour at (x, y), in pixels from the picture's top-left corner, y down.
using Shade = std::function<RGBA(float, float)>;

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline RGBA mix(RGBA a, RGBA b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Paints colour c with coverage t over dst (straight alpha).
inline RGBA over(RGBA dst, RGBA c, float t) {
    float a = c.a * t;
    float outA = a + dst.a * (1 - a);
    if (outA <= 0) return {};
    auto ch = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    return {ch(c.r, dst.r), ch(c.g, dst.g), ch(c.b, dst.b), outA};
}
inline RGBA hex(uint32_t v, float a = 1) {
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}

// Coverage of a shape from its signed distance d (negative inside), antialiased over `soft` pixels.
inline float cover(float d, float soft = 1.f) { return clamp01(0.5f - d / soft); }

// Signed distance to a segment of half-width r.
inline float segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * t, py - dy * t) - r;
}
// Signed distance to a triangle (a, b, c), any winding.
inline float triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
    float e0 = edge(ax, ay, bx, by), e1 = edge(bx, by, cx, cy), e2 = edge(cx, cy, ax, ay);
    bool inside = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
    float d = std::min({segment(x, y, ax, ay, bx, by, 0), segment(x, y, bx, by, cx, cy, 0),
                        segment(x, y, cx, cy, ax, ay, 0)});
    return inside ? -d : d;
}

// Fills the w x h cell at (ox, oy) of an RGBA32 surface with shade, 16 samples a pixel.
inline void paint(SDL_Surface* s, int ox, int oy, int w, int h, const Shade& shade) {
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA acc;
            float alpha = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    RGBA c = shade(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                    acc.r += c.r * c.a;
                    acc.g += c.g * c.a;
                    acc.b += c.b * c.a;
                    alpha += c.a;
                }
            uint8_t* p = px + (oy + y) * s->pitch + (ox + x) * 4;
            p[0] = uint8_t(clamp01(alpha > 0 ? acc.r / alpha : 0) * 255 + 0.5f);
            p[1] = uint8_t(clamp01(alpha > 0 ? acc.g / alpha : 0) * 255 + 0.5f);
            p[2] = uint8_t(clamp01(alpha > 0 ? acc.b / alpha : 0) * 255 + 0.5f);
            p[3] = uint8_t(clamp01(alpha / 16) * 255 + 0.5f);
        }
}

// A transparent RGBA32 picture to paint cells into; nullptr when SDL cannot make one.
inline SDL_Surface* blank(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_memset(s->pixels, 0, size_t(s->pitch) * size_t(h));
    return s;
}

// Writes the picture as a PNG, frees it, and says so.
inline bool save(SDL_Surface* s, const std::string& path) {
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", path.c_str(), s->w, s->h);
    SDL_FreeSurface(s);
    return ok;
}

// One picture of one shade.
inline bool render(const std::string& path, int w, int h, const Shade& shade) {
    SDL_Surface* s = blank(w, h);
    if (!s) return false;
    paint(s, 0, 0, w, h, shade);
    return save(s, path);
}

}  // namespace art
