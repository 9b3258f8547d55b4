#include "platform/render/draw_list.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/software_raster.h"
#include "platform/render/texture.h"

namespace slime {

struct DrawList::Batch {
    Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // SDL's software triangle filler overflows its 32-bit interpolation when twice a triangle's
    // pixel area times the texture's larger side passes about 2^30, and then reads outside the
    // texture. Software targets get such triangles cut into quarters until they are small enough
    // (2^28 keeps a margin of four); quarters wholly off the picture are dropped.
    bool software = false;
    int width = 0, height = 0;
    double areaLimit = 0;  // limit on doubled pixel area for the current texture

    // Any triangle (an exploding body, a sprite a hundred million units long) reaches the
    // rasteriser finite and inside the picture's guard band: this many pixels around the picture,
    // where cut edges are never seen. Then no triangle is much larger than the picture, so the
    // quartering above always brings it under the limit.
    static constexpr float kGuard = 64.f;

    // Drops what is not finite or wholly off the picture, cuts what reaches past the guard band.
    void clipAndPush(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void push(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth);
};

namespace {
SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    SDL_Vertex m;
    m.position = {(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f};
    m.color = {Uint8((a.color.r + b.color.r + 1) / 2), Uint8((a.color.g + b.color.g + 1) / 2),
               Uint8((a.color.b + b.color.b + 1) / 2), Uint8((a.color.a + b.color.a + 1) / 2)};
    m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f};
    return m;
}

bool finite(const SDL_Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
           std::isfinite(v.tex_coord.y);
}

Uint8 lerpByte(Uint8 a, Uint8 b, double t) { return Uint8(std::lround(a + (double(b) - a) * t)); }

// The point of edge a-b where the coordinate `axis` (0: x, 1: y) equals `at`; everything else in
// proportion. In doubles: the ends may lie 1e20 pixels apart.
SDL_Vertex cut(const SDL_Vertex& a, const SDL_Vertex& b, int axis, float at) {
    const double pa = axis ? a.position.y : a.position.x, pb = axis ? b.position.y : b.position.x;
    const double t = (double(at) - pa) / (pb - pa);
    auto mix = [t](float u, float v) { return float(u + (double(v) - u) * t); };
    SDL_Vertex m;
    m.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    (axis ? m.position.y : m.position.x) = at;
    m.color = {lerpByte(a.color.r, b.color.r, t), lerpByte(a.color.g, b.color.g, t), lerpByte(a.color.b, b.color.b, t),
               lerpByte(a.color.a, b.color.a, t)};
    m.tex_coord = {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
    return m;
}

// Keeps the part of a convex polygon on one side of a line x = at or y = at (keepBelow: the side
// of smaller values). A triangle cut by four lines has at most 7 corners.
int clipPolygon(const SDL_Vertex* in, int n, SDL_Vertex* out, int axis, float at, bool keepBelow) {
    int m = 0;
    auto inside = [&](const SDL_Vertex& v) {
        const float c = axis ? v.position.y : v.position.x;
        return keepBelow ? c <= at : c >= at;
    };
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& p = in[i];
        const SDL_Vertex& q = in[(i + 1) % n];
        const bool pIn = inside(p), qIn = inside(q);
        if (pIn) out[m++] = p;
        if (pIn != qIn) out[m++] = cut(p, q, axis, at);
    }
    return m;
}
}  // namespace

void DrawList::Batch::clipAndPush(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    if (!finite(a) || !finite(b) || !finite(c)) return;
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    if (maxX < 0 || maxY < 0 || minX > width || minY > height) return;  // off the picture
    const float left = -kGuard, top = -kGuard, right = width + kGuard, bottom = height + kGuard;
    if (minX >= left && maxX <= right && minY >= top && maxY <= bottom) return push(a, b, c, 0);
    SDL_Vertex polygon[8] = {a, b, c}, scratch[8];
    int n = 3;
    n = clipPolygon(polygon, n, scratch, 0, left, false);
    n = clipPolygon(scratch, n, polygon, 0, right, true);
    n = clipPolygon(polygon, n, scratch, 1, top, false);
    n = clipPolygon(scratch, n, polygon, 1, bottom, true);
    for (int i = 1; i + 1 < n; ++i) push(polygon[0], polygon[i], polygon[i + 1], 0);
}

// Appends the triangle with three vertices of its own, or calls itself on four quarters. The
// corners are taken by reference, so they must not point into the vertices array, which may
// reallocate here.
void DrawList::Batch::push(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
    if (software && areaLimit > 0) {
        float minX = std::min({a.position.x, b.position.x, c.position.x});
        float maxX = std::max({a.position.x, b.position.x, c.position.x});
        float minY = std::min({a.position.y, b.position.y, c.position.y});
        float maxY = std::max({a.position.y, b.position.y, c.position.y});
        if (maxX < 0 || maxY < 0 || minX > width || minY > height) return;  // off the picture
        // Cross product of two edges, twice the area, in double for large coordinates. With a
        // texture side of 1024 the limit is 2^28 / 1024 = 262144; a right triangle with legs of
        // 1024 pixels has 1048576, so one cut brings each quarter to the limit exactly and it
        // stops.
        double area2 = std::fabs(double(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                 double(c.position.x - a.position.x) * (b.position.y - a.position.y));
        // Every level divides the area by four; the depth cap bounds the recursion for enormous
        // triangles.
        if (area2 > areaLimit && depth < 12) {
            SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and the middle one, all wound like the original.
            push(a, ab, ca, depth + 1);
            push(ab, b, bc, depth + 1);
            push(ca, bc, c, depth + 1);
            push(ab, bc, ca, depth + 1);
            return;
        }
    }
    int base = int(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

DrawList::DrawList(SDL_Renderer* target, const ViewMapping& view)
    : target_(target), view_(view), batch_(std::make_unique<Batch>()) {}

// Pending triangles are still drawn here, so their target and texture must be alive at that point.
DrawList::~DrawList() { flush(); }

void DrawList::restart(SDL_Renderer* target, const ViewMapping& view, SDL_Surface* picture) {
    flush();
    target_ = target;
    RasterPicture probe;
    picture_ = target && rasterPictureOf(picture, nullptr, probe) ? picture : nullptr;
    view_ = view;
    batch_->texture = nullptr;
    SDL_RendererInfo info;
    // Only SDL's own software triangles need the cutting of large triangles.
    batch_->software = !picture_ && target && SDL_GetRendererInfo(target, &info) == 0 &&
                       (info.flags & SDL_RENDERER_SOFTWARE);
    batch_->width = view.width;
    batch_->height = view.height;
    drawCalls_ = 0;
    triangles_ = 0;
}

// NaN is black rather than undefined.
static Uint8 toByte(float v) { return v > 0 ? Uint8(mathf::clamp01(v) * 255.f + 0.5f) : 0; }

void DrawList::add(Texture* texture, const DrawVertex* v, int vertexCount, const int* idx, int indexCount) {
    if (vertexCount <= 0 || indexCount < 3) return;
    Batch& b = *batch_;
    auto inGuardBand = [&b](const SDL_Vertex& p) {
        return finite(p) && p.position.x >= -Batch::kGuard && p.position.y >= -Batch::kGuard &&
               p.position.x <= b.width + Batch::kGuard && p.position.y <= b.height + Batch::kGuard;
    };
    if (texture != b.texture) {
        flush();
        b.texture = texture;
        int side = texture ? std::max(texture->width(), texture->height()) : 0;
        b.areaLimit = side > 0 ? double(1 << 28) / side : 0;
    }
    int base = int(b.vertices.size());
    for (int i = 0; i < vertexCount; ++i) {
        Vec2 p = view_.toPixels(v[i].position);
        SDL_Vertex sv;
        sv.position = {p.x, p.y};
        sv.color = {toByte(v[i].color.r), toByte(v[i].color.g), toByte(v[i].color.b), toByte(v[i].color.a)};
        sv.tex_coord = {v[i].uv.x, 1.f - v[i].uv.y};  // SDL's v runs down the picture
        b.vertices.push_back(sv);
    }
    for (int t = 0; t + 2 < indexCount; t += 3) {
        int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        ++triangles_;
        const SDL_Vertex &va = b.vertices[size_t(base + i0)], &vb = b.vertices[size_t(base + i1)],
                         &vc = b.vertices[size_t(base + i2)];
        if ((b.software && b.areaLimit > 0) || !inGuardBand(va) || !inGuardBand(vb) || !inGuardBand(vc)) {
            // Copies, as push() may grow the vertex array.
            const SDL_Vertex ca = va, cb = vb, cc = vc;
            b.clipAndPush(ca, cb, cc);
            continue;
        }
        b.indices.push_back(base + i0);
        b.indices.push_back(base + i1);
        b.indices.push_back(base + i2);
    }
}

void DrawList::addQuad(Texture* texture, const DrawVertex (&corners)[4]) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    add(texture, corners, 4, kQuad, 6);
}

void DrawList::flush() {
    Batch& b = *batch_;
    if (!b.indices.empty()) {
        if (picture_) {
            // What SDL has queued (the clear, earlier pictures) lands first.
            SDL_RenderFlush(target_);
            SDL_Rect clip;
            SDL_RenderGetClipRect(target_, &clip);
            RasterPicture pic;
            rasterPictureOf(picture_, SDL_RenderIsClipEnabled(target_) ? &clip : nullptr, pic);
            RasterTexture tex;
            const bool textured = b.texture && rasterTextureOf(b.texture->surface(), tex);
            if (!b.texture || textured)
                fillTriangles(pic, textured ? &tex : nullptr, b.vertices.data(), b.indices.data(), int(b.indices.size()));
        } else if (target_) {
            SDL_Texture* tex = b.texture ? b.texture->deviceTexture(target_) : nullptr;
            SDL_RenderGeometry(target_, tex, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                               int(b.indices.size()));
        }
        ++drawCalls_;
    }
    b.vertices.clear();
    b.indices.clear();
}

}  // namespace slime
