#pragma once
// An off-screen SDL software renderer for drawing tests: what the headless game draws into.
#include <SDL.h>

#include "platform/core/math.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"

namespace slime::testing {

struct SoftwareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    SoftwareTarget(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        Screen::setSize(w, h);
    }
    ~SoftwareTarget() {
        Texture::releaseDeviceTextures(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        Screen::setSize(1920, 1080);
    }
    // Pixel at (x, y) from the top-left corner.
    Color pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        Uint32 v;
        SDL_memcpy(&v, p, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

// Colours equal to within one step of 8 bits per channel.
inline bool sameColor(Color a, Color b, float tolerance = 1.5f / 255.f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
           std::fabs(a.a - b.a) <= tolerance;
}

}  // namespace slime::testing
