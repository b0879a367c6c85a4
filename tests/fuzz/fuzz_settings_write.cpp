// The settings store's own write and read: the input is a list of changes
// (keys and texts of any bytes, integers of any value, deletions), made on a
// store with a data folder and saved; a fresh load of the folder must give
// back exactly the entries in memory, and nothing may be kept aside. Keys and
// texts are text: an XML file cannot hold a NUL byte (its reference is read
// back as the end of the text), and the game stores none.
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using engine::SettingsStore;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_settings_write: %s\n", what);
    std::abort();
}

const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        auto base =
            std::filesystem::temp_directory_path() / ("plovarin-fuzz-settings-write-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base);
        return base;
    }();
    return dir;
}

bool same(const std::vector<SettingsStore::Entry>& a, const std::vector<SettingsStore::Entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].intValue != b[i].intValue || a[i].text != b[i].text)
            return false;
    return true;
}

std::string withoutNul(std::string text) {
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(scratchDir(), ec))
        std::filesystem::remove_all(e.path(), ec);
    SettingsStore* store = SettingsStore::getInstance();
    store->setDataDirectory(scratchDir().string());
    FuzzedDataProvider input(data, size);
    while (input.remaining_bytes() > 0) {
        const std::string key = withoutNul(input.ConsumeRandomLengthString(64));
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0: store->setIntegerForKey(key, input.ConsumeIntegral<int>()); break;
        case 1: store->setStringForKey(key, withoutNul(input.ConsumeRandomLengthString(256))); break;
        default: store->deleteValueForKey(key); break;
        }
    }
    if (!store->flush()) fail("a save to a scratch folder failed");
    const auto written = store->entries();
    store->setDataDirectory(scratchDir().string());
    if (!same(written, store->entries())) fail("the entries read back differ from the ones written");
    if (std::filesystem::exists(scratchDir() / "settings.xml.corrupt-1")) fail("the store refused its own file");
    store->reset();
    engine::Log::clear();
    return 0;
}
