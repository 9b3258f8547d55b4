// Draws the aim indicator's art into data/textures/ as PNGs: the press and finger squares
// (aim_square.png), the bar between them (aim_bar.png) and the arrow on the slime (aim_arrow.png).
// All are white with alpha, so the materials and the arrow colour tint them.
//
// The square and bar meshes map their texture folded about its diagonal (two corners share one
// texture coordinate), so both pictures are drawn symmetric about u = v and the fold never shows.
// Build and run with tools/make_aim_art.sh.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
RGBA over(RGBA dst, RGBA c, float t) {
    float a = c.a * t;
    float outA = a + dst.a * (1 - a);
    if (outA <= 0) return {};
    auto ch = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    return {ch(c.r, dst.r), ch(c.g, dst.g), ch(c.b, dst.b), outA};
}

// Renders shade(u, v) (u right, v down, 0..1) with 4x4 samples per pixel.
bool render(const std::string& path, int w, int h, const std::function<RGBA(float, float)>& shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA acc;
            float alpha = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    RGBA c = shade((x + (sx + 0.5f) / 4) / w, (y + (sy + 0.5f) / 4) / h);
                    acc.r += c.r * c.a;
                    acc.g += c.g * c.a;
                    acc.b += c.b * c.a;
                    alpha += c.a;
                }
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = uint8_t(clamp01(alpha > 0 ? acc.r / alpha : 0) * 255 + 0.5f);
            p[1] = uint8_t(clamp01(alpha > 0 ? acc.g / alpha : 0) * 255 + 0.5f);
            p[2] = uint8_t(clamp01(alpha > 0 ? acc.b / alpha : 0) * 255 + 0.5f);
            p[3] = uint8_t(clamp01(alpha / 16) * 255 + 0.5f);
        }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", path.c_str(), w, h);
    return ok;
}

const RGBA kWhite{1, 1, 1, 1};
const RGBA kShade{0.15f, 0.2f, 0.3f, 1};  // the dark rim that keeps the white readable on sky

// A round marker: a white ring with a dark rim around a faint fill (radially symmetric).
RGBA square(float u, float v) {
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2;  // 0 centre, 1 edge
    RGBA c;
    c = over(c, kShade, (1 - smooth(0.93f, 0.99f, d)) * smooth(0.52f, 0.58f, d) * 0.55f);
    c = over(c, kWhite, (1 - smooth(0.84f, 0.9f, d)) * smooth(0.62f, 0.68f, d));
    c = over(c, kWhite, (1 - smooth(0.6f, 0.66f, d)) * 0.35f);
    return c;
}

// The bar: white, fading out toward every side (symmetric about both axes and the diagonal).
RGBA bar(float u, float v) {
    float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));  // distance to the nearest side
    RGBA c;
    c = over(c, kWhite, smooth(0.0f, 0.3f, e) * 0.75f);
    return c;
}

// The arrow: a thick chevron pointing up (v = 0 is the top), white with a dark rim.
RGBA arrow(float u, float v) {
    // Distance from the two arms apex (0.5, 0.1) -> (0.06, 0.9) and (0.94, 0.9), in picture units
    // with the width counted double (the picture is twice as wide as it is high).
    auto seg = [](float px, float py, float ax, float ay, float bx, float by) {
        float dx = bx - ax, dy = by - ay;
        float t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
        return std::hypot(px - ax - t * dx, py - ay - t * dy);
    };
    float x = u * 2, y = v;
    float d = std::min(seg(x, y, 1.0f, 0.12f, 0.14f, 0.86f), seg(x, y, 1.0f, 0.12f, 1.86f, 0.86f));
    RGBA c;
    c = over(c, kShade, (1 - smooth(0.065f, 0.08f, d)) * 0.7f);
    c = over(c, kWhite, 1 - smooth(0.04f, 0.055f, d));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    bool ok = render(out + "/aim_square.png", 128, 128, square);
    ok = render(out + "/aim_bar.png", 64, 64, bar) && ok;
    ok = render(out + "/aim_arrow.png", 256, 128, arrow) && ok;
    return ok ? 0 : 1;
}
