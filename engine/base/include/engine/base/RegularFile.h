#pragma once
// Reading a file that came from outside: only a regular file is opened (a
// FIFO, a device or a folder would hang the game or never end), and only up to
// a size limit, checked before anything is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FileReadResult {
    enum class Status { OK, MISSING, NOT_A_FILE, TOO_BIG, NO_PERMISSION, READ_ERROR };
    Status status = Status::OK;
    std::string reason; // what is wrong, without the path (empty when OK)
    bool ok() const { return status == Status::OK; }
};

// The largest resource file read, by the game and by the tools that make its
// resources: far more than any atlas, sound or font the game ships, so a file
// this big is a mistake or an attack, and is refused before it is read.
constexpr std::size_t MAX_RESOURCE_FILE_BYTES = 64u << 20;

// Reads the whole of path into out when it is a regular file of at most limit
// bytes. Follows symbolic links (the target must itself be a regular file).
FileReadResult readRegularFile(const std::string& path, std::size_t limit, std::string& out);
FileReadResult readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out);

// A whole file's bytes, read-only, for a reader that only looks at them once
// (the atlases' decoders): mapped from the page cache where the system can,
// so a launch does not fault in, zero and copy into fresh pages a buffer
// it frees a moment later; read into memory of its own elsewhere.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    const std::uint8_t* data() const { return mapped_ ? mapped_ : copy_.data(); }
    std::size_t size() const { return mapped_ ? mappedSize_ : copy_.size(); }

private:
    friend FileReadResult mapRegularFile(const std::string& path, std::size_t limit, MappedFile& out);
    void release();

    std::uint8_t* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::vector<std::uint8_t> copy_;
};

// The same checks as readRegularFile, then the bytes in out.
FileReadResult mapRegularFile(const std::string& path, std::size_t limit, MappedFile& out);

} // namespace engine
