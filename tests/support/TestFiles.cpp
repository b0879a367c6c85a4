/*
 * Handles the files tests need: a temporary folder tied to an object's lifetime, plain reading and
 * writing, and a WAV image built in memory. Everything is read and written in binary mode, so
 * bytes pass through unchanged. The WAV bytes can go straight to TempDir::write.
 */
#include "TestFiles.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears what an earlier process with the same pid may have left, so the folder starts empty.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const fs::path full = path_ / name;
    // Lets a name such as "a/b.txt" work without making "a" first.
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return full.string();
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    return write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // If the file did not open, nothing is copied and the result is the empty string, the same as
    // for an empty file.
    text << in.rdbuf();
    return text.str();
}

// Replaces an existing file, but unlike TempDir::write does not make missing folders.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::uint8_t> monoWav(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put32 = [&](std::uint32_t v) {
        // Shifting puts the lowest byte first, as WAV requires, whatever the byte order of the
        // machine.
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(t[i]));
    };
    tag("RIFF");
    // The size counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples. Three samples give 36 + 6 = 42, in a file of 50
    // bytes.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16); // the format chunk's size
    put16(1);  // PCM
    put16(1);  // one channel
    put32(rate);
    put32(rate * 2); // bytes a second
    put16(2);        // bytes a frame
    put16(16);       // bits a sample
    tag("data");
    put32(dataBytes);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE and is stored as FE
    // FF.
    for (std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
    return out;
}

} // namespace testsupport
