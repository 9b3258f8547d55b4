#include "physics/t_velocity.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/transform.h"
#include "platform/core/time.h"

namespace slime {

SLIME_REGISTER_COMPONENT(tVelocity);

void tVelocity::describe(Describer& d) {
    d.field("noMove", noMove);
    d.field("velocity", velocity);
    d.field("lastPosition", lastPosition);
    d.field("angleV", angleV);
    d.field("lastAngle", lastAngle);
}

void tVelocity::start() {
    if (noMove) return;
    lastPosition = transform().position().xy();
    lastAngle = transform().rotation();
}

void tVelocity::update() {
    if (noMove) return;
    const Vec2 position = transform().position().xy();
    const float angle = transform().rotation();
    // A frame of zero game time (time scale 0) moves nothing: keep the last measured velocity
    // instead of dividing by zero.
    const float dt = Time::deltaTime();
    if (dt > 0) velocity = (position - lastPosition) / dt;
    lastPosition = position;
    // Rotations may be written wrapped (359 -> 1); the per-frame turn is the short way round.
    angleV = mathf::wrapAngle(angle - lastAngle);
    lastAngle = angle;
}

}  // namespace slime
