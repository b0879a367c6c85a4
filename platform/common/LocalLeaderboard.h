#pragma once
// The leaderboards of a host without a leaderboard service (the desktop, the
// web page): the best value posted to each board, kept in leaderboard.xml of
// the data folder, in the settings file's format, written atomically. A file
// that cannot be read is reported and left alone (nothing is saved over it);
// a broken one is kept aside under a name of its own. Copies of the game on one
// data folder share the file: a save merges with what it holds (see save()).
#include <map>
#include <string>
#include <vector>

class LocalLeaderboard {
public:
    // dataDir: where leaderboard.xml lives ("" keeps the board in memory).
    explicit LocalLeaderboard(const std::string& dataDir);

    // Reads the file the first time it is asked (every call below but the
    // getters does).
    void load();
    // Keeps score on the board when it beats the best there, and saves.
    void post(int score, int board);

    // Whether anything was posted to a board, and the best value posted (0 when none).
    bool hasBest(int board) const { return best_.count(board) != 0; }
    int getBest(int board) const;
    // "best score: 120\ntargets hit: -", and the same as one line a board
    // with capitals ("Best score: 120").
    std::string text() const;
    std::vector<std::string> lines() const;
    static std::string boardName(int board);

private:
    void save();
    void saveFailed(const std::string& reason);

    std::string path_;
    bool loaded_ = false;
    bool handsOff_ = false;    // the file is there but unreadable: not ours to replace
    bool saveFailing_ = false; // the last save failed (reported once)
    std::map<int, int> best_;
};
