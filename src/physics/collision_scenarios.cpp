#include "physics/collision_scenarios.h"

#include <cmath>

#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_surface.h"

namespace slime {

namespace {

constexpr float kSlimeRadius = 1.0f;  // as the slime template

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
        object.addComponent<WobboLandingArea>().area = &box;
    }
    return box;
}

WobboSpringBody* addSlime(Scene& scene, Vec2 position, std::string& error) {
    return spawnSlime(scene, position, error);
}

PileLayout pileLayout(int32_t count, float radius) {
    PileLayout layout;
    if (count <= 0) return layout;
    layout.columns = int32_t(std::ceil(std::sqrt(float(count))));
    layout.rows = (count + layout.columns - 1) / layout.columns;
    const float spacing = 2.3f * radius;
    layout.innerWidth = (float(layout.columns) + 0.5f) * spacing;
    layout.wallHeight = (6.5f + 2.5f * float(layout.rows)) * radius;
    for (int32_t row = 0; row < layout.rows; ++row) {
        const int32_t inRow = std::min(layout.columns, count - row * layout.columns);
        const float shift = (row % 2 ? 0.575f : -0.575f) * radius;
        const float y = 2.5f * radius + 2.5f * radius * float(row);
        for (int32_t column = 0; column < inRow; ++column)
            layout.centres.push_back({(float(column) - float(inRow - 1) * 0.5f) * spacing + shift, y});
    }
    return layout;
}

void addPileContainer(Scene& scene, const PileLayout& layout) {
    constexpr float kWall = 0.5f, kFloor = 1.0f;
    const float halfInner = layout.innerWidth * 0.5f;
    addGroundBox(scene, {layout.innerWidth + 2 * kWall, kFloor}, {0, -kFloor / 2}, 0, nullptr, true, "floor");
    addGroundBox(scene, {kWall, layout.wallHeight}, {-halfInner - kWall / 2, layout.wallHeight / 2}, 0, nullptr, false,
                 "wall left");
    addGroundBox(scene, {kWall, layout.wallHeight}, {halfInner + kWall / 2, layout.wallHeight / 2}, 0, nullptr, false,
                 "wall right");
}

std::vector<WobboSpringBody*> addSlimeColumn(Scene& scene, int32_t count, float shaftHalfWidth, std::string& error) {
    constexpr float kWall = 0.5f, kGap = 0.05f;
    addGroundBox(scene, {20, 1}, {0, -0.5f});
    const float height = 2 * kSlimeRadius * float(count) + 2;
    if (shaftHalfWidth > 0) {
        const float wallX = shaftHalfWidth + kWall / 2;
        addGroundBox(scene, {kWall, height}, {-wallX, height / 2}, 0, nullptr, false, "shaft left");
        addGroundBox(scene, {kWall, height}, {wallX, height / 2}, 0, nullptr, false, "shaft right");
    }
    std::vector<WobboSpringBody*> slimes;
    for (int32_t i = 0; i < count; ++i) {
        const float y = kSlimeRadius + kGap + float(i) * (2 * kSlimeRadius + kGap);
        WobboSpringBody* slime = addSlime(scene, {0, y}, error);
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

}  // namespace slime
