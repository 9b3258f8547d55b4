/*
 * Eases its object towards a point above the target, covering a fixed share of the remaining gap
 * each frame: a gap of 10 becomes 8, then 6.4.
 */
#include "player/game_camera.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"

namespace slime {

SLIME_REGISTER_COMPONENT(gameCamera);

void gameCamera::describe(Describer& d) {
    d.field("target", target);
    d.field("addY", addY);
    d.field("po", po);
}

// Supplies po.z, which update leaves alone.
void gameCamera::start() { po = transform().position(); }

void gameCamera::update() {
    if (!target) return;
    const Vec3 t = target->transform().position();
    po.x = t.x;
    po.y = t.y + addY;
    const Vec3 now = transform().position();
    transform().setPosition(Vec3::lerp(now, po, mathf::clamp01(kFollow)));
}

}  // namespace slime
