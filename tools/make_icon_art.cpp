// Draws the mechanic icons of the level cards into data/textures/machine_icons.png: one round badge
// per mechanic kind, in the order the level data numbers them (hazard bar, sticky climb, moving
// platform, crumbling block, ice, push lift, jump pad, double jump, attractor, wind, colour blocks).
// Each badge carries the mechanic's own colour and a white sign that reads at 80 px on a phone.
// Per-pixel shading with 4x4 supersampling, as tools/make_art.cpp. Build and run with
// tools/make_icon_art.sh.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "art_kit.h"

namespace {

using namespace art;

constexpr float kSize = 128, kC = 64;
const RGBA kWhite = hex(0xffffff);

float box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
    float dx = std::fabs(x - cx) - hw + r, dy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f) - r;
}
float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// An arrow from (ax, ay) to (bx, by): a shaft and a head.
float arrow(float x, float y, float ax, float ay, float bx, float by, float w) {
    float dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
    dx /= l;
    dy /= l;
    float hx = bx - dx * w * 2.6f, hy = by - dy * w * 2.6f;
    float head = triangle(x, y, bx, by, hx - dy * w * 2, hy + dx * w * 2, hx + dy * w * 2, hy - dx * w * 2);
    return std::min(segment(x, y, ax, ay, hx, hy, w * 0.55f), head);
}

// The badge: a disc in `base`, darker at the rim, lit from the top left, with the sign on it.
RGBA badge(float x, float y, uint32_t base, const std::function<RGBA(RGBA, float, float)>& sign) {
    float d = circle(x, y, kC, kC, 60);
    RGBA c = over(RGBA{}, hex(0x000000, 0.25f), cover(circle(x, y, kC, kC + 3, 60), 3));  // soft shadow
    RGBA face = mix(hex(base), hex(0xffffff), clamp01((kC - y) / 160.f + 0.1f));
    face = mix(face, mix(hex(base), hex(0x000000), 0.3f), smooth(52, 60, std::hypot(x - kC, y - kC)));
    c = over(c, face, cover(d));
    RGBA inner = sign(c, x, y);
    return over(c, inner, cover(d));
}

using Sign = std::function<RGBA(RGBA, float, float)>;

const std::array<std::pair<uint32_t, Sign>, 11> kIcons = {{
    // 0 hazard bar: a red bar with pale stripes over a pit.
    {0xe0483e,
     [](RGBA c, float x, float y) {
         float bar = box(x, y, kC, kC + 6, 40, 11, 4);
         float stripe = std::fmod(x + y + 200, 16) < 8 ? 1.f : 0.f;
         c = over(c, kWhite, cover(bar + 3));
         c = over(c, hex(0xe0483e), cover(bar + 3) * stripe);
         c = over(c, kWhite, cover(triangle(x, y, 40, 48, 52, 48, 46, 32)));
         c = over(c, kWhite, cover(triangle(x, y, 58, 48, 70, 48, 64, 32)));
         return over(c, kWhite, cover(triangle(x, y, 76, 48, 88, 48, 82, 32)));
     }},
    // 1 sticky climb: a wall with goo drips and an arrow up along it.
    {0x7a4fc0,
     [](RGBA c, float x, float y) {
         c = over(c, kWhite, cover(box(x, y, 44, kC, 9, 38, 3)));
         for (float dy : {30.f, 58.f, 84.f}) c = over(c, kWhite, cover(circle(x, y, 55, dy, 5.5f)));
         return over(c, kWhite, cover(arrow(x, y, 80, 96, 80, 30, 7)));
     }},
    // 2 moving platform: a slab with arrows both ways.
    {0x2f8fd6,
     [](RGBA c, float x, float y) {
         c = over(c, kWhite, cover(box(x, y, kC, 80, 30, 8, 4)));
         c = over(c, kWhite, cover(arrow(x, y, 58, 52, 26, 52, 6)));
         return over(c, kWhite, cover(arrow(x, y, 70, 52, 102, 52, 6)));
     }},
    // 3 crumbling block: a block split by a crack, its pieces falling.
    {0x9a6a44,
     [](RGBA c, float x, float y) {
         float block = box(x, y, kC, 52, 30, 20, 3);
         float crack = segment(x, y, 60, 32, 70, 50, 2.5f);
         crack = std::min(crack, segment(x, y, 70, 50, 58, 72, 2.5f));
         c = over(c, kWhite, cover(std::max(block, -crack)));
         c = over(c, kWhite, cover(box(x, y, 48, 90, 6, 6, 1.5f)));
         return over(c, kWhite, cover(box(x, y, 76, 98, 5, 5, 1.5f)));
     }},
    // 4 ice: a six-armed crystal.
    {0x4cc3e6,
     [](RGBA c, float x, float y) {
         float d = 1e9f;
         for (int i = 0; i < 6; ++i) {
             float a = i * 3.14159265f / 3, ca = std::cos(a), sa = std::sin(a);
             d = std::min(d, segment(x, y, kC, kC, kC + ca * 40, kC + sa * 40, 4.5f));
             for (float s : {-1.f, 1.f}) {
                 float b = a + s * 0.7f;
                 d = std::min(d, segment(x, y, kC + ca * 24, kC + sa * 24, kC + ca * 24 + std::cos(b) * 13,
                                         kC + sa * 24 + std::sin(b) * 13, 3.5f));
             }
         }
         return over(c, kWhite, cover(d));
     }},
    // 5 push lift: a slab pushed a measured way: an arrow over a ruler of ticks.
    {0x3aa86b,
     [](RGBA c, float x, float y) {
         c = over(c, kWhite, cover(box(x, y, 44, 70, 18, 8, 4)));
         c = over(c, kWhite, cover(arrow(x, y, 60, 70, 104, 70, 6)));
         float ticks = 1e9f;
         for (float tx : {28.f, 50.f, 72.f, 94.f}) ticks = std::min(ticks, segment(x, y, tx, 88, tx, 98, 2.5f));
         ticks = std::min(ticks, segment(x, y, 28, 98, 94, 98, 2.5f));
         c = over(c, kWhite, cover(ticks));
         return over(c, kWhite, cover(circle(x, y, 44, 40, 10)));
     }},
    // 6 jump pad: a spring under a pad, an arrow up.
    {0xf0a020,
     [](RGBA c, float x, float y) {
         float spring = 1e9f;
         const float xs[] = {44, 84, 44, 84, 44};
         for (int i = 0; i < 4; ++i) spring = std::min(spring, segment(x, y, xs[i], 100 - i * 9.f, xs[i + 1], 91 - i * 9.f, 3.5f));
         c = over(c, kWhite, cover(spring));
         c = over(c, kWhite, cover(box(x, y, kC, 60, 28, 5, 3)));
         return over(c, kWhite, cover(arrow(x, y, kC, 48, kC, 16, 6.5f)));
     }},
    // 7 double jump: two chevrons up.
    {0xe0569a,
     [](RGBA c, float x, float y) {
         float d = 1e9f;
         for (float cy : {52.f, 82.f}) {
             d = std::min(d, segment(x, y, 36, cy + 12, kC, cy - 14, 7));
             d = std::min(d, segment(x, y, kC, cy - 14, 92, cy + 12, 7));
         }
         return over(c, kWhite, cover(d));
     }},
    // 8 attractor: a horseshoe magnet with its poles and a pull mark.
    {0xd04848,
     [](RGBA c, float x, float y) {
         float ring = std::fabs(circle(x, y, kC, 58, 24)) - 9;
         ring = std::max(ring, y - 58);  // the upper half only: the arms go down from it
         float arms = std::min(box(x, y, kC - 24, 72, 9, 14), box(x, y, kC + 24, 72, 9, 14));
         c = over(c, kWhite, cover(std::min(ring, arms)));
         c = over(c, hex(0x2f3a4a), cover(std::min(box(x, y, kC - 24, 82, 9, 5), box(x, y, kC + 24, 82, 9, 5))));
         return over(c, kWhite, cover(circle(x, y, kC, 100, 6)));
     }},
    // 9 wind: three streaks, two curling at their ends.
    {0x6ab0c8,
     [](RGBA c, float x, float y) {
         float d = std::min(segment(x, y, 26, 44, 82, 44, 5), segment(x, y, 20, 64, 96, 64, 5));
         d = std::min(d, segment(x, y, 30, 84, 74, 84, 5));
         d = std::min(d, std::max(std::fabs(circle(x, y, 82, 34, 10)) - 5, 82 - x));
         d = std::min(d, std::max(std::fabs(circle(x, y, 74, 94, 10)) - 5, 74 - x));
         return over(c, kWhite, cover(d));
     }},
    // 10 colour blocks: a solid block and a dashed outline of one, in two colours.
    {0x5a5fd0,
     [](RGBA c, float x, float y) {
         c = over(c, hex(0xffd23c), cover(box(x, y, 46, 52, 18, 18, 3)));
         float outline = std::fabs(box(x, y, 82, 78, 17, 17, 3)) - 3.5f;
         float dash = std::fmod(x + y + 300, 14) < 8 ? 0.f : 1e9f;
         return over(c, hex(0x7df0ff), cover(std::max(outline, dash)));
     }},
}};

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    // Four badges a row, three rows; badge k at column k % 4, row k / 4 from the top.
    SDL_Surface* s = blank(4 * int(kSize), 3 * int(kSize));
    if (!s) return 1;
    for (size_t k = 0; k < kIcons.size(); ++k) {
        const auto& [base, sign] = kIcons[k];
        paint(s, int(k % 4) * int(kSize), int(k / 4) * int(kSize), int(kSize), int(kSize),
              [&](float x, float y) { return badge(x, y, base, sign); });
    }
    return save(s, out + "/machine_icons.png") ? 0 : 1;
}
