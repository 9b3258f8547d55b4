#include <gtest/gtest.h>

#include <limits>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"
#include "software_target.h"

using namespace slime;
using slime::testing::sameColor;
using slime::testing::SoftwareTarget;

namespace {
struct RenderSystemTest : ::testing::Test {
    // The screen size needs no reset here: SoftwareTarget sets it when built and puts 1920x1080
    // back when destroyed.
    void SetUp() override { Time::reset(); }

    Camera& camera(Scene& scene, Color background = {0.1f, 0.2f, 0.3f, 1}) {
        Camera& c = scene.createObject("cam").addComponent<Camera>();
        c.transform().setPosition({0, 0, -10});
        // Half the visible height in world units, so the picture is 10 units tall whatever its
        // size in pixels.
        c.orthographicSize = 5;
        c.backgroundColor = background;
        return c;
    }
    // A one-unit square sprite of one colour (100 pixels per unit).
    SpriteRenderer& square(Scene& scene, const char* name, Color color, int order, Vec3 at = {}) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.setSprite(Sprite::wholeTexture(Texture::solid(100, 100, color)));
        r.sortingOrder = order;
        return r;
    }
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
}  // namespace

TEST_F(RenderSystemTest, SortsByLayerThenOrderThenCreation) {
    Scene scene;
    auto& a = square(scene, "a", kRed, 5);
    auto& b = square(scene, "b", kRed, -2);
    auto& c = square(scene, "c", kRed, 5);  // same order as a, created later: drawn after a
    // If the order were compared before the layer, -100 would put this one first instead of last.
    auto& d = square(scene, "d", kRed, -100);
    d.sortingLayer = 1;  // a higher layer wins over any order
    auto& hidden = square(scene, "hidden", kRed, 0);
    hidden.setEnabled(false);
    auto order = scene.system<RenderSystem>().sortedRenderers();
    std::vector<std::string> names;
    for (Renderer* r : order) names.push_back(r->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c", "d"}));
    (void)a, (void)b, (void)c;

    hidden.setEnabled(true);
    destroy(c.gameObject());
    // The frame lets the destruction take effect before the list is read again. The re-enabled
    // sprite then takes its place by order 0, between -2 and 5.
    scene.frame(0.02f);
    names.clear();
    for (Renderer* r : scene.system<RenderSystem>().sortedRenderers()) names.push_back(r->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "hidden", "a", "d"}));
}

TEST_F(RenderSystemTest, HigherOrderCoversLowerOnThePicture) {
    // Declared before the scene and so destroyed after it: the render system never outlives the
    // renderer it was given.
    SoftwareTarget target(200, 100);  // 10 world units tall: 10 pixels per unit
    Scene scene;
    scene.system<RenderSystem>().setTarget(target.renderer);
    camera(scene);
    square(scene, "top", kGreen, 3);
    square(scene, "bottom", kRed, 1, {0.5f, 0, 0});  // created later, but a lower order
    square(scene, "later", kBlue, 1, {-3, 0, 0});
    square(scene, "later still", kGreen, 1, {-3, 0, 0});  // same order: created later covers
    scene.frame(0.02f);
    // "top" covers x from 95 to 105 and "bottom" from 100 to 110, so x = 100 tests the overlap,
    // while x = 108 is past the edge of "top".
    EXPECT_TRUE(sameColor(target.pixel(100, 50), kGreen));  // the overlap
    EXPECT_TRUE(sameColor(target.pixel(108, 50), kRed));    // only the lower one
    EXPECT_TRUE(sameColor(target.pixel(70, 50), kGreen));
    // 0.1 * 255 is 25.5, which has no exact 8-bit value; one step of tolerance accepts rounding
    // either way.
    EXPECT_TRUE(sameColor(target.pixel(2, 2), Color{0.1f, 0.2f, 0.3f, 1}, 1.f / 255.f));
}

TEST_F(RenderSystemTest, SpritesFlipAndTileAndMeshesDrawTheirMaterial) {
    SoftwareTarget target(200, 100);
    Scene scene;
    scene.system<RenderSystem>().setTarget(target.renderer);
    camera(scene, Color::black());

    // A 64x32 texture: left half red, right half green; 16 pixels per unit make it 4 x 2 units.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    auto tex = std::make_shared<Texture>(s, "halves");
    tex->setSmooth(false);
    auto sprite = std::make_shared<Sprite>(tex, PixelRect{0, 0, 64, 32}, 16.f);

    SceneObject& plain = scene.createObject("plain");
    // Four units wide around x = -6, so it spans -8 to -4 and its colours meet at -6. The samples
    // at -7 and -5 fall in the middle of the halves, well away from blended edges.
    plain.transform().setPosition({-6, 2, 0});
    plain.addComponent<SpriteRenderer>().setSprite(sprite);
    SceneObject& flipped = scene.createObject("flipped");
    flipped.transform().setPosition({-6, -2, 0});
    auto& fr = flipped.addComponent<SpriteRenderer>();
    fr.setSprite(sprite);
    fr.flipX = true;
    SceneObject& tiled = scene.createObject("tiled");
    tiled.transform().setPosition({4, 0, 0});
    auto& tr = tiled.addComponent<SpriteRenderer>();
    tr.setSprite(sprite);
    tr.drawMode = SpriteRenderer::DrawMode::Tiled;
    // Centred on x = 4, the 8 units run from 0 to 8. A single stretched copy would be red up to 4
    // and green after it, so the samples at 3.2 and 4.8 tell tiling from stretching.
    tr.setSize({8, 2});  // two whole copies side by side

    SceneObject& tri = scene.createObject("mesh");
    // The triangle stands on y = -4 with its tip at -3: the sample at -3.7 is inside it, the one
    // at -4.5 is below its base.
    tri.transform().setPosition({0, -4, 0});
    Mesh& mesh = tri.addComponent<MeshFilter>().mesh();
    mesh.setVertices({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.setTriangles({0, 1, 2});
    auto& mr = tri.addComponent<MeshRenderer>();
    mr.material().color = kBlue;

    scene.frame(0.02f);
    // World to pixel for this 200x100 target: the origin is pixel (100, 50), a unit is 10 pixels,
    // and y is negated because pixel rows count downward. So (-7, 2) reads pixel (30, 30).
    auto at = [&](float wx, float wy) { return target.pixel(int(100 + wx * 10), int(50 - wy * 10)); };
    EXPECT_TRUE(sameColor(at(-7, 2), kRed));
    EXPECT_TRUE(sameColor(at(-5, 2), kGreen));
    EXPECT_TRUE(sameColor(at(-7, -2), kGreen));  // mirrored
    EXPECT_TRUE(sameColor(at(-5, -2), kRed));
    EXPECT_TRUE(sameColor(at(0.8f, 0), kRed));    // tiled copy 1 (x from 0 to 4)
    EXPECT_TRUE(sameColor(at(3.2f, 0), kGreen));
    EXPECT_TRUE(sameColor(at(4.8f, 0), kRed));    // tiled copy 2
    EXPECT_TRUE(sameColor(at(7.2f, 0), kGreen));
    EXPECT_TRUE(sameColor(at(0, -3.7f), kBlue));  // the mesh, untextured, in its material's colour
    EXPECT_TRUE(sameColor(at(0, -4.5f), Color::black()));
}

TEST_F(RenderSystemTest, HugeTexturedQuadsDrawOnTheSoftwareRenderer) {
    // Triangles far larger than the picture (a background) must draw, not crash SDL's filler.
    SoftwareTarget target(1920, 1080);
    Scene scene;
    scene.system<RenderSystem>().setTarget(target.renderer);
    camera(scene);
    auto& r = scene.createObject("bg").addComponent<SpriteRenderer>();
    r.setSprite(Sprite::wholeTexture(Texture::solid(1024, 1024, kGreen)));
    r.drawMode = SpriteRenderer::DrawMode::Sliced;
    // At 108 pixels per unit this is 8640x6480 pixels, far past the picture on all sides. At its
    // own size of 10.24 units the sprite would be about 1106 pixels wide and leave the corners
    // uncovered.
    r.setSize({80, 60});
    scene.frame(0.02f);
    EXPECT_TRUE(sameColor(target.pixel(0, 0), kGreen));
    EXPECT_TRUE(sameColor(target.pixel(1919, 1079), kGreen));
    EXPECT_TRUE(sameColor(target.pixel(960, 540), kGreen));
}

TEST_F(RenderSystemTest, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
    Scene scene;
    auto shared = std::make_shared<Material>();
    shared->color = kRed;
    SceneObject& o = scene.createObject("a");
    o.addComponent<MeshFilter>();
    auto& a = o.addComponent<MeshRenderer>();
    auto& b = scene.createObject("b").addComponent<MeshRenderer>();
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);
    EXPECT_FALSE(a.ownsMaterial());
    // The first call to material() makes the copy, so the write lands there and not in the
    // material that b also uses.
    a.material().color = kBlue;
    EXPECT_TRUE(a.ownsMaterial());
    EXPECT_EQ(shared->color, kRed);
    EXPECT_EQ(b.sharedMaterial()->color, kRed);
    EXPECT_EQ(a.sharedMaterial()->color, kBlue);  // the renderer now draws with its own copy
    EXPECT_EQ(&a.material(), a.sharedMaterial().get());  // one copy, made once
    // A renderer without any material gets a white one of its own.
    EXPECT_EQ(b.sharedMaterial(), shared);
    auto& c = scene.createObject("c").addComponent<MeshRenderer>();
    // Must be read before material() is called: asking for the shared material creates nothing,
    // while material() creates the white one.
    EXPECT_EQ(c.sharedMaterial(), nullptr);
    EXPECT_EQ(c.material().color, Color::white());
}

TEST_F(RenderSystemTest, HugeAndNonFiniteGeometryIsCutOrDroppedBeforeTheSoftwareFiller) {
    // A runaway sprite size or an exploded body's outline: what is on the picture draws, what is
    // not finite is dropped, and SDL's filler never sees a triangle it cannot handle.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;  // a mesh when not empty, else a 24 x 1e8 sprite
        Color drawn;                 // expected all over the picture
    };
    const Case cases[] = {
        {"tall sprite", {}, kGreen},
        {"huge mesh", {{-1e30f, -1e30f, 0}, {0, 1e30f, 0}, {1e30f, -1e30f, 0}}, kBlue},
        {"huge mesh, ends far off the picture", {{-3e8f, -10, 0}, {3e8f, -10, 0}, {3e8f, 1e8f, 0}}, kBlue},
        {"infinite corner", {{-1, -1, 0}, {inf, 0, 0}, {1, 1, 0}}, Color::black()},
        {"NaN corner", {{-1, -1, 0}, {nan, 0, 0}, {1, 1, 0}}, Color::black()},
    };
    for (const Case& c : cases) {
        SoftwareTarget target(1920, 1080);
        Scene scene;
        scene.system<RenderSystem>().setTarget(target.renderer);
        camera(scene, Color::black());
        SceneObject& o = scene.createObject(c.what);
        if (c.vertices.empty()) {
            auto& r = o.addComponent<SpriteRenderer>();
            r.setSprite(Sprite::wholeTexture(Texture::solid(1024, 1024, kGreen)));
            r.drawMode = SpriteRenderer::DrawMode::Sliced;
            r.setSize({24, 1e8f});
        } else {
            Mesh& mesh = o.addComponent<MeshFilter>().mesh();
            mesh.setVertices(c.vertices);
            mesh.setTriangles({0, 1, 2});
            o.addComponent<MeshRenderer>().material().color = kBlue;
        }
        scene.frame(0.02f);
        for (auto [x, y] : {std::pair{960, 540}, {0, 0}, {1919, 1079}})
            EXPECT_TRUE(sameColor(target.pixel(x, y), c.drawn)) << c.what << " at " << x << ", " << y;
    }
}
