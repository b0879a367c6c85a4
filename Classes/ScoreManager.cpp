#include "ScoreManager.h"

#include "RunKeeper.h"
#include "SaveManager.h"
#include "ThirdPartyManager.h"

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
    numOfChicken = 0;

    ThirdPartyManager::submitScore(getMaxScore(), kScoreBoard);
    ThirdPartyManager::submitScore(total, kCountBoard);
}

int ScoreManager::getMaxScore() const { return SaveManager::getInt(kScoreKey); }

void ScoreManager::increaseChicken() {
    numOfChicken++;
    RunKeeper::targetHit();
}

int ScoreManager::getMaxChicken() const { return SaveManager::getInt(kCountKey); }
