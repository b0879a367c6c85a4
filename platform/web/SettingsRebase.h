#pragma once
// A save that meets what another copy of the game stored since this one read
// it (a second tab of the same browser): the settings store's own changes
// since its base are noted, the stored copy is loaded in their place, and the
// changes are made again on top of it, as a rebase does. A plain key this
// copy never changed keeps the stored value; one it changed (or removed)
// takes its own. Nothing that another copy wrote is lost to an older copy.
//
// The game's records are no plain keys: a value, a nonce and a digest that
// must agree, and a rule of their own (the larger best, the hits added), so a
// RecordsRule owns their keys and makes their changes again itself. The
// rebase knows only the store; the rule is the game's.
#include "engine/storage/SettingsStore.h"

#include <any>
#include <map>
#include <memory>
#include <string>

class SettingsRebase {
public:
    using Entries = std::map<std::string, engine::SettingsStore::Entry>;

    class RecordsRule {
    public:
        virtual ~RecordsRule() = default;
        // The keys the rule writes; the plain rebase leaves them alone.
        virtual bool ownsKey(const std::string& key) const = 0;
        // What a base needs of the records, from the store as it is now.
        virtual std::any takeBase() const = 0;
        // The store holds this copy's state: note what it gained since base.
        virtual void takeGains(const std::any& base) = 0;
        // The store holds the stored copy now: add the gains to it.
        virtual void reapply() = 0;
    };

    explicit SettingsRebase(std::unique_ptr<RecordsRule> rule);

    // What the store holds now is the base (call once it has loaded what the
    // browser kept, before anything is played).
    void takeBase();

    // storedPath holds the copy stored now ("" or a missing file: none). It
    // takes the place of the store's file, the store loads it, and this
    // copy's changes since the base are made again; the store saves. A stored
    // copy that cannot be read is kept aside in the data folder
    // (settings.xml.corrupt-N) and this copy's state stays whole. False when
    // the store could not save.
    bool rebaseOnto(const std::string& storedPath);

    // Whether the browser kept what the last rebase made. Kept: that is the
    // new base. Not kept: the base is the stored copy it was made on, so the
    // next save makes this copy's changes again, counted once.
    void finishSave(bool kept);

    // Moves a stored copy that cannot be read to file.corrupt-N (the first N no
    // file holds), so it is kept as a file of its own; "" and the reason when
    // it cannot be moved.
    static std::string keepAside(const std::string& staged, const std::string& file, std::string& error);

    // Entries equal in type and value.
    static bool sameEntry(const engine::SettingsStore::Entry& a, const engine::SettingsStore::Entry& b);

private:
    struct Base {
        Entries entries;
        std::any records;
    };
    Base capture() const;

    std::unique_ptr<RecordsRule> rule_;
    Base base_;   // what the browser holds as far as this copy knows
    Base made_;   // the last rebase's result, the base once it is kept
    Base madeOn_; // what that result was made on, the base if it is not
};
