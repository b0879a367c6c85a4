#pragma once
// The boards in Redis, so that several server processes (on several machines) share them: a
// sorted set per board holding each player's best, a hash of names, and a key per run (by
// ticket; unranked runs by record digest) that expires once a repeated post could no longer
// come, so memory stays bounded by the runs of the last day. Each write is one Lua script, so two
// servers storing one ticket at once store it once. The store is as durable as the Redis
// behind it: run it with `appendonly yes` and `appendfsync always` (the server warns at start
// when it is not), so a write is on the disk before Redis answers.
//
// Connections are kept in a small pool, one per thread at a time; a connection that fails is
// dropped and the next call connects again, so a Redis that comes back is used again.

#include "Store.h"

#include <mutex>
#include <vector>

struct redisContext;

class RedisStore : public Store {
public:
    // Connects once to check the address; `host` and `port` come from redis://HOST:PORT.
    static std::unique_ptr<RedisStore> open(const std::string& host, int port, const StoreSettings& settings,
                                            std::string& error);
    ~RedisStore() override;

    StoreOutcome acceptRanked(const AcceptedRun& run) override;
    StoreStatus findRanked(const std::string& ticketId, bool& found, AcceptedRun& earlier) override;
    StoreOutcome acceptUnranked(const AcceptedRun& run) override;
    StoreStatus top(Board board, int count, BoardPage& page) override;
    StoreStatus around(Board board, const std::string& player, int count, BoardPage& page) override;
    StoreStatus loadBests(const std::vector<BoardEntry>& entries, Board board) override;

private:
    RedisStore(std::string host, int port, StoreSettings settings)
        : host_(std::move(host)), port_(port), settings_(std::move(settings)) {}
    redisContext* take(std::string& error);
    void give(redisContext* c, bool healthy);
    StoreStatus readPage(const char* script, Board board, const std::vector<std::string>& args, BoardPage& page);

    std::string host_;
    int port_;
    StoreSettings settings_;
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
};
