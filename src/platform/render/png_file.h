#pragma once
// Writes screenshots as PNG quickly: libpng at its fastest compression and without row filters.
// A 1080x1920 picture takes about a fifth of the time of the default settings, for a file about
// twice as large (a few hundred kilobytes): screenshots are for looking at, not for shipping.
#include <string>

struct SDL_Surface;

namespace slime {

// An RGBA32 surface to a PNG file; false with a message.
bool writePngFast(const SDL_Surface* picture, const std::string& path, std::string& error);

}  // namespace slime
