#include "GameRecordsRule.h"

#include "SaveManager.h"
#include "ScoreManager.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <climits>
#include <utility>

using engine::SettingsStore;

namespace {

std::vector<std::string> entryKeysOf(const std::string& key) {
    SaveManager::StoredKeys keys = SaveManager::storedKeysOf(key);
    return {std::move(keys.value), std::move(keys.nonce), std::move(keys.digest)};
}

SettingsStore& store() { return *SettingsStore::getInstance(); }

} // namespace

GameRecordsRule::GameRecordsRule()
    : bestKeys_(entryKeysOf(ScoreManager::SCORE_KEY)), hitsKeys_(entryKeysOf(ScoreManager::COUNT_KEY)) {}

bool GameRecordsRule::ownsKey(const std::string& key) const {
    for (const auto* keys : {&bestKeys_, &hitsKeys_})
        if (std::find(keys->begin(), keys->end(), key) != keys->end()) return true;
    return false;
}

GameRecordsRule::Held GameRecordsRule::held(const std::string& key, const std::vector<std::string>& entryKeys) const {
    Held out;
    for (const auto& entry : store().entries())
        if (std::find(entryKeys.begin(), entryKeys.end(), entry.key) != entryKeys.end()) out.entries[entry.key] = entry;
    out.value = SaveManager::getInt(key);
    return out;
}

std::any GameRecordsRule::takeBase() const {
    return Base{held(ScoreManager::SCORE_KEY, bestKeys_), held(ScoreManager::COUNT_KEY, hitsKeys_)};
}

GameRecordsRule::Gain GameRecordsRule::gainOf(const std::string& key, const std::vector<std::string>& entryKeys,
                                              const Held& base) const {
    Gain gain;
    gain.mine = held(key, entryKeys);
    gain.base = base.value;
    // Every write draws a new nonce, so a record this copy wrote differs
    // from the base even when its value is the same.
    gain.written = gain.mine.entries.size() != base.entries.size() ||
                   !std::equal(gain.mine.entries.begin(), gain.mine.entries.end(), base.entries.begin(),
                               [](const auto& a, const auto& b) {
                                   return a.first == b.first && SettingsRebase::sameEntry(a.second, b.second);
                               });
    return gain;
}

void GameRecordsRule::takeGains(const std::any& base) {
    const Base* was = std::any_cast<Base>(&base);
    const Base none;
    if (!was) was = &none;
    best_ = gainOf(ScoreManager::SCORE_KEY, bestKeys_, was->best);
    hits_ = gainOf(ScoreManager::COUNT_KEY, hitsKeys_, was->hits);
}

void GameRecordsRule::putEntries(const SettingsRebase::Entries& entries) {
    for (const auto& [key, entry] : entries) {
        if (entry.type == SettingsStore::Type::INTEGER) store().setIntegerForKey(key, entry.intValue);
        else
            store().setStringForKey(key, entry.text);
    }
}

void GameRecordsRule::writeRecord(const std::string& key, int value) {
    // The new nonce comes from the side source, so the run's own draws are untouched.
    SaveManager::setInt(key, value);
}

void GameRecordsRule::reapply() {
    // The best is one copy's or the other's, whole.
    if (best_.written && best_.mine.value > SaveManager::getInt(ScoreManager::SCORE_KEY))
        putEntries(best_.mine.entries);
    if (hits_.written) {
        // The hits this copy added, on top of what is stored; never fewer
        // than stored, whatever this copy read.
        const long long gained = std::max(0LL, static_cast<long long>(hits_.mine.value) - hits_.base);
        const long long total = std::min<long long>(SaveManager::getInt(ScoreManager::COUNT_KEY) + gained, INT_MAX);
        if (total == hits_.mine.value) putEntries(hits_.mine.entries);
        else
            writeRecord(ScoreManager::COUNT_KEY, static_cast<int>(total));
    }
}
