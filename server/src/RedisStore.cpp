/*
 * Keeps runs, best values and names in Redis through hiredis. Each operation takes a connection,
 * sends a command or a script, judges the reply with failed and hands the connection back with
 * give, which pools it only after a healthy exchange. Ranked runs and board reads go through Lua
 * scripts, while unranked runs and bulk loads use plain commands. The store's mutex guards just
 * the idle list, so no lock is held across a round trip and a connection belongs to the caller
 * that took it.
 */
#include "RedisStore.h"

#include "Crypto.h"
#include "ServerLog.h"

#include <hiredis.h>

#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

// Bounds the connections kept between calls, not those open at once: under load take opens as many
// as there are callers.
constexpr size_t MAX_IDLE_CONNECTIONS = 64;
constexpr int TIMEOUT_MS = 2000;
// A full batch makes a ZADD of 3 + 2 * 2000 = 4003 arguments and an HSET of 4002.
constexpr size_t LOAD_BATCH = 2000;

// Ranked runs are keyed by ticket id and unranked ones by digest; the separate prefixes keep the
// two kinds from meeting under one key.
const std::string RUN_KEY = "plovarin:run:";
const std::string UNRANKED_KEY = "plovarin:unranked:";
const char* const NAMES_KEY = "plovarin:names";

const char* boardKey(Board board) { return board == Board::SCORE ? "plovarin:board:score" : "plovarin:board:hits"; }

// KEYS: the run's key, score board, hits board, names. ARGV: kept for (ms), player, name, score,
// hits, stored run. Gives back the run stored under the ticket before, or nil once this one is.
const char* const ACCEPT_SCRIPT = R"lua(
local earlier = redis.call('GET', KEYS[1])
if earlier then return earlier end
redis.call('SET', KEYS[1], ARGV[6], 'PX', ARGV[1])
redis.call('ZADD', KEYS[2], 'GT', ARGV[4], ARGV[2])
redis.call('ZADD', KEYS[3], 'GT', ARGV[5], ARGV[2])
redis.call('HSET', KEYS[4], ARGV[2], ARGV[3])
return false
)lua";

// The end of both reads: the entries of `r` (member, value pairs), board position `from` on,
// with names and ranks. A rank is 1 + the players with a strictly higher value: counted for the
// first entry, and for each later one whose value differs from the one before it is its
// position + 1, as everyone before it is higher.
const char* const ENTRIES_LUA = R"lua(
local out = {redis.call('ZCARD', KEYS[1])}
if #r == 0 then return out end
local members = {}
for i = 1, #r, 2 do members[#members + 1] = r[i] end
local names = redis.call('HMGET', KEYS[2], unpack(members))
local rank
for k = 1, #members do
  local v = r[2 * k]
  if k == 1 then
    rank = redis.call('ZCOUNT', KEYS[1], '(' .. v, '+inf') + 1
  elseif v ~= r[2 * k - 2] then
    rank = from + k
  end
  out[#out + 1] = members[k]; out[#out + 1] = v; out[#out + 1] = names[k] or ''; out[#out + 1] = rank
end
return out
)lua";

// KEYS: board, names. ARGV: count.
const std::string TOP_SCRIPT = std::string(R"lua(
local from = 0
local r = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')
)lua") + ENTRIES_LUA;

// KEYS: board, names. ARGV: player, count.
const std::string AROUND_SCRIPT = std::string(R"lua(
local from = 0
local r = {}
local pos = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if pos then
  from = math.max(0, pos - tonumber(ARGV[2]))
  r = redis.call('ZREVRANGE', KEYS[1], from, pos + tonumber(ARGV[2]), 'WITHSCORES')
end
)lua") + ENTRIES_LUA;

// Owns one hiredis reply and frees it once, which is why copying is deleted. A reply has its own
// memory, so it may still be read or freed after its connection is closed, but views into its text
// must not outlive it.
struct Reply {
    explicit Reply(void* r) : r(static_cast<redisReply*>(r)) {}
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    redisReply* r;
};

// Sends the arguments with their lengths, so spaces, newlines or zero bytes in a value cannot
// split the command. The caller owns the reply, which is null when the connection failed.
redisReply* command(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    return static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data()));
}

// Runs a script by its SHA-1 (EVALSHA: Redis neither receives nor hashes its text again), and
// by its text when Redis has not seen it (its script cache is empty after a restart).
redisReply* evalScript(redisContext* c, const char* script, std::vector<std::string> keysAndArgs, int keys) {
    static std::mutex mutex;
    // Keyed by the pointer, not the text: pass only scripts that live as long as the program. A
    // temporary's address could be reused by another script, which would then run under the wrong
    // hash.
    static std::unordered_map<const char*, std::string> shas;
    std::string sha;
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string& known = shas[script];
        if (known.empty()) known = crypto::sha1Hex(script);
        sha = known;
    }
    std::vector<std::string> args{"EVALSHA", sha, std::to_string(keys)};
    args.insert(args.end(), keysAndArgs.begin(), keysAndArgs.end());
    redisReply* r = command(c, args);
    // NOSCRIPT means that nothing ran, so sending the script again cannot apply a write twice.
    // EVAL also puts the script in Redis's cache, so the next EVALSHA finds it. Other errors and
    // lost connections go back to the caller without a second try.
    if (r && r->type == REDIS_REPLY_ERROR && std::string_view(r->str, r->len).substr(0, 8) == "NOSCRIPT") {
        freeReplyObject(r);
        args[0] = "EVAL";
        args[1] = script;
        r = command(c, args);
    }
    return r;
}

// Stored runs are "digest\nplayer\nscore\nhits\nresult".
std::string encodeRun(const AcceptedRun& run) {
    // The result goes last because decodeRun cuts at the first four newlines and takes the rest
    // whole. The fields before it must hold no newline.
    return run.digest + "\n" + run.player + "\n" + std::to_string(run.score) + "\n" + std::to_string(run.hits) + "\n" +
           run.resultJson;
}

// Reverses encodeRun. Text with fewer than four newlines gives back a run with just the ticket id
// filled in.
AcceptedRun decodeRun(const std::string& ticket, std::string_view text) {
    AcceptedRun run;
    run.ticketId = ticket;
    std::string_view fields[4];
    for (std::string_view& f : fields) {
        size_t end = text.find('\n');
        if (end == std::string_view::npos) return run;
        f = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    run.digest = fields[0];
    run.player = fields[1];
    // strtoll needs a terminating zero, which a view into the middle of the text lacks, hence the
    // copy.
    run.score = std::strtoll(std::string(fields[2]).c_str(), nullptr, 10);
    run.hits = std::strtoll(std::string(fields[3]).c_str(), nullptr, 10);
    run.resultJson = text;
    return run;
}

// Logs and reports both a missing reply and an error reply. A nil reply is not a failure, since
// callers read it as an answer. Call this before give, as the error text lives in the connection.
bool failed(redisContext* c, redisReply* r) {
    if (!r) {
        serverLog("store: redis: %s", c->errstr[0] ? c->errstr : "no answer");
        return true;
    }
    if (r->type == REDIS_REPLY_ERROR) {
        serverLog("store: redis refused: %.*s", static_cast<int>(r->len), r->str);
        return true;
    }
    return false;
}

// Scripts give back board values as strings but counts and ranks as integers, so both kinds are
// accepted.
int64_t integerOf(const redisReply* r) {
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) return std::strtoll(r->str, nullptr, 10);
    return 0;
}

} // namespace

std::unique_ptr<RedisStore> RedisStore::open(const std::string& host, int port, const StoreSettings& settings,
                                             std::string& error) {
    std::unique_ptr<RedisStore> store(new RedisStore(host, port, settings));
    redisContext* c = store->take(error);
    if (!c) return nullptr;
    Reply ping(redisCommand(c, "PING"));
    if (!ping.r || ping.r->type != REDIS_REPLY_STATUS) {
        // The text is copied before give closes the connection that may hold it. A Redis that
        // wants a password when none is set ends up here, with its error reply to PING.
        error = ping.r && ping.r->type == REDIS_REPLY_ERROR ? std::string(ping.r->str, ping.r->len) : c->errstr;
        store->give(c, false);
        return nullptr;
    }
    // A store that forgets acknowledged writes on a crash breaks the promise behind every 200.
    Reply r(redisCommand(c, "CONFIG GET appendfsync"));
    Reply a(redisCommand(c, "CONFIG GET appendonly"));
    // CONFIG GET answers with a name and value pair. Anything else, such as a refused CONFIG
    // command, counts as not set, so it leads to the warning and not to a failed start.
    auto value = [](const Reply& x) {
        return x.r && x.r->type == REDIS_REPLY_ARRAY && x.r->elements == 2 ? std::string(x.r->element[1]->str) : "";
    };
    if (value(a) != "yes" || value(r) != "always") {
        serverLog(
            "warning: redis at %s:%d runs with appendonly=%s, appendfsync=%s: a run answered with 200 may be "
            "lost if redis stops; set appendonly yes and appendfsync always",
            host.c_str(), port, value(a).c_str(), value(r).c_str());
    }
    store->give(c, true);
    return store;
}

RedisStore::~RedisStore() {
    // Only idle connections are closed here, so no call may still be running on the store.
    for (redisContext* c : idle_) redisFree(c);
}

// Gives an idle connection, the latest returned first, or opens and authenticates a new one. The
// lock is released before connecting, so a slow connect does not hold up other callers. On null,
// `error` says why.
redisContext* RedisStore::take(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            redisContext* c = idle_.back();
            idle_.pop_back();
            return c;
        }
    }
    // Splits milliseconds into seconds and microseconds: 2000 gives {2, 0}, and 2500 would give
    // {2, 500000}.
    timeval timeout{TIMEOUT_MS / 1000, (TIMEOUT_MS % 1000) * 1000};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    if (!c || c->err) {
        error = c ? c->errstr : "out of memory";
        if (c) redisFree(c);
        return nullptr;
    }
    // The timeout above covers connecting only; this one makes later commands fail too when Redis
    // stops answering.
    redisSetTimeout(c, timeout);
    if (!settings_.password.empty()) {
        Reply auth(command(c, {"AUTH", settings_.password}));
        if (!auth.r || auth.r->type == REDIS_REPLY_ERROR) {
            // Redis's own words (WRONGPASS ...) name no secret.
            error = auth.r ? std::string(auth.r->str, auth.r->len) : c->errstr;
            redisFree(c);
            return nullptr;
        }
    }
    return c;
}

// The caller must not use the connection afterwards. An unhealthy one is closed because a late or
// half-read reply on it could be taken as the answer to the next command.
void RedisStore::give(redisContext* c, bool healthy) {
    if (healthy) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < MAX_IDLE_CONNECTIONS) {
            idle_.push_back(c);
            return;
        }
    }
    redisFree(c);
}

StoreOutcome RedisStore::acceptRanked(const AcceptedRun& run) {
    StoreOutcome outcome;
    std::string error;
    redisContext* c = take(error);
    if (!c) {
        serverLog("store: redis: %s", error.c_str());
        return outcome;
    }
    // The list must follow the script's numbering: four keys, then ARGV[1] to ARGV[6]. The 4 tells
    // Redis where the keys end.
    Reply r(evalScript(c, ACCEPT_SCRIPT,
                       {RUN_KEY + run.ticketId, boardKey(Board::SCORE), boardKey(Board::HITS), NAMES_KEY,
                        std::to_string(settings_.runRetentionMs), run.player, run.name, std::to_string(run.score),
                        std::to_string(run.hits), encodeRun(run)},
                       4));
    bool healthy = !failed(c, r.r);
    if (healthy) {
        outcome.status = StoreStatus::OK;
        // The script returns the stored text for a ticket already used, and false, which arrives
        // as nil, when it has just stored this run. The reply's type therefore tells the two
        // apart.
        if (r.r->type == REDIS_REPLY_STRING) {
            outcome.earlier = decodeRun(run.ticketId, std::string_view(r.r->str, r.r->len));
        } else {
            outcome.stored = true;
        }
    }
    give(c, healthy);
    return outcome;
}

// Read `found` and `earlier` only when the status is OK: without a connection, neither is written.
StoreStatus RedisStore::findRanked(const std::string& ticketId, bool& found, AcceptedRun& earlier) {
    std::string error;
    redisContext* c = take(error);
    if (!c) return StoreStatus::DOWN;
    Reply r(command(c, {"GET", RUN_KEY + ticketId}));
    bool healthy = !failed(c, r.r);
    found = healthy && r.r->type == REDIS_REPLY_STRING;
    if (found) earlier = decodeRun(ticketId, std::string_view(r.r->str, r.r->len));
    give(c, healthy);
    return healthy ? StoreStatus::OK : StoreStatus::DOWN;
}

StoreOutcome RedisStore::acceptUnranked(const AcceptedRun& run) {
    StoreOutcome outcome;
    std::string error;
    redisContext* c = take(error);
    if (!c) return outcome;
    // NX and PX in one SET store the run and its expiry together, and only if the digest is new.
    // Redis answers with a status when it stored the run and nil when the key was there.
    Reply set(command(
        c, {"SET", UNRANKED_KEY + run.digest, encodeRun(run), "NX", "PX", std::to_string(settings_.runRetentionMs)}));
    bool healthy = !failed(c, set.r);
    if (healthy && set.r->type == REDIS_REPLY_STATUS) {
        outcome.status = StoreStatus::OK;
        outcome.stored = true;
    } else if (healthy) {
        Reply get(command(c, {"GET", UNRANKED_KEY + run.digest}));
        // The key can expire between the SET and this GET; the nil reply then leaves the outcome
        // without an OK status.
        healthy = !failed(c, get.r) && get.r->type == REDIS_REPLY_STRING;
        if (healthy) {
            outcome.status = StoreStatus::OK;
            outcome.earlier = decodeRun("", std::string_view(get.r->str, get.r->len));
        }
    }
    give(c, healthy);
    return outcome;
}

StoreStatus RedisStore::readPage(const char* script, Board board, const std::vector<std::string>& args,
                                 BoardPage& page) {
    std::string error;
    redisContext* c = take(error);
    if (!c) return StoreStatus::DOWN;
    std::vector<std::string> keysAndArgs{boardKey(board), NAMES_KEY};
    keysAndArgs.insert(keysAndArgs.end(), args.begin(), args.end());
    Reply r(evalScript(c, script, std::move(keysAndArgs), 2));
    // The reply is flat: the number of players, then four fields per entry. Two entries make 1 + 2
    // * 4 = 9 elements, and 9 % 4 == 1; any other shape is treated as a failure.
    bool healthy = !failed(c, r.r) && r.r->type == REDIS_REPLY_ARRAY && r.r->elements % 4 == 1;
    if (healthy) {
        page.players = integerOf(r.r->element[0]);
        for (size_t i = 1; i + 3 < r.r->elements; i += 4) {
            BoardEntry e;
            e.player.assign(r.r->element[i]->str, r.r->element[i]->len);
            e.value = integerOf(r.r->element[i + 1]);
            e.name.assign(r.r->element[i + 2]->str, r.r->element[i + 2]->len);
            e.rank = integerOf(r.r->element[i + 3]);
            page.entries.push_back(std::move(e));
        }
    }
    give(c, healthy);
    return healthy ? StoreStatus::OK : StoreStatus::DOWN;
}

StoreStatus RedisStore::top(Board board, int count, BoardPage& page) {
    return readPage(TOP_SCRIPT.c_str(), board, {std::to_string(count)}, page);
}

// Reads up to `count` neighbours on each side. With count 5 and the player at position 2, the
// range runs from max(0, -3) = 0 to 7, eight entries. A player not on the board gets a page with
// no entries, and playerFound is not set.
StoreStatus RedisStore::around(Board board, const std::string& player, int count, BoardPage& page) {
    StoreStatus status = readPage(AROUND_SCRIPT.c_str(), board, {player, std::to_string(count)}, page);
    for (const BoardEntry& e : page.entries) {
        if (e.player == player) {
            page.playerFound = true;
            page.player = e;
        }
    }
    return status;
}

// GT keeps the higher value, so loading a list again never lowers a best. A failed batch stops the
// load, and the batches before it stay stored. An empty list sends no command.
StoreStatus RedisStore::loadBests(const std::vector<BoardEntry>& entries, Board board) {
    std::string error;
    redisContext* c = take(error);
    if (!c) return StoreStatus::DOWN;
    bool healthy = true;
    for (size_t from = 0; healthy && from < entries.size(); from += LOAD_BATCH) {
        size_t to = std::min(entries.size(), from + LOAD_BATCH);
        std::vector<std::string> zadd{"ZADD", boardKey(board), "GT"};
        std::vector<std::string> hset{"HSET", NAMES_KEY};
        for (size_t i = from; i < to; ++i) {
            zadd.push_back(std::to_string(entries[i].value));
            zadd.push_back(entries[i].player);
            hset.push_back(entries[i].player);
            hset.push_back(entries[i].name);
        }
        Reply z(command(c, zadd));
        healthy = !failed(c, z.r);
        if (healthy) {
            // Names follow in a second command; a board read between the two gives an empty name
            // for a new player.
            Reply h(command(c, hset));
            healthy = !failed(c, h.r);
        }
    }
    give(c, healthy);
    return healthy ? StoreStatus::OK : StoreStatus::DOWN;
}
