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

#include <any>
#include <string>
#include <vector>

class GameRecordsRule : public SettingsRebase::RecordsRule {
public:
    GameRecordsRule();

    bool ownsKey(const std::string& key) const override;
    std::any takeBase() const override;
    void takeGains(const std::any& base) override;
    void reapply() override;

private:
    // One record as a copy holds it: its three entries (the value, its nonce
    // and its digest) and its checked value.
    struct Held {
        SettingsRebase::Entries entries;
        int value = 0;
    };
    struct Base {
        Held best;
        Held hits;
    };
    struct Gain {
        Held mine;
        int base = 0;
        bool written = false; // this copy wrote it since the base
    };
    Held held(const std::string& key, const std::vector<std::string>& entryKeys) const;
    Gain gainOf(const std::string& key, const std::vector<std::string>& entryKeys, const Held& base) const;
    static void putEntries(const SettingsRebase::Entries& entries);
    static void writeRecord(const std::string& key, int value);

    std::vector<std::string> bestKeys_;
    std::vector<std::string> hitsKeys_;
    Gain best_;
    Gain hits_;
};
