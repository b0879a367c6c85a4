#include "engine/base/FileLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

// A holder keeps the lock for one read and one flushed write: milliseconds.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(2);

} // namespace

std::string FileLock::lockPathFor(const std::string& path) { return path + ".lock"; }

bool FileLock::acquire(const std::string& lockPath, double waitSeconds, std::string& error) {
    release();
    // O_NOFOLLOW: a link planted under the lock's name is refused, never
    // followed to make or truncate some other file.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::string("cannot open the lock file: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "the lock file is not a regular file";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    // Polled rather than blocking, so a holder that is stopped (a debugger,
    // SIGSTOP) costs a bounded wait and a clear reason, not a hung game.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = std::string("cannot lock: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "another copy of the game holds the lock on the data folder";
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    fd_ = fd;
    return true;
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the descriptor lets go of the lock
    fd_ = -1;
}

} // namespace engine
