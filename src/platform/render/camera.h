#pragma once
// An orthographic 2D camera. It looks down the z axis from its transform's world position; the
// view is 2 x orthographicSize world units tall and as wide as the screen's aspect allows, but at
// least minVisibleWidth wide: on a narrow (portrait) screen the view grows taller instead of
// losing the sides of the play area.
//
// Screen points are in pixels of the picture with the origin at the bottom-left corner and y up
// (the convention of the game's pointer positions). z of a screen point is the depth in front of
// the camera: worldToScreenPoint gives world.z - camera.z, screenToWorldPoint adds it back.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace slime {

class Camera final : public Component {
public:
    float orthographicSize = 5.f;                       // half the view height, world units (> 0)
    float minVisibleWidth = 0.f;                        // world units the view shows across at least; 0: no minimum
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};   // the picture is cleared to this

    // The enabled camera on an active object tagged "MainCamera" (the first created), else the first
    // created enabled camera; nullptr when there is none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const { return float(pixelWidth()) / float(pixelHeight()); }
    // Half the view's height in world units: orthographicSize, or more where the screen is too
    // narrow for minVisibleWidth.
    float viewHalfHeight() const;
    // Half the view's width and height in world units.
    Vec2 viewHalfExtents() const { return {viewHalfHeight() * aspect(), viewHalfHeight()}; }

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The world -> pixel mapping the renderers draw with (pixels y down, as SDL draws).
    ViewMapping viewMapping() const;

    void describe(Describer& d) override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace slime
