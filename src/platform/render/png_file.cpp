/*
 * Writes an SDL surface to a PNG file, through libpng where its header is available and through
 * SDL_image otherwise. Both variants report failure by returning false with a message, and delete
 * the partial file when the writing itself fails.
 */
#include "platform/render/png_file.h"

#include <SDL.h>

#include <cstdio>

#if __has_include(<png.h>)
#include <png.h>

#include <csetjmp>
#include <vector>
#else
// The browser build has no libpng (the page's pictures are the browser's own): SDL_image writes
// the file instead, slower but the same picture.
#include <SDL_image.h>
#endif

namespace slime {

#if !__has_include(<png.h>)
bool writePngFast(const SDL_Surface* picture, const std::string& path, std::string& error) {
    if (!picture || IMG_SavePNG(const_cast<SDL_Surface*>(picture), path.c_str()) != 0) {
        std::remove(path.c_str());
        error = "cannot write the screenshot '" + path + "': " + (picture ? IMG_GetError() : "no picture");
        return false;
    }
    return true;
}
#else

bool writePngFast(const SDL_Surface* picture, const std::string& path, std::string& error) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is PNG's own order,
    // so rows need no conversion.
    if (!picture || picture->format->format != SDL_PIXELFORMAT_RGBA32) {
        error = "cannot write the screenshot '" + path + "': the picture is not RGBA";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Sized before setjmp, because a jump back must not skip the vector's destructor.
    std::vector<png_bytep> rows(size_t(picture->h));
    bool ok = false;
    // libpng reports failures by jumping back here; nothing with a destructor lives past this point.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_compression_buffer_size(png, 1 << 20);  // few, large writes
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, png_uint_32(picture->w), png_uint_32(picture->h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Rows start pitch bytes apart, which may exceed width x 4 when SDL pads them. The
        // pointers refer to the surface's own pixels; nothing is copied.
        for (int y = 0; y < picture->h; ++y)
            rows[size_t(y)] = static_cast<png_bytep>(picture->pixels) + size_t(y) * size_t(picture->pitch);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        // Reached only if no libpng call jumped back.
        ok = true;
    }
    // Success and failure both pass through here; null handles are accepted.
    png_destroy_write_struct(&png, &info);
    // Closing writes out the last buffered bytes, so a full disk may show up only now.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write the screenshot '" + path + "' (the disk may be full)";
    }
    return ok;
}
#endif

}  // namespace slime
