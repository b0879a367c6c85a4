#include "ScoreManager.h"

#include "RunKeeper.h"
#include "SaveManager.h"
#include "ThirdPartyManager.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <climits>

namespace {

using Entries = engine::SettingsStore::Entries;
using Sides = engine::SettingsStore::MergeSides;

// Writes value as the record key unless the merged entries say it already
// (then the nonce and check stay as one side wrote them). A new nonce comes
// from the side source, outside the run's random sequence: a seeded run
// plays the same whatever another copy saved meanwhile.
void settle(Entries& merged, const char* key, long long value) {
    const int clamped = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    if (SaveManager::getIntIn(merged, key) == clamped) return;
    SaveManager::setIntIn(merged, key, clamped);
}

} // namespace

ScoreManager::ScoreManager() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    // The best is the larger of the two copies' bests: never lower.
    store->addMergeGroup({SaveManager::entryKeys(SCORE_KEY), [](const Sides& sides, Entries& merged) {
                              settle(merged, SCORE_KEY,
                                     std::max(SaveManager::getIntIn(sides.disk, SCORE_KEY),
                                              SaveManager::getIntIn(sides.mine, SCORE_KEY)));
                          }});
    // The total is what the file holds now plus the hits this copy added
    // since it last read or wrote the file: every copy's hits count once.
    store->addMergeGroup({SaveManager::entryKeys(COUNT_KEY), [](const Sides& sides, Entries& merged) {
                              const long long added = (long long)SaveManager::getIntIn(sides.mine, COUNT_KEY) -
                                                      SaveManager::getIntIn(sides.base, COUNT_KEY);
                              settle(merged, COUNT_KEY,
                                     (long long)SaveManager::getIntIn(sides.disk, COUNT_KEY) + std::max(0LL, added));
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
    // Level 3 gives 3000 + 2000 + 200 = 5200 and level 7 gives 16000; from there each level adds
    // 2100, so level 8 needs 18100.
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
    if (score > getMaxScore()) SaveManager::setInt(SCORE_KEY, score);

    int total = getMaxChicken() + numOfChicken;
    SaveManager::setInt(COUNT_KEY, total);
    savedChicken += numOfChicken;
    numOfChicken = 0;

    ThirdPartyManager::submitScore(getMaxScore(), SCORE_BOARD);
    ThirdPartyManager::submitScore(total, COUNT_BOARD);
}

int ScoreManager::getMaxScore() const { return SaveManager::getInt(SCORE_KEY); }

void ScoreManager::increaseChicken() {
    numOfChicken++;
    RunKeeper::targetHit();
}

int ScoreManager::getMaxChicken() const { return SaveManager::getInt(COUNT_KEY); }
