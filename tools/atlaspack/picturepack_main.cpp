// picturepack: writes a picture that ships on its own (the splash) the way a
// phone reads it soonest: every row Sub-filtered, deflated at the smallest
// level. Its first frame waits on this picture's decode; Sub is the cheapest
// filter to undo after none, and on the game's drawn art also the smallest
// (the splash: 214 KB against the renderer's 265 KB of mostly Paeth rows).
#include "AtlasFiles.h"

#include "engine/formats/PngEncoder.h"

#include <cstdio>
#include <string>

namespace {

constexpr int SMALLEST_LEVEL = 12;

int usage() {
    std::fprintf(stderr, "usage: picturepack --out OUT.png IN.png\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, in;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) out = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (in.empty())
            in = arg;
        else
            return usage();
    }
    if (out.empty() || in.empty()) return usage();
    engine::Image picture;
    std::string error;
    if (!atlaspack::loadPicture(in, picture, error)) {
        std::fprintf(stderr, "picturepack: error: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> png = engine::encodePng(picture, SMALLEST_LEVEL, engine::PngFilter::SUB);
    if (png.empty()) error = "cannot encode " + out;
    if (png.empty() || !atlaspack::writeOutput(out, png.data(), png.size(), error)) {
        std::fprintf(stderr, "picturepack: error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
