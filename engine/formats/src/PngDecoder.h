#pragma once
// PNG decoding straight into a picture's own bytes with libpng, its errors and
// warnings kept as the reason instead of printed ("libpng error: ..." on the
// terminal beside the game's own line). The header has been checked already.
#include "engine/formats/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

bool decodePngWithLibpng(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

} // namespace engine
