/*
 * Reads whole files into memory and replaces files by way of a temporary. writeFileAtomically uses
 * readFile to compare the target with the new bytes, and only when they differ does it write,
 * close and rename, in that order.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace atlaspack {

bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    // Asked before fclose, after which the stream may not be used. fread returns 0 both at the end
    // and on an error, and ferror tells the two apart. An empty file is a success with no bytes.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "cannot read " + path;
        return false;
    }
    out = std::move(data);
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error) {
    // An identical file is left alone, so its time stays and the build does
    // not redo what depends on it.
    std::vector<std::uint8_t> existing;
    std::string ignored;
    // A target that is missing or unreadable simply counts as different, so its error text is
    // dropped. The size test comes first, and memcmp is skipped for zero bytes, where either
    // pointer may be null.
    if (readFile(path, existing, ignored) && existing.size() == size &&
        (size == 0 || std::memcmp(existing.data(), data, size) == 0))
        return true;
    const std::string temporary = path + ".partial";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    // Closing flushes buffered bytes, so a full disk may show up only here. The rename is tried
    // only if both write and close succeeded.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is built before the clean-up, since remove may change errno.
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace atlaspack
