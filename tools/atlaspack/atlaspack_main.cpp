// atlaspack: packs PNG frames into one atlas (<name>.plist + <name>.pvr.ccz).
// Each frame is named after its file ("dir/tam.png" is the frame "tam.png").
#include "AtlasBuilder.h"
#include "AtlasFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const USAGE =
    "usage: atlaspack --name NAME --out DIR [--format rgba8888|rgba4444] [--max-size N]\n"
    "                 [--padding N] [--no-rotate] FRAME.png...\n";

// Returns the exit code, so a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "atlaspack: error: %s\n", message.c_str());
    return 1;
}

// Accepts a number only when it uses up the whole text and lies within low to high, both included.
// "12px" stops at the p and is refused, and so is empty text. out keeps its old value on failure,
// so a default survives.
bool parseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < low || v > high) return false;
    out = int(v);
    return true;
}

// Only a forward slash separates directories here; a path without one is returned whole.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Reads the options, loads every picture, then builds and saves the atlas. Each stage ends the run
// with exit code 1 on its first error.
int main(int argc, char** argv) {
    std::string name, outDir;
    atlaspack::PackOptions options;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value because it comes last matches none of the branches that
        // need one, and ends up reported as unknown.
        const bool hasValue = i + 1 < argc;
        if (arg == "--name" && hasValue) name = argv[++i];
        else if (arg == "--out" && hasValue)
            outDir = argv[++i];
        else if (arg == "--format" && hasValue) {
            const std::string f = argv[++i];
            if (f == "rgba8888") options.format = engine::PvrFormat::RGBA8888;
            else if (f == "rgba4444")
                options.format = engine::PvrFormat::RGBA4444;
            else
                return fail("unknown format \"" + f + "\" (rgba8888 or rgba4444)");
        } else if (arg == "--max-size" && hasValue) {
            if (!parseInt(argv[++i], 16, engine::MAX_PICTURE_SIDE, options.maxSide)) return fail("bad --max-size");
        } else if (arg == "--padding" && hasValue) {
            if (!parseInt(argv[++i], 0, 64, options.padding)) return fail("bad --padding");
        } else if (arg == "--no-rotate")
            options.allowRotation = false;
        else if (arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            // Tested after the known options, so anything left with a leading dash is an error. A
            // frame file named that way can be passed as "./-x.png".
            std::fputs(USAGE, stderr);
            return fail("unknown option " + arg);
        } else
            inputs.push_back(arg);
    }
    // The name becomes part of the output file names inside outDir, so a slash in it is refused.
    if (name.empty() || outDir.empty() || name.find('/') != std::string::npos) {
        std::fputs(USAGE, stderr);
        return 1;
    }

    // Frames keep the order of the command line.
    std::vector<atlaspack::SourceFrame> frames;
    for (const std::string& path : inputs) {
        atlaspack::SourceFrame frame;
        frame.name = fileNameOf(path);
        std::string error;
        if (!atlaspack::loadPicture(path, frame.picture, error)) return fail("atlas " + name + ": " + error);
        frames.push_back(std::move(frame));
    }

    atlaspack::Atlas atlas;
    std::string error;
    std::error_code made;
    // A directory that already exists is not an error. Doing this before packing reports an
    // unusable path before the longer work starts.
    std::filesystem::create_directories(outDir, made);
    if (made) return fail("cannot create " + outDir + ": " + made.message());
    if (!atlaspack::buildAtlas(name, frames, options, atlas, error)) return fail(error);
    if (!atlaspack::saveAtlas(atlas, outDir, error)) return fail(error);

    // Summed in long long, as many frame areas together can outgrow int.
    long long used = 0;
    for (const atlaspack::AtlasFrame& f : atlas.frames) used += static_cast<long long>(f.frame.w) * f.frame.h;
    const std::size_t bytes = engine::pvrPixelBytes(atlas.texture.width, atlas.texture.height, atlas.format);
    // Coverage is frame area over texture area: frames totalling 3072 pixels in a 64x64 texture
    // print 75%.
    std::printf("atlas %s: %zu frames, %dx%d %s, %.2f MiB decoded, %.0f%% covered by frames\n", name.c_str(),
                atlas.frames.size(), atlas.texture.width, atlas.texture.height, engine::pvrFormatName(atlas.format),
                double(bytes) / (1024.0 * 1024.0),
                100.0 * double(used) / (double(atlas.texture.width) * atlas.texture.height));
    return 0;
}
