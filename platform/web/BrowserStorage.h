#pragma once
// The data folder (settings.xml, the local board) lives in the browser's
// IndexedDB: the page mounts it and reads it in before the game starts, and
// this writes the folder back whenever a file in it changed, so a reload or
// a closed tab keeps what the last frame wrote. The store's own write (a
// temporary file, then a rename) stays as it is; the browser receives the
// folder as it stands after the rename.
#include <string>

class BrowserStorage {
public:
    explicit BrowserStorage(std::string folder);

    const std::string& folder() const { return folder_; }
    // Hands the folder to the browser if anything in it changed since the last time.
    void persistIfChanged();

private:
    std::string signature() const;

    std::string folder_;
    std::string persisted_;
};
