#pragma once
// Where accepted runs and the boards live. One small interface, two backends (SQLite for one
// machine, Redis for several servers sharing one store). Every call may be made from any
// thread at once; a backend keeps its own connections. A call that returns StoreStatus::OK for
// a write has made the write durable (on disk) before it returns: the server answers 200 only
// after that. StoreStatus::DOWN means nothing was written and the caller may try again later.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class StoreStatus { OK, DOWN };

enum class Board { SCORE = 0, HITS = 1 };

// A replayed run the server accepts, with the numbers its own replay gave.
struct AcceptedRun {
    std::string ticketId; // empty for a run played without a ticket (kept apart, unranked)
    std::string digest;   // SHA-256 of the record, hex: what makes "the same run"
    std::string player;
    std::string name;
    int64_t score = 0;
    int64_t hits = 0;
    std::string resultJson; // what the server answered for this run, given again to a repeat
};

struct BoardEntry {
    int64_t rank = 0; // 1 + the number of players with a strictly higher value (ties share a rank)
    std::string player;
    std::string name;
    int64_t value = 0;
};

struct BoardPage {
    std::vector<BoardEntry> entries; // best first; equal values by player id, descending
    int64_t players = 0;             // players on the board
    bool playerFound = false;        // for an "around" read: the player is on the board
    BoardEntry player;               // that player's own entry
};

// What storing a ranked run did.
struct StoreOutcome {
    StoreStatus status = StoreStatus::DOWN;
    bool stored = false; // false: the ticket was used already (see earlier)
    AcceptedRun earlier; // the run that used the ticket first (digest and result)
};

class Store {
public:
    virtual ~Store() = default;

    // Stores a ranked run once per ticket, and raises the player's best on both boards (a worse
    // run leaves them). Atomic: two posts of one ticket at once store one run.
    virtual StoreOutcome acceptRanked(const AcceptedRun& run) = 0;
    // The answer already given to a ticket, if it was used (found=false otherwise).
    virtual StoreStatus findRanked(const std::string& ticketId, bool& found, AcceptedRun& earlier) = 0;
    // Keeps an unranked run once per record digest; a repeat returns the first one's result.
    virtual StoreOutcome acceptUnranked(const AcceptedRun& run) = 0;

    virtual StoreStatus top(Board board, int count, BoardPage& page) = 0;
    // The player's entry with up to `count` neighbours on each side.
    virtual StoreStatus around(Board board, const std::string& player, int count, BoardPage& page) = 0;

    // Writes many players' bests at once, for tests and benchmarks that need a full board.
    virtual StoreStatus loadBests(const std::vector<BoardEntry>& entries, Board board) = 0;
};

struct StoreSettings {
    // Redis: the password (from a file of the server's own; empty for none).
    std::string password;
    // Redis keeps a run by its ticket (and an unranked run by its digest) this long, to answer a
    // repeated post; the boards keep every best for good. SQLite keeps the runs on disk.
    int64_t runRetentionMs = 26LL * 3600 * 1000;
};

// "sqlite:PATH" or "redis://HOST:PORT". Null with the reason in `error` for a bad address or a
// store that cannot be opened at start.
std::unique_ptr<Store> openStore(const std::string& address, const StoreSettings& settings, std::string& error);
