#pragma once
// A picture loaded from a PNG. The pixels stay in memory (RGBA, 8 bits per channel) so textures
// load without a window (tests, headless tools); the renderer's copy is made on first draw.
//
// Resource path "textures/slime" is the file data/textures/slime.png.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace slime {

class Texture {
public:
    // Takes ownership of the surface (converted to RGBA32 when needed).
    Texture(SDL_Surface* surface, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // nullptr with a message when the file is missing or not a picture.
    static std::shared_ptr<Texture> loadFile(const std::string& fullPath, std::string& error);
    // A w x h texture of one colour (tests, placeholders).
    static std::shared_ptr<Texture> solid(int w, int h, Color color, std::string name = "solid");

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Pixel at (x, y) counted from the top-left corner, as the PNG stores it.
    Color pixel(int x, int y) const;
    const SDL_Surface* surface() const { return surface_; }

    // Smooth (bilinear) or blocky (nearest) sampling when scaled; smooth by default.
    bool smooth() const { return smooth_; }
    void setSmooth(bool s);

    // The renderer's copy, created on first use (nullptr if the renderer refuses it).
    SDL_Texture* deviceTexture(SDL_Renderer* renderer);
    // Drops every renderer copy made for this renderer; called before the renderer is destroyed.
    static void releaseDeviceTextures(SDL_Renderer* renderer);

private:
    void releaseDevice();
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* device_ = nullptr;
    SDL_Renderer* deviceOwner_ = nullptr;
    int width_ = 0, height_ = 0;
    bool smooth_ = true;
    std::string name_;
};

}  // namespace slime
