// A font file as labels use it: the bytes become the label font, and a label
// is laid out and its glyphs rendered into the atlas. A broken font gives an
// empty label and one log line, never a crash.
#include "engine/base/Ref.h"
#include "engine/base/Log.h"
#include "engine/render/src/FontCache.h"
#include "engine/render/Label.h"
#include "engine/resources/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        auto base = std::filesystem::temp_directory_path() / ("plovarin-fuzz-font-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base);
        return base;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    engine::FileUtils::getInstance()->setResourceRoot(scratchDir().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(scratchDir() / "font.ttf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Every input is a new font: nothing of the last one may be reused.
    engine::closeAllFonts();
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::Label* label = engine::Label::createWithTTF("Plovarin 0123\nBắn gà!", "font.ttf", 24);
    if (label) {
        label->prepareGlyphs("0123456789:");
        label->setString("x 45 AVAV \xe1\xba\xa6");
        (void)label->getContentSize();
    }
    engine::AutoreleasePool::instance().drain();
    engine::closeAllFonts();
    engine::Log::clear();
    return 0;
}
