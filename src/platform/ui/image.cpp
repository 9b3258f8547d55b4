#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Image);

namespace {
// Segments of the circle: fine enough that the edge stays round when the wipe fills the screen.
constexpr int kCircleSegments = 96;
}

void Image::describe(Describer& d) {
    Graphic::describe(d);
    d.field("sprite", sprite);
    d.field("shape", shape);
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

void Image::drawUi(DrawList& list, float groupAlpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = drawColor(groupAlpha);
    if (c.a <= 0) return;
    UiRect r = rt->rect();
    Affine2D m = transform().localToWorld();
    Sprite* s = sprite.get();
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
