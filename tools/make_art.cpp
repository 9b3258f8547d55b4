// Draws the demo art (slime with a face, in green and in greys for tinting, ground tiles and
// backdrops of the three level groups: meadow, canyon, sky) into data/textures/ as PNGs.
// Everything is computed per pixel with 4x4 supersampling, so edges are smooth at any zoom the
// phone screen needs. Build and run with tools/make_art.sh.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "art_kit.h"

namespace {

using namespace art;

// Value noise on a lattice, tiling with the given period.
float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h ^ (h >> 16)) / 4294967295.f;
}
float noise(float x, float y, int period) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return hash(((i % period) + period) % period, ((j % period) + period) % period); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}


// A round soft slime filling the picture, looking at the viewer. `white` draws it in light greys
// for tinting by a material colour (the jump controller recolours the slime that way).
RGBA slime(float x, float y, bool white) {
    const float size = 256, c = size / 2, radius = 118;
    float dx = x - c, dy = y - c;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d > radius) return {};
    float r = d / radius;
    // Body: lighter toward the top-left light, a darker rim, a faint inner glow.
    RGBA light = hex(white ? 0xf0f0f0 : 0x8ee86a), dark = hex(white ? 0xbdbdbd : 0x3fae4a);
    RGBA rim = hex(white ? 0x9a9a9a : 0x2b8a3a), inner = hex(white ? 0xf8f8f8 : 0xc8ffb0);
    RGBA line = hex(white ? 0x6e6e6e : 0x1f6b2c);
    RGBA body = mix(light, dark, smooth(0.0f, 1.0f, (dy + dx * 0.4f) / radius * 0.5f + 0.5f));
    body = mix(body, rim, smooth(0.72f, 1.0f, r) * 0.8f);
    float glow = std::exp(-((dx + 30) * (dx + 30) + (dy + 40) * (dy + 40)) / (2 * 45.f * 45.f));
    body = mix(body, inner, glow * 0.35f);
    body.a = 1;
    // A thin outline so the slime reads on any background.
    body = mix(body, line, smooth(radius - 5, radius - 1.5f, d));
    // Shine: a soft white oval at the top-left.
    float hx = (dx + 52) / 26, hy = (dy + 62) / 15;
    body = over(body, hex(0xffffff, 0.85f), 1 - smooth(0.6f, 1.0f, std::sqrt(hx * hx + hy * hy)));
    // Face: only dark tones and light sparks. The tinted slime multiplies every pixel by its jump
    // colour, so a white eyeball would turn green or yellow; dark stays dark and the sparks become
    // the lightest shade of whatever colour the slime has, which still reads as a shine.
    const RGBA ink = hex(0x17131c);  // near-black with no hue of its own, neutral under any tint
    for (float side : {-1.f, 1.f}) {
        float ex = c + side * 33, ey = c - 6;
        float ux = (x - ex) / 15, uy = (y - ey) / 21;
        float e = std::sqrt(ux * ux + uy * uy);
        // A soft darker halo first, so the eye keeps its shape on the pale grey slime.
        body = over(body, hex(0x000000, 0.18f), 1 - smooth(1.0f, 1.3f, e));
        // The eye: deep ink with a faint cool glint in its lower half.
        RGBA eye = mix(ink, hex(0x3b4a6e), smooth(0.1f, 0.95f, uy) * smooth(1.0f, 0.4f, e) * 0.8f);
        body = over(body, eye, 1 - smooth(0.94f, 1.04f, e));
        // Big spark upper-left, small one lower-right (the same light for both eyes).
        float sx = (x - ex + 5) / 6.5f, sy = (y - ey + 8) / 7.0f;
        body = over(body, hex(0xffffff), 1 - smooth(0.75f, 1.05f, std::sqrt(sx * sx + sy * sy)));
        float tx = (x - ex - 5) / 3.0f, ty = (y - ey - 9) / 3.0f;
        body = over(body, hex(0xffffff, 0.85f), 1 - smooth(0.7f, 1.1f, std::sqrt(tx * tx + ty * ty)));
    }
    // A small smile below the eyes, in the same ink.
    float mx = x - c, my = y - (c + 30);
    float arc = std::fabs(std::sqrt(mx * mx + (my + 14) * (my + 14)) - 20);
    if (my > -6 && std::fabs(mx) < 16) body = over(body, ink, 1 - smooth(2.2f, 3.8f, arc));
    // Cheeks: a faint warm flush, darker than the skin so it survives the tint as a soft blush.
    for (float side : {-1.f, 1.f}) {
        float qx = (x - c - side * 60) / 14, qy = (y - c - 22) / 8;
        body = over(body, hex(white ? 0xd08080 : 0xff8a8a, white ? 0.35f : 0.45f),
                    1 - smooth(0.5f, 1.0f, std::sqrt(qx * qx + qy * qy)));
    }
    return body;
}

RGBA canyonTile(bool top, float u, float v);
RGBA skyTile(bool top, float u, float v);

// Ground tiles, 64 px each, side by side, one pair per level group: 0 "grass" (grass over earth),
// 1 "dirt" (earth only) for the meadow; 2 "sand", 3 "rock" for the canyon; 4 "cloud", 5 "stone" for
// the sky islands. Every tile repeats seamlessly left to right; the body tiles also top to bottom.
RGBA tiles(float x, float y) {
    const float t = 64;
    int index = int(x / t);
    float u = std::fmod(x, t), v = y;
    if (index == 2 || index == 3) return canyonTile(index == 2, u, v);
    if (index == 4 || index == 5) return skyTile(index == 4, u, v);
    float n = noise(u / 8, v / 8, 8) * 0.6f + noise(u / 4, v / 4, 16) * 0.4f;
    RGBA earth = mix(hex(0x8a5a34), hex(0x6b4226), n);
    // Pebbles: one small oval per 16 px cell at a random spot; cells wrap with the tile.
    for (int cy = -1; cy <= 1; ++cy)
        for (int cx = -1; cx <= 1; ++cx) {
            int gx = int(u / 16) + cx, gy = int(v / 16) + cy;
            int wx = (gx + 4) % 4, wy = (gy + 4) % 4;
            if (hash(wx + 40, wy + 70) < 0.35f) continue;
            float px = gx * 16 + 3 + hash(wx, wy) * 10, py = gy * 16 + 3 + hash(wy + 9, wx + 3) * 10;
            float rx = 2.2f + hash(wx + 5, wy + 1) * 1.6f, ry = rx * 0.7f;
            float d = std::sqrt((u - px) * (u - px) / (rx * rx) + (v - py) * (v - py) / (ry * ry));
            RGBA stone = mix(hex(0xc29a70), hex(0x9a7650), clamp01((v - py) / ry * 0.5f + 0.5f));
            earth = over(earth, stone, 1 - smooth(0.8f, 1.0f, d));
        }
    if (index == 1) return earth;
    // Grass: a wavy lower edge, lighter blades on top.
    float edge = 18 + 4 * std::sin(u / t * 2 * 3.14159265f * 2) + 3 * noise(u / 8, 0, 8);
    if (v < edge) {
        RGBA grass = mix(hex(0x7bd653), hex(0x4caf3f), clamp01(v / edge));
        float blade = noise(u / 2.0f, 0.5f, 32);
        grass = mix(grass, hex(0xa8f07a), smooth(0.7f, 0.9f, blade) * (1 - v / edge));
        return grass;
    }
    float shadow = smooth(edge + 6, edge, v) * 0.35f;
    return mix(earth, hex(0x3d2616), shadow);
}

// Sky with soft hills and a few clouds, 2:1 so it covers a landscape view. Drawn at 1024 x 512
// from coordinates of a 512 x 256 design.
RGBA background(float x, float y) {
    x *= 0.5f;
    y *= 0.5f;
    const float w = 512, h = 256;
    RGBA sky = mix(hex(0x8fd3ff), hex(0xe8f7ff), y / h);
    auto cloud = [&](float cx, float cy, float s) {
        float a = 0;
        for (int k = 0; k < 4; ++k) {
            float ox = cx + (k - 1.5f) * s * 0.9f, oy = cy + ((k % 2) ? -s * 0.35f : 0);
            float d = std::sqrt((x - ox) * (x - ox) + (y - oy) * (y - oy) * 2.2f);
            a = std::max(a, 1 - smooth(s * 0.7f, s, d));
        }
        return a;
    };
    sky = over(sky, hex(0xffffff, 0.9f), cloud(110, 60, 22));
    sky = over(sky, hex(0xffffff, 0.8f), cloud(360, 42, 16));
    float far = h * 0.62f + 18 * std::sin(x / w * 2 * 3.14159265f * 2 + 1.0f) + 8 * std::sin(x / w * 2 * 3.14159265f * 5);
    sky = over(sky, hex(0xa9dcae), smooth(far - 1, far + 1, y));
    float near = h * 0.78f + 14 * std::sin(x / w * 2 * 3.14159265f * 3 + 2.0f);
    sky = over(sky, hex(0x7cc489), smooth(near - 1, near + 1, y));
    return sky;
}

// Canyon ground: banded sandstone, a sun-bleached crust on top with a darker lip.
RGBA canyonTile(bool top, float u, float v) {
    const float tau = 2 * 3.14159265f;
    float n = noise(u / 8, v / 8, 8) * 0.6f + noise(u / 4, v / 4, 16) * 0.4f;
    // Strata: bands that wave a little along the tile and repeat every 32 px down it.
    float band = 0.5f + 0.5f * std::sin((v + 3 * std::sin(u / 64 * tau)) / 32 * tau * 2);
    RGBA rock = mix(hex(0xc8683a), hex(0xa8502e), band * 0.45f + n * 0.35f);
    rock = mix(rock, hex(0xe08a52), smooth(0.75f, 0.95f, noise(u / 4, v / 2, 16)) * 0.4f);
    if (!top) return rock;
    float edge = 16 + 3 * std::sin(u / 64 * tau * 2) + 3 * noise(u / 8, 0, 8);
    if (v < edge) {
        RGBA crust = mix(hex(0xf6d08a), hex(0xe2a860), clamp01(v / edge));
        return mix(crust, hex(0xfff0c0), smooth(0.7f, 0.9f, noise(u / 3, 0.5f, 21)) * (1 - v / edge) * 0.6f);
    }
    return mix(rock, hex(0x6e2e1a), smooth(edge + 6, edge, v) * 0.4f);
}

// Sky-island ground: a puffy cloud rim over pale blue-grey stone.
RGBA skyTile(bool top, float u, float v) {
    const float tau = 2 * 3.14159265f;
    float n = noise(u / 8, v / 8, 8) * 0.6f + noise(u / 4, v / 4, 16) * 0.4f;
    RGBA stone = mix(hex(0xaab5d8), hex(0x8e9ac4), n);
    // Soft light flecks, as in a pale granite.
    stone = mix(stone, hex(0xd4dcf2), smooth(0.72f, 0.9f, noise(u / 3, v / 3, 21)) * 0.5f);
    if (!top) return stone;
    // Cloud: overlapping bumps, four per tile, so the rim reads as puffs at phone size.
    float edge = 14;
    for (int k = -1; k <= 4; ++k) {
        float cx = k * 16 + 8, r = 10 + 2 * std::sin(k * 1.7f + 0.5f);
        float dx = u - cx;
        if (std::fabs(dx) < r) edge = std::max(edge, 12 + std::sqrt(r * r - dx * dx) * 0.9f);
    }
    (void)tau;
    if (v < edge) {
        RGBA cloud = mix(hex(0xffffff), hex(0xdde8ff), clamp01(v / edge));
        return cloud;
    }
    return mix(stone, hex(0x4f5780), smooth(edge + 6, edge, v) * 0.45f);
}

// A bank of clouds: rows of overlapping puffs over a soft band, repeating across the picture.
float cloudBank(float x, float y, float base, float size, float w, int puffs, float phase) {
    float a = 0;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k <= puffs; ++k) {
            float cx = w * (k + 0.5f * row) / puffs + phase;
            float r = size * (0.75f + 0.35f * std::sin(k * 2.3f + phase + row));
            float cy = base + row * size * 0.45f;
            float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            a = std::max(a, 1 - smooth(r - 1.5f, r, d));
        }
    return std::max(a, smooth(base, base + size * 0.6f, y));
}

// Canyon evening: a warm sky, a low sun, flat-topped mesas in two layers.
RGBA canyonBackground(float x, float y) {
    x *= 0.5f;
    y *= 0.5f;
    const float w = 512, h = 256, tau = 2 * 3.14159265f;
    RGBA sky = mix(hex(0xf3906a), hex(0xffe2a8), smooth(0, h * 0.75f, y));
    float sun = std::sqrt((x - 330) * (x - 330) + (y - 62) * (y - 62));
    sky = over(sky, hex(0xfff0c0, 0.4f), 1 - smooth(22, 70, sun));
    sky = over(sky, hex(0xfff6da), 1 - smooth(21, 23, sun));
    // Thin evening streaks.
    for (float sy : {40.f, 88.f}) {
        float streak = std::fabs(y - sy - 3 * std::sin(x / w * tau * 2)) / 2.5f;
        sky = over(sky, hex(0xffd7b0, 0.6f), (1 - smooth(0.6f, 1, streak)) * smooth(0.2f, 0.6f, noise(x / 40, sy, 13)));
    }
    // Mesas: a flat top at `top` over a sloping foot; `period` divides the width so the picture tiles.
    auto mesas = [&](float top, float period, float shift, float width) {
        float u = std::fmod(x + shift + 2 * w, period) / period;
        float inside = std::min(u, width - u);  // how far into the mesa from its nearer side
        float slope = smooth(-0.03f, 0.05f, inside);
        float surface = top + (h - top) * (1 - slope);
        return smooth(surface - 1, surface + 1, y);
    };
    // Darker strata every 14 px down the rock.
    float strata = smooth(0.8f, 0.95f, 0.5f + 0.5f * std::sin(y / 14 * tau)) * 0.25f;
    sky = over(sky, mix(hex(0xdf9272), hex(0xb86a55), strata), mesas(h * 0.42f, 256, 30, 0.45f));
    sky = over(sky, mix(hex(0xc2614c), hex(0x9a4438), strata), mesas(h * 0.58f, 170.6667f, 120, 0.55f));
    float ground = h * 0.84f + 4 * std::sin(x / w * tau * 4);
    return over(sky, hex(0x93443a), smooth(ground - 1, ground + 1, y));
}

// High sky: deep blue above, cloud banks below, small far islands floating between.
RGBA skyBackground(float x, float y) {
    x *= 0.5f;
    y *= 0.5f;
    const float w = 512, h = 256;
    RGBA sky = mix(hex(0x4f86e0), hex(0xc4e3ff), smooth(0, h * 0.8f, y));
    // A far island: a faint silhouette, half lost in the haze, so it never reads as a place to land.
    auto island = [&](RGBA base, float cx, float cy, float s) {
        float dx = (x - cx) / s;
        if (std::fabs(dx) >= 1) return base;
        float under = cy + s * 0.7f * (1 - dx * dx);
        float top = cy - s * 0.08f * (1 - dx * dx);
        return over(base, hex(0x7f9fd8, 0.35f), cover(std::max(top - y, y - under), 2));
    };
    for (auto [cx, cy, sc] : {std::array<float, 3>{70, 40, 14}, {300, 28, 10}, {470, 110, 12}}) {
        float d = std::sqrt((x - cx) * (x - cx) / 9 + (y - cy) * (y - cy));
        sky = over(sky, hex(0xffffff, 0.8f), 1 - smooth(sc * 0.7f, sc, d));
    }
    sky = island(sky, 130, 100, 26);
    sky = island(sky, 410, 72, 16);
    sky = over(sky, hex(0xffffff, 0.6f), cloudBank(x, y, h * 0.72f, 22, w, 8, 0));
    sky = over(sky, hex(0xffffff, 0.95f), cloudBank(x, y, h * 0.86f, 20, w, 10, 25));
    return sky;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    bool ok = render(out + "/slime.png", 256, 256, [](float x, float y) { return slime(x, y, false); });
    ok = render(out + "/slime_white.png", 256, 256, [](float x, float y) { return slime(x, y, true); }) && ok;
    ok = render(out + "/tiles.png", 384, 64, tiles) && ok;
    ok = render(out + "/background.png", 1024, 512, background) && ok;
    ok = render(out + "/background_canyon.png", 1024, 512, canyonBackground) && ok;
    ok = render(out + "/background_sky.png", 1024, 512, skyBackground) && ok;
    return ok ? 0 : 1;
}
