/*
 * Moves pictures between files and tightly packed RGBA bitmaps, using SDL surfaces as the step
 * between. Loading copies the pixels out of the surface, while saving wraps the bitmap's own
 * memory.
 */
#include "PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace atlaspack {

// IMG_Load chooses the decoder itself, so other formats SDL_image knows load too. out is replaced
// only on success.
bool loadPng(const std::string& path, Bitmap& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return false;
    }
    // RGBA32 is R, G, B, A in memory order whatever the machine's endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert " + path + ": " + SDL_GetError();
        return false;
    }
    Bitmap bitmap(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad its rows, so the pitch can exceed width times four.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(bitmap.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (bitmap.empty()) {
        error = path + " is empty";
        return false;
    }
    out = std::move(bitmap);
    return true;
}

bool savePng(const Bitmap& bitmap, const std::string& path, std::string& error) {
    // The surface borrows the pixels without copying them, so the bitmap must stay alive until the
    // surface is freed, and freeing it leaves them alone. The cast is needed because SDL takes a
    // non-const pointer; saving only reads.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(bitmap.rgba.data()), bitmap.width, bitmap.height, 32, bitmap.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = "cannot write " + path + ": " + SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    return ok;
}

} // namespace atlaspack
