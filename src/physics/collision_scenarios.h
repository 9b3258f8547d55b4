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

// A solid box: static (no rigid body) unless the caller adds one. Tagged "ground" with a landing
// marker (WobboLandingArea) over the box itself when `landing` is set; `material` may be nullptr (the
// soft-body world's default applies).
BoxCollider& addGroundBox(Scene& scene, Vec2 size, Vec2 position, float rotation = 0,
                          std::shared_ptr<PhysicsMaterial> material = nullptr, bool landing = true,
                          const std::string& name = "ground");

// A copy of the game slime's soft body at `position` (spawnSlime); nullptr with a message in `error`.
WobboSpringBody* addSlime(Scene& scene, Vec2 position, std::string& error);

// The benchmark pile: `count` blobs of radius `radius` in columns = ceil(sqrt(count)) columns and
// rows = ceil(count / columns) rows. Row r (from 0) has its centre at y = 2.5 R + 2.5 R r; columns
// are 2.3 R apart, each row centred, odd rows shifted by +0.575 R and even rows by -0.575 R. The
// container is a static floor with its top at y = 0 and two walls 0.5 thick, inner width
// (columns + 0.5) 2.3 R, wall height (6.5 + 2.5 rows) R.
struct PileLayout {
    int32_t columns = 0, rows = 0;
    float innerWidth = 0, wallHeight = 0;
    std::vector<Vec2> centres;  // one per blob, row by row
};
PileLayout pileLayout(int32_t count, float radius = 1.0f);

// The pile's floor and walls (static boxes, the floor tagged "ground" as a landing).
void addPileContainer(Scene& scene, const PileLayout& layout);

// A floor 20 wide with its top at y = 0 and `count` slimes stacked on it, the lowest resting on the
// floor, each next one just above the one below. With shaftHalfWidth > 0 two walls 0.5 thick stand
// that far left and right of x = 0, so that the column cannot topple. Empty with a message on failure.
std::vector<WobboSpringBody*> addSlimeColumn(Scene& scene, int32_t count, float shaftHalfWidth, std::string& error);

// A pile of `count` slimes (copies of the template, see spawnSlime) in its container. Returns the
// slimes; empty with a message on failure.
std::vector<WobboSpringBody*> addSlimePile(Scene& scene, int32_t count, std::string& error);

}  // namespace slime
