#pragma once
// Decoded pixels: RGBA, 8 bits a channel, straight (not premultiplied)
// alpha, rows top to bottom with no padding.
#include "engine/formats/PixelBytes.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    PixelBytes pixels; // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // Not empty, and its bytes cover width x height pixels.
    bool holdsItsPixels() const { return !empty() && pixels.size() >= std::size_t(width) * std::size_t(height) * 4; }
    std::uint8_t* pixelAt(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixelAt(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// A width x height picture of transparent black (every byte 0). Pictures
// that are decoded are not zeroed first; one that is drawn into is.
Image blankImage(int width, int height);

// The largest width or height a picture may have: the largest texture the
// renderer takes, and never more than MAX_PICTURE_SIDE. A picture's size is
// read from its header and checked against this before it is decoded, so a
// small file claiming a huge picture costs nothing.
constexpr int MAX_PICTURE_SIDE = 8192;
int largestPictureSide();
// The renderer tells what it takes (clamped to 1..MAX_PICTURE_SIDE).
void setLargestPictureSide(int side);

// The most all decoded pictures together may hold (PixelBytes::liveBytes()
// and the decodes under way): ten times what the game's own pictures take.
// A picture that would pass it is refused before it is decoded, so a set of
// files each small and each within the size above still cannot take
// gigabytes together.
constexpr std::size_t DECODED_PICTURES_BUDGET = 512u << 20;
std::size_t decodedPicturesBudget();
// A host with less memory (or a test) may set a smaller budget.
void setDecodedPicturesBudget(std::size_t bytes);

// Decodes a picture from memory: a .pvr.ccz texture (recognised by its
// "CCZ!" header), an uncompressed PVR, or a PNG. On failure returns false and
// sets error to what is wrong (without the file name).
bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

// Writes an image as PNG. False (and a log line) on failure.
bool saveImagePng(const Image& image, const std::string& path);

} // namespace engine
