#pragma once
// The drawing path of pictures in memory (headless runs, screenshots): fills textured, vertex-
// coloured triangles straight into an RGBA32 picture, several times faster than SDL's generic
// software triangles.
//
// Same result as SDL_RenderGeometry with SDL_BLENDMODE_BLEND, up to rounding: the nearest texel
// (coordinates clamped to the texture), multiplied by the vertex colour interpolated across the
// triangle, drawn over the picture (rgb = src * a + dst * (1 - a), alpha = a + dst * (1 - a)).
// A pixel belongs to a triangle when its centre lies inside, with a top-left rule on the edges,
// so triangles sharing an edge cover each pixel once.
#include <SDL.h>

#include <cstdint>

namespace slime {

struct RasterPicture {
    uint8_t* pixels = nullptr;  // RGBA32: bytes r, g, b, a
    int width = 0, height = 0, pitch = 0;
    SDL_Rect clip{0, 0, 0, 0};  // pixels drawn; left/top inclusive, w x h
};

struct RasterTexture {
    const uint8_t* pixels = nullptr;  // RGBA32
    int width = 0, height = 0, pitch = 0;
};

// The picture of an RGBA32 surface, clipped to `clip` when given; false for another format.
bool rasterPictureOf(SDL_Surface* surface, const SDL_Rect* clip, RasterPicture& out);
bool rasterTextureOf(const SDL_Surface* surface, RasterTexture& out);

// Triangles by index triples into `vertices` (pixel positions from the top-left, y down;
// tex_coord 0..1 from the texture's top-left). `texture` may be null: colour only.
void fillTriangles(const RasterPicture& picture, const RasterTexture* texture, const SDL_Vertex* vertices,
                   const int* indices, int indexCount);

}  // namespace slime
