// Feeds arbitrary bytes to the settings store as its settings.xml, two ways:
// straight to the parser (with a write-and-read-back check on whatever it
// accepts) and through the real load from a data directory, which must either
// take the file or keep it aside untouched and start empty.
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using engine::SettingsStore;
using Entries = std::map<std::string, SettingsStore::Entry>;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

bool sameEntries(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.key != ib->second.key || ia->second.type != ib->second.type ||
            ia->second.intValue != ib->second.intValue || ia->second.text != ib->second.text)
            return false;
    }
    return true;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One scratch folder per fuzzing process (-jobs / -workers run several).
const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base =
            std::filesystem::temp_directory_path() / ("plovarin-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base);
        return base;
    }();
    return dir;
}

void clearScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(scratchDir(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

// Whatever the parser accepts, the store must be able to write and read back
// as the same entries: a file the game writes and cannot read again would
// cost the player every record on the next launch.
void checkParser(const std::string& bytes) {
    Entries parsed;
    std::string reason;
    if (!SettingsStore::parse(bytes, parsed, reason)) {
        if (reason.empty()) fail("a refused file came without a reason");
        return;
    }
    const std::string written = SettingsStore::serialize(parsed);
    Entries again;
    if (!SettingsStore::parse(written, again, reason)) fail("the store cannot read back what it wrote");
    if (!sameEntries(parsed, again)) fail("the store read back different entries than it wrote");
}

// The load from disk: a readable file is taken as parsed; anything else is
// moved aside byte for byte and the store starts empty.
void checkLoad(const std::string& bytes) {
    clearScratch();
    const std::filesystem::path file = scratchDir() / "settings.xml";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Entries parsed;
    std::string reason;
    const bool readable = SettingsStore::parse(bytes, parsed, reason);

    SettingsStore* store = SettingsStore::getInstance();
    store->setDataDirectory(scratchDir().string());
    const auto loaded = store->entries();
    if (readable) {
        if (loaded.size() != parsed.size()) fail("the store loaded a different number of entries");
        if (!std::filesystem::exists(file)) fail("a readable file was moved away");
    } else {
        if (!loaded.empty()) fail("an unreadable file left entries behind");
        if (std::filesystem::exists(file)) fail("an unreadable file was not moved aside");
        const std::filesystem::path aside = scratchDir() / "settings.xml.corrupt-1";
        if (!std::filesystem::exists(aside)) fail("an unreadable file was not kept as settings.xml.corrupt-1");
        if (readFile(aside) != bytes) fail("the file kept aside differs from the original");
    }
    store->reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkParser(bytes);
    checkLoad(bytes);
    engine::Log::clear();
    return 0;
}
