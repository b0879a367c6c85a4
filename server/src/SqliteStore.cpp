/*
 * Keeps ranked runs, unranked runs, player names and the score and hits boards in one SQLite
 * database. A call leases a connection from a pool, runs statements from that connection's own
 * cache and gives the connection back; it is closed instead if the call did not mark it healthy.
 * Writes take `writer_`, then a connection, then an immediate transaction, so a run and the board
 * changes it causes are committed together or not at all. Each raised best also updates the counts
 * per value and per bucket, and ranks are added up from those counts, not stored.
 */
#include "SqliteStore.h"

#include "ServerLog.h"

#include <sqlite3.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;
constexpr size_t MAX_IDLE_CONNECTIONS = 64;

// Run each time the store is opened, so every statement must be harmless on tables that exist. WAL
// lets readers go on while a write is in progress. best_order serves both the top pages and the
// rows around a player. value_counts, bucket_counts and board_sizes are tallies of `best` and must
// change in the same transaction as it.
const char* const SCHEMA = R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE IF NOT EXISTS runs(
  ticket TEXT PRIMARY KEY, digest TEXT NOT NULL, player TEXT NOT NULL,
  score INTEGER NOT NULL, hits INTEGER NOT NULL, result TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS unranked(
  digest TEXT PRIMARY KEY, player TEXT NOT NULL, result TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS names(player TEXT PRIMARY KEY, name TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS best(
  board INTEGER NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL,
  PRIMARY KEY(board, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS best_order ON best(board, value, player);
CREATE TABLE IF NOT EXISTS value_counts(
  board INTEGER NOT NULL, value INTEGER NOT NULL, n INTEGER NOT NULL,
  PRIMARY KEY(board, value)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS bucket_counts(
  board INTEGER NOT NULL, bucket INTEGER NOT NULL, n INTEGER NOT NULL,
  PRIMARY KEY(board, bucket)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS board_sizes(board INTEGER PRIMARY KEY, players INTEGER NOT NULL);
)sql";

// A rank adds up the players above: whole buckets of BUCKET_VALUES values above the player's
// bucket, then the values above it in its own. With scores up to some tens of thousands that is
// a few hundred rows, where one count per value would be tens of thousands.
constexpr int BUCKET_SHIFT = 7;

// A statement prepared once per connection and kept (the SQL text's address is the key: every
// statement is a literal), reset for the next use when this handle goes.
class Statement {
public:
    // After a failed prepare `ok_` is false: binds are skipped and step() returns SQLITE_ERROR, so
    // callers need to check only the end of a chain. Two live handles for one literal on one
    // connection would share a statement and disturb each other's rows.
    Statement(sqlite3* db, const char* sql) {
        auto& cache = statements(db);
        auto it = cache.find(sql);
        if (it != cache.end()) {
            stmt_ = it->second;
            ok_ = true;
        } else {
            ok_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
            if (ok_) cache.emplace(sql, stmt_);
        }
    }
    // A statement that has been stepped takes no new bindings until it is reset, and a SELECT left
    // partway would keep its read transaction open.
    ~Statement() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int i, const std::string& text) {
        ok_ = ok_ &&
              sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement& bind(int i, int64_t value) {
        ok_ = ok_ && sqlite3_bind_int64(stmt_, i, value) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }
    int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }

    // The prepared statements of one connection, finalized when it closes.
    using Cache = std::unordered_map<const char*, sqlite3_stmt*>;
    static Cache& statements(sqlite3* db);
    static void forget(sqlite3* db);

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

std::mutex cachesMutex;
std::unordered_map<sqlite3*, Statement::Cache> caches;

// The lock guards only the outer map. The reference stays good after it is released, since
// unordered_map does not move its elements when others are added, and a connection's cache is used
// only by the call that holds the connection.
Statement::Cache& Statement::statements(sqlite3* db) {
    std::lock_guard<std::mutex> lock(cachesMutex);
    return caches[db];
}

void Statement::forget(sqlite3* db) {
    std::lock_guard<std::mutex> lock(cachesMutex);
    auto it = caches.find(db);
    if (it == caches.end()) return;
    for (auto& [sql, stmt] : it->second) sqlite3_finalize(stmt);
    caches.erase(it);
}

// The statements go first: sqlite3_close refuses a connection that still has unfinalized ones. The
// cache entry must go too, because a later connection may get the same address.
void closeConnection(sqlite3* db) {
    Statement::forget(db);
    sqlite3_close(db);
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Moves one player into (`step` 1) or out of (-1) a value's count and its bucket's.
bool countValue(sqlite3* db, int board, int64_t value, int64_t step) {
    // A step of -1 relies on the value having been counted before, or a row holding -1 would
    // appear. Rows that fall to 0 stay and add nothing to a sum.
    Statement v(db,
                "INSERT INTO value_counts(board, value, n) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(board, value) DO UPDATE SET n=n+excluded.n");
    Statement b(db,
                "INSERT INTO bucket_counts(board, bucket, n) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(board, bucket) DO UPDATE SET n=n+excluded.n");
    return v.bind(1, board).bind(2, value).bind(3, step).run() &&
           b.bind(1, board).bind(2, value >> BUCKET_SHIFT).bind(3, step).run();
}

// Lifts the player's best on one board when `value` beats it, keeping the counts right.
bool raiseBest(sqlite3* db, int board, const std::string& player, int64_t value) {
    Statement get(db, "SELECT value FROM best WHERE board=?1 AND player=?2");
    get.bind(1, board).bind(2, player);
    int rc = get.step();
    bool had = rc == SQLITE_ROW;
    if (!had && rc != SQLITE_DONE) return false;
    int64_t old = had ? get.integer(0) : 0;
    if (had && old >= value) return true;
    Statement put(db,
                  "INSERT INTO best(board, player, value) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(board, player) DO UPDATE SET value=excluded.value");
    if (!put.bind(1, board).bind(2, player).bind(3, value).run()) return false;
    // A best going from 100 to 150 takes one from value 100 and bucket 0, then adds one to value
    // 150 and bucket 1. The number of players grows only with a player's first best on the board.
    if (had) {
        if (!countValue(db, board, old, -1)) return false;
    } else {
        Statement size(db,
                       "INSERT INTO board_sizes(board, players) VALUES(?1, 1) "
                       "ON CONFLICT(board) DO UPDATE SET players=players+1");
        if (!size.bind(1, board).run()) return false;
    }
    return countValue(db, board, value, 1);
}

bool rankOf(sqlite3* db, int board, int64_t value, int64_t& rank) {
    Statement s(db,
                "SELECT (SELECT COALESCE(SUM(n), 0) FROM bucket_counts WHERE board=?1 AND bucket>?2) + "
                "(SELECT COALESCE(SUM(n), 0) FROM value_counts WHERE board=?1 AND value>?3 AND value<?4)");
    // The rank is one more than the number of players with a higher value, so equal values share
    // it. For 300 the bucket is 2, which spans 256 to 383: the sum takes buckets 3 and up whole,
    // then values 301 to 383.
    const int64_t bucket = value >> BUCKET_SHIFT;
    if (s.bind(1, board).bind(2, bucket).bind(3, value).bind(4, (bucket + 1) << BUCKET_SHIFT).step() != SQLITE_ROW) {
        return false;
    }
    rank = 1 + s.integer(0);
    return true;
}

bool countPlayers(sqlite3* db, int board, int64_t& players) {
    Statement s(db, "SELECT COALESCE((SELECT players FROM board_sizes WHERE board=?1), 0)");
    if (s.bind(1, board).step() != SQLITE_ROW) return false;
    players = s.integer(0);
    return true;
}

// The run stored under a ticket: SQLITE_ROW with `earlier` filled in, SQLITE_DONE for none, or
// an error code.
int readRanked(sqlite3* db, const std::string& ticketId, AcceptedRun& earlier) {
    Statement get(db, "SELECT digest, player, score, hits, result FROM runs WHERE ticket=?1");
    const int rc = get.bind(1, ticketId).step();
    if (rc == SQLITE_ROW)
        earlier = {ticketId, get.text(0), get.text(1), "", get.integer(2), get.integer(3), get.text(4)};
    return rc;
}

// Reads rows of (player, value, name) into entries, giving each its rank.
bool readEntries(sqlite3* db, Statement& s, int board, std::vector<BoardEntry>& out) {
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        BoardEntry e;
        e.player = s.text(0);
        e.value = s.integer(1);
        e.name = s.text(2);
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) return false;
    // Rows come in board order, so a rank is counted once per distinct value.
    for (size_t i = 0; i < out.size(); ++i) {
        // Values 90, 90, 80 at the top of a board get ranks 1, 1 and 3 from two rank queries.
        if (i > 0 && out[i].value == out[i - 1].value) {
            out[i].rank = out[i - 1].rank;
        } else if (!rankOf(db, board, out[i].value, out[i].rank)) {
            return false;
        }
    }
    return true;
}

// BEGIN IMMEDIATE takes the write lock at once, so no other writer can change what the call reads
// before it writes. Leaving the scope without a successful commit, also after a failed one, rolls
// back.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { begun_ = exec(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (begun_ && !done_) exec(db_, "ROLLBACK");
    }
    bool begun() const { return begun_; }
    bool commit() {
        done_ = exec(db_, "COMMIT");
        return done_;
    }

private:
    sqlite3* db_;
    bool begun_ = false;
    bool done_ = false;
};

} // namespace

// A connection borrowed from the pool for one call. Declared before the call's statements, it
// goes back after them: a statement is never reset once another thread may hold its connection.
class SqliteLease {
public:
    explicit SqliteLease(SqliteStore& store) : store_(store) {
        db = store.take(error);
        if (!db) serverLog("store: %s", error.c_str());
    }
    ~SqliteLease() {
        if (db) store_.give(db, healthy);
    }
    SqliteLease(const SqliteLease&) = delete;
    SqliteLease& operator=(const SqliteLease&) = delete;
    sqlite3* db = nullptr;
    // False until the call has proved the connection sound: a return that does not set it closes
    // the connection, which also ends any transaction left open.
    bool healthy = false;
    std::string error;

private:
    SqliteStore& store_;
};

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path));
    sqlite3* db = store->take(error);
    if (!db) return nullptr;
    if (!exec(db, SCHEMA)) {
        error = std::string("cannot set up the tables: ") + sqlite3_errmsg(db);
        store->give(db, false);
        return nullptr;
    }
    store->give(db, true);
    return store;
}

// Closes idle connections only, so no lease may be alive by now.
SqliteStore::~SqliteStore() {
    for (sqlite3* db : idle_) closeConnection(db);
}

// The lock covers the list alone; opening happens outside it, so other calls do not wait for it. A
// new connection is opened whenever none is idle, so the number in use has no limit here.
sqlite3* SqliteStore::take(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            sqlite3* db = idle_.back();
            idle_.pop_back();
            return db;
        }
    }
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, so it relies on a lease giving it to
    // one thread at a time.
    int rc =
        sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // FULL: in WAL mode NORMAL may lose the last commits on a power cut, and a run answered
    // with 200 must survive one.
    if (!exec(db, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;")) {
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

void SqliteStore::give(sqlite3* db, bool healthy) {
    if (healthy) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < MAX_IDLE_CONNECTIONS) {
            idle_.push_back(db);
            return;
        }
    }
    closeConnection(db);
}

// A ticket holds one run: if it already has one, that run comes back in `earlier`, `stored` is not
// set and nothing is written.
StoreOutcome SqliteStore::acceptRanked(const AcceptedRun& run) {
    StoreOutcome outcome;
    // Taken before the lease, so waiting writers hold no connection. Locals are destroyed in
    // reverse order, so the rollback runs before the connection goes back and the next writer
    // starts.
    std::lock_guard<std::mutex> turn(writer_);
    SqliteLease lease(*this);
    sqlite3* db = lease.db;
    if (!db) return outcome;
    Transaction t(db);
    if (!t.begun()) return outcome;
    const int rc = readRanked(db, run.ticketId, outcome.earlier);
    if (rc == SQLITE_ROW) {
        outcome.status = StoreStatus::OK;
        lease.healthy = true;
        return outcome;
    }
    if (rc != SQLITE_DONE) return outcome;
    Statement put(db, "INSERT INTO runs(ticket, digest, player, score, hits, result) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    Statement name(db,
                   "INSERT INTO names(player, name) VALUES(?1, ?2) "
                   "ON CONFLICT(player) DO UPDATE SET name=excluded.name");
    // The chain stops at the first failure and does not reach commit, so the run, the name and
    // both boards are rolled back together when `t` goes.
    if (put.bind(1, run.ticketId)
            .bind(2, run.digest)
            .bind(3, run.player)
            .bind(4, run.score)
            .bind(5, run.hits)
            .bind(6, run.resultJson)
            .run() &&
        name.bind(1, run.player).bind(2, run.name).run() &&
        raiseBest(db, static_cast<int>(Board::SCORE), run.player, run.score) &&
        raiseBest(db, static_cast<int>(Board::HITS), run.player, run.hits) && t.commit()) {
        outcome.status = StoreStatus::OK;
        outcome.stored = true;
        lease.healthy = true;
    } else {
        // The message is read before the rollback, which would replace it.
        serverLog("store: a run could not be stored: %s", sqlite3_errmsg(db));
    }
    return outcome;
}

// Takes no `writer_`, since it only reads. A ticket without a run is OK with `found` false, and
// `earlier` is then left as it was.
StoreStatus SqliteStore::findRanked(const std::string& ticketId, bool& found, AcceptedRun& earlier) {
    SqliteLease lease(*this);
    sqlite3* db = lease.db;
    if (!db) return StoreStatus::DOWN;
    const int rc = readRanked(db, ticketId, earlier);
    found = rc == SQLITE_ROW;
    lease.healthy = found || rc == SQLITE_DONE;
    return lease.healthy ? StoreStatus::OK : StoreStatus::DOWN;
}

// The digest is the key here: a run with a known digest gets the first one's player and result
// back and is not stored again. Names and boards are not touched.
StoreOutcome SqliteStore::acceptUnranked(const AcceptedRun& run) {
    StoreOutcome outcome;
    std::lock_guard<std::mutex> turn(writer_);
    SqliteLease lease(*this);
    sqlite3* db = lease.db;
    if (!db) return outcome;
    Transaction t(db);
    if (!t.begun()) return outcome;
    Statement get(db, "SELECT player, result FROM unranked WHERE digest=?1");
    get.bind(1, run.digest);
    int rc = get.step();
    if (rc == SQLITE_ROW) {
        outcome.earlier = {"", run.digest, get.text(0), "", 0, 0, get.text(1)};
        outcome.status = StoreStatus::OK;
        lease.healthy = true;
    } else if (rc == SQLITE_DONE) {
        Statement put(db, "INSERT INTO unranked(digest, player, result) VALUES(?1, ?2, ?3)");
        if (put.bind(1, run.digest).bind(2, run.player).bind(3, run.resultJson).run() && t.commit()) {
            outcome.status = StoreStatus::OK;
            outcome.stored = true;
            lease.healthy = true;
        }
    }
    return outcome;
}

// Equal values are ordered by player id, descending, which settles who makes the page. `around`
// compares the same pair, so both give one order.
StoreStatus SqliteStore::top(Board board, int count, BoardPage& page) {
    SqliteLease lease(*this);
    sqlite3* db = lease.db;
    if (!db) return StoreStatus::DOWN;
    const int b = static_cast<int>(board);
    Statement s(db,
                "SELECT b.player, b.value, COALESCE(n.name, '') FROM best b LEFT JOIN names n ON n.player=b.player "
                "WHERE b.board=?1 ORDER BY b.value DESC, b.player DESC LIMIT ?2");
    s.bind(1, b).bind(2, static_cast<int64_t>(count));
    lease.healthy = readEntries(db, s, b, page.entries) && countPlayers(db, b, page.players);
    return lease.healthy ? StoreStatus::OK : StoreStatus::DOWN;
}

StoreStatus SqliteStore::around(Board board, const std::string& player, int count, BoardPage& page) {
    SqliteLease lease(*this);
    sqlite3* db = lease.db;
    if (!db) return StoreStatus::DOWN;
    const int b = static_cast<int>(board);
    if (!countPlayers(db, b, page.players)) return StoreStatus::DOWN;
    Statement get(db, "SELECT value FROM best WHERE board=?1 AND player=?2");
    get.bind(1, b).bind(2, player);
    const int rc = get.step();
    // A player with no best on the board is not a failure: the page gets the player count and no
    // entries, and `playerFound` is not set.
    if (rc == SQLITE_DONE) {
        lease.healthy = true;
        return StoreStatus::OK;
    }
    if (rc != SQLITE_ROW) return StoreStatus::DOWN;
    const int64_t value = get.integer(0);
    // Those just above the player, nearest first (turned into board order below), then the
    // player and those below.
    Statement above(db,
                    "SELECT b.player, b.value, COALESCE(n.name, '') FROM best b "
                    "LEFT JOIN names n ON n.player=b.player WHERE b.board=?1 AND (b.value, b.player) > (?2, ?3) "
                    "ORDER BY b.value ASC, b.player ASC LIMIT ?4");
    above.bind(1, b).bind(2, value).bind(3, player).bind(4, static_cast<int64_t>(count));
    std::vector<BoardEntry> before, rest;
    if (!readEntries(db, above, b, before)) return StoreStatus::DOWN;
    Statement self(db,
                   "SELECT b.player, b.value, COALESCE(n.name, '') FROM best b "
                   "LEFT JOIN names n ON n.player=b.player WHERE b.board=?1 AND (b.value, b.player) <= (?2, ?3) "
                   "ORDER BY b.value DESC, b.player DESC LIMIT ?4");
    // One row more than `count`, for the player's own: with `count` 2 the page holds up to two
    // above, the player and two below.
    self.bind(1, b).bind(2, value).bind(3, player).bind(4, static_cast<int64_t>(count) + 1);
    if (!readEntries(db, self, b, rest) || rest.empty()) return StoreStatus::DOWN;
    page.entries.assign(before.rbegin(), before.rend());
    page.entries.insert(page.entries.end(), rest.begin(), rest.end());
    page.playerFound = true;
    page.player = rest.front();
    lease.healthy = true;
    return StoreStatus::OK;
}

// All entries go in one transaction, so one failure keeps out the whole list. raiseBest ignores a
// value that does not beat the stored best, so loading a list twice changes no count, but the name
// is replaced in any case.
StoreStatus SqliteStore::loadBests(const std::vector<BoardEntry>& entries, Board board) {
    std::lock_guard<std::mutex> turn(writer_);
    SqliteLease lease(*this);
    sqlite3* db = lease.db;
    if (!db) return StoreStatus::DOWN;
    Transaction t(db);
    bool ok = t.begun();
    for (const BoardEntry& e : entries) {
        if (!ok) break;
        Statement n(db,
                    "INSERT INTO names(player, name) VALUES(?1, ?2) "
                    "ON CONFLICT(player) DO UPDATE SET name=excluded.name");
        ok = n.bind(1, e.player).bind(2, e.name).run() && raiseBest(db, static_cast<int>(board), e.player, e.value);
    }
    lease.healthy = ok && t.commit();
    return lease.healthy ? StoreStatus::OK : StoreStatus::DOWN;
}
