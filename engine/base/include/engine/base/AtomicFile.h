#pragma once
// Replacing a file all at once, for every file the game writes.
//
// The text goes to a temporary file made fresh next to the target
// (O_CREAT | O_EXCL | O_NOFOLLOW under a name no one else holds, so no link
// or file planted in the folder is ever followed or reused), is flushed to the
// disk, then renamed over the target, and the folder is flushed so the rename
// lasts. A crash at any point leaves the old file or the new one, never a mix;
// a write that fails leaves the old file untouched and removes its temporary.
// The new file keeps the old one's mode. A target that is a symbolic link of
// the player's own is written through (the file it names is replaced and the
// link stays, so no second copy goes stale); someone else's link, a loop of
// links or a link to something that is not a regular file is refused.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// Where a write has got to; a test can stop the process at any of them.
enum class WriteStage {
    STARTING,      // nothing done yet
    BEGUN,         // the temporary exists and holds part of the text
    BEFORE_RENAME, // the temporary holds all of the text, flushed
    AFTER_RENAME,  // the target holds the new text
};
using WriteObserver = std::function<void(WriteStage, const std::string& temporaryPath)>;

// Writes text to path atomically, making the folder when it is missing. On
// failure returns false and sets error to the reason (without the path).
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         const WriteObserver& observer = {});
// The same for size bytes at data (a picture, a texture).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error,
                         const WriteObserver& observer = {});

// For a build's outputs: when path is a regular file holding exactly these
// bytes it is left alone (its time stays, so nothing that depends on it is
// made again); otherwise it is written as writeFileAtomically writes.
bool writeFileIfChanged(const std::string& path, const void* data, std::size_t size, std::string& error);

// Where a write to path lands: path itself, or the file a link of the
// player's own names (see above). False with the reason when it is refused.
bool resolveWriteTarget(const std::string& path, std::string& resolved, std::string& error);

// The prefix every temporary of a write to path starts with ("settings.xml.tmp-").
std::string temporaryPrefixFor(const std::string& path);
// Removes temporaries that writes to path left behind when the process died
// mid-write (regular files only): one whose writer is still running (its
// process is alive, or it holds its lock on it) is another copy's write in
// progress and stays. Returns how many went.
int removeLeftoverTemporaries(const std::string& path);

// Moves a file (or whatever stands at path) to path + ".corrupt-N" with the
// first N no file holds, never replacing one kept aside before. Returns the
// new path, or "" and the reason in error.
std::string moveAside(const std::string& path, std::string& error);

} // namespace engine
