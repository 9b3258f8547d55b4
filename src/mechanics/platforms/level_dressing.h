#pragma once
// Small parts that dress a level: a cubic Bezier spline with a walker that moves an object along it
// and a decorator that places copies of a prefab along it, the tile collider builder, a sorting
// order setter, a tether drawn between two objects, and a colour selector that recolours the
// slime, sprites, particles and the sky when the player touches one of several coloured areas.
//
// The decorator and the tile collider builder are building tools: what they make is rebuilt from
// the level data each time the level starts (unless it is there already), so a level stores the
// spline or the tiles, never the copies.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class BoxCollider;
class ParticleSystem;
class SpriteMeshLink;
class SpriteRenderer;
class Tilemap;

enum class BezierControlPointMode : std::int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

// Curves through `points` in the object's space: 3n + 1 points for n curves, every third one a
// curve end and the two between its handles; `modes` holds one mode per curve end.
class BezierSpline : public Component {
public:
    std::vector<Vec3> points{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    std::vector<BezierControlPointMode> modes{BezierControlPointMode::Free, BezierControlPointMode::Free};
    bool loop = false;

    bool Loop() const { return loop; }
    // Looping joins the last curve end to the first.
    void setLoop(bool value);
    int ControlPointCount() const { return int(points.size()); }
    int CurveCount() const { return (int(points.size()) - 1) / 3; }

    // World point at t in 0..1 over the whole spline (clamped).
    Vec3 GetPoint(float t) const;
    // World-space derivative at t (as a vector, without the spline's position).
    Vec3 GetVelocity(float t) const;
    Vec3 GetDirection(float t) const;

    Vec3 GetControlPoint(int index) const;
    // Moving a curve end moves its handles with it; the mode of its end is then enforced.
    void SetControlPoint(int index, Vec3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    // Appends a curve one unit per point further along x.
    void AddCurve();
    void Reset();

    void describe(Describer& d) override;
    void awake() override;

private:
    bool usable() const;  // at least one whole curve
    // Curve start index and local parameter for a spline parameter t.
    int curveAt(float& t) const;
    void EnforceMode(int index);
};

enum class SplineWalkerMode : std::int32_t { Once = 0, Loop = 1, PingPong = 2 };

// Moves its object along a spline, one pass every `duration` seconds.
class SplineWalker : public Component {
public:
    Ref<BezierSpline> spline;
    float duration = 1;  // seconds per pass, above 0
    bool lookForward = false;  // turn the object's x axis along the spline
    SplineWalkerMode mode = SplineWalkerMode::Once;
    float progress = 0;
    bool goingForward = true;

    void describe(Describer& d) override;
    void update() override;
};

// Places a copy of items[0] every `dis` units of arc length along a spline, grouped under one
// object below `parent` (the decorator's own object without one).
class SplineDecorator : public Component {
public:
    Ref<BezierSpline> spline;
    bool lookForward = false;  // kept for level data; copies keep the prefab's rotation
    std::vector<std::string> items;  // prefab paths; the first is placed
    std::vector<Vec3> points;        // simple + 1 samples along the spline, both ends included
    std::vector<float> lens;         // arc length up to each sample
    float len = 0;
    float dis = 1;                   // wanted spacing, above 0
    float d = 0;                     // spacing used: len divided into whole steps
    std::int32_t simple = 100;       // samples
    Ref<SceneObject> parent;
    bool placeOnStart = true;        // build the copies when the level starts, unless built already

    void decorate();
    // Removes everything placed (every child of the decorator's object, and its group).
    void dele();
    void getLen(std::int32_t n);
    void place();

    void describe(Describer& describer) override;
    void start() override;

private:
    Ref<SceneObject> group_;
};

// Builds solid boxes over the tiles of the Tilemap on its object: one child per run of tiles along
// a row, tagged like the map's object (a "ground" map gets landing markers on its boxes).
class generateTilemapCollider : public Component {
public:
    Ref<Tilemap> map;
    Ref<SceneObject> box;  // kept for level data
    float mul = 1;         // kept for level data
    bool buildOnStart = true;

    void reCaculate();
    void dele();

    void describe(Describer& d) override;
    void start() override;
};

// Dresses a box of ground in its collider's size, so a level states a block's size once: the `top`
// sprite (grass, sand, cloud) covers the upper `topHeight` of the box and the `body` sprite the rest;
// without either, the sprite on the object itself covers the whole box (walls, thin platforms).
class ColliderSkin : public Component {
public:
    Ref<SpriteRenderer> top;
    Ref<SpriteRenderer> body;
    float topHeight = 1;

    void describe(Describer& d) override;
    void awake() override;
    void start() override { fit(); }
    void fit();
};

// Lays a tiled sprite from a to b: its length along them, its object at their middle (its own z kept)
// and turned their way; ends on the same spot keep the last direction. Tracks and cords use it.
void stretchBetween(SpriteRenderer& sprite, Vec3 a, Vec3 b);

// A cord or spring between two objects, such as a hanging jelly's hook and its body: every frame the
// tiled sprite on its object is laid from `from` to `to`, as long as they are apart, and turned
// along them, so it follows the body as it swings.
class Tether : public Component {
public:
    Ref<SceneObject> from;
    Ref<SceneObject> to;

    void describe(Describer& d) override;
    void start() override;
    void lateUpdate() override;
};

// Sets the sorting order of the renderer on its object when it starts.
class SortingOrder : public Component {
public:
    std::int32_t Order = 0;

    void describe(Describer& d) override;
    void start() override;
};

// While the pointer is held on one of the selectable areas, that area's colour is chosen: the
// slime shows its sprite, the sprites and particles take the colour, the sky the background colour.
class SelectColor : public Component {
public:
    std::vector<Color> SelectableColors;
    std::vector<Color> BackgroundColors;
    std::vector<Ref<BoxCollider>> selectableColliders;
    Ref<SceneObject> target;
    Ref<SpriteMeshLink> meshLink;
    std::vector<std::int32_t> spriteIndices;
    std::vector<Ref<SpriteRenderer>> sprites;
    std::vector<Ref<ParticleSystem>> particleSystems;
    std::int32_t selectedCollider = -1;

    void ChangeColor(std::int32_t i);

    void describe(Describer& d) override;
    void start() override;
    void update() override;
};

}  // namespace slime
