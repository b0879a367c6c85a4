#pragma once
// Plain PNGs (8 bits a channel, grey or colour, with or without alpha, not
// interlaced, no palette: what the resource pipeline writes) decoded with
// libdeflate straight into the picture's own bytes: a first screen waits on
// its picture, and zlib's stream and libpng's row copies took most of that
// decode. Anything else, and any file
// that is not perfectly well formed, is left to the full decoder, which also
// words the reason a damaged file is refused.
#include "engine/formats/Image.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// True with the picture in out; false (out untouched) where the full decoder
// must take the file. The signature and the header's size have been checked.
bool decodePlainPng(const std::uint8_t* data, std::size_t size, Image& out);

} // namespace engine
