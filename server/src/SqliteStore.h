#pragma once
// The boards in one SQLite file, in WAL mode with full sync: a commit is on the disk when it
// returns. One connection per thread that uses it (kept in a small pool), so readers never wait
// for each other and writers take SQLite's write lock in turn. A player's rank is counted from
// tables of how many players hold each value and each bucket of 128 values, so it costs a few
// hundred rows, not one per player above.

#include "Store.h"

#include <mutex>
#include <vector>

struct sqlite3;

class SqliteStore : public Store {
public:
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;

    StoreOutcome acceptRanked(const AcceptedRun& run) override;
    StoreStatus findRanked(const std::string& ticketId, bool& found, AcceptedRun& earlier) override;
    StoreOutcome acceptUnranked(const AcceptedRun& run) override;
    StoreStatus top(Board board, int count, BoardPage& page) override;
    StoreStatus around(Board board, const std::string& player, int count, BoardPage& page) override;
    StoreStatus loadBests(const std::vector<BoardEntry>& entries, Board board) override;

private:
    friend class SqliteLease;
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    sqlite3* take(std::string& error);
    void give(sqlite3* db, bool healthy);

    std::string path_;
    // Writers take turns here rather than in SQLite's busy handler, which sleeps in steps of up
    // to 100 ms between tries.
    std::mutex writer_;
    std::mutex mutex_;
    std::vector<sqlite3*> idle_;
};
