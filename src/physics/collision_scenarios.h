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

// The pile's floor and walls (static boxes, the floor tagged "ground" as a landing); `material` may be
// nullptr (the soft-body world's default applies).
void addPileContainer(Scene& scene, const PileLayout& layout, std::shared_ptr<PhysicsMaterial> material = nullptr);

// A floor 20 wide with its top at y = 0 and `count` slimes stacked on it, the lowest resting on the
// floor, each next one just above the one below. With shaftHalfWidth > 0 two walls 0.5 thick stand
// that far left and right of x = 0, so that the column cannot topple. Empty with a message on failure.
std::vector<WobboSpringBody*> addSlimeColumn(Scene& scene, int32_t count, float shaftHalfWidth, std::string& error);

// A pile of `count` slimes (copies of the template, see spawnSlime) in its container. Returns the
// slimes; empty with a message on failure.
std::vector<WobboSpringBody*> addSlimePile(Scene& scene, int32_t count, std::string& error);

// The benchmark's free-fall pile, the work that the rigid-body blob is measured against: the pile
// above, but every slime without drag, under gravity (0, -9.81) rather than its own, and friction
// kFreeFallFriction on every surface (slimes, floor and walls).
constexpr float kFreeFallFriction = 0.6f;
constexpr Vec2 kFreeFallGravity{0, -9.81f};
std::vector<WobboSpringBody*> addFreeFallPile(Scene& scene, int32_t count, std::string& error);
// Friction kFreeFallFriction, no bounce.
std::shared_ptr<PhysicsMaterial> freeFallMaterial();
// One slime of the free-fall pile at `position`, with `material`; nullptr with a message in `error`.
WobboSpringBody* addFreeFallSlime(Scene& scene, Vec2 position, std::shared_ptr<PhysicsMaterial> material,
                                  std::string& error);
// The same slimes and container, but every slime spawned in one spot: centres spread over a disc of
// `spread` around (0, 2.5) (a sunflower pattern, so no two share a centre), all overlapping.
std::vector<WobboSpringBody*> addOverlappingSpawn(Scene& scene, int32_t count, float spread, std::string& error);

// How sound a heap of soft outlines (world space, one per body) is. Depths are in units of `radius`.
struct PileHealth {
    int32_t pointsInside = 0;      // edge points inside another outline, at any depth
    int32_t pointsDeep = 0;        // of those, deeper than kHealthTolerance
    int32_t tangled = 0;           // bodies with an edge point deeper than kTangledDepth in another, or
                                   // with their centre inside another
    int32_t selfCrossing = 0;      // outlines with two edges crossing
    int32_t escaped = 0;           // points more than kHealthTolerance outside the container
    int32_t nonFinite = 0;         // outlines with a NaN or infinite point
    float deepest = 0;             // deepest edge point inside another outline
    float smallestArea = 1;        // smallest area of an outline against `restArea`
    // A point resting on a surface sits on it within rounding, and a contact that the next step
    // resolves may leave a hair of overlap: 5% of the radius is the sinking the landing tests allow.
    static constexpr float kHealthTolerance = 0.05f;
    // Deeper than any contact leaves: the outlines have passed into each other and hold together.
    static constexpr float kTangledDepth = 0.25f;
};
// `layout` gives the container (none when its inner width is 0).
PileHealth pileHealth(const std::vector<std::vector<Vec2>>& outlines, float radius, float restArea,
                      const PileLayout& layout);
// Area enclosed by an outline (either winding).
float outlineArea(const std::vector<Vec2>& outline);
// The outline of a soft body: its edge point masses in world space.
std::vector<Vec2> outlineOf(const WobboBody& body);

}  // namespace slime
