#include "physics/collision_scenarios.h"

#include <cmath>
#include <filesystem>

#include "mechanics/ground.h"
#include "physics/soft_body_scenarios.h"
#include "platform/core/resources.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

namespace {

constexpr float kSlimeRadius = 1.0f;
constexpr int32_t kSlimeEdgePoints = 20;

}  // namespace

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
        object.addComponent<ground>().groundBox = &box;
    }
    return box;
}

WobboSpringBody& addCodeSlime(Scene& scene, Vec2 position, const std::string& name) {
    const float inner = 0.353553f * kSlimeRadius;
    auto& slime = addSoftBody<WobboSpringBody>(
        scene, name, roundOutline(kSlimeEdgePoints, kSlimeRadius),
        {{0, 0}, {inner, inner}, {-inner, inner}, {-inner, -inner}, {inner, -inner}}, position,
        [](WobboSpringBody& body) {
            body.gameObject().setTag("Player");
            body.mMass = 1;
            body.mInverseMass = 1;
            body.overrideWorldGravity = true;
            body.gravity = {0, -9.81f};
            body.getComponent<RigidBody2D>()->setBodyType(RigidbodyType2D::Kinematic);
            body.getComponent<RigidBody2D>()->setGravityScale(0);
            // The slime keeps its face upright: shape matching holds it at angle 0, so it slides
            // and squashes instead of rolling like a wheel.
            body.getComponent<RigidBody2D>()->setFixedAngle(true);
            // A slime clings: the response takes the lower friction of the two surfaces, so the
            // slime's own must be high for the surfaces' frictions to show.
            static const auto slimeMaterial = std::make_shared<PhysicsMaterial>(PhysicsMaterial{1.0f, 0.0f});
            body.getComponent<PolygonCollider>()->setSharedMaterial(slimeMaterial);
        });
    // The template stores its springs; a body built from a bare outline builds them once.
    slime.setShape(slime.mBaseShape, ShapeSettingOptions::MovePointMasses | ShapeSettingOptions::RebuildEdgeSprings |
                                         ShapeSettingOptions::RebuildInternalSprings);
    return slime;
}

WobboSpringBody* addSlime(Scene& scene, Vec2 position, std::string& error) {
    std::error_code ignored;
    if (!std::filesystem::exists(Resources::dataRoot() + "/resources/slime.json", ignored))
        return &addCodeSlime(scene, position);
    return spawnSlime(scene, position, error);
}

void addWalledBox(Scene& scene, Vec2 inner, Vec2 centre) {
    const float t = 1.0f;  // wall thickness
    const Vec2 half = inner * 0.5f;
    addGroundBox(scene, {inner.x + 2 * t, t}, {centre.x, centre.y - half.y - t / 2}, 0, nullptr, true, "floor");
    addGroundBox(scene, {inner.x + 2 * t, t}, {centre.x, centre.y + half.y + t / 2}, 0, nullptr, false, "lid");
    addGroundBox(scene, {t, inner.y}, {centre.x - half.x - t / 2, centre.y}, 0, nullptr, false, "wall left");
    addGroundBox(scene, {t, inner.y}, {centre.x + half.x + t / 2, centre.y}, 0, nullptr, false, "wall right");
}

Vec2 slimePileBoxSize(int32_t count) {
    const int32_t perRow = std::max(1, int32_t(std::ceil(std::sqrt(float(count)))));
    const int32_t rows = (count + perRow - 1) / perRow;
    // Room for each slime side by side with a gap, and twice the rows' height to fall through.
    const float cell = 2 * kSlimeRadius + 0.5f;
    return {perRow * cell + 0.5f, std::max(2 * rows * cell, 4 * cell)};
}

std::vector<WobboSpringBody*> addSlimePile(Scene& scene, int32_t count, std::string& error) {
    std::vector<WobboSpringBody*> slimes;
    if (count <= 0) return slimes;
    const Vec2 size = slimePileBoxSize(count);
    addWalledBox(scene, size, {0, size.y * 0.5f});
    const int32_t perRow = std::max(1, int32_t(std::ceil(std::sqrt(float(count)))));
    const float cell = 2 * kSlimeRadius + 0.5f;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / perRow, column = i % perRow;
        // Alternate rows are shifted by a quarter cell, so the pile does not settle in neat columns.
        const float shift = (row % 2) * cell * 0.25f;
        const Vec2 position{-size.x * 0.5f + cell * (column + 0.5f) + 0.25f - shift * 0.5f,
                            cell * (row + 0.5f) + 0.25f};
        WobboSpringBody* slime = addSlime(scene, position, error);
        if (!slime) return {};
        slimes.push_back(slime);
    }
    return slimes;
}

}  // namespace slime
