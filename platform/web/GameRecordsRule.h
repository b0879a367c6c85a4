#pragma once
// The game's rule for its two records when this copy's save meets a stored
// copy that another copy (a second tab) wrote meanwhile: the best score never
// goes down (the larger of the two is kept) and the targets-hit total gains
// exactly the hits this copy added since its base, on top of the stored total.
// Each record is written again through the tamper-evident store, so the merged
// value, nonce and digest agree; a stored record whose check fails reads as 0,
// as it does in play. Only a record this copy wrote since its base is made
// again; the others keep what is stored, as they are.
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
        std::string baseEntries;            // those three as the base held them
        int base = 0;                       // the checked value in the base
        int mine = 0;                       // and in this copy's state
        bool written = false;               // this copy wrote it since the base
    };
    std::string entriesOf(const Record& record) const;

    Record best_;
    Record hits_;
};
