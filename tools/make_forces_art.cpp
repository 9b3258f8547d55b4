// Draws the art of the force zones, launchers and boosters into data/textures/forces.png: water
// (a body tile and a wavy surface strip), wind streaks, fly-zone air, ice, a speed pad, a conveyor
// belt, a jump pad, a trampoline, a double-jump box and ball, a spike ball with the cannon that
// fires it, a fly ball, an attractor's core with the ring that pulses around it, a jump pad's
// arrow, and a repeller's core and ring.
// Tiles (water, surface, wind, air, ice, conveyor) wrap at their edges. Build and run with
// tools/make_forces_art.sh; the atlas rects are in data/textures/forces.json.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "art_kit.h"

namespace {

using namespace art;

constexpr float kPi = 3.14159265f;

RGBA water(float x, float y) {
    // Wrapping caustics: sums of sines with periods that divide 64.
    float n = std::sin(x / 64 * 2 * kPi * 2 + std::sin(y / 64 * 2 * kPi) * 1.5f) *
              std::sin(y / 64 * 2 * kPi * 2 + std::sin(x / 64 * 2 * kPi) * 1.5f);
    RGBA c = {0.16f, 0.45f, 0.85f, 0.62f};
    return over(c, RGBA{0.55f, 0.85f, 1, 0.5f}, clamp01((n - 0.55f) * 4));
}

RGBA waterSurface(float x, float y) {
    // Crest along the top, water below it; y grows downwards in the picture.
    float crest = 22 + 5 * std::sin(x / 64 * 2 * kPi) + 2 * std::sin(x / 32 * 2 * kPi + 1);
    RGBA c;
    c = over(c, water(x, y), cover(crest - y, 1.5f));
    c = over(c, RGBA{0.85f, 0.97f, 1, 0.95f}, cover(std::fabs(y - crest) - 2.2f));
    c = over(c, RGBA{1, 1, 1, 0.6f}, cover(std::hypot(std::fmod(x + 54, 64.f) - 10, y - crest + 5) - 1.8f));
    return c;
}

RGBA wind(float x, float y) {
    // Three streaks blowing to the right, brighter at the head, fading at the tail.
    RGBA c;
    const float rows[3] = {12, 34, 54}, starts[3] = {8, 60, 24}, lengths[3] = {70, 56, 80};
    for (int i = 0; i < 3; ++i) {
        float u = std::fmod(x - starts[i] + 128, 128.f);
        if (u > lengths[i]) continue;
        float t = u / lengths[i];
        float yy = rows[i] + 3 * std::sin(t * kPi * 1.5f + i);
        // A soft blue shadow under each streak, so the wind still shows in front of white cloud.
        c = over(c, hex(0x4f78b0, 0.35f * t), cover(std::fabs(y - yy - 2.2f) - (0.8f + 1.4f * t), 1.5f));
        c = over(c, RGBA{1, 1, 1, 0.75f * t}, cover(std::fabs(y - yy) - (0.8f + 1.4f * t)));
    }
    return c;
}

RGBA air(float x, float y) {
    // Faint sky blue with soft motes, for a zone without gravity.
    RGBA c = {0.75f, 0.92f, 1, 0.3f};
    const float motes[4][2] = {{12, 14}, {44, 24}, {26, 48}, {56, 56}};
    for (const auto& m : motes) {
        float dx = std::fabs(x - m[0]), dy = std::fabs(y - m[1]);
        dx = std::min(dx, 64 - dx);
        dy = std::min(dy, 64 - dy);
        c = over(c, RGBA{1, 1, 1, 0.7f}, cover(std::hypot(dx, dy) - 2.2f, 2));
    }
    return c;
}

RGBA ice(float x, float y) {
    RGBA c = {0.72f, 0.9f, 0.98f, 1};
    // Diagonal glints that wrap, and a frosty top edge.
    float u = std::fmod(x + y + 128, 32.f);
    c = over(c, RGBA{1, 1, 1, 0.55f}, cover(std::fabs(u - 16) - 1.5f) * (std::fmod(x + 64, 64.f) < 40 ? 1.f : 0.3f));
    c = over(c, RGBA{0.95f, 1, 1, 1}, cover(y - 7, 2));
    c = over(c, RGBA{0.4f, 0.65f, 0.85f, 0.6f}, cover(57 - y, 2));
    return c;
}

RGBA speedPad(float x, float y) {
    RGBA c;
    c = over(c, hex(0x8a3b12), cover(std::max(std::fabs(x - 32) - 30, std::fabs(y - 32) - 30) - 0, 1.5f));
    c = over(c, hex(0xf07a24), cover(std::max(std::fabs(x - 32) - 27, std::fabs(y - 32) - 27), 1.5f));
    for (float ox : {14.f, 32.f}) {
        float d = std::min(segment(x, y, ox, 16, ox + 14, 32, 4), segment(x, y, ox + 14, 32, ox, 48, 4));
        c = over(c, hex(0xffe14d), cover(d));
    }
    return c;
}

// A moving belt: rubber over two rollers a tile, with pale chevrons that say which way it carries.
RGBA conveyor(float x, float y) {
    RGBA c = hex(0x4a505e);
    for (float rx : {16.f, 48.f}) {
        float d = std::hypot(x - rx, y - 32);
        c = over(c, hex(0x8a93a6), cover(d - 11));
        c = over(c, hex(0x2c3038), cover(d - 4));
    }
    float chevron = std::fabs(std::fabs(y - 32) * 0.6f - (x - 26)) - 3.5f;
    c = over(c, hex(0xbfe3ff), cover(std::max(chevron, std::fabs(y - 32) - 14)) * (x > 20 && x < 44 ? 1.f : 0.f));
    c = over(c, hex(0x23262d), cover(std::fabs(y - 5) - 5));
    c = over(c, hex(0x23262d), cover(std::fabs(y - 59) - 5));
    return c;
}

RGBA jumpPad(float x, float y) {
    RGBA c;
    c = over(c, hex(0x1f6b2a), cover(std::max(std::fabs(x - 32) - 30, std::fabs(y - 40) - 22), 1.5f));
    c = over(c, hex(0x53d35f), cover(std::max(std::fabs(x - 32) - 27, std::fabs(y - 40) - 19), 1.5f));
    // The arrow is a sprite of its own, turned to where each pad throws; the pad keeps a lit top edge.
    c = over(c, RGBA{1, 1, 1, 0.35f}, cover(segment(x, y, 10, 24, 54, 24, 2)));
    return c;
}

// A jump pad's arrow, pointing up (its object turns it to the pad's throw), outlined so that it
// still reads where it sticks out over the sky.
RGBA jumpArrow(float x, float y) {
    float arrow = std::min(triangle(x, y, 32, 6, 10, 30, 54, 30), segment(x, y, 32, 28, 32, 56, 7));
    RGBA c;
    c = over(c, hex(0x1f6b2a, 0.9f), cover(arrow - 3, 1.5f));
    c = over(c, RGBA{1, 1, 1, 0.97f}, cover(arrow));
    return c;
}

RGBA trampolineArt(float x, float y) {
    RGBA c;
    // Legs and springs under a red and white cushion.
    for (float lx : {16.f, 112.f}) c = over(c, hex(0x2d2f36), cover(segment(x, y, lx, 30, lx, 62, 4)));
    for (int i = 0; i < 5; ++i) {
        float sx = 32 + i * 16;
        float zig = std::fabs(std::fmod(y + 64, 8.f) - 4) - 2;
        c = over(c, hex(0x9aa0ad), cover(std::fabs(x - sx + zig) - 1.6f) * (y > 28 && y < 58 ? 1.f : 0.f));
    }
    c = over(c, hex(0x2d2f36), cover(segment(x, y, 8, 60, 120, 60, 3)));
    float cushion = segment(x, y, 10, 18, 118, 18, 11);
    c = over(c, hex(0x8c1d1d), cover(cushion));
    bool white = int(std::floor(x / 16)) % 2 == 0;
    c = over(c, white ? hex(0xf4f4f4) : hex(0xe23b3b), cover(cushion + 2.5f));
    c = over(c, RGBA{1, 1, 1, 0.35f}, cover(segment(x, y, 16, 12, 112, 12, 2)));
    return c;
}

RGBA doubleBox(float x, float y) {
    RGBA c;
    float box = std::max(std::fabs(x - 32) - 29, std::fabs(y - 32) - 29);
    c = over(c, hex(0x7a4a12), cover(box, 1.5f));
    c = over(c, hex(0xffc93c), cover(box + 4, 1.5f));
    c = over(c, hex(0xe39b1b), cover(std::fabs(box + 12) - 1.5f));
    for (float oy : {14.f, 30.f}) {
        float d = std::min(segment(x, y, 16, oy + 16, 32, oy, 4), segment(x, y, 32, oy, 48, oy + 16, 4));
        c = over(c, RGBA{1, 1, 1, 0.95f}, cover(d));
    }
    return c;
}

RGBA doubleBall(float x, float y) {
    const float d = std::hypot(x - 32, y - 32);
    RGBA c;
    c = over(c, RGBA{1, 0.9f, 0.4f, 0.45f * clamp01(1 - d / 32)}, 1);
    c = over(c, hex(0xc98a00), cover(d - 20));
    float shade = clamp01(0.5f + 0.5f * ((32 - x) + (32 - y)) / 30.f);
    c = over(c, RGBA{1, 0.8f + 0.15f * shade, 0.25f + 0.4f * shade, 1}, cover(d - 17));
    float arrow = std::min(segment(x, y, 24, 36, 32, 26, 3), segment(x, y, 32, 26, 40, 36, 3));
    c = over(c, RGBA{1, 1, 1, 0.95f}, cover(arrow));
    c = over(c, RGBA{1, 1, 1, 0.8f}, cover(std::hypot(x - 25, y - 23) - 3));
    return c;
}

RGBA spikeBall(float x, float y) {
    const float d = std::hypot(x - 32, y - 32), a = std::atan2(y - 32, x - 32);
    RGBA c;
    // Eight spikes: the radius of the outline swings between 18 and 30.
    float spikes = d - (19 + 11 * std::pow(std::fabs(std::cos(a * 4)), 6.f));
    c = over(c, hex(0x1c1b22), cover(spikes));
    c = over(c, hex(0x6b6f7d), cover(spikes + 2.5f) * (d > 18 ? 1.f : 0.f));
    float shade = clamp01(0.5f + 0.5f * ((32 - x) + (32 - y)) / 26.f);
    c = over(c, RGBA{0.35f + 0.25f * shade, 0.2f + 0.15f * shade, 0.4f + 0.25f * shade, 1}, cover(d - 18));
    c = over(c, hex(0xff3b3b), cover(std::hypot(x - 32, y - 32) - 6));
    c = over(c, hex(0xffd0d0), cover(std::hypot(x - 30, y - 30) - 2));
    return c;
}

RGBA cannon(float x, float y) {
    RGBA c;
    // A barrel pointing left on a round base.
    c = over(c, hex(0x22242a), cover(segment(x, y, 10, 28, 44, 28, 13)));
    c = over(c, hex(0x5b6070), cover(segment(x, y, 10, 28, 44, 28, 10)));
    c = over(c, RGBA{1, 1, 1, 0.3f}, cover(segment(x, y, 14, 22, 40, 22, 2)));
    c = over(c, hex(0x111114), cover(std::hypot(x - 8, y - 28) - 7));
    c = over(c, hex(0x22242a), cover(std::hypot(x - 42, y - 44) - 18));
    c = over(c, hex(0x7a5030), cover(std::hypot(x - 42, y - 44) - 15));
    c = over(c, hex(0x22242a), cover(std::hypot(x - 42, y - 44) - 4));
    return c;
}

RGBA flyBallArt(float x, float y) {
    const float d = std::hypot(x - 32, y - 34);
    RGBA c;
    // Wings on both sides of a bubble.
    for (float side : {-1.f, 1.f}) {
        for (int i = 0; i < 3; ++i) {
            float fx = 32 + side * (20 + i * 4), fy = 26 + i * 5;
            float feather = segment(x, y, 32 + side * 14, 30, fx + side * 6, fy - 6, 4.5f - i);
            c = over(c, hex(0xdce9f5), cover(feather));
            c = over(c, RGBA{0.55f, 0.65f, 0.8f, 0.8f}, cover(std::fabs(feather + 1) - 0.7f));
        }
    }
    c = over(c, RGBA{0.65f, 0.88f, 1, 0.55f}, cover(d - 17));
    c = over(c, RGBA{0.9f, 0.98f, 1, 0.95f}, cover(std::fabs(d - 16) - 1.8f));
    c = over(c, RGBA{1, 1, 1, 0.9f}, cover(std::hypot(x - 26, y - 27) - 3.5f));
    return c;
}

RGBA magnet(float x, float y) {
    const float d = std::hypot(x - 32, y - 32), a = std::atan2(y - 32, x - 32);
    RGBA c;
    c = over(c, RGBA{0.75f, 0.45f, 1, 0.5f * clamp01(1 - d / 32)}, 1);
    c = over(c, hex(0x3b1a66), cover(d - 18));
    // A spiral into the centre.
    float swirl = std::fabs(std::fmod(d * 0.5f - a * 5.0f / kPi * 2 + 100, 5.f) - 2.5f) - 1.2f;
    c = over(c, hex(0xb07cff), cover(swirl) * (d < 16 ? 1.f : 0.f));
    c = over(c, hex(0xf0e0ff), cover(d - 4));
    return c;
}

RGBA ring(float x, float y) {
    const float d = std::hypot(x - 32, y - 32);
    return over(RGBA{}, RGBA{0.85f, 0.7f, 1, 0.85f}, cover(std::fabs(d - 28) - 1.8f));
}

// A repeller's core: a hot orange disc with chevrons pointing out from a pale centre.
RGBA repelCore(float x, float y) {
    const float d = std::hypot(x - 32, y - 32), a = std::atan2(y - 32, x - 32);
    RGBA c;
    c = over(c, RGBA{1, 0.55f, 0.2f, 0.5f * clamp01(1 - d / 32)}, 1);
    c = over(c, hex(0x7a1d0c), cover(d - 18));
    c = over(c, hex(0xe2431b), cover(d - 16));
    // Six chevrons: in each sixth of the turn, a V opening towards the centre.
    const float sector = kPi / 3, u = std::fmod(a + 2 * kPi + sector / 2, sector) - sector / 2;
    const float across = d * std::sin(u), along = d * std::cos(u);
    float chevron = std::fabs(along - 13 + std::fabs(across) * 0.9f) - 1.8f;
    c = over(c, hex(0xffd27a), cover(std::max(chevron, std::fabs(across) - 5)) * (d < 16 ? 1.f : 0.f));
    c = over(c, hex(0xfff1dc), cover(d - 4.5f));
    return c;
}

// The ring a repeller sends out, warm where an attractor's is lilac.
RGBA repelRing(float x, float y) {
    const float d = std::hypot(x - 32, y - 32);
    return over(RGBA{}, RGBA{1, 0.62f, 0.3f, 0.85f}, cover(std::fabs(d - 28) - 1.8f));
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    // 64 x 64 cells of a 512 x 256 picture, (column, row) from the top left:
    // row 0: water, water surface, wind (two cells), air, ice, speed pad, conveyor
    // row 1: jump pad, trampoline (two cells), double box, double ball, spike ball, cannon, fly ball
    // row 2: magnet, ring, jump arrow, repeller core, repeller ring
    SDL_Surface* s = blank(512, 256);
    if (!s) return 1;
    paint(s, 0, 0, 64, 64, water);
    paint(s, 64, 0, 64, 64, waterSurface);
    paint(s, 128, 0, 128, 64, wind);
    paint(s, 256, 0, 64, 64, air);
    paint(s, 320, 0, 64, 64, ice);
    paint(s, 384, 0, 64, 64, speedPad);
    paint(s, 448, 0, 64, 64, conveyor);
    paint(s, 0, 64, 64, 64, jumpPad);
    paint(s, 64, 64, 128, 64, trampolineArt);
    paint(s, 192, 64, 64, 64, doubleBox);
    paint(s, 256, 64, 64, 64, doubleBall);
    paint(s, 320, 64, 64, 64, spikeBall);
    paint(s, 384, 64, 64, 64, cannon);
    paint(s, 448, 64, 64, 64, flyBallArt);
    paint(s, 0, 128, 64, 64, magnet);
    paint(s, 64, 128, 64, 64, ring);
    paint(s, 128, 128, 64, 64, jumpArrow);
    paint(s, 192, 128, 64, 64, repelCore);
    paint(s, 256, 128, 64, 64, repelRing);
    return save(s, out + "/forces.png") ? 0 : 1;
}
