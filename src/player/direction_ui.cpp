/*
 * Shows a drag as three world-space meshes that are built on the first updateOn, then hidden and
 * reused. updateOn sets the update flag and starts tweens that grow the two widths; while the flag
 * is set, lateUpdate has pieceUpdate place and reshape the meshes from the press point and the
 * current pointer. The tweens change just the width fields, so a new width shows only when
 * pieceUpdate next runs. updateOff hides nothing itself: it starts the shrink and sets fading, and
 * pieceUpdate turns the renderers off once the press square is small enough.
 */
#include "player/direction_ui.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/tween.h"

namespace slime {

SLIME_REGISTER_COMPONENT(directionUI);

namespace {
constexpr float kWidthTime = 0.1f;

void quad(Mesh& mesh, float bottom, float top, float h) {
    mesh.setVertices({{-bottom / 2, -h / 2, 0}, {-top / 2, h / 2, 0}, {top / 2, h / 2, 0}, {bottom / 2, -h / 2, 0}});
    // Resizing moves corners but keeps their number and order, so this data is set once per mesh.
    if (mesh.uv().size() != 4) {
        mesh.setUV({{0, 0}, {1, 0}, {1, 1}, {1, 0}});
        mesh.setTriangles({0, 1, 2, 0, 2, 3});
    }
}

// Screen pixels to the world plane of the main camera; the point itself without a camera.
Vec3 toWorld(Vec3 screen) {
    Camera* cam = Camera::main();
    return cam ? cam->screenToWorldPoint(screen) : screen;
}
}  // namespace

void directionUI::describe(Describer& d) {
    d.field("update", update);
    d.field("fading", fading);
    d.field("the_u_width", the_u_width);
    d.field("the_d_width", the_d_width);
    d.field("u_width", u_width);
    d.field("d_width", d_width);
    d.field("length", length);
    d.field("maxLength", maxLength);
    d.field("angle", angle);
    d.field("updownM", updownM);
    d.field("midM", midM);
    d.field("sortingO", sortingO);
    d.field("startXY", startXY);
    d.field("nowXY", nowXY);
    d.method("updateOn", &directionUI::updateOn);
    d.method("updateOff", &directionUI::updateOff);
    d.method("rendererOn", &directionUI::rendererOn);
    d.method("rendererOff", &directionUI::rendererOff);
}

// Gives nullptr for an unknown name, and for the known ones until buildPieces has run.
MeshRenderer* directionUI::pieceRenderer(const char* name) const {
    const std::string n = name;
    if (n == "mid") return mid_.renderer.get();
    if (n == "up") return up_.renderer.get();
    if (n == "down") return down_.renderer.get();
    return nullptr;
}

void directionUI::lateUpdate() {
    if (update) pieceUpdate();
}

void directionUI::updateOn(Vec2 XY) {
    if (!built_) buildPieces();
    else restartPieces();
    startXY = XY;
    update = true;
}

// Both callers first set the widths to a fifth of full size, where the growth starts: by default
// 0.12 to 0.6 and 0.08 to 0.4.
void directionUI::growWidths() {
    auto& tweens = scene().system<TweenSystem>();
    tweens.to<float>([this] { return u_width; }, [this](float v) { u_width = v; }, the_u_width, kWidthTime).setTarget(*this);
    tweens.to<float>([this] { return d_width; }, [this](float v) { d_width = v; }, the_d_width, kWidthTime).setTarget(*this);
}

void directionUI::buildPieces() {
    log::info("creatQuad");
    u_width = 0.2f * the_u_width;
    d_width = 0.2f * the_d_width;
    growWidths();
    auto make = [this](const char* name, Piece& p, const Asset<Material>& material) {
        SceneObject& o = scene().createObject(name, &gameObject());
        MeshFilter& f = o.addComponent<MeshFilter>();
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.setSharedMaterial(material.shared());
        r.sortingOrder = sortingO;
        // pieceUpdate rewrites the vertices on each live frame.
        f.mesh().markDynamic();
        p.object = &o;
        p.filter = &f;
        p.renderer = &r;
    };
    make("mid", mid_, midM);
    make("up", up_, updownM);
    make("down", down_, updownM);
    built_ = true;
}

void directionUI::restartPieces() {
    log::info("restart");
    rendererOn();
    u_width = 0.2f * the_u_width;
    d_width = 0.2f * the_d_width;
    pieceUpdate();
    growWidths();
}

void directionUI::pieceUpdate() {
    if (!mid_.object || !up_.object || !down_.object || !mid_.filter || !up_.filter || !down_.filter) return;
    log::info("updateQuad");
    // The press point is kept in pixels and projected again on each redraw, so the square stays
    // under the same screen point when the camera moves.
    const Vec3 downAt = toWorld({startXY.x, startXY.y, 0});
    down_.object->transform().setPosition(downAt);
    nowXY = Input::pointerPosition();
    Vec3 upAt = toWorld({nowXY.x, nowXY.y, 0});
    const float d = Vec2::distance(upAt.xy(), downAt.xy());
    length = d;
    // A long drag keeps its direction but is cut to maxLength. With a limit of 3, a pointer 5
    // units away puts the finger square 3 units from the press square, and the bar is 3 long.
    if (d > maxLength) {
        const Vec2 p = downAt.xy() + (upAt.xy() - downAt.xy()).normalized() * maxLength;
        upAt = {p.x, p.y, upAt.z};
        length = maxLength;
    }
    up_.object->transform().setPosition(upAt);
    // Measured from straight up, because the unrotated bar runs along y; its top edge, u_width
    // wide, therefore ends up at the finger.
    angle = Vec2::signedAngle({0, 1}, (upAt - downAt).xy());
    mid_.object->transform().setRotation(angle);
    // The bar mesh is centred on its origin, so the midpoint makes its ends meet the centres of
    // both squares.
    mid_.object->transform().setPosition((upAt + downAt) * 0.5f);

    quad(mid_.filter->mesh(), d_width, u_width, length);
    quad(up_.filter->mesh(), u_width, u_width, u_width);
    quad(down_.filter->mesh(), d_width, d_width, d_width);

    // The shrink aims at 0.2 of full width, so 0.6 is crossed on the way and the pieces vanish
    // before it ends; by default that is a d_width under 0.24. Clearing update stops the redraws.
    if (fading && d_width < 0.6f * the_d_width) {
        update = false;
        fading = false;
        rendererOff();
    }
}

void directionUI::updateOff() {
    log::info("off");
    auto& tweens = scene().system<TweenSystem>();
    tweens.to<float>([this] { return u_width; }, [this](float v) { u_width = v; }, 0.2f * the_u_width, kWidthTime)
        .setTarget(*this);
    tweens.to<float>([this] { return d_width; }, [this](float v) { d_width = v; }, 0.2f * the_d_width, kWidthTime)
        .setTarget(*this);
    fading = true;
}

void directionUI::rendererOn() {
    for (Piece* p : {&mid_, &up_, &down_})
        if (p->renderer) p->renderer->setEnabled(true);
}

void directionUI::rendererOff() {
    for (Piece* p : {&mid_, &up_, &down_})
        if (p->renderer) p->renderer->setEnabled(false);
}

}  // namespace slime
