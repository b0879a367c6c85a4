/*
 * Turns a file's bytes into an RGBA picture, or tells why it cannot, and passes pictures to the
 * PNG writer for saving. decodeImage picks the decoder by the leading bytes: CCZ and PVR data go
 * to their own decoders, and other data must pass checkPngHeader before SDL_image sees it. The
 * size limit used by that check is a process-wide atomic, so it may be set while other threads
 * decode.
 */
#include "engine/formats/Image.h"

#include "ByteOrder.h"

#include "engine/base/Log.h"
#include "engine/formats/PngEncoder.h"
#include "engine/formats/PvrCcz.h"
#include "engine/base/AtomicFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

void initImageLoaders() {
    // IMG_Init is not safe to race; decoding happens on several threads.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

std::atomic<int> largestSide{MAX_PICTURE_SIDE};

using bytes::PNG_SIGNATURE;
using bytes::readBe32;

// A PNG starts with its signature and then its IHDR chunk, which gives the
// size: this is all that is read before deciding whether to decode at all.
bool checkPngHeader(const std::uint8_t* data, std::size_t size, std::string& error) {
    if (size < 8 || std::memcmp(data, PNG_SIGNATURE, 8) != 0) {
        error = "not a picture the game reads (PNG, PVR or .pvr.ccz)";
        return false;
    }
    // The 24 bytes are the signature (8), the chunk's length and type (4 + 4) and the width and
    // height (4 + 4), so the reads at 16 and 20 stay inside data.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "truncated or corrupt PNG: no IHDR chunk after the signature";
        return false;
    }
    const std::uint32_t width = readBe32(data + 16);
    const std::uint32_t height = readBe32(data + 20);
    const auto largest = static_cast<std::uint32_t>(largestPictureSide());
    // Compared unsigned, so a claimed side of 0x80000000 counts as too large rather than negative.
    if (width == 0 || height == 0 || width > largest || height > largest) {
        error = "PNG header claims " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels; the largest picture taken is " + std::to_string(largest) + "x" + std::to_string(largest) +
                " (not decoded)";
        return false;
    }
    return true;
}

} // namespace

Image blankImage(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    return image;
}

int largestPictureSide() { return largestSide.load(std::memory_order_relaxed); }

void setLargestPictureSide(int side) {
    largestSide.store(side < 1 ? 1 : side > MAX_PICTURE_SIDE ? MAX_PICTURE_SIDE : side, std::memory_order_relaxed);
}

bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    // Emptied first, so a PNG that fails leaves no old picture in out.
    out = Image();
    if (size >= 4 && std::memcmp(data, "CCZ!", 4) == 0) return decodePvrCcz(data, size, out, error);
    // These are the bytes of PVR3_VERSION as a little-endian file stores them.
    if (size >= 4 && data[0] == 0x50 && data[1] == 0x56 && data[2] == 0x52 && data[3] == 0x03)
        return decodePvr(data, size, out, error);
    if (size == 0) {
        error = "empty file";
        return false;
    }
    if (!checkPngHeader(data, size, error)) return false;
    initImageLoaders();
    // The stream reads data in place, so data must stay alive until the stream is closed;
    // IMG_LoadPNG_RW does not close it.
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* loaded = nullptr;
    if (stream) {
        loaded = IMG_LoadPNG_RW(stream);
        SDL_RWclose(stream);
    }
    if (!loaded) {
        error = std::string("not a readable picture (") + IMG_GetError() + ")";
        return false;
    }
    // RGBA32 means bytes in the order R, G, B, A on either endianness, whatever layout the PNG was
    // loaded in.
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
    // Copied row by row, since the surface's pitch may exceed width * 4 while the picture's rows
    // are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool saveImagePng(const Image& image, const std::string& path) {
    if (!image.holdsItsPixels()) {
        Log::print("%s: nothing to save (empty picture)", path.c_str());
        return false;
    }
    return savePng(image.pixels.data(), image.width, image.height, path);
}

} // namespace engine
