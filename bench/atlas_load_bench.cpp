// Loading the five atlases at launch: TextureCache::addImages (read, inflate
// and decode, the files in parallel) against plain single-threaded zlib
// inflation of the same bytes. Uses the game's built atlases when present
// (build/Resources/*.pvr.ccz), else synthetic ones of realistic size.
// Prints one line per figure, the ratio first (goal: <= 1.0).
#include "engine/resources/Texture.h"
#include "engine/formats/PvrCcz.h"
#include "engine/resources/TextureCache.h"

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Something like painted art: smooth gradients, shapes, transparent gaps.
Image syntheticArt(int size, int seed) {
    Image image;
    image.width = image.height = size;
    image.pixels.resize(std::size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = image.pixelAt(x, y);
            // Diagonal steps of 97 by 83 pixel cells, numbered 0 to 4. With seed 0, pixel (200,
            // 100) gives 2 + 1 = 3: blue 150, opaque. Cell 0 is the transparent gap.
            int cell = ((x / 97) + (y / 83) + seed) % 5;
            // Stays within -1 to 1, so the red below runs from 28 to 228 and fits its byte.
            float wave = std::sin(x * 0.013f + seed) * std::cos(y * 0.021f);
            p[0] = std::uint8_t(128 + 100 * wave);
            p[1] = std::uint8_t((x * 3 + y + seed * 40) & 0xFF);
            p[2] = std::uint8_t(cell * 50);
            p[3] = cell == 0 ? 0 : 255;
        }
    return image;
}

} // namespace

// Each of five rounds times the plain inflation first and the engine second, over the same files.
// The best time of each side is kept, so a round slowed by other work on the machine does not
// decide the ratio.
int main() {
    std::vector<std::string> files;
    std::string source = "the game's atlases";
    fs::path built = fs::path(PLOVARIN_BUILD_DIR) / "Resources";
    // Checked first because directory_iterator throws on a folder that does not exist; without one
    // the list stays empty and the synthetic files are made.
    if (fs::is_directory(built))
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().string().size() > 8 && entry.path().string().ends_with(".pvr.ccz"))
                files.push_back(entry.path().string());
    fs::path temp = fs::temp_directory_path() / "plovarin-atlas-bench";
    if (files.empty()) {
        source = "five synthetic 2048x2048 atlases";
        fs::create_directories(temp);
        for (int i = 0; i < 5; ++i) {
            std::string path = (temp / ("atlas" + std::to_string(i) + ".pvr.ccz")).string();
            std::vector<std::uint8_t> bytes = encodePvrCcz(syntheticArt(2048, i));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            files.push_back(path);
        }
    }

    double bestEngine = 1e9, bestInflate = 1e9;
    std::size_t totalBytes = 0;
    for (int round = 0; round < 5; ++round) {
        // Plain inflate: the bytes already in memory, one file after another.
        std::vector<std::vector<std::uint8_t>> contents;
        // Read before the clock starts, so the inflate figure holds no file access, while the
        // engine's figure does.
        for (const auto& f : files) contents.push_back(readAll(f));
        auto start = Clock::now();
        // Reset each round, so the printed size is that of one pass and not of five.
        totalBytes = 0;
        for (const auto& bytes : contents) {
            // The inflated length is stored big-endian at bytes 12 to 15: 00 01 00 00 means 65536.
            uLongf length =
                (uLongf(bytes[12]) << 24) | (uLongf(bytes[13]) << 16) | (uLongf(bytes[14]) << 8) | bytes[15];
            // Allocated and zero-filled inside the timed part, so the inflate figure includes that
            // cost.
            std::vector<std::uint8_t> out(length);
            // The zlib stream follows the 16-byte header. The call overwrites length with the
            // bytes it produced, and the total adds up that value.
            uncompress(out.data(), &length, bytes.data() + 16, uLong(bytes.size() - 16));
            totalBytes += length;
        }
        bestInflate = std::min(bestInflate, std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        // Emptied before the clock starts, so the engine has to load each file again in every
        // round.
        TextureCache::getInstance()->removeAllTextures();
        start = Clock::now();
        std::vector<Texture*> textures = TextureCache::getInstance()->addImages(files);
        bestEngine = std::min(bestEngine, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        for (Texture* t : textures)
            if (!t) {
                std::fprintf(stderr, "an atlas failed to load\n");
                return 1;
            }
        // Letting go of the textures and draining the pool come after the clock has stopped, so
        // neither counts, and one round's pictures do not pile up on the next.
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    // An engine time of 30 ms against 60 ms of inflation prints 0.50x; below 1 the engine is
    // faster.
    std::printf(
        "%.2fx  loading %zu atlases (%s, %.1f MB of pixels): engine %.1f ms (read + inflate + decode, in parallel), "
        "plain single-threaded inflate %.1f ms (goal <= 1.0x)\n",
        bestEngine / bestInflate, files.size(), source.c_str(), double(totalBytes) / 1e6, bestEngine, bestInflate);
    // The temporary folder is created only for synthetic atlases; the game's own files are left
    // alone.
    if (source != "the game's atlases") fs::remove_all(temp);
    return 0;
}
