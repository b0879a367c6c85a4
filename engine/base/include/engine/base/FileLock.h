#pragma once
// One writer at a time between processes: an exclusive flock() on a lock file
// beside the file being written (settings.xml.lock beside settings.xml). Two
// copies of the game on one data folder take it around "read what is on disk,
// merge, write", so neither writes over what the other has just saved. The
// kernel lets go of the lock when its holder dies, however it dies, so a lock
// file left behind never blocks anyone; the file itself is never removed
// (removing it would let two holders lock two different files).
#include <string>

namespace engine {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file that guards writes to path.
    static std::string lockPathFor(const std::string& path);

    // Takes the lock on lockPath (made when missing, mode 0600), waiting at
    // most waitSeconds for another holder. False with the reason in error.
    bool acquire(const std::string& lockPath, double waitSeconds, std::string& error);
    void release();
    bool isHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace engine
