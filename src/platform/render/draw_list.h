#pragma once
// Collects the triangles of one camera's frame and hands them to SDL_RenderGeometry, one call per
// run of triangles that share a texture. Positions come in world units and leave in pixels.
#include <memory>
#include <vector>

#include "platform/core/math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace slime {

class Texture;

// A vertex in world units; uv is 0..1 with v up; color multiplies the texture.
struct DrawVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// World -> pixel mapping of an orthographic camera: pixelsPerUnit = picture height / (2 x size).
struct ViewMapping {
    Vec2 center;
    float pixelsPerUnit = 108.f;
    int width = 1920, height = 1080;
    // Pixels from the top-left corner, y down (SDL's convention).
    Vec2 toPixels(Vec2 world) const {
        return {(world.x - center.x) * pixelsPerUnit + width * 0.5f, height * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
};

class DrawList {
public:
    // target may be null: triangles are counted and dropped (tests without a window).
    DrawList(SDL_Renderer* target = nullptr, const ViewMapping& view = {});
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Starts a new frame on the same buffers (no allocation once warmed up). `picture`, when
    // given, is the RGBA32 surface a software target draws into: triangles are then filled
    // straight into it (the fast path of headless runs), under the target's clip rectangle.
    void restart(SDL_Renderer* target, const ViewMapping& view, SDL_Surface* picture = nullptr);
    const ViewMapping& view() const { return view_; }
    // Indices refer to vertices; triangles with an index out of range are skipped.
    void add(Texture* texture, const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount);
    // Two triangles: corners in order around the quad.
    void addQuad(Texture* texture, const DrawVertex (&corners)[4]);
    // Sends what is pending to the renderer.
    void flush();

    int drawCalls() const { return drawCalls_; }
    int triangles() const { return triangles_; }

private:
    struct Batch;
    SDL_Renderer* target_;
    SDL_Surface* picture_ = nullptr;
    ViewMapping view_;
    std::unique_ptr<Batch> batch_;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

}  // namespace slime
