#include "engine/base/AtomicFile.h"

#include "engine/base/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <csignal>
#include <cstdlib>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close itself failed (NFS reports
    // write errors there).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string reasonFromErrno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A name no other write holds: the process, a count and random bits, so a
// name planted in advance can only make one attempt pick another.
std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(random() & 0xffffff);
}

void notify(const WriteObserver& observer, WriteStage stage, const std::string& temp) {
    if (observer) observer(stage, temp);
}

// Links followed at most before a chain is taken for a loop (as the kernel's own limit).
constexpr int MAX_LINKS = 40;

// Whether the process that wrote a temporary may still be writing it: the
// name says its process ("settings.xml.tmp-PID-..."); one that is gone
// writes no more. A name without one says nothing, so only the lock counts.
bool writerMayBeAlive(const std::string& name, const std::string& prefix) {
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) return false;
    if (pid == ::getpid()) return false; // this process writes this file from one thread, and is not writing now
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

bool resolveWriteTarget(const std::string& path, std::string& resolved, std::string& error) {
    std::filesystem::path at(path);
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        resolved = path;
        return true;
    }
    // Only the player's own link is followed: in a folder others may write
    // to, someone else's link could aim the game's write at any of the
    // player's files.
    if (info.st_uid != ::geteuid()) {
        error = "is a link that belongs to another user; not written through";
        return false;
    }
    for (int links = 0; links < MAX_LINKS; ++links) {
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) {
            error = "cannot read the link: " + ec.message();
            return false;
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                error = std::string("cannot follow the link: ") + std::strerror(errno);
                return false;
            }
            resolved = at.string(); // a link to a file not made yet: made there
            return true;
        }
        if (S_ISREG(info.st_mode)) {
            resolved = at.string();
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            error = "is a link to something that is not a regular file (" + at.string() + ")";
            return false;
        }
    }
    error = "is a loop of symbolic links";
    return false;
}

std::string temporaryPrefixFor(const std::string& path) {
    return std::filesystem::path(path).filename().string() + ".tmp-";
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         const WriteObserver& observer) {
    return writeFileAtomically(path, text.data(), text.size(), error, observer);
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         const WriteObserver& observer) {
    const char* const bytes = static_cast<const char*>(data);
    std::string through;
    if (!resolveWriteTarget(path, through, error)) return false;
    const std::filesystem::path target(through);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
        error = "not a file name";
        return false;
    }
    notify(observer, WriteStage::STARTING, std::string());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        // The folder's own reason (no permission, a read-only disk), not the
        // "no such file" that opening the missing folder would say.
        error = "cannot make the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // Everything below happens relative to the folder as opened now, so the
    // temporary and the rename stay in the same place whatever the path does.
    Descriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        error = reasonFromErrno("cannot open the folder");
        return false;
    }
    // The new file keeps the mode the player gave the old one (0600, say),
    // from the moment it is made.
    struct stat old {};
    const bool keepMode = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = keepMode ? (old.st_mode & 0777) : 0644;
    std::string tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempName = temporaryPrefixFor(through) + uniqueSuffix();
        fd = ::openat(folder.get(), tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = reasonFromErrno("cannot create a temporary file");
        return false;
    }
    Descriptor temp(fd);
    const std::string tempPath = (dir / tempName).string();
    auto discard = [&](const char* what) {
        error = reasonFromErrno(what);
        ::unlinkat(folder.get(), tempName.c_str(), 0);
        return false;
    };
    // Held until the temporary is renamed or gone (the second descriptor
    // outlives the checked close below): a clean-up by another process sees
    // that this write is alive and leaves its temporary alone.
    ::flock(temp.get(), LOCK_EX | LOCK_NB);
    const Descriptor lockHolder(::dup(temp.get()));
    if (keepMode && ::fchmod(temp.get(), mode) != 0) return discard("cannot give the new file the old one's mode");
    const std::size_t half = size / 2;
    if (!writeAll(temp.get(), bytes, half)) return discard("cannot write");
    notify(observer, WriteStage::BEGUN, tempPath);
    if (!writeAll(temp.get(), bytes + half, size - half)) return discard("cannot write");
    if (::fsync(temp.get()) != 0) return discard("cannot flush to the disk");
    if (!temp.close()) return discard("cannot write");
    notify(observer, WriteStage::BEFORE_RENAME, tempPath);
    // The rename is the moment the new contents replace the old, all at once.
    if (::renameat(folder.get(), tempName.c_str(), folder.get(), name.c_str()) != 0)
        return discard("cannot replace the file");
    notify(observer, WriteStage::AFTER_RENAME, tempPath);
    // Some file systems refuse to flush a folder; the rename has still happened.
    ::fsync(folder.get());
    return true;
}

bool writeFileIfChanged(const std::string& path, const void* data, std::size_t size, std::string& error) {
    // Read with the new size as the limit: a longer file differs, and is not
    // read at all.
    std::string existing;
    if (readRegularFile(path, size, existing).ok() && existing.size() == size &&
        (size == 0 || std::memcmp(existing.data(), data, size) == 0))
        return true;
    return writeFileAtomically(path, data, size, error);
}

std::string moveAside(const std::string& path, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        // RENAME_NOREPLACE: a name taken between a check and the rename is
        // not lost; file systems without it get the check alone.
#if defined(RENAME_NOREPLACE)
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = std::strerror(errno);
            return std::string();
        }
#endif
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = std::strerror(errno);
        return std::string();
    }
    error = "every name to keep it aside is taken";
    return std::string();
}

int removeLeftoverTemporaries(const std::string& path) {
    // Writes through a link leave their temporaries beside the file it names.
    std::string through, refused;
    if (!resolveWriteTarget(path, through, refused)) through = path;
    const std::filesystem::path target(through);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefixFor(through);
    Descriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return 0;
    DIR* listing = ::fdopendir(::dup(folder.get()));
    if (!listing) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        struct stat info {};
        if (::fstatat(folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        // Another copy of the game may be writing it right now: it goes only
        // when its writer is gone and holds no lock on it.
        if (writerMayBeAlive(entry->d_name, prefix)) continue;
        Descriptor temp(::openat(folder.get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (temp.get() < 0 || ::flock(temp.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::unlinkat(folder.get(), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

} // namespace engine
