#pragma once
// Finished runs waiting to be posted: one file each in a folder of their own
// (outbox/ in the data folder), written atomically, so a kill at any moment
// leaves each run whole or not yet there, and removed only once the server
// has answered for good. Files are taken oldest first (their names sort by
// the time they were made). On the page the folder is the data folder itself
// (the browser's storage keeps only the files directly in it), and the names
// carry a random part of the tab's own, so two tabs never make the same one.
#include <string>
#include <vector>

class RunOutbox {
public:
    explicit RunOutbox(std::string folder);

    // Keeps post (the request's JSON); the name it is kept under, or "" (logged) when it
    // could not be written.
    std::string add(const std::string& post);
    // The waiting runs' names, oldest first. Temporaries of writes a kill cut short are left out.
    std::vector<std::string> waiting() const;
    bool read(const std::string& name, std::string& post) const;
    // Rewrites a waiting run's post in place (atomically).
    bool replace(const std::string& name, const std::string& post);
    void remove(const std::string& name);
    // Whether a file of the folder is a waiting run, by its name.
    static bool isWaitingName(const std::string& name);
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string maker_; // the process (the tab, on a page) in every name it makes
    int made_ = 0;
};
