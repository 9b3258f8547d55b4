/*
 * Turns a press and drag of the pointer into external forces on the point masses of one soft body.
 * The frame update picks a body and point on the press and stores the pointer position; the fixed
 * step reads that shared state and applies the forces. A body with a negative point index means
 * the whole body is pulled.
 */
#include "physics/soft_body_poke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "physics/wobbo_body.h"
#include "physics/wobbo_world.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/debug_draw.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SoftBodyPoke);

namespace {

// Keeps the direction and cuts the length: (30, 40) has length 50, so a limit of 10 gives (6, 8).
Vec2 clampLength(Vec2 v, float maxLength) {
    const float length = v.magnitude();
    return length > maxLength && length > 0 ? v * (maxLength / length) : v;
}

}  // namespace

void SoftBodyPoke::describe(Describer& d) {
    d.field("grabRadius", grabRadius);
    d.field("stiffness", stiffness);
    d.field("damping", damping);
    d.field("maxForce", maxForce);
    d.field("pullStrength", pullStrength);
    d.field("spread", spread);
}

bool SoftBodyPoke::pointerWorld(Vec2& out) const {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    out = camera->screenToWorldPoint(Input::pointerPosition()).xy();
    return true;
}

void SoftBodyPoke::update() {
    Vec2 at;
    if (!pointerWorld(at)) return;
    if (Input::pointerDown()) grab(at);
    target_ = at;
    if (!Input::pointerHeld()) {
        body_ = nullptr;
        point_ = -1;
        return;
    }
    if (body_ && point_ >= 0)
        if (const WobboPointMass* pm = body_->getPointMass(point_))
            debug::drawLine(Vec3(pm->mPosition), Vec3(target_), Color{1, 0.9f, 0.3f, 1});
}

void SoftBodyPoke::grab(Vec2 at) {
    body_ = nullptr;
    point_ = -1;
    WobboWorld* world = WobboWorld::World(scene());
    if (!world) return;
    float bestPoint = std::numeric_limits<float>::infinity(), bestBody = bestPoint;
    WobboBody* nearestBody = nullptr;
    for (int32_t i = 0; i < world->bodyCount(); ++i) {
        WobboBody* body = world->getBody(i);
        if (!body || body->IsStatic() || body->disabled || body->PointMassCount() == 0) continue;
        float distance = 0;
        const int32_t index = body->getClosestPointMass(at, distance);
        // A press inside a large body counts even if its closest point mass lies beyond
        // grabRadius. On a tie the earlier body wins.
        if (index >= 0 && (distance <= grabRadius || body->contains(at)) && distance < bestPoint) {
            bestPoint = distance;
            body_ = body;
            point_ = index;
        }
        const float centre = Vec2::distance(body->Position(), at);
        if (centre < bestBody) {
            bestBody = centre;
            nearestBody = body;
        }
    }
    if (!body_) body_ = nearestBody;  // nothing within reach: pull that whole body
}

void SoftBodyPoke::fixedUpdate() {
    // Without a main camera update() returns before it clears the grab, so this held test is what
    // ends the pull on release.
    if (body_ && Input::pointerHeld()) pull(target_);
}

void SoftBodyPoke::pull(Vec2 target) {
    WobboBody& body = *body_;
    body.setIsAwake(true);
    if (point_ < 0) {
        const Vec2 force = clampLength((target - body.Position()) * pullStrength, maxForce);
        for (int32_t i = 0; i < body.PointMassCount(); ++i) body.getPointMass(i)->externalForce += force;
        return;
    }
    const WobboPointMass* grabbed = body.getPointMass(point_);
    if (!grabbed) return;
    const Vec2 stretch = target - grabbed->mPosition;
    const auto apply = [&](WobboPointMass& pm, float weight) {
        // The limit comes after the weight: from rest, a stretch of 4 at stiffness 120 gives 480,
        // cut to 400, while a neighbour of weight 2/3 gets 320.
        pm.externalForce += clampLength((stretch * stiffness - pm.velocity * damping) * weight, maxForce);
    };
    const int32_t edges = body.EdgePointMassCount();
    if (point_ >= edges || spread <= 0) {
        apply(*body.getPointMass(point_), 1);
        return;
    }
    // The grabbed outline point and its neighbours, the pull fading linearly with the distance
    // along the outline, so the body bulges toward the finger instead of growing a spike.
    const int32_t reach = std::min(spread, (edges - 1) / 2);
    for (int32_t k = -reach; k <= reach; ++k) {
        // The remainder of a negative number is negative in C++: with 8 edge points, point 0 and k
        // = -2 give -2, then 6.
        const int32_t index = ((point_ + k) % edges + edges) % edges;
        apply(*body.getPointMass(index), 1.f - float(std::abs(k)) / float(reach + 1));
    }
}

void SoftBodyPoke::onDisable() {
    body_ = nullptr;
    point_ = -1;
}

}  // namespace slime
