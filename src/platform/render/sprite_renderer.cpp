/*
 * Turns one sprite component into textured quads for the draw list. The draw settles the size
 * first, then the tint, the pivot offset and the texture coordinates, and passes them to a local
 * lambda that mirrors, transforms and queues one rectangle. Simple and sliced drawing use that
 * lambda once; tiled drawing calls it for each tile, cutting those at the far edges.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SpriteRenderer);

Vec2 SpriteRenderer::size() const {
    // One non-zero component is enough to count as set: {3, 0} is returned as it stands, and a
    // sliced or tiled draw then emits nothing.
    if (size_.x != 0 || size_.y != 0) return size_;
    return sprite ? sprite->size() : Vec2{};
}

void SpriteRenderer::draw(DrawList& list) {
    if (!sprite || !sprite->texture()) return;
    const Sprite& s = *sprite;
    Vec2 full = drawMode == DrawMode::Simple ? s.size() : size();
    if (full.x == 0 || full.y == 0) return;
    Affine2D m = transform().localToWorld();
    Color tint = color;
    Color mc = materialColor();
    tint = {tint.r * mc.r, tint.g * mc.g, tint.b * mc.b, tint.a * mc.a};
    Vec2 flip{flipX ? -1.f : 1.f, flipY ? -1.f : 1.f};
    Vec2 origin{-s.pivot().x * full.x, -s.pivot().y * full.y};  // local bottom-left corner
    Vec2 uv0 = s.uvMin(), uv1 = s.uvMax();
    Texture* tex = s.texture().get();
    // Half a texel in from the rectangle's edges, so sampling never picks up the neighbouring
    // sprite of a sheet (seams between tiles).
    if (tex->width() > 0 && tex->height() > 0) {
        Vec2 half{0.5f / tex->width(), 0.5f / tex->height()};
        // A sprite one texel wide spans just 2 * half, so it is left alone; the inset would
        // collapse it to zero width.
        if (uv1.x - uv0.x > 2 * half.x) uv0.x += half.x, uv1.x -= half.x;
        if (uv1.y - uv0.y > 2 * half.y) uv0.y += half.y, uv1.y -= half.y;
    }

    auto quad = [&](Vec2 lo, Vec2 hi, Vec2 t0, Vec2 t1) {
        Vec2 p[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        Vec2 t[4] = {{t0.x, t0.y}, {t0.x, t1.y}, {t1.x, t1.y}, {t1.x, t0.y}};
        DrawVertex v[4];
        for (int i = 0; i < 4; ++i) {
            // The pivot offset is already in p, so negating a coordinate mirrors about the
            // object's origin while the texture coordinates stay put.
            Vec3 w = m.apply(Vec3(p[i].x * flip.x, p[i].y * flip.y, 0));
            v[i] = {w.xy(), tint, t[i]};
        }
        list.addQuad(tex, v);
    };

    if (drawMode != DrawMode::Tiled) {
        quad(origin, origin + full, uv0, uv1);
        return;
    }
    Vec2 tile = s.size();
    if (tile.x <= 0 || tile.y <= 0) return;
    // A runaway size must not stall the frame: beyond this many tiles, stretch instead.
    constexpr float kMaxTiles = 4096;
    float nx = std::ceil(std::fabs(full.x) / tile.x), ny = std::ceil(std::fabs(full.y) / tile.y);
    // Compared as floats, before the int conversions in the loops, which a huge size would
    // overflow.
    if (nx * ny > kMaxTiles) {
        quad(origin, origin + full, uv0, uv1);
        return;
    }
    for (int iy = 0; iy < int(ny); ++iy)
        for (int ix = 0; ix < int(nx); ++ix) {
            Vec2 lo = origin + Vec2{ix * tile.x, iy * tile.y};
            Vec2 hi{std::min(lo.x + tile.x, origin.x + std::fabs(full.x)), std::min(lo.y + tile.y, origin.y + std::fabs(full.y))};
            Vec2 frac{(hi.x - lo.x) / tile.x, (hi.y - lo.y) / tile.y};
            // With an area 2.5 wide and tiles 1 wide, nx is 3 and the last column gets frac.x =
            // 0.5: half a tile showing the left half of the picture.
            quad(lo, hi, uv0, {uv0.x + (uv1.x - uv0.x) * frac.x, uv0.y + (uv1.y - uv0.y) * frac.y});
        }
}

void SpriteRenderer::describe(Describer& d) {
    Renderer::describe(d);
    d.field("sprite", sprite);
    d.field("color", color);
    d.field("flipX", flipX);
    d.field("flipY", flipY);
    d.field("drawMode", drawMode, {"simple", "sliced", "tiled"});
    d.field("size", size_);
}

}  // namespace slime
