#pragma once
// The running score, the hits since the last save, the target score of each
// level, and the two stored records posted to the leaderboards.
class ScoreManager {
public:
    static ScoreManager* getInstance();

    static int targetScore(int level);

    void setScore(int value);
    int getScore() const;
    // Saves first, so a best reached in an abandoned game is kept.
    void resetScore();
    void saveMaxScore();
    int getMaxScore() const;
    void increaseChicken();
    int getMaxChicken() const;
    // Hits not yet moved into the stored total.
    int getNumOfChicken() const { return numOfChicken; }
    // Hits this process has moved into the stored total since it started
    // (the state dump shows it, so a check of two copies on one data folder
    // knows what each one added).
    long long getSavedChicken() const { return savedChicken; }

    static constexpr const char* SCORE_KEY = "PlovarinScore";
    static constexpr const char* COUNT_KEY = "PlovarinCount";
    static constexpr const char* SCORE_BOARD = "com.pildrax.plovarin.score";
    static constexpr const char* COUNT_BOARD = "com.pildrax.plovarin";

private:
    // Registers how the two records merge when two copies of the game save
    // to one data folder (see SettingsStore).
    ScoreManager();

    int score = 0;
    int numOfChicken = 0;
    long long savedChicken = 0;
};
