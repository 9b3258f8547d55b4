/*
 * Paints indexed triangles into memory one scanline at a time. rasterPictureOf and rasterTextureOf
 * wrap SDL surfaces as views that point at the surfaces' own pixels, so those surfaces must
 * outlive the drawing. fillTriangles turns each triple of indices into a Setup, drops triangles
 * that cover nothing, and picks the fill variant for its texture and colours. fill then walks the
 * rows, finds the covered span of each and steps texel and colour values along it.
 */
#include "platform/render/software_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace slime {
namespace {

// a x b / 255, rounded, for bytes.
inline unsigned mul255(unsigned a, unsigned b) {
    // Avoids a division in the innermost loop. For 128 x 128 x is 16512, and (16512 + 64) >> 8
    // gives 64, the rounded value of 64.25; 255 x 255 gives exactly 255, so full values lose
    // nothing.
    const unsigned x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// An attribute as a plane over the picture: value(x, y) = at + dx * x + dy * y (pixel units).
struct Plane {
    float at = 0, dx = 0, dy = 0;
};

// How the vertex colours act on a triangle. It is a template argument of fill, so the choice is
// made once per triangle and not per pixel.
enum class Tint { White, Constant, Varying };

// Corner positions and the inverse of the determinant, shared by every attribute of one triangle.
struct Setup {
    double x[3], y[3];
    double invDet;
    // Solves for the plane through three corner values. With corners (0,0), (10,0), (0,10) invDet
    // is 0.01, and the values 0, 10, 0 give dx = 1 and dy = 0. invDet carries the winding's sign,
    // so either winding gives the right slope.
    Plane plane(float f0, float f1, float f2) const {
        const double e1 = f1 - f0, e2 = f2 - f0;
        const double dx = (e1 * (y[2] - y[0]) - e2 * (y[1] - y[0])) * invDet;
        const double dy = (e2 * (x[1] - x[0]) - e1 * (x[2] - x[0])) * invDet;
        return {float(f0 - dx * x[0] - dy * y[0]), float(dx), float(dy)};
    }
};

// x of the edge a-b at height y; the ends are given top first, so the two triangles that share
// an edge compute the very same x for it.
inline double edgeX(double ax, double ay, double bx, double by, double y) {
    return ax + (y - ay) * (bx - ax) / (by - ay);
}

// Needs a non-zero determinant in `s`, and a texture whenever Textured is true.
template <bool Textured, Tint T>
void fill(const RasterPicture& pic, const RasterTexture* tex, const SDL_Vertex* v[3], const Setup& s) {
    // Vertex order by height: top (0), middle (1), bottom (2).
    int order[3] = {0, 1, 2};
    // Sorting by height hands edgeX the upper end of an edge first, whatever order the indices
    // came in.
    std::sort(order, order + 3, [&](int i, int j) { return s.y[i] < s.y[j] || (s.y[i] == s.y[j] && s.x[i] < s.x[j]); });
    const double tx = s.x[order[0]], ty = s.y[order[0]];
    const double mx = s.x[order[1]], my = s.y[order[1]];
    const double bx = s.x[order[2]], by = s.y[order[2]];
    if (by - ty <= 0) return;

    const int clipX0 = pic.clip.x, clipX1 = pic.clip.x + pic.clip.w - 1;
    // Rows whose centre lies in [ty, by). From 2.0 to 5.0 this gives rows 2 to 4; a centre exactly
    // on ty is in and one exactly on by is out, so triangles stacked on a common height do not
    // both draw that row.
    const int rowFirst = std::max(int(std::ceil(ty - 0.5)), pic.clip.y);
    const int rowLast = std::min(int(std::ceil(by - 0.5)) - 1, pic.clip.y + pic.clip.h - 1);
    if (rowFirst > rowLast) return;

    const float tw = Textured ? float(tex->width) : 0.f, th = Textured ? float(tex->height) : 0.f;
    Plane pu, pv, pr, pg, pb, pa;
    if constexpr (Textured) {
        pu = s.plane(v[0]->tex_coord.x * tw, v[1]->tex_coord.x * tw, v[2]->tex_coord.x * tw);
        pv = s.plane(v[0]->tex_coord.y * th, v[1]->tex_coord.y * th, v[2]->tex_coord.y * th);
    }
    if constexpr (T == Tint::Varying) {
        pr = s.plane(v[0]->color.r, v[1]->color.r, v[2]->color.r);
        pg = s.plane(v[0]->color.g, v[1]->color.g, v[2]->color.g);
        pb = s.plane(v[0]->color.b, v[1]->color.b, v[2]->color.b);
        pa = s.plane(v[0]->color.a, v[1]->color.a, v[2]->color.a);
    }
    // Only the Constant variant reads this, and there all three corners have the same colour.
    const SDL_Color c = v[0]->color;
    const int maxU = Textured ? tex->width - 1 : 0, maxV = Textured ? tex->height - 1 : 0;

    for (int row = rowFirst; row <= rowLast; ++row) {
        const double yc = row + 0.5;
        // xa follows the long edge from top to bottom, xb the two short ones, changing over at the
        // middle corner. The height checks keep edgeX from dividing by zero on a flat edge. The
        // middle corner may lie on either side, hence the swap.
        double xa = edgeX(tx, ty, bx, by, yc);
        double xb = yc < my ? (my > ty ? edgeX(tx, ty, mx, my, yc) : mx) : (by > my ? edgeX(mx, my, bx, by, yc) : mx);
        if (xa > xb) std::swap(xa, xb);
        // The row rule again, for columns: a span from 3.2 to 6.5 covers pixels 3 to 5, and pixel
        // 6, centred on 6.5, is left to the neighbour on the right.
        const int x0 = std::max(int(std::ceil(xa - 0.5)), clipX0);
        const int x1 = std::min(int(std::ceil(xb - 0.5)) - 1, clipX1);
        if (x0 > x1) continue;
        const float xc = float(x0) + 0.5f, ycf = float(yc);
        float r = 0, g = 0, b = 0, a = 0;
        // Texel coordinates in 16.16 fixed point: one add per pixel and a shift to read them.
        int32_t u = 0, vv = 0, du = 0, dv = 0;
        if constexpr (Textured) {
            // The clamp keeps the product within 2^30, which fits an int32_t. 2.5 becomes 163840,
            // and shifting that right by 16 reads texel 2.
            auto fixed = [](float f) { return int32_t(std::clamp(f, -16384.f, 16384.f) * 65536.f); };
            u = fixed(pu.at + pu.dx * xc + pu.dy * ycf);
            vv = fixed(pv.at + pv.dx * xc + pv.dy * ycf);
            du = fixed(pu.dx);
            dv = fixed(pv.dx);
        }
        if constexpr (T == Tint::Varying) {
            r = pr.at + pr.dx * xc + pr.dy * ycf;
            g = pg.at + pg.dx * xc + pg.dy * ycf;
            b = pb.at + pb.dx * xc + pb.dy * ycf;
            a = pa.at + pa.dx * xc + pa.dy * ycf;
        }
        uint8_t* out = pic.pixels + size_t(row) * size_t(pic.pitch) + size_t(x0) * 4;
        for (int x = x0; x <= x1; ++x, out += 4) {
            unsigned sr = 255, sg = 255, sb = 255, sa = 255;
            if constexpr (Textured) {
                // Interpolation can land just outside the texture at its borders, so the index is
                // clamped before it becomes an address.
                const int iu = std::clamp(u >> 16, 0, maxU), iv = std::clamp(vv >> 16, 0, maxV);
                const uint8_t* t = tex->pixels + size_t(iv) * size_t(tex->pitch) + size_t(iu) * 4;
                // Stepped before any `continue` below, otherwise a skipped pixel would shift the
                // rest of the row.
                u += du;
                vv += dv;
                if constexpr (T == Tint::White) {
                    // Most of a frame: opaque texels copied whole.
                    if (t[3] == 255) {
                        std::memcpy(out, t, 4);
                        continue;
                    }
                }
                sr = t[0], sg = t[1], sb = t[2], sa = t[3];
            }
            if constexpr (T == Tint::Constant) {
                sr = mul255(sr, c.r), sg = mul255(sg, c.g), sb = mul255(sb, c.b), sa = mul255(sa, c.a);
            } else if constexpr (T == Tint::Varying) {
                // Rounding in the planes can push a colour slightly past 0 or 255, so it is
                // clamped before being rounded to a byte.
                auto byte = [](float f) { return unsigned(std::clamp(f, 0.f, 255.f) + 0.5f); };
                sr = mul255(sr, byte(r)), sg = mul255(sg, byte(g)), sb = mul255(sb, byte(b)), sa = mul255(sa, byte(a));
                r += pr.dx, g += pg.dx, b += pb.dx, a += pa.dx;
            }
            if (sa == 0) continue;
            if (sa == 255) {
                out[0] = uint8_t(sr), out[1] = uint8_t(sg), out[2] = uint8_t(sb), out[3] = 255;
                continue;
            }
            // Source 200 at alpha 128 over 100 gives 100 + 50 = 150. The two weights add up to
            // 255, so the sums cannot overflow a byte.
            const unsigned keep = 255 - sa;
            out[0] = uint8_t(mul255(sr, sa) + mul255(out[0], keep));
            out[1] = uint8_t(mul255(sg, sa) + mul255(out[1], keep));
            out[2] = uint8_t(mul255(sb, sa) + mul255(out[2], keep));
            out[3] = uint8_t(sa + mul255(out[3], keep));
        }
    }
}

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// `out` is left untouched when the format is refused. A clip wholly outside the surface still
// succeeds, with an empty clip that makes fillTriangles return at once.
bool rasterPictureOf(SDL_Surface* surface, const SDL_Rect* clip, RasterPicture& out) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    out.pixels = static_cast<uint8_t*>(surface->pixels);
    out.width = surface->w;
    out.height = surface->h;
    out.pitch = surface->pitch;
    SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!clip) out.clip = whole;
    else if (!SDL_IntersectRect(clip, &whole, &out.clip)) out.clip = {0, 0, 0, 0};
    return true;
}

// Empty surfaces are refused because fill clamps texel indices to width - 1 and height - 1, which
// must not be negative.
bool rasterTextureOf(const SDL_Surface* surface, RasterTexture& out) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32 || surface->w <= 0 || surface->h <= 0)
        return false;
    out.pixels = static_cast<const uint8_t*>(surface->pixels);
    out.width = surface->w;
    out.height = surface->h;
    out.pitch = surface->pitch;
    return true;
}

void fillTriangles(const RasterPicture& picture, const RasterTexture* texture, const SDL_Vertex* vertices,
                   const int* indices, int indexCount) {
    if (!picture.pixels || picture.clip.w <= 0 || picture.clip.h <= 0) return;
    // Leftover indices that make no full triple are ignored: 8 indices draw two triangles.
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const SDL_Vertex* v[3] = {&vertices[indices[t]], &vertices[indices[t + 1]], &vertices[indices[t + 2]]};
        Setup s;
        for (int i = 0; i < 3; ++i) {
            s.x[i] = v[i]->position.x;
            s.y[i] = v[i]->position.y;
        }
        // Twice the signed area; its sign depends on the winding, so only its size is tested.
        const double det = (s.x[1] - s.x[0]) * (s.y[2] - s.y[0]) - (s.x[2] - s.x[0]) * (s.y[1] - s.y[0]);
        if (!(std::fabs(det) > 1e-12)) continue;  // no area (or not a number): nothing to cover
        s.invDet = 1.0 / det;
        const bool uniform = sameColor(v[0]->color, v[1]->color) && sameColor(v[0]->color, v[2]->color);
        const bool white = uniform && sameColor(v[0]->color, SDL_Color{255, 255, 255, 255});
        if (uniform && v[0]->color.a == 0) continue;  // fully transparent
        if (texture) {
            if (white) fill<true, Tint::White>(picture, texture, v, s);
            else if (uniform) fill<true, Tint::Constant>(picture, texture, v, s);
            else fill<true, Tint::Varying>(picture, texture, v, s);
        } else {
            // White needs no variant of its own here, since Constant only multiplies 255 by the
            // colour.
            if (uniform) fill<false, Tint::Constant>(picture, nullptr, v, s);
            else fill<false, Tint::Varying>(picture, nullptr, v, s);
        }
    }
}

}  // namespace slime
