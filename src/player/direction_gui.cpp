#include "player/direction_gui.h"

#include <algorithm>

#include "physics/wobbo_spring_body.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time/tween.h"
#include "platform/ui/canvas_renderer.h"
#include "platform/ui/rect_transform.h"
#include "player/jump.h"
#include "player/player_host.h"

namespace slime {

SLIME_REGISTER_COMPONENT(directionGUI);

namespace {
constexpr float kWidthTime = 0.1f;  // seconds the squares take to grow or shrink

// The quad of the table shared by the three pieces: bottom edge `bottom` wide at y = -h/2, top
// edge `top` wide at y = +h/2. The texture coordinates (1, 0) at both vertex 1 and vertex 3 fold
// the picture about its diagonal; the pictures are symmetric about it, so nothing shows.
void quad(Mesh& mesh, float bottom, float top, float h) {
    mesh.setVertices({{-bottom / 2, -h / 2, 0}, {-top / 2, h / 2, 0}, {top / 2, h / 2, 0}, {bottom / 2, -h / 2, 0}});
    // Vertices change on every call, but the texture coordinates and triangles stay the same, so
    // they are set once per mesh.
    if (mesh.uv().size() != 4) {
        mesh.setUV({{0, 0}, {1, 0}, {1, 1}, {1, 0}});
        mesh.setTriangles({0, 1, 2, 0, 2, 3});
    }
}
}  // namespace

void directionGUI::describe(Describer& d) {
    d.field("j", j);
    d.field("update", update);
    d.field("fading", fading);
    d.field("tutorial", tutorial);
    d.field("the_u_width", the_u_width);
    d.field("the_d_width", the_d_width);
    d.field("u_width", u_width);
    d.field("d_width", d_width);
    d.field("length", length);
    d.field("minLength", minLength);
    d.field("maxLength", maxLength);
    d.field("angle", angle);
    d.field("updownM", updownM);
    d.field("updownTex", updownTex);
    d.field("midM", midM);
    d.field("midTex", midTex);
    d.field("startXY", startXY);
    d.field("nowXY", nowXY);
    d.field("halfScreenXY", halfScreenXY);
    d.field("arrow", arrow);
    d.field("arrowMinHeight", arrowMinHeight);
    d.field("arrowMaxHeight", arrowMaxHeight);
    d.field("arrowColor", arrowColor);
    d.field("tutorialWaitTime", tutorialWaitTime);
    d.method("updateOn", &directionGUI::updateOn);
    d.method("updateOff", &directionGUI::updateOff);
    d.method("rendererOn", &directionGUI::rendererOn);
    d.method("rendererOff", &directionGUI::rendererOff);
}

void directionGUI::start() {
    fitLengths();
    takePlayer();
}

// Lengths follow the screen's height, so a phone turned between two presses aims with its new size.
void directionGUI::fitLengths() {
    if (Screen::height() == lengthsForHeight_) return;
    lengthsForHeight_ = Screen::height();
    const int q = Screen::height() / 18;
    minLength = float(q);
    maxLength = 1.5f * float(q);
}

void directionGUI::takePlayer() {
    if (!j && PlayerHost::current) j = PlayerHost::current->nowPlayer;
}

void directionGUI::lateUpdate() {
    takePlayer();
    if (update && j) {
        // Must come before arrowUpdate, which reads the length and nowXY worked out here.
        pieceUpdate();
        arrowUpdate();
    }
}

RectTransform* directionGUI::piece(const char* name) const {
    const std::string n = name;
    if (n == "mid") return mid_.rect.get();
    if (n == "up") return up_.rect.get();
    if (n == "down") return down_.rect.get();
    return nullptr;
}

void directionGUI::updateOn(Vec3 XY) {
    // Each press: a phone turned since the last one has another screen centre.
    halfScreenXY = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
    fitLengths();
    if (!built_) buildPieces();
    else restartPieces();
    if (arrow) arrow->color = arrowColor;
    startXY = XY;
    update = true;
}

// These tweens change numbers only; the growth becomes visible when pieceUpdate rebuilds the
// meshes.
void directionGUI::growWidths(bool unscaled) {
    auto& tweens = scene().system<TweenSystem>();
    tweens.to<float>([this] { return u_width; }, [this](float v) { u_width = v; }, the_u_width, kWidthTime)
        .setTarget(*this)
        .setUnscaled(unscaled);
    tweens.to<float>([this] { return d_width; }, [this](float v) { d_width = v; }, the_d_width, kWidthTime)
        .setTarget(*this)
        .setUnscaled(unscaled);
}

void directionGUI::buildPieces() {
    u_width = 0.2f * the_u_width;
    d_width = 0.2f * the_d_width;
    // Scaled time: under the slow motion of aiming this first grow lasts about a third of a second.
    growWidths(false);
    auto make = [this](const char* name, Piece& p, const Asset<Material>& material, const Asset<Texture>& texture) {
        SceneObject& o = scene().createObject(name, &gameObject());
        RectTransform& r = o.addComponent<RectTransform>();
        r.setSizeDelta({0, 0});
        CanvasRenderer& c = o.addComponent<CanvasRenderer>();
        c.SetMaterial(material.shared(), texture.shared());
        p.rect = &r;
        p.renderer = &c;
    };
    make("mid", mid_, midM, midTex);
    make("up", up_, updownM, updownTex);
    make("down", down_, updownM, updownTex);
    built_ = true;
    rebuildMeshes();
}

void directionGUI::restartPieces() {
    // Starts again from a fifth of full width, the same size updateOff shrinks towards.
    u_width = 0.2f * the_u_width;
    d_width = 0.2f * the_d_width;
    pieceUpdate();
    growWidths(true);
    // Needed because the end of the previous fade left every piece at alpha 0.
    rendererOn();
}

void directionGUI::rebuildMeshes() {
    // The band is d_width wide at its bottom and u_width at its top, so it meets both squares at
    // their current size. The two squares use a single width for all three measures.
    quad(meshes_[0], d_width, u_width, length);
    quad(meshes_[1], u_width, u_width, u_width);
    quad(meshes_[2], d_width, d_width, d_width);
    if (mid_.renderer) mid_.renderer->SetMesh(meshes_[0]);
    if (up_.renderer) up_.renderer->SetMesh(meshes_[1]);
    if (down_.renderer) down_.renderer->SetMesh(meshes_[2]);
}

void directionGUI::pieceUpdate() {
    if (!mid_.rect || !up_.rect || !down_.rect) return;  // pieces destroyed from outside
    const Vec2 downAt{startXY.x - halfScreenXY.x, startXY.y - halfScreenXY.y};
    down_.rect->setAnchoredPosition3D({downAt.x, downAt.y, -halfScreenXY.z});
    if (!tutorial) nowXY = Input::pointerPosition();

    float d = Vec3::distance(nowXY, startXY);
    dragLength_ = d;
    length = d;
    if (j && j->jumps() <= 0) length = d = 0;  // no jump left: only the squares show
    Vec2 upAt;
    if (d > maxLength) {
        upAt = downAt + (nowXY - startXY).xy().normalized() * maxLength;
        length = maxLength;
    } else if (d < minLength) {
        length = 0;
        upAt = downAt;
    } else {
        upAt = (nowXY - halfScreenXY).xy();
    }
    up_.rect->setAnchoredPosition3D({upAt.x, upAt.y, up_.rect->anchoredPosition3D().z});

    const Vec2 along = up_.rect->transform().position().xy() - down_.rect->transform().position().xy();
    angle = Vec2::signedAngle({0, 1}, along);
    mid_.rect->transform().setRotation(angle);
    const Vec2 midAt = (upAt + downAt) * 0.5f;
    mid_.rect->setAnchoredPosition3D({midAt.x, midAt.y, mid_.rect->anchoredPosition3D().z});

    rebuildMeshes();

    // Hidden about halfway through the shrink, once the press square is below 0.6 of its size.
    if (fading && d_width < 0.6f * the_d_width) {
        update = false;
        fading = false;
        rendererOff();
    }
}

void directionGUI::arrowUpdate() {
    if (!arrow) return;
    Transform& at = arrow->transform();
    const Vec2 drag = (nowXY - startXY).xy();
    at.setRotation(Vec2::signedAngle({0, 1}, drag));
    if (length == 0 || !j) {
        // A sprite renderer reads a zero size as "the sprite's own size": switched off instead.
        arrow->setSize({0, 0});
        arrow->setEnabled(false);
        arrowPower_ = 0;
        return;
    }
    // Full power where the jump controller's strength reaches 1; never before the bar's end.
    const float full = std::max(2.f * j->minLength, maxLength);
    arrowPower_ = mathf::clamp01((dragLength_ - minLength) / std::max(full - minLength, 1e-3f));
    const float shortest = std::min(arrowMinHeight, arrowMaxHeight), longest = std::max(arrowMinHeight, arrowMaxHeight);
    const float arrowLength = shortest + arrowPower_ * (longest - shortest);
    arrow->setSize({kArrowWidth, arrowLength});
    arrow->setEnabled(true);
    // The tail just beyond the slime's outline in the launch direction (the sprite's pivot is its centre).
    const Vec2 dir = drag.normalized();
    const Vec2 centre = j->transform().position().xy();
    float rim = 0;
    if (j->sBody)
        for (const WobboPointMass& pm : j->sBody->mEdgePointMasses) rim = std::max(rim, Vec2::dot(pm.mPosition - centre, dir));
    const Vec2 p = centre + dir * (rim + kArrowGap + arrowLength * 0.5f);
    at.setPosition({p.x, p.y, at.position().z});
}

void directionGUI::updateOff() {
    auto& tweens = scene().system<TweenSystem>();
    tweens.to<float>([this] { return u_width; }, [this](float v) { u_width = v; }, 0.2f * the_u_width, kWidthTime)
        .setTarget(*this)
        .setUnscaled();
    tweens.to<float>([this] { return d_width; }, [this](float v) { d_width = v; }, 0.2f * the_d_width, kWidthTime)
        .setTarget(*this)
        .setUnscaled();
    // update stays set on purpose: pieceUpdate has to keep running to show the shrink and to
    // notice when it has gone far enough.
    fading = true;
}

void directionGUI::rendererOn() {
    for (Piece* p : {&mid_, &up_, &down_})
        if (p->renderer) p->renderer->SetAlpha(1);
    if (arrow) arrow->color = arrowColor;
}

void directionGUI::rendererOff() {
    // Hides through alpha, so the objects and their meshes survive for the next updateOn.
    for (Piece* p : {&mid_, &up_, &down_})
        if (p->renderer) p->renderer->SetAlpha(0);
    if (arrow) arrow->color.a = 0;
}

// Plays a drag from sXY to eXY; the tutorial flag must be set for the tweened point to be used.
// The time t includes the wait at the end, so t = 1.5 with a wait of 0.5 leaves 1 second of
// travel.
void directionGUI::tutorialGo(Vec3 sXY, Vec3 eXY, float t) {
    nowXY = sXY;
    const float travel = t - tutorialWaitTime;
    auto& tweens = scene().system<TweenSystem>();
    // The x and y tweens last equally long, and just this one carries the completion call, so the
    // wait begins once.
    tweens.to<float>([this] { return nowXY.x; }, [this](float v) { nowXY.x = v; }, eXY.x, travel)
        .setTarget(*this)
        .setUnscaled()
        .onComplete([this] { tutorialWait(); });
    tweens.to<float>([this] { return nowXY.y; }, [this](float v) { nowXY.y = v; }, eXY.y, travel)
        .setTarget(*this)
        .setUnscaled();
    updateOn(sXY);
}

void directionGUI::tutorialWait() {
    scene().system<TweenSystem>().delayedCall(tutorialWaitTime, [this] { tutorialEnd(); }, true).setTarget(*this);
}

void directionGUI::tutorialEnd() {
    // Jumps with the same two points the display shows, before the fade begins.
    if (j) j->move(startXY.xy(), nowXY.xy());
    updateOff();
}

}  // namespace slime
