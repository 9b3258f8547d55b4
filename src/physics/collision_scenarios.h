#pragma once
// Small scenes of soft bodies among colliders, built in code. The collision tests, the pile
// benchmark and the sandbox use the same builders, so what is measured is what is played.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "physics/wobbo_spring_body.h"
#include "platform/core/scene.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_material.h"

namespace slime {

// A solid box: static (no rigid body) unless the caller adds one. Tagged "ground" with a `ground`
// marker whose groundBox is the box itself when `landing` is set; `material` may be nullptr (the
// soft-body world's default applies).
BoxCollider& addGroundBox(Scene& scene, Vec2 size, Vec2 position, float rotation = 0,
                          std::shared_ptr<PhysicsMaterial> material = nullptr, bool landing = true,
                          const std::string& name = "ground");

// A slime at `position`: the game's slime template ("slime") when it exists; before it does, a body
// built in code the way the template describes it (a ring of 20 point masses of radius 1 with a
// centre and four inner vertices, springs and shape matching, tagged "Player"). nullptr with a
// message in `error` when the template exists but cannot be used.
WobboSpringBody* addSlime(Scene& scene, Vec2 position, std::string& error);

// The slime built in code (see addSlime); `name` names its object.
WobboSpringBody& addCodeSlime(Scene& scene, Vec2 position, const std::string& name = "slime");

// A walled box: floor, two walls and a lid, inner size `inner` centred at `centre`, walls 1 thick.
void addWalledBox(Scene& scene, Vec2 inner, Vec2 centre = {});

// A pile of `count` slimes dropped in rows into a walled box wide enough for a row of
// ceil(sqrt(count)) slimes side by side. Returns the slimes; empty with a message on failure.
std::vector<WobboSpringBody*> addSlimePile(Scene& scene, int32_t count, std::string& error);
// Inner size of the box addSlimePile builds for `count` slimes.
Vec2 slimePileBoxSize(int32_t count);

}  // namespace slime
