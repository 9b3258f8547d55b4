#include "platform/ui/image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Image);

namespace {
// Segments of the circle: fine enough that the edge stays round when the wipe fills the screen.
constexpr int kCircleSegments = 96;
// Side of the generated disc whose quarters are the round corners.
constexpr int kCornerTexture = 128;
// Width of the disc's soft rim in texels: without mipmaps a corner of radius 20 to 60 pixels shows
// the 64-texel quarter shrunk 1 to 3 times, and a rim this wide still spans about one pixel there.
constexpr float kCornerRim = 2.5f;

// A white disc with a smooth rim; cut in nine, its quarters are the corners of a rounded rectangle
// and its middle row and column the straight edges.
Texture* roundCorners() {
    static std::shared_ptr<Texture> disc = [] {
        constexpr int n = kCornerTexture;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return std::shared_ptr<Texture>();
        const float r = n * 0.5f;
        for (int y = 0; y < n; ++y) {
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < n; ++x) {
                float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
                float a = mathf::clamp01((r - 0.5f - std::sqrt(dx * dx + dy * dy)) / kCornerRim + 0.5f);
                row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = 255;
                row[4 * x + 3] = Uint8(a * 255.f + 0.5f);
            }
        }
        return std::make_shared<Texture>(s, "rounded corners");
    }();
    return disc.get();
}
}  // namespace

void Image::describe(Describer& d) {
    Graphic::describe(d);
    d.field("sprite", sprite);
    d.field("shape", shape, {"rectangle", "circle"});
    d.field("cornerRadius", cornerRadius);
    d.field("preserveAspect", preserveAspect);
}

bool Image::hitTest(Vec2 p) const {
    RectTransform* rt = rectTransform();
    if (!rt || !rt->containsScreenPoint(p)) return false;
    if (shape != Shape::Circle) return true;
    UiRect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    Vec2 local = rt->screenToLocal(p) - r.center();
    float u = local.x / (r.width * 0.5f), v = local.y / (r.height * 0.5f);
    return u * u + v * v <= 1.f;
}

void Image::drawRounded(DrawList& list, const UiRect& r, const Affine2D& m, Color c) const {
    Texture* tex = roundCorners();
    const float radius = std::min(cornerRadius, 0.5f * std::min(r.width, r.height));
    // Four columns and rows of the nine-slice: edges, then the corners' inner lines.
    const float xs[4] = {r.x, r.x + radius, r.x + r.width - radius, r.x + r.width};
    const float ys[4] = {r.y, r.y + radius, r.y + r.height - radius, r.y + r.height};
    const float uvs[4] = {0, 0.5f, 0.5f, 1};
    DrawVertex v[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v[j * 4 + i] = {m.apply(Vec3(xs[i], ys[j], 0)).xy(), c, {uvs[i], uvs[j]}};
    int idx[54];
    int k = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i, b = a + 1, d = a + 4, e = a + 5;
            idx[k++] = a; idx[k++] = d; idx[k++] = e;
            idx[k++] = a; idx[k++] = e; idx[k++] = b;
        }
    list.add(tex, v, 16, idx, 54);
}

void Image::drawUi(DrawList& list, float groupAlpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = drawColor(groupAlpha);
    if (c.a <= 0) return;
    UiRect r = rt->rect();
    Affine2D m = transform().localToWorld();
    Sprite* s = sprite.get();
    if (s && preserveAspect && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 && r.height > 0) {
        // The largest rect of the sprite's proportions inside this one, centred.
        const float aspect = s->rect().width / s->rect().height;
        const float w = std::min(r.width, r.height * aspect), h = w / aspect;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    if (!s && shape == Shape::Rectangle && cornerRadius > 0 && r.width > 0 && r.height > 0) {
        drawRounded(list, r, m, c);
        return;
    }
    Texture* tex = s ? s->texture().get() : nullptr;
    Vec2 uv0 = s ? s->uvMin() : Vec2{0, 0}, uv1 = s ? s->uvMax() : Vec2{1, 1};
    auto at = [&](float fx, float fy) -> DrawVertex {
        Vec3 local(r.x + r.width * fx, r.y + r.height * fy, 0);
        return {m.apply(local).xy(), c, {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy}};
    };
    if (shape == Shape::Circle) {
        // A fan around the centre; with a sprite, the sprite is cut to the circle.
        DrawVertex fan[kCircleSegments + 1];
        int idx[kCircleSegments * 3];
        fan[0] = at(0.5f, 0.5f);
        for (int i = 0; i < kCircleSegments; ++i) {
            float a = float(i) / kCircleSegments * 2 * kPi;
            fan[i + 1] = at(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
            idx[3 * i] = 0;
            idx[3 * i + 1] = i + 1;
            idx[3 * i + 2] = (i + 1) % kCircleSegments + 1;
        }
        list.add(tex, fan, kCircleSegments + 1, idx, kCircleSegments * 3);
        return;
    }
    DrawVertex q[4] = {at(0, 0), at(0, 1), at(1, 1), at(1, 0)};
    list.addQuad(tex, q);
}

}  // namespace slime
