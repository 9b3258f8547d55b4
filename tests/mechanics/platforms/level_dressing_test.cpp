// Splines, their walkers and decorators, tile maps and their colliders, sorting orders and the
// colour selector, and the tether drawn between two objects.
#include <gtest/gtest.h>

#include "mechanics/ground.h"
#include "mechanics/platforms/level_dressing.h"
#include "mechanics/platforms/platform_scene.h"
#include "physics/wobbo_body.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/tilemap.h"

namespace slime::test {
namespace {

// The splines come in two forms: straightSpline() relies on the default points of a new component,
// while the decorator test gives its own in JSON. Walkers and decorators are then checked against
// positions worked out by hand.
class LevelDressingTest : public PlatformSceneTest {
public:
    // Two curves along x from (1, 0) to (7, 0), the spline's object at (10, 2).
    BezierSpline& straightSpline() {
        SceneObject& o = build(R"({"name": "spline", "transform": {"position": [10, 2, 0]},
                                   "components": [{"type": "BezierSpline"}]})");
        auto& s = *o.getComponent<BezierSpline>();
        // A cubic curve has four control points and the next one shares its end, so n curves have
        // 3n + 1 points. AddCurve takes the spline from 4 points to 7.
        s.AddCurve();
        return s;
    }
};

TEST_F(LevelDressingTest, ASplineResetAndExtendedRunsThroughSevenPointsAlongX) {
    BezierSpline& s = straightSpline();
    ASSERT_EQ(s.ControlPointCount(), 7);
    EXPECT_EQ(s.CurveCount(), 2);
    // Control points are in the spline's own space, while GetPoint answers in world space, shifted
    // here by the object's (10, 2).
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.GetControlPoint(i), (Vec3{float(i + 1), 0, 0}));
    struct Case {
        float t;
        Vec3 world;
    };
    // Both ends clamp: 1.5 gives the same point as 1, at 7 + 10 = 17, and -1 gives the start at 1
    // + 10 = 11. The middle, 0.5, is the shared point 4, at 14.
    for (const Case& c : {Case{1, {17, 2, 0}}, Case{1.5f, {17, 2, 0}}, Case{-1, {11, 2, 0}}, Case{0.5f, {14, 2, 0}}}) {
        const Vec3 p = s.GetPoint(c.t);
        EXPECT_NEAR(p.x, c.world.x, 1e-4f) << c.t;
        EXPECT_NEAR(p.y, c.world.y, 1e-4f) << c.t;
    }
    EXPECT_NEAR(s.GetDirection(0.3f).x, 1, 1e-4f);
}

TEST_F(LevelDressingTest, MovingACurveEndCarriesItsHandlesAndMirroredEndsStaySmooth) {
    BezierSpline& s = straightSpline();
    // Point 3 joins the two curves, and points 2 and 4 are its handles. The mode is set first, so
    // that the following moves have to keep the mirror themselves.
    s.SetControlPointMode(3, BezierControlPointMode::Mirrored);
    // The handle now lies (-1, 1) from the joint at (4, 0), so its mirror lies (1, -1) from it, at
    // (5, -1).
    s.SetControlPoint(2, {3, 1, 0});
    EXPECT_EQ(s.GetControlPoint(4), (Vec3{5, -1, 0})) << "the handle across the end mirrors the moved one";
    // The joint moves by (0, 2) and both handles move with it: (3, 1) to (3, 3) and (5, -1) to (5,
    // 1).
    s.SetControlPoint(3, {4, 2, 0});
    EXPECT_EQ(s.GetControlPoint(2), (Vec3{3, 3, 0}));
    EXPECT_EQ(s.GetControlPoint(4), (Vec3{5, 1, 0}));
    s.setLoop(true);
    EXPECT_EQ(s.GetControlPoint(6), s.GetControlPoint(0)) << "a loop joins its ends";
}

TEST_F(LevelDressingTest, APingPongWalkerTurnsBackAtTheEnd) {
    BezierSpline& s = straightSpline();
    SceneObject& o = build(R"({"name": "walker", "components": [{"type": "SplineWalker", "duration": 0.1,
                                "mode": "PingPong", "progress": 0.9}]})");
    auto& w = *o.getComponent<SplineWalker>();
    // The spline is handed over in code before the first step, as the JSON names none.
    w.spline = &s;
    steps(1);  // 0.02 s of a 0.1 s pass: s = 0.2
    // 0.9 + 0.2 = 1.1 overshoots the end by 0.1 and is folded back to 2 - 1.1 = 0.9. Progress thus
    // ends where it began, and only goingForward shows that the walker has turned.
    EXPECT_NEAR(w.progress, 0.9f, 1e-4f);
    EXPECT_FALSE(w.goingForward);
    EXPECT_NEAR(o.transform().position().x, s.GetPoint(0.9f).x, 1e-4f);
    // A duration of 0 is refused at load with an error naming the field, since the progress per
    // step is the step's time divided by it.
    EXPECT_NE(loadError(R"({"name": "w", "components": [{"type": "SplineWalker", "duration": 0}]})").find("duration"),
              std::string::npos);
}

TEST_F(LevelDressingTest, ADecoratorPlacesACopyEveryStepOfArcLength) {
    build(R"({"name": "spline", "components": [{"type": "BezierSpline",
              "points": [[0, 0, 0], [2, 0, 0], [4, 0, 0], [6, 0, 0]]}]})");
    SceneObject& d = build(R"({"name": "decor", "components": [{"type": "SplineDecorator", "spline": "/spline",
                               "items": ["prefabs/level/coin"], "dis": 2, "simple": 60}]})");
    steps(1);
    // The copies sit under one holder child rather than directly under the decorator, so that
    // dele() can take them all away together.
    ASSERT_EQ(d.children().size(), 1u);
    const auto& copies = d.children()[0]->children();
    ASSERT_EQ(copies.size(), 4u) << "a 6 long spline every 2: at 0, 2, 4 and its end";
    // 6 units in 60 parts are 0.1 each, so a copy may miss its exact distance by about that much;
    // the tolerance of 0.11 allows for it.
    for (size_t i = 0; i < copies.size(); ++i) EXPECT_NEAR(copies[i]->transform().position().x, 2.f * float(i), 0.11f);
    EXPECT_TRUE(log::contains("start for"));
    d.getComponent<SplineDecorator>()->dele();
    steps(1);
    EXPECT_TRUE(d.children().empty());
    // With a step of 0 the decorator would not advance along the spline, so such a level is
    // refused at load.
    EXPECT_NE(loadError(R"({"name": "x", "components": [{"type": "SplineDecorator", "dis": 0}]})").find("dis"),
              std::string::npos);
}

TEST_F(LevelDressingTest, ATileMapKeepsItsTilesWhereTheyAreWhenItsBoundsShrink) {
    SceneObject& o = build(R"({"name": "tiles", "components": [{"type": "Tilemap", "sheet": "textures/tiles",
        "legend": "#=", "palette": ["dirt", "grass"], "cellSize": [0.5, 0.5],
        "rows": ["......", "..==..", "..##", "......"]}]})");
    auto& map = *o.getComponent<Tilemap>();
    // Rows are written from the top down but y counts from the bottom: (2, 2) is in the second
    // line of four. A tile's value is its place in the legend, '#' 0 and '=' 1, and -1 is an empty
    // cell. The short third line counts as empty beyond its end.
    EXPECT_EQ(map.tileAt(2, 2), 1);
    EXPECT_EQ(map.tileAt(3, 1), 0);
    EXPECT_EQ(map.tileAt(0, 0), -1);
    // Taken before the bounds shrink: the occupied cells span columns 2 to 3 and rows 1 to 2, so
    // the old cell (2, 1) becomes (0, 0) and must keep its corner. Likewise the old (2, 2) is read
    // as (0, 1) afterwards.
    const Vec2 corner = map.cellCorner(2, 1);
    map.compressBounds();
    EXPECT_EQ(map.width(), 2);
    EXPECT_EQ(map.height(), 2);
    EXPECT_EQ(map.tileCount(), 4);
    EXPECT_EQ(map.cellCorner(0, 0), corner);
    EXPECT_EQ(map.tileAt(0, 1), 1);
}

TEST_F(LevelDressingTest, TileCollidersCoverEachRunOfTilesAndTheSlimeLandsOnThem) {
    // The upper row is open over columns 2 to 4, from x = -1 to 2 in the world, wide enough for
    // the slime dropped at x = 0 to reach the lower row.
    SceneObject& o = build(R"({"name": "tiles", "tag": "ground", "transform": {"position": [-3, -2, 0]},
        "components": [{"type": "Tilemap", "sheet": "textures/tiles", "legend": "#", "palette": ["grass"],
                        "rows": ["##...#", "######"]},
                       {"type": "generateTilemapCollider"}]})");
    WobboSpringBody& body = slime({0, 1});
    steps(60);
    ASSERT_EQ(o.children().size(), 3u) << "one run in the lower row, two above";
    EXPECT_EQ(o.children()[0]->getComponent<BoxCollider>()->size(), (Vec2{6, 1})) << "the lower row first";
    EXPECT_TRUE(o.children()[0]->compareTag("ground"));
    EXPECT_NE(o.children()[0]->getComponent<ground>(), nullptr);
    // The map starts at y = -2 and the lower row is 1 high, so its top is at -1 and the slime's
    // centre rests near -0.12.
    EXPECT_NEAR(body.Position().y, -2 + 1 + 0.88f, 0.15f) << "resting on the lower row, in the gap of the upper one";
    o.getComponent<generateTilemapCollider>()->dele();
    steps(1);
    EXPECT_TRUE(o.children().empty());
}

TEST_F(LevelDressingTest, ASortingOrderAndAColourChoiceApplyToWhatTheyName) {
    SceneObject& cam = build(R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                                 "components": [{"type": "Camera"}]})");
    SceneObject& o = build(R"({"name": "picker", "children": [
        {"name": "red", "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "blue", "transform": {"position": [2, 0, 0]}, "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "leaf", "components": [{"type": "SpriteRenderer"}, {"type": "SortingOrder", "Order": 7}]}],
      "components": [{"type": "SelectColor", "SelectableColors": ["#ff0000", "#0000ff"],
                      "BackgroundColors": ["#200000", "#000020"], "selectableColliders": ["red", "blue"],
                      "sprites": ["leaf"], "target": "leaf"}]})");
    // SortingOrder passes its value to the renderer beside it once the scene runs, so a step comes
    // before the check.
    steps(1);
    auto& leaf = *o.findChild("leaf")->getComponent<SpriteRenderer>();
    EXPECT_EQ(leaf.sortingOrder, 7);
    auto& pick = *o.getComponent<SelectColor>();
    // The index picks the same entry from both colour lists: the named sprite turns #0000ff and
    // the main camera's background #000020, whose blue is 32 / 255.
    pick.ChangeColor(1);
    EXPECT_EQ(leaf.color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(cam.getComponent<Camera>()->backgroundColor, (Color{0, 0, 32 / 255.f, 1}));
    pick.ChangeColor(2);  // no third area: nothing changes
    pick.ChangeColor(-1);
    EXPECT_EQ(pick.selectedCollider, 1);
    EXPECT_EQ(leaf.color, (Color{0, 0, 1, 1}));
}

// A level states a block's size once, on its collider: the grass strip covers the top unit of the
// box and the earth the rest, in every group's look; a wall's own sprite covers the whole box.
TEST_F(LevelDressingTest, GroundIsDressedInItsCollidersSize) {
    for (const char* prefab : {"prefabs/ground_block", "prefabs/ground_block_canyon", "prefabs/ground_block_sky"}) {
        SCOPED_TRACE(prefab);
        SceneObject& block = build(std::string(R"({"prefab": ")") + prefab +
                                   R"(", "components": {"BoxCollider": {"size": [6, 4]}}})");
        // No step runs before the sizes are read: the parts must already fit the collider when the
        // prefab has been built.
        auto part = [&](const char* name) { return block.findChild(name)->getComponent<SpriteRenderer>(); };
        EXPECT_EQ(part("grass")->size(), (Vec2{6, 1}));
        // The 4 high box reaches from -2 to 2 about its centre. The grass takes 1 to 2, centred at
        // 1.5, and the earth -2 to 1, which is 3 high and centred at -0.5.
        EXPECT_FLOAT_EQ(part("grass")->transform().localPosition().y, 1.5f);
        EXPECT_EQ(part("earth")->size(), (Vec2{6, 3}));
        EXPECT_FLOAT_EQ(part("earth")->transform().localPosition().y, -0.5f);
    }
    SceneObject& wall = build(R"({"prefab": "prefabs/wall_sky", "components": {"BoxCollider": {"size": [1, 9]}}})");
    EXPECT_EQ(wall.getComponent<SpriteRenderer>()->size(), (Vec2{1, 9}));
}

// A hanging jelly's spring runs from its hook to the body's centre and follows the body as it
// swings; it is art only, with no collider.
TEST_F(LevelDressingTest, AJellysSpringSpansHookToBodyAsTheBodySwings) {
    SceneObject& jelly = build(R"({"prefab": "prefabs/platforms/jelly", "transform": {"position": [3, 4, 0]}})");
    SceneObject* spring = jelly.findChild("spring");
    ASSERT_TRUE(spring);
    EXPECT_FALSE(spring->getComponent<Collider>());
    SceneObject& hook = *jelly.findChild("hook");
    WobboBody& body = *jelly.findChild("jelly body")->getComponent<WobboBody>();
    // Compares the sprite with the line from hook to body as both stand now: its length, its
    // middle and its angle. It is called again after each movement, so no position is remembered
    // between calls.
    auto expectSpans = [&] {
        const Vec2 a = hook.transform().position().xy(), b = body.Position();
        const Vec2 middle = (a + b) * 0.5f;
        EXPECT_NEAR(spring->getComponent<SpriteRenderer>()->size().x, (b - a).magnitude(), 1e-4f);
        EXPECT_NEAR(spring->transform().position().x, middle.x, 1e-4f);
        EXPECT_NEAR(spring->transform().position().y, middle.y, 1e-4f);
        // The remainder brings the difference into -180 to 180, so that angles a full turn apart,
        // such as -90 and 270, count as equal.
        EXPECT_NEAR(std::remainder(spring->transform().rotation() - std::atan2(b.y - a.y, b.x - a.x) * 180 / 3.14159265f, 360.f),
                    0, 1e-3f);
    };
    steps(1);
    expectSpans();
    EXPECT_LT(spring->transform().rotation(), -45) << "hanging down";
    body.setPosition(body.Position() + Vec2{1.2f, 0.3f});  // knocked aside
    steps(3);
    expectSpans();
    // If the body had already swung back, the second span check would merely repeat the hanging
    // case.
    EXPECT_GT(body.Position().x, 3.2f) << "still out to the side";
}

TEST_F(LevelDressingTest, ATetherWithoutBothEndsSaysSoAndDrawsNothing) {
    SceneObject& loose = build(R"({"name": "loose", "components": [{"type": "SpriteRenderer", "drawMode": "tiled",
                                   "size": [1, 0.25]}, {"type": "Tether"}]})");
    steps(1);
    // The message begins with the object's name, which lets a level's author find the tether that
    // lacks its ends. The sprite keeps the width of 1 it was given.
    EXPECT_TRUE(log::contains("loose: Tether needs both ends, from and to"));
    EXPECT_NEAR(loose.getComponent<SpriteRenderer>()->size().x, 1, 1e-6f);
}

}  // namespace
}  // namespace slime::test
