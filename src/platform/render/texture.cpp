/*
 * Keeps each picture as an RGBA surface in main memory and makes a renderer copy from it when
 * first asked. The surface outlives the copy, so device textures can be dropped and rebuilt at
 * need. Textures holding a copy are listed in liveDeviceTextures(), which lets
 * releaseDeviceTextures() find those of one renderer; deviceTexture() and releaseDevice() keep
 * that list in step with device_.
 */
#include "platform/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "platform/core/resources.h"

namespace slime {
namespace {
// Textures that hold a renderer copy. Never destroyed, so textures freed during static
// destruction (the resource cache) can still unregister safely.
std::vector<Texture*>& liveDeviceTextures() {
    static auto* list = new std::vector<Texture*>();
    return *list;
}

const bool textureLoaderRegistered = [] {
    Resources::setLoader<Texture>([](const std::string& path, std::string& error) -> std::shared_ptr<Texture> {
        std::string file = Resources::dataRoot() + "/" + path + ".png";
        auto t = Texture::loadFile(file, error);
        if (!t) error = "texture '" + path + "': " + error;
        return t;
    });
    return true;
}();
}  // namespace

// Takes ownership of the surface: it is freed here if converted, otherwise by the destructor. A
// failed conversion leaves surface_ null, which loadFile checks for.
Texture::Texture(SDL_Surface* surface, std::string name) : name_(std::move(name)) {
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    surface_ = surface;
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
    }
}

Texture::~Texture() {
    // Also takes this object off the live list, which would otherwise keep a dangling pointer.
    releaseDevice();
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::loadFile(const std::string& fullPath, std::string& error) {
    SDL_Surface* s = IMG_Load(fullPath.c_str());
    if (!s) {
        error = "cannot load the picture " + fullPath + " (" + IMG_GetError() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>(s, fullPath);
    if (!t->surface_) {
        error = "cannot convert the picture " + fullPath + " to RGBA";
        return nullptr;
    }
    return t;
}

std::shared_ptr<Texture> Texture::solid(int w, int h, Color c, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        // Adding 0.5 rounds to the nearest step instead of truncating: 0.5 becomes 128, and 1
        // becomes 255.
        auto to8 = [](float v) { return Uint8(mathf::clamp01(v) * 255.f + 0.5f); };
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, to8(c.r), to8(c.g), to8(c.b), to8(c.a)));
    }
    return std::make_shared<Texture>(s, std::move(name));
}

Color Texture::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // Rows are stepped by pitch, because a surface may pad them beyond width * 4 bytes.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 v;
    SDL_memcpy(&v, row + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

void Texture::setSmooth(bool s) {
    if (s == smooth_) return;
    smooth_ = s;
    // An existing copy is updated at once; without one, deviceTexture() applies smooth_ when it
    // creates it.
    if (device_) SDL_SetTextureScaleMode(device_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SDL_Texture* Texture::deviceTexture(SDL_Renderer* renderer) {
    if (!renderer || !surface_) return nullptr;
    // The copy is reused for the same renderer only. A different renderer causes the old copy to
    // be released and a new one made, as SDL textures belong to the renderer that created them.
    if (device_ && deviceOwner_ == renderer) return device_;
    releaseDevice();
    device_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!device_) return nullptr;
    deviceOwner_ = renderer;
    SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(device_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    liveDeviceTextures().push_back(this);
    return device_;
}

void Texture::releaseDevice() {
    if (!device_) return;
    // Needs the owning renderer to be still alive, so releaseDeviceTextures() has to run before
    // SDL_DestroyRenderer, which frees the renderer's textures itself.
    SDL_DestroyTexture(device_);
    device_ = nullptr;
    deviceOwner_ = nullptr;
    std::erase(liveDeviceTextures(), this);
}

void Texture::releaseDeviceTextures(SDL_Renderer* renderer) {
    // Iterates over a copy because releaseDevice() erases from the live list, which would
    // invalidate the loop's iterators.
    std::vector<Texture*> copy = liveDeviceTextures();
    for (Texture* t : copy)
        if (t->deviceOwner_ == renderer) t->releaseDevice();
}

}  // namespace slime
