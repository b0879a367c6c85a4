#pragma once
// Files for tests: a fresh temporary folder removed with the object, whole
// files read and written, and a small WAV tone for the sound tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    // A folder of its own under the system's temporary folder, empty.
    explicit TempDir(const std::string& prefix = "plovarin-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes bytes or text to name (its folders made); returns the full path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// The whole file ("" when it cannot be read).
std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

// A 16-bit mono PCM WAV file of these samples.
std::vector<std::uint8_t> monoWav(const std::vector<std::int16_t>& samples, std::uint32_t rate = 22050);

} // namespace testsupport
