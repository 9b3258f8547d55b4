// The fast drawing path of pictures in memory against SDL's own software triangles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_system.h"
#include "platform/render/software_raster.h"
#include "platform/render/sprite_renderer.h"
#include "software_target.h"

using namespace slime;
using slime::testing::sameColor;
using slime::testing::SoftwareTarget;

namespace {

// A 128 x 128 colour ramp, opaque on its right half and translucent on its left, drawn at about
// one pixel per texel: texel lookup, tint and blending all show in the result, while a rounding
// of half a texel changes a colour by a step or two only.
std::shared_ptr<Texture> rampTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 2), p[1] = Uint8(y * 2), p[2] = 200, p[3] = x < 64 ? 160 : 255;
        }
    return std::make_shared<Texture>(s, "ramp");
}

// Draws the same small scene into a picture by either path.
void drawScene(SoftwareTarget& target, bool fastPath) {
    Time::reset();
    Scene scene;
    scene.system<RenderSystem>().setTarget(target.renderer, fastPath ? target.surface : nullptr);
    Camera& cam = scene.createObject("cam").addComponent<Camera>();
    cam.transform().setPosition({0, 0, -10});
    cam.orthographicSize = 2;
    cam.backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    auto ramp = rampTexture();
    struct Placed {
        Vec3 at;
        float rotation;
        Vec2 size;
        Color color;
    };
    const Placed placed[] = {
        {{-1.2f, 0.3f, 0}, 0, {1.5f, 1.5f}, Color::white()},
        {{0.4f, -0.2f, 0}, 33, {1.8f, 1.1f}, {1, 0.6f, 0.3f, 0.7f}},
        {{1.4f, 0.8f, 0}, -71, {0.9f, 2.2f}, {0.3f, 1, 0.5f, 1}},
    };
    int order = 0;
    for (const Placed& p : placed) {
        SceneObject& o = scene.createObject("sprite");
        o.transform().setPosition(p.at);
        o.transform().setRotation(p.rotation);
        auto& r = o.addComponent<SpriteRenderer>();
        r.setSprite(Sprite::wholeTexture(ramp));
        r.drawMode = SpriteRenderer::DrawMode::Sliced;
        r.setSize(p.size);
        r.color = p.color;
        r.sortingOrder = order++;
    }
    scene.frame(0.02f);
    SDL_RenderFlush(target.renderer);
}

}  // namespace

// Same picture as SDL's generic triangles, up to rounding and the odd pixel on a triangle's edge.
TEST(SoftwareRaster, DrawsWhatSdlTrianglesDraw) {
    SoftwareTarget fast(320, 240), reference(320, 240);
    drawScene(fast, true);
    drawScene(reference, false);
    int differing = 0, total = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x, ++total)
            if (!sameColor(fast.pixel(x, y), reference.pixel(x, y), 4.f / 255.f)) ++differing;
    EXPECT_LT(differing, total / 100) << differing << " of " << total << " pixels differ";
}

// Two translucent triangles sharing a diagonal cover every pixel once (no seam drawn twice, no
// gap), and nothing outside the clip rectangle is touched.
TEST(SoftwareRaster, SharedEdgesCoverEachPixelOnceInsideTheClip) {
    SoftwareTarget target(64, 64);
    SDL_FillRect(target.surface, nullptr, SDL_MapRGBA(target.surface->format, 0, 0, 0, 255));
    const SDL_Color half{255, 255, 255, 128};
    const SDL_Vertex v[4] = {{{3.3f, 2.7f}, half, {0, 0}}, {{60.6f, 5.2f}, half, {0, 0}},
                             {{57.1f, 61.9f}, half, {0, 0}}, {{4.4f, 58.3f}, half, {0, 0}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Rect clip{0, 0, 48, 64};
    RasterPicture pic;
    ASSERT_TRUE(rasterPictureOf(target.surface, &clip, pic));
    fillTriangles(pic, nullptr, v, quad, 6);
    const Color once{128 / 255.f, 128 / 255.f, 128 / 255.f, 1}, black{0, 0, 0, 1};
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 48; ++x) ASSERT_TRUE(sameColor(target.pixel(x, y), once)) << x << "," << y;
    for (int y = 0; y < 64; ++y)
        for (int x = 48; x < 64; ++x) ASSERT_TRUE(sameColor(target.pixel(x, y), black)) << x << "," << y;
}
