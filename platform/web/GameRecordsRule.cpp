#include "GameRecordsRule.h"

#include "MD5.h"
#include "SaveManager.h"
#include "ScoreManager.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <climits>

namespace {

std::vector<std::string> entryKeysOf(const std::string& key) {
    const std::string nonceKey = md5(key);
    return {key, nonceKey, md5(nonceKey)};
}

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

std::string GameRecordsRule::entriesOf(const Record& record) const {
    // Every write draws a new nonce, so a record this copy wrote differs here
    // even when its value is the same.
    const engine::SettingsStore& store = *engine::SettingsStore::getInstance();
    std::string out;
    for (const std::string& key : record.entryKeys)
        out += store.hasKey(key) ? key + "=" + store.getStringForKey(key) + ";" : key + " absent;";
    return out;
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
        record->mine = SaveManager::getInt(record->key);
        record->written = entriesOf(*record) != record->baseEntries;
    }
}

void GameRecordsRule::reapply() {
    if (best_.written && best_.mine > SaveManager::getInt(best_.key)) SaveManager::setInt(best_.key, best_.mine);
    if (hits_.written) {
        // Only the hits this copy added; a total that read as 0 here (a
        // broken check) adds nothing it did not have.
        const long long gained = std::max(0LL, static_cast<long long>(hits_.mine) - hits_.base);
        const long long total = std::min<long long>(SaveManager::getInt(hits_.key) + gained, INT_MAX);
        SaveManager::setInt(hits_.key, static_cast<int>(total));
    }
}
