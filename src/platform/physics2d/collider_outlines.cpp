/*
 * Draws from each collider's current settings and transform rather than from what the physics step
 * last built, with circles as short segments and other kinds as closed point loops.
 */
#include "platform/physics2d/collider_outlines.h"

#include <cmath>

#include "platform/core/scene.h"
#include "platform/debug/debug_draw.h"
#include "platform/physics2d/collider.h"

namespace slime {

void drawColliderOutlines(Scene& scene) {
    for (Collider* c : scene.findObjectsOfType<Collider>()) {
        if (!c->enabled()) continue;
        Color color = c->isTrigger() ? Color{1, 0.85f, 0.2f, 1} : Color{0.3f, 1, 0.4f, 1};
        if (c->kind() == Collider::Kind::Circle) {
            auto* circle = static_cast<CircleCollider*>(c);
            Vec2 centre = circle->worldCenter();
            float r = circle->worldRadius();
            constexpr int kSegments = 24;
            for (int i = 0; i < kSegments; ++i) {
                // Each of the 24 segments spans 15 degrees; the last ends at 2 * pi, which closes
                // the ring.
                float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
                debug::drawLine(Vec3(centre + Vec2{std::cos(a0), std::sin(a0)} * r),
                                Vec3(centre + Vec2{std::cos(a1), std::sin(a1)} * r), color);
            }
            continue;
        }
        std::vector<Vec2> pts = c->worldPoints();
        // The modulo joins the last point to the first: with 4 corners, i = 3 draws from 3 to 0.
        for (size_t i = 0; i < pts.size(); ++i) debug::drawLine(Vec3(pts[i]), Vec3(pts[(i + 1) % pts.size()]), color);
    }
}

}  // namespace slime
