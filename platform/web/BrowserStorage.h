#pragma once
// The data folder (settings.xml, the local board) lives in the browser's
// IndexedDB, through the page's storage script (plovarin-storage.js): it
// copies the stored files in before the game starts, and this hands the
// folder back whenever a file in it changed. Another tab of the same browser
// may have saved in between, so the page gives each stored copy back to
// mergeStored inside the same storage transaction as the write: the settings
// are rebased onto it (SettingsRebase, with the game's rule for the records)
// and the board keeps the larger value on each line. What the page then
// stores never loses what the other tab wrote.
//
// A file the game removes from the folder (a posted run, a run record past
// the bound) leaves the store in the next save (removedSinceKept), or the
// next start would copy it back in. Transient files (the runs waiting to be
// posted, the kept run records) are not merged, and one that another tab took
// out of the store (it posted the run, or pruned the record) is removed here
// too rather than written back.
#include "SettingsRebase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BrowserStorage {
public:
    BrowserStorage(std::string folder, std::unique_ptr<SettingsRebase::RecordsRule> recordsRule);

    const std::string& folder() const { return folder_; }
    // What the store holds now is what this tab read from the browser.
    void takeBase() { settings_.takeBase(); }
    // Whether the browser kept what the last merges made (the transaction
    // that wrote them completed).
    void finishSave(bool kept);
    // Which files are transient (stored as they are, and removed here once another
    // tab removed them), by name.
    void setTransientFiles(std::function<bool(const std::string&)> isTransient) {
        isTransient_ = std::move(isTransient);
    }
    // Whether the browser holds the folder's file `name` as it is now (stored by a
    // completed save, or read from the store at start).
    bool isKept(const std::string& name) const;
    // Inside a save, after the merges: the files kept before and removed from the
    // folder since, for the page to take out of the store.
    std::vector<std::string> removedSinceKept();
    // Hands the folder to the browser if anything in it changed since the last time.
    void persistIfChanged();

    enum class Merge { STORE_AS_IS = 0, MERGED = 1, FAILED = -1 };
    // The file `name` of the folder meets its stored copy, which the page put
    // at stagedPath ("" when nothing is stored under that name). MERGED: the
    // folder's file is now the one to store; STORE_AS_IS: not a file that
    // merges (the folder's file is stored as it is); FAILED: store nothing
    // this time.
    Merge mergeStored(const std::string& name, const std::string& stagedPath);

    // The larger integer of each key, this copy's entry for everything else:
    // a board only ever keeps a better value. Text in the settings format.
    static bool mergeBest(const std::string& stored, const std::string& mine, std::string& merged, std::string& reason);

private:
    std::string signature() const;
    std::string identity(const std::string& name) const;
    Merge mergeBoard(const std::string& file, const std::string& stagedPath);

    std::string folder_;
    std::string persisted_;
    SettingsRebase settings_;
    std::function<bool(const std::string&)> isTransient_;
    std::map<std::string, std::string> kept_;    // name -> identity, as the store holds it
    std::map<std::string, std::string> merging_; // the save in flight's files
    std::vector<std::string> removing_;          // the save in flight's removals
};
