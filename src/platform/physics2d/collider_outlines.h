#pragma once
// Collider outlines for the debug overlay.
namespace slime {

class Scene;

// Adds the world outlines of every enabled collider of the scene as debug lines (solids green,
// triggers yellow).
void drawColliderOutlines(Scene& scene);

}  // namespace slime
