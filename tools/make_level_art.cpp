// Draws the art of the level objects into data/textures/level_objects.png: a coin, a checkpoint
// flag (the pennant in white so the level manager's green and gray tints show), the goal (a
// golden ring around a star), a strip of spikes for the death pits, and a stone tile.
// Per-pixel shading with 4x4 supersampling, as tools/make_art.cpp. Build and run with
// tools/make_level_art.sh.
#include <algorithm>
#include <cmath>
#include <string>

#include "art_kit.h"

namespace {

using namespace art;

// Five-pointed star around (cx, cy): outer radius R, inner r.
float star(float x, float y, float cx, float cy, float R, float r) {
    float best = 1e9f;
    bool inside = false;
    for (int i = 0; i < 5; ++i) {
        float a0 = -1.5707963f + i * 1.2566371f, a1 = a0 + 0.6283185f, a2 = a0 - 0.6283185f;
        float d = triangle(x, y, cx, cy, cx + std::cos(a2) * r, cy + std::sin(a2) * r, cx + std::cos(a0) * R,
                           cy + std::sin(a0) * R);
        float e = triangle(x, y, cx, cy, cx + std::cos(a0) * R, cy + std::sin(a0) * R, cx + std::cos(a1) * r,
                           cy + std::sin(a1) * r);
        inside |= d < 0 || e < 0;
        best = std::min({best, std::fabs(d), std::fabs(e)});
    }
    return inside ? -best : best;
}

RGBA coin(float x, float y) {
    const float cx = 32, cy = 32, d = std::hypot(x - cx, y - cy);
    RGBA c;
    c = over(c, hex(0x9a6a00), cover(d - 29));                          // dark rim
    float shade = clamp01(0.5f + 0.5f * ((cx - x) + (cy - y)) / 40.f);  // lit from the top left
    RGBA face = {1.0f, 0.78f + 0.12f * shade, 0.18f + 0.2f * shade, 1};
    c = over(c, face, cover(d - 25));
    c = over(c, hex(0xe0a800), cover(std::fabs(d - 18) - 2));  // inner ring
    c = over(c, hex(0xfff2b0), cover(segment(x, y, 28, 22, 28, 42, 3)));  // a bar of shine
    c = over(c, RGBA{1, 1, 1, 0.7f}, cover(std::hypot(x - 22, y - 20) - 4));
    return c;
}

RGBA flag(float x, float y) {
    RGBA c;
    c = over(c, hex(0x3b2a1e), cover(segment(x, y, 14, 14, 14, 124, 4.5f)));  // pole
    c = over(c, hex(0x6d5240), cover(segment(x, y, 13, 14, 13, 124, 2)));
    c = over(c, hex(0xc9a23a), cover(std::hypot(x - 14, y - 10) - 7));  // knob
    // Pennant, white with a soft fold so the tint reads as cloth.
    float wave = std::sin((x - 18) / 44.f * 3.14159f) * 4;
    float d = triangle(x, y, 18, 18 + wave, 60, 38 + wave * 0.5f, 18, 60 + wave);
    float fold = 0.85f + 0.15f * std::sin((x - 18) / 10.f);
    c = over(c, RGBA{fold, fold, fold, 1}, cover(d));
    c = over(c, hex(0x2b2b2b, 0.5f), cover(std::fabs(d) - 1.2f) * (d > -3 ? 1.f : 0.f));
    // Foot stone.
    c = over(c, hex(0x7a7a86), cover(segment(x, y, 4, 124, 24, 124, 3.5f)));
    return c;
}

RGBA goalArt(float x, float y) {
    const float cx = 64, cy = 64, d = std::hypot(x - cx, y - cy);
    RGBA c;
    c = over(c, RGBA{1, 0.95f, 0.6f, 0.35f * clamp01(1 - d / 62)}, 1);  // glow
    c = over(c, hex(0xb07800), cover(std::fabs(d - 50) - 8));
    c = over(c, hex(0xffd23f), cover(std::fabs(d - 50) - 5));
    c = over(c, hex(0xfff0a0), cover(std::fabs(d - 48) - 1.5f));
    c = over(c, hex(0xb07800), cover(star(x, y, cx, cy + 2, 34, 15) - 3));
    c = over(c, hex(0xffe066), cover(star(x, y, cx, cy + 2, 34, 15)));
    return c;
}

RGBA spikes(float x, float y) {
    RGBA c;
    // Two spikes per 64 pixels, tiling left to right; base along the bottom.
    float u = std::fmod(x, 32.f);
    float d = triangle(u, y, 1, 63, 16, 8, 31, 63);
    float lit = clamp01((16 - u) / 16.f);
    RGBA steel = {0.55f + 0.3f * lit, 0.58f + 0.3f * lit, 0.66f + 0.3f * lit, 1};
    c = over(c, hex(0x2a2d36), cover(d - 1.5f));
    c = over(c, steel, cover(d + 0.5f));
    return c;
}

RGBA stone(float x, float y) {
    // Bricks, 2 rows in 64 pixels, mortar lines dark.
    float row = std::floor(y / 32.f);
    float u = std::fmod(x + (int(row) % 2 ? 16.f : 0.f), 32.f), v = std::fmod(y, 32.f);
    float edge = std::min({u, 32 - u, v, 32 - v});
    float n = std::sin(x * 0.37f + y * 0.11f) * std::sin(y * 0.29f - x * 0.05f);
    RGBA brick = {0.52f + 0.05f * n, 0.5f + 0.05f * n, 0.56f + 0.05f * n, 1};
    return over(hex(0x33313a), brick, clamp01((edge - 1.5f) / 1.5f));
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    // Layout (x, y, w, h): coin 0 0 64 64 | spikes 64 0 64 64 | stone 128 0 64 64 |
    // flag 0 64 64 128 | goal 64 64 128 128.
    SDL_Surface* s = blank(256, 192);
    if (!s) return 1;
    paint(s, 0, 0, 64, 64, coin);
    paint(s, 64, 0, 64, 64, spikes);
    paint(s, 128, 0, 64, 64, stone);
    paint(s, 0, 64, 64, 128, flag);
    paint(s, 64, 64, 128, 128, goalArt);
    return save(s, out + "/level_objects.png") ? 0 : 1;
}
