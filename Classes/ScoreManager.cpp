#include "ScoreManager.h"

#include "SaveManager.h"
#include "ThirdPartyManager.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <climits>

namespace {

using Entries = engine::SettingsStore::Entries;
using Sides = engine::SettingsStore::MergeSides;

// Writes value as the record key unless the merged entries say it already
// (then the nonce and check stay as one side wrote them).
void settle(Entries& merged, const char* key, long long value) {
    const int clamped = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    if (SaveManager::getIntIn(merged, key) != clamped) SaveManager::setIntIn(merged, key, clamped);
}

} // namespace

ScoreManager::ScoreManager() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // The best is the larger of the two copies' bests: never lower.
    store->addMergeGroup({SaveManager::entryKeys(kScoreKey), [](const Sides& sides, Entries& merged) {
                              settle(merged, kScoreKey,
                                     std::max(SaveManager::getIntIn(sides.disk, kScoreKey),
                                              SaveManager::getIntIn(sides.mine, kScoreKey)));
                          }});
    // The total is what the file holds now plus the hits this copy added
    // since it last read or wrote the file: every copy's hits count once.
    store->addMergeGroup({SaveManager::entryKeys(kCountKey), [](const Sides& sides, Entries& merged) {
                              const long long added = (long long)SaveManager::getIntIn(sides.mine, kCountKey) -
                                                      SaveManager::getIntIn(sides.base, kCountKey);
                              settle(merged, kCountKey,
                                     (long long)SaveManager::getIntIn(sides.disk, kCountKey) + std::max(0LL, added));
                          }});
}

ScoreManager* ScoreManager::getInstance() {
    static ScoreManager* instance = new ScoreManager();
    return instance;
}

int ScoreManager::targetScore(int level) {
    if (level <= 0) return 500;
    if (level == 1) return 1500;
    if (level == 2) return 3000;
    if (level <= 7) return 3000 + (level - 2) * 2000 + (level - 2) * (level - 1) * 100;
    return targetScore(7) + (level - 7) * 2100;
}

void ScoreManager::setScore(int value) { score = value; }

int ScoreManager::getScore() const { return score; }

void ScoreManager::resetScore() {
    saveMaxScore();
    score = 0;
}

void ScoreManager::saveMaxScore() {
    if (score > getMaxScore()) SaveManager::setInt(kScoreKey, score);

    int total = getMaxChicken() + numOfChicken;
    SaveManager::setInt(kCountKey, total);
    savedChicken += numOfChicken;
    numOfChicken = 0;

    ThirdPartyManager::submitScore(getMaxScore(), kScoreBoard);
    ThirdPartyManager::submitScore(total, kCountBoard);
}

int ScoreManager::getMaxScore() const { return SaveManager::getInt(kScoreKey); }

void ScoreManager::increaseChicken() { numOfChicken++; }

int ScoreManager::getMaxChicken() const { return SaveManager::getInt(kCountKey); }
