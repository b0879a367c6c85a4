// contactsheet: draws every frame of the given atlases into one PNG, with
// names, so all the art can be reviewed at a glance.
#include "AtlasFiles.h"
#include "ContactSheet.h"

#include "engine/formats/PngEncoder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The sheet is made again whenever an atlas changes, and kept for review:
// level 9 writes the game's in 0.2 s at 1.0 MB (level 1: 0.06 s, 1.6 MB;
// level 12: 2.4 s for 2% less).
constexpr int SHEET_PNG_LEVEL = 9;

} // namespace

// Loads all atlases and plain pictures before drawing anything, so an unreadable input ends the
// run with exit code 1 and no sheet is written.
int main(int argc, char** argv) {
    std::string out, font;
    std::vector<std::string> plists, pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Without a following value the option falls through to the leading-dash branch and prints
        // the usage.
        if (arg == "--out" && i + 1 < argc) out = argv[++i];
        else if (arg == "--font" && i + 1 < argc)
            font = argv[++i];
        else if (arg == "--picture" && i + 1 < argc)
            pictures.push_back(argv[++i]);
        else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr,
                         "usage: contactsheet --out SHEET.png --font FONT [--picture PLAIN.png]... ATLAS.plist...\n");
            return 1;
        } else
            plists.push_back(arg);
    }
    // The output, the font and at least one atlas are required; plain pictures are optional.
    if (out.empty() || font.empty() || plists.empty()) {
        std::fprintf(stderr,
                     "usage: contactsheet --out SHEET.png --font FONT [--picture PLAIN.png]... ATLAS.plist...\n");
        return 1;
    }
    std::vector<atlaspack::Atlas> atlases;
    std::size_t total = 0;
    for (const std::string& plist : plists) {
        atlaspack::Atlas atlas;
        std::string error;
        if (!atlaspack::loadAtlas(plist, atlas, error)) {
            std::fprintf(stderr, "contactsheet: error: %s\n", error.c_str());
            return 1;
        }
        // Must be counted before the move below, which gives the atlas's contents away. Plain
        // pictures are not part of this total.
        total += engine::pvrPixelBytes(atlas.texture.width, atlas.texture.height, atlas.format);
        atlases.push_back(std::move(atlas));
    }
    std::vector<atlaspack::PlainPicture> plain;
    for (const std::string& path : pictures) {
        atlaspack::PlainPicture picture;
        // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
        // becomes the name. In "dir/logo.png" the slash is at 3 and the name starts at 4.
        picture.name = path.substr(path.find_last_of('/') + 1);
        std::string error;
        if (!atlaspack::loadPicture(path, picture.picture, error)) {
            std::fprintf(stderr, "contactsheet: error: %s\n", error.c_str());
            return 1;
        }
        plain.push_back(std::move(picture));
    }
    engine::Image sheet;
    std::string error;
    // The braces pass a default-constructed value for that parameter.
    if (!atlaspack::renderContactSheet(atlases, plain, font, {}, sheet, error)) {
        std::fprintf(stderr, "contactsheet: error: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> png = engine::encodePng(sheet, SHEET_PNG_LEVEL);
    // An empty result means encoding failed. The encoder hands back no message, so one is made
    // here.
    if (png.empty()) error = "cannot encode " + out;
    // The empty test comes first, so writeOutput is not called without data and the message set
    // above is the one printed.
    if (png.empty() || !atlaspack::writeOutput(out, png.data(), png.size(), error)) {
        std::fprintf(stderr, "contactsheet: error: %s\n", error.c_str());
        return 1;
    }
    // Bytes are divided by 1024 twice: 3145728 prints as 3.00 MiB.
    std::printf("contact sheet %s: %zu atlases, %.2f MiB of decoded textures in all\n", out.c_str(), atlases.size(),
                double(total) / (1024.0 * 1024.0));
    return 0;
}
