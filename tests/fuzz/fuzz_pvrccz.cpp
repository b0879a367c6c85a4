// The texture decoder on arbitrary bytes, both as a CCZ container and as a
// bare PVR file: it may refuse, never crash or read past the end.
#include "engine/formats/PvrCcz.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    std::string error;
    engine::decodePvrCcz(data, size, image, error);
    engine::decodePvr(data, size, image, error);
    return 0;
}
