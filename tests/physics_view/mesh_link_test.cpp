// Drawing a soft body as a mesh: texture mapping, sprite selection, the per-frame vertex update,
// the body's own material and the tangent frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics_view/sprite_mesh_link.h"
#include "physics_view/texture_mesh_link.h"
#include "platform/core/template.h"
#include "platform/render/mesh.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-5f;

// Square of half-size 1 around the origin, counter-clockwise.
const std::vector<Vec2> kSquare{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

class MeshLinkTest : public SoftBodyTest {
public:
    // A body on kSquare with a link of type L added before anything is awoken, as a template
    // would; `configure` sets the link's fields.
    template <class L>
    L& linkedBody(const std::function<void(L&)>& configure, const std::vector<Vec2>& outline = kSquare,
                  const std::vector<Vec2>& internal = {}) {
        L* link = nullptr;
        addBody("slime", outline, {}, internal, std::function<void(WobboSpringBody&)>([&](WobboSpringBody& b) {
                    b.affectedByGravity = false;
                    b.gameObject().addComponent<MeshFilter>();
                    b.gameObject().addComponent<MeshRenderer>();
                    link = &b.gameObject().template addComponent<L>();
                    if (configure) configure(*link);
                }));
        return *link;
    }

    static Mesh& meshOf(MeshLink& link) { return *link.LinkedMeshFilter().sharedMesh(); }
    // Texture coordinate of the rest vertex at `vertex` (which must be one).
    static Vec2 uvAt(MeshLink& link, Vec2 vertex) {
        const Mesh& mesh = meshOf(link);
        for (size_t i = 0; i < mesh.vertices().size(); ++i)
            if (mesh.vertices()[i].xy() == vertex) return mesh.uv()[i];
        ADD_FAILURE() << "no vertex at (" << vertex.x << ", " << vertex.y << ")";
        return {};
    }
    static bool loggedSomething(std::string_view part) {
        for (const log::Line& line : log::history())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    static std::shared_ptr<Texture> sheet(int w, int h) { return Texture::solid(w, h, Color::white(), "sheet"); }
};

TEST_F(MeshLinkTest, TextureMappingFollowsPivotScaleAngleAndOffset) {
    struct Case {
        const char* what;
        Vec2 pivot, scale;
        float angle;
        Vec2 offset, vertex, uv;
    };
    const Case cases[] = {
        {"one unit right of the pivot at scale 2", {0, 0}, {2, 2}, 0, {0, 0}, {1, -1}, {0.5f, -0.5f}},
        {"the pivot itself maps to the origin", {1, -1}, {2, 2}, 0, {0, 0}, {1, -1}, {0, 0}},
        {"per-axis scale", {0, 0}, {4, 0.5f}, 0, {0, 0}, {1, 1}, {0.25f, 2}},
        {"a quarter turn counter-clockwise", {0, 0}, {1, 1}, 90, {0, 0}, {1, -1}, {1, 1}},
        {"offset is subtracted", {0, 0}, {2, 2}, 0, {-0.5f, -0.5f}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SetUp();
        auto& link = linkedBody<TextureMeshLink>([&](TextureMeshLink& l) {
            l.texture.set(sheet(8, 8));
            l.pivotOffset = c.pivot;
            l.scale = c.scale;
            l.angle = c.angle;
            l.offset = c.offset;
        });
        const Vec2 uv = uvAt(link, c.vertex);
        EXPECT_NEAR(uv.x, c.uv.x, kTol) << c.what;
        EXPECT_NEAR(uv.y, c.uv.y, kTol) << c.what;
    }
}

TEST_F(MeshLinkTest, BuildsTheRestShapeWithItsTrianglesAndTheLinksOwnMaterial) {
    auto& link = linkedBody<TextureMeshLink>([&](TextureMeshLink& l) { l.texture.set(sheet(8, 8)); }, kSquare, {{0, 0}});
    WobboBody& body = *link.body;
    const Mesh& mesh = meshOf(link);
    EXPECT_EQ(link.meshLinkType, MeshLink::MeshLinkType::TextureMeshLink);
    EXPECT_EQ(body.meshLink, &link);
    ASSERT_EQ(mesh.vertexCount(), 5);
    EXPECT_EQ(mesh.vertices()[4], Vec3(0, 0, 0));  // internal vertices after the edge ones
    EXPECT_EQ(mesh.triangles(), body.Shape().Triangles());
    EXPECT_TRUE(mesh.isDynamic());
    const Material& material = *link.LinkedMeshRenderer().sharedMaterial();
    EXPECT_EQ(material.shader, "Unlit/Texture");
    EXPECT_EQ(material.mainTexture, link.texture.shared());
    EXPECT_TRUE(link.LinkedMeshRenderer().ownsMaterial());
}

TEST_F(MeshLinkTest, EachBodyOwnsACopyOfASharedMaterial) {
    auto shared = std::make_shared<Material>();
    shared->color = {0, 1, 0, 1};
    auto withShared = [&](TextureMeshLink& l) {
        l.texture.set(sheet(8, 8));
        l.LinkedMeshRenderer().setSharedMaterial(shared);
        l.LinkedMeshRenderer().sortingOrder = 7;
    };
    auto& a = linkedBody<TextureMeshLink>(withShared);
    auto& b = linkedBody<TextureMeshLink>(withShared);
    EXPECT_EQ(a.mSortingOrder, 7);
    a.LinkedMeshRenderer().material().color = {1, 0, 0, 1};
    EXPECT_EQ(b.LinkedMeshRenderer().sharedMaterial()->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
    // The shared material had no texture: the copy takes the link's.
    EXPECT_EQ(a.LinkedMeshRenderer().sharedMaterial()->mainTexture, a.texture.shared());
    EXPECT_EQ(shared->mainTexture, nullptr);

    // Gone with the link: its material, its mesh and the body's reference to it.
    WobboBody& body = *a.body;
    MeshRenderer& renderer = a.LinkedMeshRenderer();
    MeshFilter& filter = a.LinkedMeshFilter();
    destroy(a);
    steps(1);
    EXPECT_EQ(renderer.sharedMaterial(), nullptr);
    EXPECT_EQ(filter.sharedMesh(), nullptr);
    EXPECT_EQ(body.meshLink, nullptr);
    steps(2);  // the body keeps simulating without a link
}

TEST_F(MeshLinkTest, FollowsThePointMassesAndGrowsWithNewInternalPoints) {
    auto& link = linkedBody<TextureMeshLink>([&](TextureMeshLink& l) { l.texture.set(sheet(8, 8)); });
    WobboBody& body = *link.body;
    steps(1);
    const std::vector<int> triangles = meshOf(link).triangles();
    const std::vector<Vec2> uv = meshOf(link).uv();

    // Squash the body: the mesh follows in local coordinates, the texture coordinates stay.
    body.getPointMass(2)->mPosition = {0.5f, 0.25f};
    body.update();
    EXPECT_EQ(meshOf(link).vertices()[2], Vec3(0.5f, 0.25f, 0));
    EXPECT_EQ(meshOf(link).uv(), uv);
    EXPECT_NEAR(meshOf(link).bounds().max.y, 1, 1e-4f);

    body.addInternalPointMass(WobboPointMass(1, {0, 0}, &body, false), false);
    ASSERT_EQ(body.PointMassCount(), 5);
    steps(1);
    EXPECT_EQ(link.vertices.size(), 5u);
    EXPECT_EQ(meshOf(link).vertexCount(), 5);
    EXPECT_EQ(meshOf(link).triangles(), triangles);  // until the link is initialised again

    link.Initialize(false);  // the vertex count fits the rest shape again: kept as it is
    EXPECT_EQ(meshOf(link).triangles(), triangles);
    link.Initialize(true);
    EXPECT_EQ(meshOf(link).triangles(), body.Shape().Triangles());
    EXPECT_EQ(meshOf(link).uv().size(), 5u);
}

TEST_F(MeshLinkTest, MissingTextureOrSpritesOnlyWarns) {
    auto& plain = linkedBody<TextureMeshLink>({});
    auto& sprite = linkedBody<SpriteMeshLink>([&](SpriteMeshLink& l) { l.texture.set(sheet(8, 8)); });
    EXPECT_EQ(meshOf(plain).vertexCount(), 0);
    EXPECT_EQ(meshOf(sprite).vertexCount(), 0);
    EXPECT_TRUE(log::contains("No texture found. exiting operation."));
    EXPECT_TRUE(log::contains("No sprites and/or texture found. exiting operation."));
    const Vec2 start = plain.body->Position();
    plain.body->affectedByGravity = true;
    steps(5);
    EXPECT_LT(plain.body->Position().y, start.y);  // still simulated

    auto& flat = linkedBody<TextureMeshLink>([&](TextureMeshLink& l) {
        l.texture.set(sheet(8, 8));
        l.scale = {2, 0};
    });
    EXPECT_EQ(meshOf(flat).vertexCount(), 0);
    EXPECT_TRUE(loggedSomething("'scale' (2, 0) needs two finite, non-zero components"));
}

TEST_F(MeshLinkTest, SpriteMappingAndSelection) {
    // A 200 x 100 sheet of two 100 x 100 sprites at 50 pixels per unit.
    auto texture = sheet(200, 100);
    std::vector<std::shared_ptr<Sprite>> two{std::make_shared<Sprite>(texture, PixelRect{0, 0, 100, 100}, 50.f),
                                             std::make_shared<Sprite>(texture, PixelRect{100, 0, 100, 100}, 50.f)};
    auto& link = linkedBody<SpriteMeshLink>([&](SpriteMeshLink& l) {
        l.texture.set(texture);
        l.sprites = two;
        l.scale = {2, 2};
    });
    EXPECT_EQ(link.LinkedMeshRenderer().sharedMaterial()->shader, "Sprites/Default");
    // (1, 1) / 2 * (50 / 200, 50 / 100) + 0.5: half a unit right of the sheet's centre.
    Vec2 uv = uvAt(link, {1, 1});
    EXPECT_NEAR(uv.x, 0.625f, kTol);
    EXPECT_NEAR(uv.y, 0.75f, kTol);

    // Sprite 1's centre (x 150 of 200) takes the place of the sheet's centre.
    link.SelectSprite(1);
    EXPECT_EQ(link.selectedSprite, 1);
    EXPECT_NEAR(link.offset.x, -0.25f, kTol);
    uv = uvAt(link, {1, 1});
    EXPECT_NEAR(uv.x, 0.875f, kTol);
    EXPECT_NEAR(uv.y, 0.75f, kTol);

    link.SelectSprite(2);  // one past the end: the first sprite
    EXPECT_EQ(link.selectedSprite, 0);
    EXPECT_NEAR(uvAt(link, {1, 1}).x, 0.375f, kTol);
    link.SelectSprite(-1);
    EXPECT_EQ(link.selectedSprite, 0);

    // Another sheet of one sprite: the selection falls back to it, the material shows the sheet.
    link.SelectSprite(1);
    auto single = sheet(100, 100);
    link.SetTextureAndSprites(single, {Sprite::wholeTexture(single, 50.f)});
    EXPECT_EQ(link.selectedSprite, 0);
    EXPECT_NEAR(link.offset.x, 0, kTol);
    EXPECT_EQ(link.LinkedMeshRenderer().sharedMaterial()->mainTexture, single);
}

TEST_F(MeshLinkTest, OffsetAndPivotMovesShiftTheBuiltMesh) {
    auto& link = linkedBody<TextureMeshLink>([&](TextureMeshLink& l) { l.texture.set(sheet(8, 8)); });
    link.ApplyNewOffset({0.25f, -0.5f});
    Vec2 uv = uvAt(link, {1, 1});
    EXPECT_NEAR(uv.x, 0.75f, kTol);
    EXPECT_NEAR(uv.y, 1.5f, kTol);
    EXPECT_EQ(link.offset, (Vec2{0.25f, -0.5f}));

    Component* changed = &link;
    EXPECT_FALSE(link.UpdatePivotPoint({0.5f, 0}, changed));
    EXPECT_EQ(changed, nullptr);
    EXPECT_EQ(link.pivotOffset, (Vec2{-0.5f, 0}));
    EXPECT_EQ(meshOf(link).vertices()[1], Vec3(0.5f, -1, 0));
}

TEST_F(MeshLinkTest, TangentsPointAlongUAndCarryHandedness) {
    Mesh mesh;
    mesh.setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}});
    mesh.setTriangles({0, 2, 1, 0, 3, 2});
    mesh.recalculateNormals();  // (0, 0, -1), facing the viewer
    mesh.setUV({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    MeshLink::calculateMeshTangents(mesh);
    ASSERT_EQ(mesh.tangents().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mesh.tangents()[size_t(i)].x, 1, kTol);
        EXPECT_NEAR(mesh.tangents()[size_t(i)].y, 0, kTol);
        // (0, 0, -1) x (1, 0, 0) = (0, -1, 0), against the bitangent (0, 1, 0): left-handed.
        EXPECT_EQ(mesh.tangents()[size_t(i)].w, -1);
    }
    // The vertex in no triangle still gets a unit tangent perpendicular to its normal.
    EXPECT_NEAR(mesh.tangents()[4].x * mesh.tangents()[4].x + mesh.tangents()[4].y * mesh.tangents()[4].y, 1, kTol);

    // Mirrored u flips the tangent; coordinates on one line give no NaN.
    mesh.setUV({{2, 0}, {0, 0}, {0, 2}, {2, 2}, {0, 0}});
    MeshLink::calculateMeshTangents(mesh);
    EXPECT_NEAR(mesh.tangents()[0].x, -1, kTol);
    mesh.setUV({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 0}});
    mesh.setNormals({});
    MeshLink::calculateMeshTangents(mesh);
    for (const Tangent& t : mesh.tangents()) EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
}

TEST_F(MeshLinkTest, LoadsFromDataWithASpriteSheet) {
    std::string error;
    const char* scene = R"({"objects": [
      {"name": "Wobbo World", "components": [{"type": "WobboWorld"}]},
      {"name": "blob", "components": [
        {"type": "PolygonCollider", "points": [[-1, -1], [1, -1], [1, 1], [-1, 1]]},
        {"type": "RigidBody2D"},
        {"type": "WobboSpringBody", "mIsStatic": false},
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "sortingOrder": 3},
        {"type": "SpriteMeshLink", "sprites": "textures/slime_white", "scale": [2, 2], "CalculateTangents": true}]}
    ]})";
    ASSERT_TRUE(loadSceneText(*this->scene, scene, "blob scene", error)) << error;
    auto* link = this->scene->find("blob")->getComponent<SpriteMeshLink>();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->sprites.size(), 1u);
    EXPECT_EQ(link->texture.shared(), link->sprites[0]->texture());
    EXPECT_EQ(meshOf(*link).vertexCount(), 4);
    EXPECT_EQ(meshOf(*link).tangents().size(), 4u);
    EXPECT_EQ(link->mSortingOrder, 3);

    const char* bad = R"({"objects": [{"name": "blob", "components": [
        {"type": "SpriteMeshLink", "sprites": "textures/no_such_sheet"}]}]})";
    Scene other("bad");
    EXPECT_FALSE(loadSceneText(other, bad, "bad scene", error));
    EXPECT_NE(error.find("sprites"), std::string::npos) << error;
}

}  // namespace
}  // namespace slime::test
