#pragma once
// The game's rule for its two records when this copy's save meets a stored
// copy that another copy (a second tab) wrote meanwhile: the best score never
// goes down (the larger of the two is kept) and the targets-hit total gains
// exactly the hits this copy added since its base, on top of the stored total.
// Only a record this copy wrote since its base is made again; the others keep
// what is stored, as it is. A record that ends as this copy or the stored copy
// had it keeps that copy's value, nonce and digest unchanged; a total that
// adds the two is written through the tamper-evident store, so its value,
// nonce and digest agree, and its nonce is drawn without moving the game's
// random sequence (a seeded run plays the same whatever another tab did). A
// stored record whose check fails reads as 0, as it does in play.
#include "SettingsRebase.h"

#include <string>
#include <vector>

class GameRecordsRule : public SettingsRebase::RecordsRule {
public:
    GameRecordsRule();

    bool ownsKey(const std::string& key) const override;
    void takeBase() override;
    void takeGains() override;
    void reapply() override;

private:
    struct Record {
        std::string key;
        std::vector<std::string> entryKeys; // the value, its nonce and its digest
        SettingsRebase::Entries baseEntries; // those three as the base held them
        SettingsRebase::Entries mineEntries; // and as this copy holds them
        int base = 0;                        // the checked value in the base
        int mine = 0;                        // and in this copy's state
        bool written = false;                // this copy wrote it since the base
    };
    SettingsRebase::Entries entriesOf(const Record& record) const;
    static bool sameEntries(const SettingsRebase::Entries& a, const SettingsRebase::Entries& b);
    static void putEntries(const SettingsRebase::Entries& entries);
    static void writeRecord(const std::string& key, int value);

    Record best_;
    Record hits_;
};
