/*
 * Loads the server's key from its file, or makes one on the first start, and reads other small
 * secrets under the same checks. A new key goes to a temporary file, is linked to its final name
 * and is then read back from there, through the same checks an existing key meets. Failures return
 * false with a message in `error`.
 */
#include "ServerKey.h"

#include "Crypto.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t KEY_BYTES = 32;

constexpr size_t MAX_SECRET_BYTES = 4096;

bool readKey(const std::string& path, std::string& key, std::string& error) {
    std::string hex;
    if (!readPrivateFile(path, hex, error)) return false;
    // Uppercase digits are refused too. The key stays the hex text and is not decoded here.
    if (hex.size() != KEY_BYTES * 2 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
        error = path + ": not a key (64 lowercase hex digits expected)";
        return false;
    }
    key = hex;
    return true;
}

} // namespace

bool loadOrMakeServerKey(const std::string& path, std::string& key, std::string& error) {
    if (::access(path.c_str(), F_OK) == 0) return readKey(path, key, error);
    const std::string hex = crypto::randomHex(KEY_BYTES);
    if (hex.empty()) {
        error = "no random bytes for a key";
        return false;
    }
    // Written whole to a file of its own, then linked into place: a crash leaves no half key,
    // and two servers starting at once keep the first one's key.
    const std::string temporary = path + ".new." + std::to_string(getpid());
    // O_EXCL with mode 0600 means the file is new, and closed to other users from the moment it
    // exists.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = hex + "\n";
    // Synced before the link, so that after a crash the final name cannot stand for a file whose
    // bytes were lost.
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        error = temporary + ": cannot write the key";
        return false;
    }
    int linked = ::link(temporary.c_str(), path.c_str());
    // Saved at once, since unlink may change errno.
    int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0 && linkError != EEXIST) {
        error = path + ": " + std::strerror(linkError);
        return false;
    }
    return readKey(path, key, error);
}

bool readPrivateFile(const std::string& path, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor, so the file tested is the file read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return false;
    }
    // Mode 0640 & 077 gives 040, so a group-readable file is refused.
    if ((st.st_mode & 077) != 0 || st.st_uid != geteuid()) {
        ::close(fd);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
        error = path + ": the file is not the server's own (mode " + mode +
                "); give it to the server's user "
                "with mode 0600";
        return false;
    }
    // One spare byte tells an overlong file from one of exactly 4096 bytes.
    char buffer[MAX_SECRET_BYTES + 1];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0 || static_cast<size_t>(n) > MAX_SECRET_BYTES) {
        error = path + ": unreadable or longer than " + std::to_string(MAX_SECRET_BYTES) + " bytes";
        return false;
    }
    text.assign(buffer, static_cast<size_t>(n));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return true;
}
