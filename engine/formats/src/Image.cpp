#include "engine/formats/Image.h"

#include "ByteOrder.h"

#include "engine/base/Log.h"
#include "engine/formats/PngEncoder.h"
#include "engine/formats/PvrCcz.h"
#include "PlainPngDecoder.h"
#include "PngDecoder.h"
#include "engine/base/AtomicFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

// The bytes promised to decodes under way, beside those pictures hold.
std::atomic<std::size_t> promised{0};
std::atomic<std::size_t> budget{DECODED_PICTURES_BUDGET};

// Holds the budget for one decode until it is over (its picture's bytes are
// then counted as live).
class BudgetShare {
public:
    bool take(std::size_t bytes, std::string& error) {
        std::size_t now = promised.load(std::memory_order_relaxed);
        do {
            const std::size_t held = PixelBytes::liveBytes() + now;
            const std::size_t most = decodedPicturesBudget();
            if (held > most || bytes > most - held) {
                error = "decoding it would take " + megabytes(bytes) + " beside the " + megabytes(held) +
                        " held by pictures and decodes under way, over the budget of " + megabytes(most) +
                        " for all pictures together (not decoded)";
                return false;
            }
        } while (!promised.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        bytes_ = bytes;
        return true;
    }
    ~BudgetShare() { promised.fetch_sub(bytes_, std::memory_order_relaxed); }

private:
    static std::string megabytes(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }
    std::size_t bytes_ = 0;
};

// What a decode will hold at most, from the header alone: the picture, and
// for a compressed texture its inflated file as well. A header past the
// largest picture counts nothing here: its own check refuses it, and says so.
std::size_t decodeCost(const std::uint8_t* data, std::size_t size) {
    const std::size_t largest = std::size_t(largestPictureSide());
    auto picture = [&](std::uint32_t w, std::uint32_t h) -> std::size_t {
        return w > largest || h > largest ? 0 : std::size_t(w) * h * 4;
    };
    if (size >= 16 && std::memcmp(data, "CCZ!", 4) == 0) {
        const std::size_t inflated = readBe32(data + 12);
        return inflated > largest * largest * 4 + (1u << 20) ? 0 : inflated * 2;
    }
    if (size >= 32 && data[0] == 0x50 && data[1] == 0x56 && data[2] == 0x52 && data[3] == 0x03) {
        auto le32 = [&](std::size_t at) {
            return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
                   std::uint32_t(data[at + 3]) << 24;
        };
        return picture(le32(28), le32(24));
    }
    // A PNG is decoded straight into its picture; SDL_image (the web) first
    // decodes into a surface of its own: twice its pixels.
#if PLOVARIN_HAVE_LIBPNG
    if (size >= 24) return picture(readBe32(data + 16), readBe32(data + 20));
#else
    if (size >= 24) return picture(readBe32(data + 16), readBe32(data + 20)) * 2;
#endif
    return 0;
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

std::size_t decodedPicturesBudget() { return budget.load(std::memory_order_relaxed); }

void setDecodedPicturesBudget(std::size_t bytes) { budget.store(bytes, std::memory_order_relaxed); }

int largestPictureSide() { return largestSide.load(std::memory_order_relaxed); }

void setLargestPictureSide(int side) {
    largestSide.store(side < 1 ? 1 : side > MAX_PICTURE_SIDE ? MAX_PICTURE_SIDE : side, std::memory_order_relaxed);
}

bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    out = Image();
    BudgetShare share;
    if (!share.take(decodeCost(data, size), error)) return false;
    if (size >= 4 && std::memcmp(data, "CCZ!", 4) == 0) return decodePvrCcz(data, size, out, error);
    if (size >= 4 && data[0] == 0x50 && data[1] == 0x56 && data[2] == 0x52 && data[3] == 0x03)
        return decodePvr(data, size, out, error);
    if (size == 0) {
        error = "empty file";
        return false;
    }
    if (!checkPngHeader(data, size, error)) return false;
    if (decodePlainPng(data, size, out)) return true;
#if PLOVARIN_HAVE_LIBPNG
    return decodePngWithLibpng(data, size, out, error);
#endif
    initImageLoaders();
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
