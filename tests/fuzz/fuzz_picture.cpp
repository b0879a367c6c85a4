// Pictures as the engine loads them (PNG through libpng, bare PVR and
// .pvr.ccz): any bytes may be refused, with a reason, but never crash, read
// past the end, or give a picture larger than the largest one taken. Built
// against tools/fuzz-deps.sh's libpng (Debian's source, instrumented),
// libFuzzer sees inside the PNG decoder as well.
#include "engine/base/Log.h"
#include "engine/formats/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    std::string error;
    if (engine::decodeImage(data, size, image, error)) {
        const int largest = engine::largestPictureSide();
        if (image.width < 1 || image.height < 1 || image.width > largest || image.height > largest ||
            image.pixels.size() != std::size_t(image.width) * image.height * 4) {
            std::fprintf(stderr, "fuzz_picture: a %dx%d picture with %zu bytes of pixels\n", image.width, image.height,
                         image.pixels.size());
            std::abort();
        }
    } else if (error.empty()) {
        std::fprintf(stderr, "fuzz_picture: a refused picture came without a reason\n");
        std::abort();
    }
    engine::Log::clear();
    return 0;
}
