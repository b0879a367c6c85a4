#include "engine/base/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif
#include <unistd.h>

namespace engine {
namespace {

using Status = FileReadResult::Status;

FileReadResult failure(Status status, std::string reason) {
    FileReadResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

FileReadResult failureFromErrno(const char* what) {
    const int error = errno;
    const Status status = error == ENOENT || error == ENOTDIR ? Status::MISSING
                          : error == EACCES || error == EPERM ? Status::NO_PERMISSION
                                                              : Status::READ_ERROR;
    return failure(status, std::string(what) + ": " + std::strerror(error));
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Opens path for reading and looks at what it is; on failure nothing is left open.
FileReadResult openAndLook(const std::string& path, int& fd, struct stat& info) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer forever.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failureFromErrno("cannot open");
    if (::fstat(fd, &info) != 0) {
        FileReadResult result = failureFromErrno("cannot look at the file");
        ::close(fd);
        fd = -1;
        return result;
    }
    return {};
}

// One reader for both kinds of buffer, so a file's bytes land where the
// caller keeps them, without a copy.
template <typename Bytes>
FileReadResult readInto(const std::string& path, std::size_t limit, Bytes& out) {
    out.clear();
    int fd = -1;
    struct stat info {};
    if (FileReadResult opened = openAndLook(path, fd, info); !opened.ok()) return opened;
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(Status::NOT_A_FILE, std::string("is ") + kindOf(info.st_mode) + ", not a file");
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (info.st_size < 0 || size > limit) {
        ::close(fd);
        return failure(Status::TOO_BIG,
                       "is " + megabytes(size) + ", over the limit of " + megabytes(limit) + "; not read");
    }
    out.resize(size);
    std::size_t got = 0;
    // A file growing while it is read stops at the limit all the same.
    while (got <= limit) {
        char probe = 0;
        const bool full = got == out.size();
        // Once the size fstat gave is in, one byte aside tells whether the file
        // goes on; the buffer grows only when it does.
        const ssize_t n = full ? ::read(fd, &probe, 1) : ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileReadResult result = failureFromErrno("cannot read");
            ::close(fd);
            out.clear();
            return result;
        }
        if (n == 0) break;
        if (full) {
            out.resize(out.size() + 4096);
            out[got] = static_cast<typename Bytes::value_type>(probe);
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > limit) {
        out.clear();
        return failure(Status::TOO_BIG, "grew over the limit of " + megabytes(limit) + " while it was read");
    }
    out.resize(got);
    return {};
}

} // namespace

FileReadResult readRegularFile(const std::string& path, std::size_t limit, std::string& out) {
    return readInto(path, limit, out);
}

FileReadResult readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
    return readInto(path, limit, out);
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
#if !defined(__EMSCRIPTEN__)
    if (mapped_) ::munmap(mapped_, mappedSize_);
#endif
    mapped_ = nullptr;
    mappedSize_ = 0;
    copy_.clear();
}

FileReadResult mapRegularFile(const std::string& path, std::size_t limit, MappedFile& out) {
    out.release();
#if !defined(__EMSCRIPTEN__)
    int fd = -1;
    struct stat info {};
    if (FileReadResult opened = openAndLook(path, fd, info); !opened.ok()) return opened;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (S_ISREG(info.st_mode) && info.st_size > 0 && size <= limit) {
        void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (bytes != MAP_FAILED) {
            out.mapped_ = static_cast<std::uint8_t*>(bytes);
            out.mappedSize_ = size;
            return {};
        }
    } else {
        ::close(fd);
    }
    // Anything that is not a plain non-empty file of a fitting size, or that the
    // system would not map: the reader says why, or reads it.
#endif
    return readInto(path, limit, out.copy_);
}

} // namespace engine
