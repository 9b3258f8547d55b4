// Draws the aim indicator's art into data/textures/ as PNGs: the press and finger squares
// (aim_square.png), the bar between them (aim_bar.png) and the arrow on the slime (aim_arrow.png).
// All are white with alpha, so the materials and the arrow colour tint them.
//
// The square and bar meshes map their texture folded about its diagonal (two corners share one
// texture coordinate), so both pictures are drawn symmetric about u = v and the fold never shows.
// Build and run with tools/make_aim_art.sh.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_kit.h"

namespace {

using namespace art;

// Renders shade(u, v) (u right, v down, 0..1 across the picture) with the kit's 4x4 samples per pixel.
bool renderUnit(const std::string& path, int w, int h, const Shade& shade) {
    return render(path, w, h, [&](float x, float y) { return shade(x / w, y / h); });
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

// The arrow is drawn ahead of the slime along the launch, its tail just clear of the slime's rim,
// and it is stretched along its length from short (a soft jump) to long (full power) while its
// width stays. So the picture is a dart that reads at any stretch: a sharp point at the top
// (v = 0, the launch direction), straight flanks widening to the back, and a notched tail.
// It is white with a dark rim, so it reads on sky, clouds and earth alike.
constexpr int kArrowW = 128, kArrowH = 256;

// The dart's half width at height v (0 at the point, 1 at the tail), as a fraction of the
// picture's half width, and the notch cut into its tail.
bool insideArrow(float u, float v) {
    const float x = std::fabs(u - 0.5f) * 2;  // 0 on the axis, 1 at the picture's side
    const float top = 0.06f, tail = 0.92f;
    if (v < top || v > tail) return false;
    const float along = (v - top) / (tail - top);
    const float half = 0.9f * std::pow(along, 0.85f);
    const float notch = tail - 0.22f * (1 - x / 0.9f);  // the back is cut in towards the axis
    return x <= half && v <= notch;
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
    // A dark rim about five pixels wide around the dart.
    const int reach = 5;
    std::vector<float> ring(size_t(w) * h, 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 2;
            for (int dy = -reach; dy <= reach; ++dy) {
                int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -reach; dx <= reach; ++dx) {
                    int xx = x + dx;
                    if (xx < 0 || xx >= w || cover[size_t(yy) * w + xx] < 0.5f) continue;
                    best = std::min(best, std::hypot(float(dx), float(dy)) / reach);
                }
            }
            ring[size_t(y) * w + x] = 1 - smooth(0.5f, 1.0f, best);
        }
    return renderUnit(path, w, h, [&](float u, float v) {
        int x = std::clamp(int(u * w), 0, w - 1), y = std::clamp(int(v * h), 0, h - 1);
        RGBA c;
        c = over(c, kShade, ring[size_t(y) * w + x] * 0.8f);
        if (insideArrow(u, v)) {
            // A light ridge down the middle and cooler flanks, so the point reads as solid.
            const float side = smooth(0.05f, 0.5f, std::fabs(u - 0.5f) * 2);
            RGBA fill{1 - 0.2f * side, 1 - 0.13f * side, 1 - 0.04f * side, 1};
            c = over(c, fill, 1);
        }
        return c;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "data/textures";
    bool ok = renderUnit(out + "/aim_square.png", 128, 128, square);
    ok = renderUnit(out + "/aim_bar.png", 64, 64, bar) && ok;
    ok = renderArrow(out + "/aim_arrow.png") && ok;
    return ok ? 0 : 1;
}
