// Draws the art of the moving platforms, colour and crumbling blocks, buttons and level dressing
// into data/textures/platforms.png (the sheet data/textures/platforms.json names the pieces).
// Per-pixel shading with 4x4 supersampling (tools/art_kit.h). Build and run with
// tools/make_platform_art.sh.
#include <algorithm>
#include <cmath>
#include <string>

#include "art_kit.h"

namespace {

using namespace art;

RGBA grey(float v, float a = 1) { return {v, v, v, a}; }
// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
float box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}
// How a plank looks: its rim, its wood (before the grain, which `grain` scales), its lit top edge
// and its two bolts.
struct PlankLook {
    RGBA rim, wood, lit, bolt, boltShine;
    float grain = 1;
};

// A plank w x 32 on a rim, with a lit top edge and a bolt near each end.
RGBA plankOf(float x, float y, float w, const PlankLook& look) {
    const float cx = w / 2;
    RGBA c;
    c = over(c, look.rim, cover(box(x, y, cx, 16, cx - 1, 15, 6)));
    float grain = look.grain * (0.06f * std::sin(x * 0.21f + std::sin(y * 0.5f) * 2) + 0.04f * std::sin(x * 0.05f));
    c = over(c, RGBA{look.wood.r + grain, look.wood.g + grain, look.wood.b + grain, 1},
             cover(box(x, y, cx, 17, cx - 5, 11, 4)));
    c = over(c, look.lit, cover(box(x, y, cx, 8, cx - 7, 2, 2)));
    for (float bx : {12.f, w - 12}) {
        c = over(c, look.bolt, cover(std::hypot(x - bx, y - 17) - 4));
        c = over(c, look.boltShine, cover(std::hypot(x - bx + 1, y - 16) - 1.5f));
    }
    return c;
}

// Wooden plank with a steel rim and bolts (moving platforms), 128 x 32.
RGBA plank(float x, float y) {
    return plankOf(x, y, 128, {hex(0x4a4f5c), {0.78f, 0.52f, 0.28f, 1}, {1, 0.9f, 0.7f, 0.35f}, hex(0x8d93a3), hex(0xdfe3ee)});
}

// Light plank with upward chevrons (one-way platforms), 128 x 32.
RGBA oneWay(float x, float y) {
    RGBA c;
    c = over(c, hex(0x2f6f8f), cover(box(x, y, 64, 16, 63, 12, 6)));
    c = over(c, hex(0x8fdcff), cover(box(x, y, 64, 14, 60, 8, 4)));
    float u = std::fmod(x, 32.f);
    float chevron = std::min(segment(u, y, 8, 20, 16, 10, 2), segment(u, y, 16, 10, 24, 20, 2));
    c = over(c, RGBA{1, 1, 1, 0.85f}, cover(chevron));
    return c;
}

// Rounded white block with a bevel (colour blocks, tinted by their group), 64 x 64.
RGBA block(float x, float y) {
    RGBA c;
    float d = box(x, y, 32, 32, 31, 31, 8);
    c = over(c, grey(0.62f), cover(d));
    c = over(c, grey(1), cover(box(x, y, 32, 30, 26, 26, 6)));
    c = over(c, grey(0.86f), cover(box(x, y, 32, 36, 22, 18, 5)));
    c = over(c, RGBA{1, 1, 1, 0.8f}, cover(segment(x, y, 14, 12, 40, 12, 2.5f)));
    return c;
}

// Dashed outline of a colour block's place, 64 x 64.
RGBA dashed(float x, float y) {
    float d = std::fabs(box(x, y, 32, 32, 28, 28, 8)) - 2.5f;
    float along = (x + y) * 0.5f;
    float dash = std::fmod(along, 10.f) < 6 ? 1.f : 0.f;
    return over(RGBA{}, grey(1), cover(d) * dash);
}

// Cracked sandstone (crumbling blocks), 64 x 64.
RGBA crumble(float x, float y) {
    RGBA c;
    float n = 0.05f * std::sin(x * 0.7f) * std::sin(y * 0.9f) + 0.04f * std::sin((x + y) * 0.3f);
    c = over(c, hex(0x8a6a3c), cover(box(x, y, 32, 32, 31, 31, 5)));
    c = over(c, RGBA{0.93f + n, 0.78f + n, 0.5f + n, 1}, cover(box(x, y, 32, 33, 27, 27, 4)));
    float crack = std::min({segment(x, y, 20, 6, 28, 22, 1.2f), segment(x, y, 28, 22, 22, 34, 1.2f),
                            segment(x, y, 28, 22, 44, 30, 1.2f), segment(x, y, 44, 30, 50, 52, 1.2f),
                            segment(x, y, 22, 34, 12, 50, 1.2f)});
    c = over(c, hex(0x6b4e2a), cover(crack));
    return c;
}

// Button cap (white, tinted by the button), 64 x 32.
RGBA buttonCap(float x, float y) {
    RGBA c;
    c = over(c, grey(0.55f), cover(box(x, y, 32, 18, 31, 13, 10)));
    c = over(c, grey(1), cover(box(x, y, 32, 16, 27, 10, 8)));
    c = over(c, RGBA{1, 1, 1, 0.9f}, cover(segment(x, y, 16, 10, 40, 10, 2)));
    return c;
}

// The seesaw's stand, 64 x 64.
RGBA pivot(float x, float y) {
    RGBA c;
    c = over(c, hex(0x3b3f4a), cover(triangle(x, y, 32, 6, 60, 62, 4, 62) - 1.5f));
    c = over(c, hex(0x6d7384), cover(triangle(x, y, 32, 12, 54, 58, 10, 58)));
    c = over(c, hex(0xd6dbe6), cover(std::hypot(x - 32, y - 12) - 6));
    return c;
}

// Flip block: a rounded block with a turning arrow, 64 x 64.
RGBA flipBlock(float x, float y) {
    RGBA c;
    c = over(c, hex(0x5b3b8a), cover(box(x, y, 32, 32, 31, 31, 8)));
    c = over(c, hex(0x9b6fe0), cover(box(x, y, 32, 31, 26, 26, 6)));
    float r = std::hypot(x - 32, y - 32);
    float ang = std::atan2(y - 32, x - 32);
    float ring = std::fabs(r - 14) - 3;
    if (ang > 2.4f) ring = 1e3f;
    c = over(c, grey(1), cover(ring));
    c = over(c, grey(1), cover(triangle(x, y, 14, 36, 26, 36, 20, 46)));
    return c;
}

// Spinning gear, 64 x 64.
RGBA gear(float x, float y) {
    float r = std::hypot(x - 32, y - 32), a = std::atan2(y - 32, x - 32);
    float teeth = 25 + 4 * (std::cos(a * 8) > 0 ? 1.f : 0.f);
    RGBA c;
    c = over(c, hex(0x5a5f6e), cover(r - teeth));
    c = over(c, hex(0xa8afc2), cover(r - teeth + 3));
    c = over(c, hex(0x5a5f6e), cover(r - 8));
    return c;
}

// A small flower for garlands, 32 x 32.
RGBA flower(float x, float y) {
    RGBA c;
    for (int k = 0; k < 5; ++k) {
        float a = k * 1.2566f - 1.5708f;
        c = over(c, hex(0xff8fb8), cover(std::hypot(x - 16 - std::cos(a) * 7, y - 16 - std::sin(a) * 7) - 6));
    }
    c = over(c, hex(0xffd23f), cover(std::hypot(x - 16, y - 16) - 4.5f));
    return c;
}

// A bee, 32 x 32.
RGBA bee(float x, float y) {
    RGBA c;
    c = over(c, RGBA{1, 1, 1, 0.7f}, cover(std::hypot((x - 13) * 0.8f, y - 8) - 6));
    c = over(c, RGBA{1, 1, 1, 0.7f}, cover(std::hypot((x - 20) * 0.8f, y - 8) - 5));
    float body = std::hypot((x - 16) * 0.7f, y - 19) - 8;
    c = over(c, hex(0xffc21a), cover(body));
    if (body < 0 && std::fmod(x + 40, 8.f) < 3) c = over(c, hex(0x2a2320), 1);
    c = over(c, hex(0x2a2320), cover(std::hypot(x - 26, y - 18) - 1.5f));
    return c;
}

// Brick tile, 64 x 64.
RGBA brick(float x, float y) {
    float row = std::floor(y / 16.f);
    float u = std::fmod(x + (int(row) % 2 ? 16.f : 0.f), 32.f), v = std::fmod(y, 16.f);
    float edge = std::min({u, 32 - u, v, 16 - v});
    float n = 0.05f * std::sin(x * 0.4f + y * 0.13f) * std::sin(y * 0.31f - x * 0.07f);
    RGBA b = {0.72f + n, 0.36f + n, 0.26f + n, 1};
    return over(hex(0x4a2a22), b, clamp01((edge - 1.2f) / 1.2f));
}

// Turf tile: grass over earth, 64 x 64.
RGBA turf(float x, float y) {
    float wave = 4 * std::sin(x * 0.35f) + 2 * std::sin(x * 0.9f);
    RGBA c = hex(0x7a5130);
    float n = 0.04f * std::sin(x * 0.8f) * std::sin(y * 0.7f);
    c = {c.r + n, c.g + n, c.b + n, 1};
    c = over(c, hex(0x4caf3a), cover(y - (18 + wave)));
    c = over(c, hex(0x7fd85a), cover(y - (9 + wave * 0.5f)));
    return c;
}

// A round swatch (white, tinted), 32 x 32.
RGBA swatch(float x, float y) {
    RGBA c;
    c = over(c, grey(0.35f), cover(std::hypot(x - 16, y - 16) - 15));
    c = over(c, grey(1), cover(std::hypot(x - 16, y - 16) - 12));
    return c;
}

}  // namespace

// The track of a moving platform: two soft dots a tile, repeating along its travel.
RGBA rail(float x, float y) {
    RGBA c;
    for (float cx : {16.f, 48.f}) {
        float d = std::hypot(x - cx, y - 8);
        c = over(c, hex(0x2f3a4a, 0.45f), cover(d - 7.5f));
        c = over(c, hex(0xffffff, 0.9f), cover(d - 5.5f));
    }
    return c;
}

// A touch lift's plank, 192 x 32 (3 x 0.5 units, its size in the levels): cool blue steel with a
// lit touch pad and a hand print in the middle, and ripples either side, saying "touch to move".
RGBA touchPlank(float x, float y) {
    RGBA c = plankOf(x, y, 192,
                     {hex(0x35597a), {0.7f, 0.84f, 0.95f, 1}, {1, 1, 1, 0.4f}, hex(0x7f9bb8), hex(0xe6f2ff), 0.4f});
    for (float r : {23.f, 29.f}) {
        float ripple = std::fabs(std::hypot(x - 96, (y - 17) * 1.6f) - r) - 1.2f;
        c = over(c, hex(0x3b7fc4, 0.7f), cover(ripple) * (std::fabs(y - 17) < 8 ? 1.f : 0.f));
    }
    float pad = box(x, y, 96, 17, 15, 10, 5);
    c = over(c, hex(0x6fb6ff), cover(pad));
    c = over(c, hex(0xf2f9ff), cover(pad + 1.8f));
    // The hand: a palm, four fingers and a thumb.
    float hand = std::hypot((x - 96) / 5, (y - 21.5f) / 4) * 4 - 4;
    const float fingers[4][2] = {{92, 12.5f}, {95, 10.5f}, {98, 10.5f}, {101, 12}};
    for (const auto& f : fingers) hand = std::min(hand, segment(x, y, f[0] + (f[0] - 96) * 0.2f, 19, f[0], f[1], 1.3f));
    hand = std::min(hand, segment(x, y, 91.5f, 22, 88.5f, 18.5f, 1.4f));
    c = over(c, hex(0x3b7fc4), cover(hand));
    return c;
}

// A button lift's plank, 192 x 32: warm wood on a steel rim with an orange lamp in the middle, the
// push button's colour, wired along the plank, saying "moved by a button".
RGBA buttonPlank(float x, float y) {
    RGBA c = plankOf(x, y, 192,
                     {hex(0x4a4f5c), {0.86f, 0.56f, 0.4f, 1}, {1, 0.9f, 0.75f, 0.35f}, hex(0x8d93a3), hex(0xdfe3ee)});
    float wire = std::min(segment(x, y, 22, 19, 80, 19, 1.1f), segment(x, y, 112, 19, 170, 19, 1.1f));
    c = over(c, hex(0x7a2c14), cover(wire - 0.8f));
    c = over(c, hex(0xff7043), cover(wire));
    c = over(c, RGBA{1, 0.44f, 0.26f, 0.4f * clamp01(1 - std::hypot(x - 96, y - 17) / 18)}, 1);
    c = over(c, hex(0x3a2f2c), cover(box(x, y, 96, 17, 13, 11, 5)));
    float lamp = std::hypot(x - 96, y - 17) - 7.5f;
    c = over(c, hex(0xff7043), cover(lamp));
    c = over(c, hex(0xffb08a), cover(lamp + 3.5f));
    float bolt = std::min(triangle(x, y, 97.5f, 10.5f, 92.5f, 18, 97, 18), triangle(x, y, 95, 16, 99.5f, 16, 94.5f, 23.5f));
    c = over(c, hex(0xfff3d6), cover(bolt));
    return c;
}

// A hanging jelly's spring, laid along x between hook and body: a steel coil, four turns a tile,
// its front strands lit and its back strands in shade. Wraps at its ends.
RGBA springCoil(float x, float y) {
    RGBA c;
    float back = 1e9f, front = 1e9f;
    for (float k = -1; k <= 4; ++k) {
        float o = k * 16;
        back = std::min(back, segment(x, y, o + 14, 3, o + 18, 13, 1.4f));
        front = std::min(front, segment(x, y, o + 2, 13, o + 14, 3, 1.6f));
    }
    c = over(c, hex(0x3a3f4a), cover(back - 0.8f));
    c = over(c, hex(0x6d7384), cover(back));
    c = over(c, hex(0x3a3f4a), cover(front - 0.9f));
    c = over(c, hex(0xc4cad6), cover(front));
    return c;
}

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    // Layout, top-left origin (x, y, w, h); platforms.json gives the same with y up:
    //  plank 0 0 128 32 | oneway 128 0 128 32 | button 256 0 64 32 | flower 320 0 32 32 | bee 352 0 32 32 |
    //  swatch 384 0 32 32 | rail 416 0 64 16
    //  block 0 32 64 64 | dashed 64 32 | crumble 128 32 | pivot 192 32 | flip 256 32 | gear 320 32 |
    //  brick 384 32 | turf 448 32
    //  on the right: touch plank 512 0 192 32 | button plank 512 32 192 32 | spring 512 64 64 16
    const int W = 704, H = 96;
    SDL_Surface* s = blank(W, H);
    if (!s) return 1;
    paint(s, 0, 0, 128, 32, plank);
    paint(s, 128, 0, 128, 32, oneWay);
    paint(s, 256, 0, 64, 32, buttonCap);
    paint(s, 320, 0, 32, 32, flower);
    paint(s, 352, 0, 32, 32, bee);
    paint(s, 384, 0, 32, 32, swatch);
    paint(s, 416, 0, 64, 16, rail);
    paint(s, 0, 32, 64, 64, block);
    paint(s, 64, 32, 64, 64, dashed);
    paint(s, 128, 32, 64, 64, crumble);
    paint(s, 192, 32, 64, 64, pivot);
    paint(s, 256, 32, 64, 64, flipBlock);
    paint(s, 320, 32, 64, 64, gear);
    paint(s, 384, 32, 64, 64, brick);
    paint(s, 448, 32, 64, 64, turf);
    paint(s, 512, 0, 192, 32, touchPlank);
    paint(s, 512, 32, 192, 32, buttonPlank);
    paint(s, 512, 64, 64, 16, springCoil);
    return save(s, out + "/platforms.png") ? 0 : 1;
}
