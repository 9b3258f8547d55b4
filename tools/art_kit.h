#pragma once
// What the art tools share: straight-alpha colours, antialiased coverage from signed distances, a
// few distance functions and the 4x4 supersampled renderer that fills a rectangle of a surface.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace art {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

inline RGBA over(RGBA dst, RGBA c, float t) {
    float a = c.a * t;
    float outA = a + dst.a * (1 - a);
    if (outA <= 0) return {};
    auto ch = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    return {ch(c.r, dst.r), ch(c.g, dst.g), ch(c.b, dst.b), outA};
}
inline RGBA hex(uint32_t v, float a = 1) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a}; }
inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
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
inline bool render(SDL_Surface* s, int ox, int oy, int w, int h, const std::function<RGBA(float, float)>& shade) {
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
    return true;
}

}  // namespace art
