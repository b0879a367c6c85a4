#include "PngDecoder.h"

#if PLOVARIN_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    char message[256]; // libpng's reason, kept for the game's own line
};

void readFromMemory(png_structp png, png_bytep into, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "the file ends inside the picture");
    std::memcpy(into, source->data + source->at, count);
    source->at += count;
}

void keepError(png_structp png, png_const_charp message) {
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// A warning (a wrong checksum in a chunk the game ignores) changes nothing
// that is drawn: it is let go, not printed.
void dropWarning(png_structp, png_const_charp) {}

// Everything that lives across the jump is plain data set up before it, so
// the jump back skips no destructor.
bool decode(Source& source, png_structp png, png_infop info, std::uint8_t* pixels, std::size_t capacity,
            std::vector<png_bytep>& rows, int& width, int& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    // Every kind of PNG becomes 8-bit RGBA.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4 || std::size_t(width) * height * 4 > capacity)
        png_error(png, "an unexpected pixel layout");
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = pixels + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool decodePngWithLibpng(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    // The size from the header (checked by the caller against the largest picture).
    if (size < 24) {
        error = "truncated PNG";
        return false;
    }
    const std::uint32_t w =
        std::uint32_t(data[16]) << 24 | std::uint32_t(data[17]) << 16 | std::uint32_t(data[18]) << 8 | data[19];
    const std::uint32_t h =
        std::uint32_t(data[20]) << 24 | std::uint32_t(data[21]) << 16 | std::uint32_t(data[22]) << 8 | data[23];
    Source source{data, size, 0, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, keepError, dropWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot start decoding the PNG (out of memory)";
        return false;
    }
    png_set_user_limits(png, w, h);
    Image image;
    image.pixels.resize(std::size_t(w) * h * 4);
    std::vector<png_bytep> rows(h);
    int width = 0, height = 0;
    const bool ok = decode(source, png, info, image.pixels.data(), image.pixels.size(), rows, width, height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = std::string("damaged PNG: ") + source.message;
        return false;
    }
    image.width = width;
    image.height = height;
    out = std::move(image);
    return true;
}

} // namespace engine
#endif
