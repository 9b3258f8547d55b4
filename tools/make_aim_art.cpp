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
#include <vector>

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
const RGBA kShade{0.1f, 0.13f, 0.22f, 1};  // the dark rim that keeps the white readable on sky

// A round marker: a bold white ring with a soft dark rim outside and a thin dark line inside it,
// around a pale fill (radially symmetric), so it reads on bright sky, clouds and dark ground.
RGBA square(float u, float v) {
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2;  // 0 centre, 1 edge
    RGBA c;
    // A nearly opaque pale fill, so the bar ending under the marker does not show through.
    c = over(c, RGBA{0.86f, 0.93f, 1, 1}, (1 - smooth(0.56f, 0.62f, d)) * 0.85f);
    c = over(c, kShade, (1 - smooth(0.94f, 1.0f, d)) * smooth(0.48f, 0.56f, d) * 0.7f);
    c = over(c, kWhite, (1 - smooth(0.83f, 0.88f, d)) * smooth(0.6f, 0.65f, d));
    return c;
}

// The bar: a white ribbon with a soft dark rim on every side (symmetric about both axes and the
// diagonal). The squares cover its two ends, so only the long sides' rims show.
RGBA bar(float u, float v) {
    float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));  // distance to the nearest side
    RGBA c;
    c = over(c, kShade, smooth(0.0f, 0.07f, e) * 0.6f);
    c = over(c, kWhite, smooth(0.13f, 0.2f, e) * 0.95f);
    return c;
}

// The arrow is drawn 4.81 units wide centred on the slime and squashed from 2.5 down to 0.6 units
// high as the drag grows, behind the slime, whose body hides the middle half of the picture. So
// the picture is a swept arrowhead around the slime: its point peeks out just ahead of the slime
// at a short drag, its two barbs grow out of the slime's sides and sweep back, and the slime
// itself reads as the head.
// The barbs are thick in height so they stay bold when squashed; the picture's top (v = 0) points
// along the drag.
constexpr int kArrowW = 512, kArrowH = 256;

// The head's leading edge (nearly straight, so the point stays sharp) and its back with a shallow
// notch, as v at a given u; s is 0 on the axis and 1 at a barb's tip.
struct ArrowEdges {
    float s, front, back;
};
ArrowEdges arrowEdges(float u) {
    float s = std::fabs(u - 0.5f) / 0.47f;
    float k = std::min(s, 1.f);
    return {s, 0.03f + 0.94f * std::pow(k, 1.25f), 0.86f + 0.11f * k};
}

bool insideArrow(float u, float v) {
    ArrowEdges e = arrowEdges(u);
    return e.s <= 1 && v > e.front && v < e.back;
}

// Fraction of the barb's depth from its leading edge (0) to its back (1), for the shading.
float arrowDepth(float u, float v) {
    ArrowEdges e = arrowEdges(u);
    return clamp01((v - e.front) / std::max(e.back - e.front, 1e-4f));
}

bool renderArrow(const std::string& path) {
    const int w = kArrowW, h = kArrowH;
    // Coverage with 4x4 samples per pixel.
    std::vector<float> cover(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    n += insideArrow((x + (sx + 0.5f) / 4) / w, (y + (sy + 0.5f) / 4) / h);
            cover[size_t(y) * w + x] = n / 16.f;
        }
    // The outline's reach in pixels, about 0.09 units across and along at a height of 1.1 units:
    // taller than wide in pixels, so it keeps some body when the picture is squashed.
    const float rx = 0.09f / (4.81f / w), ry = 0.09f / (1.1f / h);
    const int wx = int(std::ceil(rx)), wy = int(std::ceil(ry));
    std::vector<float> ring(size_t(w) * h, 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 2;
            for (int dy = -wy; dy <= wy; ++dy) {
                int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -wx; dx <= wx; ++dx) {
                    int xx = x + dx;
                    if (xx < 0 || xx >= w || cover[size_t(yy) * w + xx] < 0.5f) continue;
                    best = std::min(best, std::hypot(dx / rx, dy / ry));
                }
            }
            ring[size_t(y) * w + x] = 1 - smooth(0.4f, 0.9f, best);
        }
    return render(path, w, h, [&](float u, float v) {
        int x = std::clamp(int(u * w), 0, w - 1), y = std::clamp(int(v * h), 0, h - 1);
        RGBA c;
        c = over(c, kShade, ring[size_t(y) * w + x] * 0.75f);
        if (insideArrow(u, v)) {
            // Two facets split down each barb, white in front and a cool light grey behind, so
            // the head reads as a solid point even when squashed flat.
            float t = smooth(0.47f, 0.53f, arrowDepth(u, v));
            RGBA fill{1 - 0.24f * t, 1 - 0.16f * t, 1 - 0.06f * t, 1};
            c = over(c, fill, 1);
        }
        return c;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    bool ok = render(out + "/aim_square.png", 128, 128, square);
    ok = render(out + "/aim_bar.png", 64, 64, bar) && ok;
    ok = renderArrow(out + "/aim_arrow.png") && ok;
    return ok ? 0 : 1;
}
