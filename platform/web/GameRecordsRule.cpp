#include "GameRecordsRule.h"

#include "MD5.h"
#include "SaveManager.h"
#include "ScoreManager.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <climits>

using engine::SettingsStore;

namespace {

std::vector<std::string> entryKeysOf(const std::string& key) {
    const std::string nonceKey = md5(key);
    return {key, nonceKey, md5(nonceKey)};
}

SettingsStore& store() { return *SettingsStore::getInstance(); }

} // namespace

GameRecordsRule::GameRecordsRule() {
    best_.key = ScoreManager::kScoreKey;
    hits_.key = ScoreManager::kCountKey;
    best_.entryKeys = entryKeysOf(best_.key);
    hits_.entryKeys = entryKeysOf(hits_.key);
}

bool GameRecordsRule::ownsKey(const std::string& key) const {
    for (const Record* record : {&best_, &hits_})
        if (std::find(record->entryKeys.begin(), record->entryKeys.end(), key) != record->entryKeys.end())
            return true;
    return false;
}

SettingsRebase::Entries GameRecordsRule::entriesOf(const Record& record) const {
    SettingsRebase::Entries out;
    for (const auto& entry : store().entries())
        if (std::find(record.entryKeys.begin(), record.entryKeys.end(), entry.key) != record.entryKeys.end())
            out[entry.key] = entry;
    return out;
}

bool GameRecordsRule::sameEntries(const SettingsRebase::Entries& a, const SettingsRebase::Entries& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && SettingsRebase::sameEntry(x.second, y.second);
           });
}

void GameRecordsRule::putEntries(const SettingsRebase::Entries& entries) {
    for (const auto& [key, entry] : entries) {
        if (entry.type == SettingsStore::Type::INTEGER) store().setIntegerForKey(key, entry.intValue);
        else store().setStringForKey(key, entry.text);
    }
}

void GameRecordsRule::writeRecord(const std::string& key, int value) {
    const engine::Random::State run = engine::Random::state();
    SaveManager::setInt(key, value);
    engine::Random::restore(run);
}

void GameRecordsRule::takeBase() {
    for (Record* record : {&best_, &hits_}) {
        record->baseEntries = entriesOf(*record);
        record->base = SaveManager::getInt(record->key);
        record->mine = record->base;
        record->written = false;
    }
}

void GameRecordsRule::takeGains() {
    for (Record* record : {&best_, &hits_}) {
        // Every write draws a new nonce, so a record this copy wrote differs
        // from the base even when its value is the same.
        record->mineEntries = entriesOf(*record);
        record->mine = SaveManager::getInt(record->key);
        record->written = !sameEntries(record->mineEntries, record->baseEntries);
    }
}

void GameRecordsRule::reapply() {
    // The best is one copy's or the other's, whole.
    if (best_.written && best_.mine > SaveManager::getInt(best_.key)) putEntries(best_.mineEntries);
    if (hits_.written) {
        // The hits this copy added, on top of what is stored; never fewer
        // than stored, whatever this copy read.
        const long long gained = std::max(0LL, static_cast<long long>(hits_.mine) - hits_.base);
        const long long total = std::min<long long>(SaveManager::getInt(hits_.key) + gained, INT_MAX);
        if (total == hits_.mine) putEntries(hits_.mineEntries);
        else writeRecord(hits_.key, static_cast<int>(total));
    }
}
