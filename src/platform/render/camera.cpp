/*
 * Keeps one shared list of enabled cameras, picks the main one from it and converts between world
 * units and screen pixels. onEnable() and onDisable() maintain the list that main() searches. Both
 * point conversions and viewMapping() take their scale from pixelsPerUnit(), which rests on
 * viewHalfHeight(), so a change to the view's size reaches them all.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/render/screen.h"

namespace slime {
namespace {
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

SLIME_REGISTER_COMPONENT(Camera);

const std::vector<Camera*>& Camera::allCameras() { return cameras(); }

// The lowest instanceId wins in each group, so the order of the list, which shifts as cameras are
// switched off and on, does not affect the choice.
Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : cameras()) {
        if (c->destroyPending() || !c->isActiveAndEnabled()) continue;
        if (!any || c->instanceId() < any->instanceId()) any = c;
        if (c->compareTag("MainCamera") && (!tagged || c->instanceId() < tagged->instanceId())) tagged = c;
    }
    return tagged ? tagged : any;
}

void Camera::onEnable() {
    // The search keeps a repeated enable from listing the camera twice.
    if (std::find(cameras().begin(), cameras().end(), this) == cameras().end()) cameras().push_back(this);
}

void Camera::onDisable() { std::erase(cameras(), this); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::viewHalfHeight() const {
    // The floor keeps pixelsPerUnit() from dividing by zero.
    float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    // On a 1080 x 1920 screen the aspect is 0.5625, so a minVisibleWidth of 9 needs 4.5 / 0.5625 =
    // 8, and an orthographicSize of 5 gives way to 8.
    if (minVisibleWidth > 0) size = std::max(size, 0.5f * minVisibleWidth / aspect());
    return size;
}

static float pixelsPerUnit(const Camera& c) { return float(c.pixelHeight()) / (2.f * c.viewHalfHeight()); }

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 eye = transform().position();
    float ppu = pixelsPerUnit(*this);
    return {(world.x - eye.x) * ppu + pixelWidth() * 0.5f, (world.y - eye.y) * ppu + pixelHeight() * 0.5f,
            world.z - eye.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Vec3 eye = transform().position();
    float ppu = pixelsPerUnit(*this);
    return {(screen.x - pixelWidth() * 0.5f) / ppu + eye.x, (screen.y - pixelHeight() * 0.5f) / ppu + eye.y,
            screen.z + eye.z};
}

ViewMapping Camera::viewMapping() const {
    ViewMapping v;
    v.center = transform().position().xy();
    v.pixelsPerUnit = pixelsPerUnit(*this);
    v.width = pixelWidth();
    v.height = pixelHeight();
    return v;
}

void Camera::describe(Describer& d) {
    d.field("orthographicSize", orthographicSize);
    d.field("minVisibleWidth", minVisibleWidth);
    d.field("backgroundColor", backgroundColor);
}

}  // namespace slime
