/*
 * Turns encoded picture bytes into tightly packed RGBA rows, and writes such pictures back out as
 * PNG. decodeImage picks a decoder by the leading bytes and leaves whatever is not PVR to
 * SDL_image. It reports faults through error without logging, while loadImageFile adds the file
 * reading and the log line.
 */
#include "engine/resources/Image.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PngEncoder.h"
#include "engine/resources/PvrCcz.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace engine {

namespace {

void initImageLoaders() {
    // IMG_Init is not safe to race; decoding happens on several threads.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

} // namespace

bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    // Cleared first, so a failure found here cannot leave an earlier picture in out.
    out = Image();
    if (size >= 4 && std::memcmp(data, "CCZ!", 4) == 0) return decodePvrCcz(data, size, out, error);
    if (size >= 4 && data[0] == 0x50 && data[1] == 0x56 && data[2] == 0x52 && data[3] == 0x03)
        return decodePvr(data, size, out, error);
    if (size == 0) {
        error = "empty file";
        return false;
    }
    initImageLoaders();
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    // The 1 makes SDL_image close the stream, on failure too, so it is not closed here.
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        error = std::string("not a readable picture (") + IMG_GetError() + ")";
        return false;
    }
    // RGBA32 names the byte order in memory, R first, whatever the machine's endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert the picture (") + SDL_GetError() + ")";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width * 4, while out has no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool loadImageFile(const std::string& filename, Image& out) {
    std::vector<std::uint8_t> data;
    std::string error;
    // The decoder runs only if the read succeeded, so error holds the reason of the step that
    // failed.
    if (!FileUtils::getInstance()->getDataFromFile(filename, data, error) ||
        !decodeImage(data.data(), data.size(), out, error)) {
        Log::print("%s: %s", filename.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool saveImagePng(const Image& image, const std::string& path) {
    // Widened before multiplying, so the byte count is not computed in int. A 2x2 picture needs at
    // least 16 bytes.
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        Log::print("%s: nothing to save (empty picture)", path.c_str());
        return false;
    }
    return savePng(image.pixels.data(), image.width, image.height, path);
}

} // namespace engine
