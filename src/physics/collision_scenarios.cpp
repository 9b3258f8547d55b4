/*
 * Builds test scenes of slimes among static boxes and measures how well a heap of outlines holds
 * up. The pile builders first compute a PileLayout, then build its container, then spawn one slime
 * per centre; the free-fall variants go through one helper that gives slimes and container the
 * same material. pileHealth works on plain outlines, such as those from outlineOf, and takes the
 * same layout to know where the container's walls and floor are. The container is centred on x = 0
 * with its floor top at y = 0, and the layout, the builders and the escape test all rely on that.
 */
#include "physics/collision_scenarios.h"

#include <algorithm>
#include <cmath>

#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_surface.h"
#include "platform/core/bounds.h"

namespace slime {

namespace {

constexpr float kSlimeRadius = 1.0f;  // as the slime template

}  // namespace

// The position is the centre of the box: a floor 1 high with its top at y = 0 is placed at y =
// -0.5.
BoxCollider& addGroundBox(Scene& scene, Vec2 size, Vec2 position, float rotation,
                          std::shared_ptr<PhysicsMaterial> material, bool landing, const std::string& name) {
    Scene::BuildScope build(scene);
    SceneObject& object = scene.createObject(name);
    object.transform().setPosition({position.x, position.y, 0});
    object.transform().setRotation(rotation);
    auto& box = object.addComponent<BoxCollider>();
    box.setSize(size);
    if (material) box.setSharedMaterial(std::move(material));
    if (landing) {
        object.setTag("ground");
        object.addComponent<WobboLandingArea>().area = &box;
    }
    return box;
}

WobboSpringBody* addSlime(Scene& scene, Vec2 position, std::string& error) {
    return spawnSlime(scene, position, error);
}

// For 5 blobs of radius 1: 3 columns, 2 rows, inner width 3.5 * 2.3 = 8.05 and wall height 11.5.
// Row 0 has centres at x = -2.875, -0.575 and 1.725 with y = 2.5; row 1 holds the remaining two at
// x = -0.575 and 1.725 with y = 5. A count of 0 or less gives zero sizes and no centres.
PileLayout pileLayout(int32_t count, float radius) {
    PileLayout layout;
    if (count <= 0) return layout;
    layout.columns = int32_t(std::ceil(std::sqrt(float(count))));
    // Integer division rounded up, so a partly filled last row still counts.
    layout.rows = (count + layout.columns - 1) / layout.columns;
    const float spacing = 2.3f * radius;
    layout.innerWidth = (float(layout.columns) + 0.5f) * spacing;
    layout.wallHeight = (6.5f + 2.5f * float(layout.rows)) * radius;
    for (int32_t row = 0; row < layout.rows; ++row) {
        const int32_t inRow = std::min(layout.columns, count - row * layout.columns);
        // A quarter of the spacing to either side, so full neighbouring rows are offset by half a
        // spacing. The extra half column of inner width makes room for it: a full row still clears
        // the nearer wall by 0.15 radius.
        const float shift = (row % 2 ? 0.575f : -0.575f) * radius;
        const float y = 2.5f * radius + 2.5f * radius * float(row);
        for (int32_t column = 0; column < inRow; ++column)
            layout.centres.push_back({(float(column) - float(inRow - 1) * 0.5f) * spacing + shift, y});
    }
    return layout;
}

void addPileContainer(Scene& scene, const PileLayout& layout, std::shared_ptr<PhysicsMaterial> material) {
    constexpr float kWall = 0.5f, kFloor = 1.0f;
    // The walls stand outside the inner width, with their inner faces exactly at plus and minus
    // halfInner, and the floor reaches under both. An inner width of 8.05 gives a floor 9.05 wide
    // and wall centres at x = -4.275 and 4.275.
    const float halfInner = layout.innerWidth * 0.5f;
    addGroundBox(scene, {layout.innerWidth + 2 * kWall, kFloor}, {0, -kFloor / 2}, 0, material, true, "floor");
    addGroundBox(scene, {kWall, layout.wallHeight}, {-halfInner - kWall / 2, layout.wallHeight / 2}, 0, material,
                 false, "wall left");
    addGroundBox(scene, {kWall, layout.wallHeight}, {halfInner + kWall / 2, layout.wallHeight / 2}, 0, material,
                 false, "wall right");
}

std::vector<WobboSpringBody*> addSlimeColumn(Scene& scene, int32_t count, float shaftHalfWidth, std::string& error) {
    constexpr float kWall = 0.5f, kGap = 0.05f;
    addGroundBox(scene, {20, 1}, {0, -0.5f});
    // Leaves room above the top slime: 3 slimes give walls 8 high, while the top one reaches y =
    // 6.15.
    const float height = 2 * kSlimeRadius * float(count) + 2;
    if (shaftHalfWidth > 0) {
        const float wallX = shaftHalfWidth + kWall / 2;
        addGroundBox(scene, {kWall, height}, {-wallX, height / 2}, 0, nullptr, false, "shaft left");
        addGroundBox(scene, {kWall, height}, {wallX, height / 2}, 0, nullptr, false, "shaft right");
    }
    std::vector<WobboSpringBody*> slimes;
    for (int32_t i = 0; i < count; ++i) {
        // The gap keeps neighbours from overlapping at the start: centres are at y = 1.05, 3.10,
        // 5.15 and so on.
        const float y = kSlimeRadius + kGap + float(i) * (2 * kSlimeRadius + kGap);
        WobboSpringBody* slime = addSlime(scene, {0, y}, error);
        // On failure the boxes and slimes made so far stay in the scene; only the returned list is
        // empty.
        if (!slime) return {};
        slimes.push_back(slime);
    }
    return slimes;
}

std::vector<WobboSpringBody*> addSlimePile(Scene& scene, int32_t count, std::string& error) {
    const PileLayout layout = pileLayout(count, kSlimeRadius);
    addPileContainer(scene, layout);
    std::vector<WobboSpringBody*> slimes;
    for (Vec2 centre : layout.centres) {
        WobboSpringBody* slime = addSlime(scene, centre, error);
        if (!slime) return {};
        slimes.push_back(slime);
    }
    return slimes;
}

std::shared_ptr<PhysicsMaterial> freeFallMaterial() {
    return std::make_shared<PhysicsMaterial>(PhysicsMaterial{kFreeFallFriction, 0});
}

WobboSpringBody* addFreeFallSlime(Scene& scene, Vec2 position, std::shared_ptr<PhysicsMaterial> material,
                                  std::string& error) {
    WobboSpringBody* slime = addSlime(scene, position, error);
    if (!slime) return nullptr;
    slime->drag = 0;
    slime->overrideWorldGravity = true;
    // Both fields are set because gravity may be written back from theGravity, as newSticky does
    // when a body leaves its zone.
    slime->gravity = slime->theGravity = kFreeFallGravity;
    if (slime->polyCollider) slime->polyCollider->setSharedMaterial(std::move(material));
    return slime;
}

namespace {

// The free-fall pile's slimes at `centres` in the container of `layout`.
std::vector<WobboSpringBody*> addFreeFallSlimes(Scene& scene, const PileLayout& layout,
                                                const std::vector<Vec2>& centres, std::string& error) {
    const auto material = freeFallMaterial();
    addPileContainer(scene, layout, material);
    std::vector<WobboSpringBody*> slimes;
    for (Vec2 centre : centres) {
        WobboSpringBody* slime = addFreeFallSlime(scene, centre, material, error);
        if (!slime) return {};
        slimes.push_back(slime);
    }
    return slimes;
}

}  // namespace

std::vector<WobboSpringBody*> addFreeFallPile(Scene& scene, int32_t count, std::string& error) {
    const PileLayout layout = pileLayout(count, kSlimeRadius);
    return addFreeFallSlimes(scene, layout, layout.centres, error);
}

std::vector<WobboSpringBody*> addOverlappingSpawn(Scene& scene, int32_t count, float spread, std::string& error) {
    // Only the container comes from this layout; its centres are replaced by the ones below.
    const PileLayout layout = pileLayout(count, kSlimeRadius);
    std::vector<Vec2> centres;
    constexpr float kGoldenAngle = 2.39996323f;
    for (int32_t i = 0; i < count; ++i) {
        // The square root gives each centre an equal share of the disc's area, where a linear
        // radius would crowd the middle. With count 4 and spread 0.5 the radii run from about 0.18
        // to 0.47, always below the spread.
        const float r = spread * std::sqrt((float(i) + 0.5f) / float(count)), a = kGoldenAngle * float(i);
        centres.push_back(Vec2{0, 2.5f * kSlimeRadius} + Vec2{r * std::cos(a), r * std::sin(a)});
    }
    return addFreeFallSlimes(scene, layout, centres, error);
}

// The shoelace sum, taken in double to limit rounding when outlines lie far from the origin. Where
// an outline crosses itself, loops of opposite winding cancel, so the result shrinks. An empty
// outline gives 0.
float outlineArea(const std::vector<Vec2>& outline) {
    double twice = 0;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(std::fabs(twice) * 0.5);
}

std::vector<Vec2> outlineOf(const WobboBody& body) {
    std::vector<Vec2> outline;
    outline.reserve(body.mEdgePointMasses.size());
    for (const WobboPointMass& pm : body.mEdgePointMasses) outline.push_back(pm.mPosition);
    return outline;
}

// ---- pile health ----

namespace {

// The distance has no sign, so the caller must first establish that the point is inside. An empty
// outline gives infinity.
float distanceToOutline(const std::vector<Vec2>& outline, Vec2 p) {
    float best = INFINITY;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vec2 a = outline[i], edge = outline[(i + 1) % n] - a;
        const float squared = edge.sqrMagnitude();
        // Clamping keeps the nearest point on the edge itself, and an edge of zero length is
        // treated as its start point.
        const float t = squared > 0 ? std::clamp(Vec2::dot(p - a, edge) / squared, 0.f, 1.f) : 0.f;
        best = std::min(best, (a + edge * t - p).magnitude());
    }
    return best;
}

// Whether segments ab and cd cross at a point inside both (touching ends do not count).
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const auto side = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    // Each segment's ends must lie strictly on opposite sides of the other. A zero, from a
    // touching end or collinear segments, counts as no crossing.
    const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Edges that share a point are not compared, so j starts at i + 2. With 4 points only the pairs
// 0-2 and 1-3 are tested. The cost grows with the square of the point count.
bool crossesItself(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the wrap
            if (segmentsCross(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n])) return true;
        }
    return false;
}

}  // namespace

PileHealth pileHealth(const std::vector<std::vector<Vec2>>& outlines, float radius, float restArea,
                      const PileLayout& layout) {
    PileHealth h;
    const float tolerance = PileHealth::kHealthTolerance * radius;
    std::vector<Bounds> bounds;
    std::vector<uint8_t> finite(outlines.size(), 1);
    // A separate first pass, because the pair loop below needs the bounds and finite flags of
    // every outline, including later ones.
    for (size_t i = 0; i < outlines.size(); ++i) {
        Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
        for (Vec2 p : outlines[i]) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite[i] = 0;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        bounds.push_back(Bounds{lo, hi});
    }
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (!finite[i]) {
            ++h.nonFinite;
            continue;
        }
        // restArea must not be zero. The field starts at 1, so outlines larger than at rest do not
        // show.
        h.smallestArea = std::min(h.smallestArea, outlineArea(outlines[i]) / restArea);
        if (crossesItself(outlines[i])) ++h.selfCrossing;
        bool tangled = false;
        const Vec2 centre = WobboShapeTools::FindCenter(outlines[i]);
        for (size_t j = 0; j < outlines.size(); ++j) {
            // Both orders of a pair are visited, since the points of i inside j differ from those
            // of j inside i. An outline with a non-finite point is left out on either side.
            if (i == j || !finite[j] || !bounds[i].intersects(bounds[j])) continue;
            // Catches two outlines lying almost exactly on each other, whose edge points are
            // barely deep at all.
            if (WobboShapeTools::Contains(outlines[j], centre)) tangled = true;
            for (Vec2 p : outlines[i]) {
                if (!WobboShapeTools::Contains(outlines[j], p)) continue;
                const float depth = distanceToOutline(outlines[j], p);
                // Counted per outline, so a point inside two others adds 2. With radius 1 a depth
                // of 0.1 counts as inside and deep; 0.3 also marks the body as tangled.
                ++h.pointsInside;
                if (depth > tolerance) ++h.pointsDeep;
                if (depth > PileHealth::kTangledDepth * radius) tangled = true;
                h.deepest = std::max(h.deepest, depth / radius);
            }
        }
        if (tangled) ++h.tangled;
        // There is no upper limit, so a point above the walls counts only when it is also past a
        // side. With radius 1 and inner width 8.05, x = 4.05 is tolerated and x = 4.1 has escaped.
        if (layout.innerWidth > 0)
            for (Vec2 p : outlines[i])
                if (std::fabs(p.x) > layout.innerWidth / 2 + tolerance || p.y < -tolerance) ++h.escaped;
    }
    return h;
}

}  // namespace slime
