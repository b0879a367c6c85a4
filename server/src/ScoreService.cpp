/*
 * Serves tickets, runs and boards over HTTP with cpp-httplib. A client takes a signed ticket from
 * postTicket, plays from its seed and posts the record to postRun, which makes its cheaper checks
 * first, has the verifier pool replay the record and scores the run by the replay's report, not by
 * the client's claim. A post without a ticket is kept unranked. getBoard reads the store and
 * caches top lists for a short time; postRun empties that cache once a ranked run has reached the
 * store.
 */
#include "ScoreService.h"

#include "Crypto.h"
#include "PlayerName.h"
#include "ServerLog.h"

#include <chrono>

namespace {

using json = nlohmann::json;

constexpr size_t MAX_HEADERS = 64;
constexpr size_t MAX_HEADER_BYTES = 16 * 1024;
// Leaves room for the longest valid value, a player id of 32 digits.
constexpr size_t MAX_QUERY_VALUE_BYTES = 64;
constexpr int MAX_TOP = 100;
constexpr int DEFAULT_TOP = 10;
constexpr int MAX_AROUND = 25;
constexpr int DEFAULT_AROUND = 5;
constexpr int STORE_RETRY_SECONDS = 5;

// Strings in `body` must be valid UTF-8, as dump throws on others.
void answer(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
    answer(response, status, {{"ok", false}, {"error", reason}});
}

void tooMany(httplib::Response& response, int retryAfter, const std::string& reason) {
    response.set_header("Retry-After", std::to_string(retryAfter));
    refuse(response, 429, reason);
}

// Six digits at most keep stoi from overflowing, and the digit test refuses signs and spaces.
// `value` is written even when it is out of range, so use it only after true: with bounds 0 to 25,
// "26" sets it and gives false.
bool parseCount(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

// The player id is left out of the JSON; the asking player's own row is marked with `you` instead.
json entryJson(const BoardEntry& e, bool you) {
    json j = {{"rank", e.rank}, {"name", e.name}, {"value", e.value}};
    if (you) j["you"] = true;
    return j;
}

// The numbers a client may claim it got; a claim that differs from the replay refuses the run.
bool claimsMatch(const json& body, const json& report, std::string& error) {
    // A claim is optional, and so is each number in it.
    if (!body.contains("claimed")) return true;
    const json& claimed = body["claimed"];
    if (!claimed.is_object()) {
        error = "claimed is not an object";
        return false;
    }
    for (const char* key : {"bestScore", "targetsHit"}) {
        if (!claimed.contains(key)) continue;
        // The type is tested before get, so a claim of 1200.0 or "1200" is refused rather than
        // converted.
        if (!claimed[key].is_number_integer() || claimed[key].get<int64_t>() != report[key].get<int64_t>()) {
            const bool score = std::string(key) == "bestScore";
            error = std::string(score ? "the claimed score differs" : "the claimed hits differ") +
                    " from the replay (claimed " + claimed[key].dump() + ", replayed " + report[key].dump() + ")";
            return false;
        }
    }
    return true;
}

} // namespace

int64_t wallClockMs() {
    // Ticket times are compared across requests and perhaps across machines, which needs the
    // system clock; a steady clock has no shared starting point.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs are limited twice with the same settings but separate buckets: by address, and by player,
// so that changing address does not give a player a new allowance.
ScoreService::ScoreService(Store& store, VerifierPool& verifiers, std::string key, ServiceSettings settings)
    : store_(store),
      verifiers_(verifiers),
      signer_(std::move(key)),
      settings_(settings),
      ticketsByAddress_(settings.ticketsPerMinute, settings.ticketBurst),
      runsByAddress_(settings.runsPerMinute, settings.runBurst),
      runsByPlayer_(settings.runsPerMinute, settings.runBurst),
      boardsByAddress_(settings.boardReadsPerMinute, settings.boardReadBurst) {}

// The route handlers capture `this`, so the service must outlive the server's use of them.
void ScoreService::install(httplib::Server& server) {
    server.set_payload_max_length(settings_.maxBodyBytes);
    const size_t maxBody = settings_.maxBodyBytes;
    // Before the body is read: a body past the bound is refused without being received.
    server.set_pre_routing_handler([maxBody](const httplib::Request& request, httplib::Response& response) {
        size_t headerBytes = 0;
        // The 4 stands for the colon, the space and the line end: "Host" with the value "abc"
        // counts 4 + 3 + 4 = 11 bytes.
        for (const auto& [name, value] : request.headers) headerBytes += name.size() + value.size() + 4;
        if (request.headers.size() > MAX_HEADERS || headerBytes > MAX_HEADER_BYTES) {
            response.set_header("Connection", "close");
            refuse(response, 431, "too many or too long headers");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string length = request.get_header_value("Content-Length");
        // The tests run in this order because stoull throws on text without digits and on numbers
        // too large; at most 12 digits always fit.
        if (!length.empty() && (length.size() > 12 || length.find_first_not_of("0123456789") != std::string::npos ||
                                std::stoull(length) > maxBody)) {
            // The body is left unread, so on a connection kept open its bytes would be taken for
            // the next request.
            response.set_header("Connection", "close");
            refuse(response, 413, "the body is longer than " + std::to_string(maxBody) + " bytes");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Post("/v1/tickets", [this](const httplib::Request& q, httplib::Response& r) { postTicket(q, r); });
    server.Post("/v1/runs", [this](const httplib::Request& q, httplib::Response& r) { postRun(q, r); });
    server.Get("/v1/boards/(score|hits)", [this](const httplib::Request& q, httplib::Response& r) { getBoard(q, r); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Refusals made by the handlers already have a JSON body; this fills in errors the library
        // raised itself, such as an unknown path.
        if (response.body.empty()) {
            refuse(response, response.status, response.status == 404 ? "no such page" : "refused");
        }
    });
}

std::string ScoreService::clientAddress(const httplib::Request& request) const {
    // The header counts only when the direct peer is the configured proxy. Otherwise a client
    // could name a new address in each request and get a full bucket each time.
    if (settings_.trustedProxy.empty() || request.remote_addr != settings_.trustedProxy) return request.remote_addr;
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    // The last entry is the one the nearest proxy adds, while earlier ones may come from the
    // client: "a, b" gives "b".
    const size_t comma = forwarded.rfind(',');
    std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    last.erase(last.find_last_not_of(' ') + 1);
    // An empty or overlong entry falls back to the proxy's address, which also bounds the size of
    // the limiter's keys.
    return last.empty() || last.size() > 45 ? request.remote_addr : last;
}

void ScoreService::postTicket(const httplib::Request& request, httplib::Response& response) {
    int retry = 0;
    if (!ticketsByAddress_.allow(clientAddress(request), retry)) return tooMany(response, retry, "too many tickets");
    Ticket ticket;
    // Nothing is written to the store here; a ticket first appears there with the run that uses
    // it.
    if (!signer_.issue(wallClockMs(), settings_.ticketLifetimeMs, ticket)) {
        return refuse(response, 500, "no ticket could be made");
    }
    answer(response, 200, {{"ok", true}, {"ticket", TicketSigner::toJson(ticket)}});
}

void ScoreService::postRun(const httplib::Request& request, httplib::Response& response) {
    // Taken before anything else, so that parsing and waiting for a replay neither expire the
    // ticket nor add to the allowed game time.
    const int64_t receivedMs = wallClockMs();
    int retry = 0;
    if (!runsByAddress_.allow(clientAddress(request), retry)) return tooMany(response, retry, "too many runs");
    // With exceptions turned off, malformed JSON gives a discarded value, which is no object and
    // so gets the same 400.
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) return refuse(response, 400, "the body is not a JSON object");
    for (const char* key : {"record", "player", "name"}) {
        if (!body.contains(key) || !body[key].is_string()) {
            return refuse(response, 400, std::string("the post has no ") + key);
        }
    }
    const std::string player = body["player"].get<std::string>();
    if (!isPlayerId(player)) return refuse(response, 400, "the player id is not 32 lowercase hex digits");
    std::string name, error;
    if (!cleanPlayerName(body["name"].get<std::string>(), name, error)) return refuse(response, 400, error);
    // This limit has to wait until the id has been checked, so only well-formed ids become keys in
    // its table.
    if (!runsByPlayer_.allow(player, retry)) return tooMany(response, retry, "too many runs from this player");
    const std::string& encoded = body["record"].get_ref<const std::string&>();
    // The length of the base64 text for the largest record, tested before decoding: a limit of 100
    // bytes gives 102 / 3 * 4 = 136 characters.
    if (encoded.size() > (settings_.maxRecordBytes + 2) / 3 * 4) {
        return refuse(response, 413,
                      "the record is longer than " + std::to_string(settings_.maxRecordBytes) + " bytes");
    }
    std::string record;
    if (!crypto::decodeBase64(encoded, record)) return refuse(response, 400, "the record is not base64");
    // Rounding up to whole groups lets slightly too much through: 136 characters can decode to 102
    // bytes, so the exact size is tested again.
    if (record.size() > settings_.maxRecordBytes) {
        return refuse(response, 413,
                      "the record is longer than " + std::to_string(settings_.maxRecordBytes) + " bytes");
    }
    if (record.empty()) return refuse(response, 400, "the record is empty");

    const bool ranked = body.contains("ticket") && !body["ticket"].is_null();
    Ticket ticket;
    int64_t maxUpdates = settings_.maxUpdates;
    AcceptedRun run;
    // Taken over the decoded bytes, and before the record is moved into the queue below. Repeated
    // posts are recognised by it.
    run.digest = crypto::sha256Hex(record);
    run.player = player;
    run.name = name;
    if (ranked) {
        if (!signer_.check(body["ticket"], ticket, error)) return refuse(response, 403, error);
        run.ticketId = ticket.id;
        bool used = false;
        AcceptedRun earlier;
        // Asked before the expiry test and the replay: a client that lost its answer can post
        // again and get it, even after the ticket has run out, without a second replay.
        if (store_.findRanked(ticket.id, used, earlier) != StoreStatus::OK) {
            response.set_header("Retry-After", std::to_string(STORE_RETRY_SECONDS));
            return refuse(response, 503, "the store is not answering; try again later");
        }
        if (used) {
            if (earlier.digest == run.digest && earlier.player == player) {
                response.status = 200;
                return response.set_content(earlier.resultJson, "application/json");
            }
            return refuse(response, 409, "the ticket was used by another run");
        }
        if (receivedMs > ticket.expiresAtMs) return refuse(response, 403, "the ticket has expired");
        // More updates than the wall clock allows are refused before any replay.
        const int64_t elapsedMs = std::max<int64_t>(0, receivedMs - ticket.issuedAtMs);
        // Allows 60 updates per second of elapsed time plus slack: 10 s elapsed with 5 s of slack
        // gives 15000 * 60 / 1000 = 900. The configured maximum still applies.
        maxUpdates = std::min(maxUpdates, (elapsedMs + settings_.gameTimeSlackMs) * 60 / 1000);
    }

    std::optional<std::future<VerifyResult>> pending = verifiers_.submit(std::move(record), maxUpdates);
    if (!pending) return tooMany(response, verifiers_.retryAfterSeconds(), "the replay queue is full");
    // Blocks this request's thread until the replay is done. A full queue was turned away above,
    // so the wait is for a job already accepted.
    VerifyResult replay = pending->get();
    if (replay.kind != VerifyResult::Kind::OK) {
        std::string reason = replay.reason;
        // Explains the refusal in terms of the ticket only when elapsed time, not the configured
        // maximum, set the limit.
        if (ranked && maxUpdates < settings_.maxUpdates && replay.kind == VerifyResult::Kind::REFUSAL &&
            reason.find("updates") != std::string::npos) {
            reason = "the run holds more game time than has passed since its ticket was issued (" + reason + ")";
        }
        serverLog("run refused (%s): %s", ranked ? "ranked" : "unranked", reason.c_str());
        return refuse(response, 422, reason);
    }
    const json& report = replay.report;
    if (ranked) {
        // A run that went on from the generators' state is known by a digest of that state, never
        // by a seed given to it, whatever its number.
        const bool seeded = !report.contains("seeded") || report["seeded"] == true;
        // The report holds the seed as a string, so it is compared as decimal text. A report
        // without "seeded" counts as seeded.
        if (!seeded || report["seed"].get<std::string>() != std::to_string(ticket.seed)) {
            return refuse(response, 422, "the run was not played from its ticket's seed");
        }
        if (report["updates"].get<int64_t>() > maxUpdates) {
            return refuse(response, 422, "the run holds more game time than has passed since its ticket was issued");
        }
    }
    // Nothing has been stored yet, so a refusal here or above does not use up the ticket.
    if (!claimsMatch(body, report, error)) {
        serverLog("run refused: %s", error.c_str());
        return refuse(response, 422, error);
    }
    run.score = report["bestScore"].get<int64_t>();
    run.hits = report["targetsHit"].get<int64_t>();
    json result = {{"ok", true},
                   {"ranked", ranked},
                   {"bestScore", run.score},
                   {"targetsHit", run.hits},
                   {"updates", report["updates"]},
                   {"levels", report["levels"]}};
    if (ranked) result["ticket"] = ticket.id;
    // Stored with the run, so a repeated post gets the same body as the first.
    run.resultJson = result.dump();

    const auto storing = std::chrono::steady_clock::now();
    // The lookup before the replay only saves work; this call decides, as another post with the
    // same ticket may have been stored in the meantime.
    StoreOutcome stored = ranked ? store_.acceptRanked(run) : store_.acceptUnranked(run);
    const double storeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - storing).count();
    if (stored.status != StoreStatus::OK) {
        response.set_header("Retry-After", std::to_string(STORE_RETRY_SECONDS));
        return refuse(response, 503, "the store is not answering; try again later");
    }
    // Must follow the store write: emptied earlier, the cache could be refilled with a list that
    // lacks this run. Unranked runs change no board.
    if (ranked) forgetTops();
    if (!stored.stored) {
        // Posted twice at once: the first to reach the store counts, the same run gets its answer.
        if (stored.earlier.digest == run.digest && (stored.earlier.player == player || !ranked)) {
            response.status = 200;
            return response.set_content(stored.earlier.resultJson, "application/json");
        }
        return refuse(response, 409, "the ticket was used by another run");
    }
    serverLog("run %s: score %lld, hits %lld; queue %.1f ms, replay %.1f ms (CPU %.1f ms), store %.1f ms",
              ranked ? "ranked" : "kept unranked", static_cast<long long>(run.score), static_cast<long long>(run.hits),
              replay.queueSeconds * 1e3, replay.wallSeconds * 1e3, replay.cpuSeconds * 1e3, storeMs);
    answer(response, 200, result);
}

// Hands out the generation on a miss as well, under the same lock as the lookup. The caller passes
// it to keepTop after reading the store.
bool ScoreService::cachedTop(Board board, int count, std::string& body, uint64_t& generation) {
    std::lock_guard<std::mutex> lock(topMutex_);
    generation = topGeneration_;
    auto it = tops_.find({static_cast<int>(board), count});
    if (it == tops_.end() ||
        std::chrono::steady_clock::now() - it->second.made > std::chrono::milliseconds(settings_.topCacheMs)) {
        return false;
    }
    body = it->second.body;
    return true;
}

// Drops a list read before the latest ranked run: if the read began at generation 7 and forgetTops
// has since made it 8, the list may be out of date. The table stays small, with two boards and
// counts from 1 to 100.
void ScoreService::keepTop(Board board, int count, const std::string& body, uint64_t generation) {
    std::lock_guard<std::mutex> lock(topMutex_);
    if (generation != topGeneration_) return;
    tops_[{static_cast<int>(board), count}] = {body, std::chrono::steady_clock::now()};
}

void ScoreService::forgetTops() {
    std::lock_guard<std::mutex> lock(topMutex_);
    ++topGeneration_;
    tops_.clear();
}

void ScoreService::getBoard(const httplib::Request& request, httplib::Response& response) {
    int retry = 0;
    if (!boardsByAddress_.allow(clientAddress(request), retry)) return tooMany(response, retry, "too many board reads");
    const std::string which = request.matches[1];
    const Board board = which == "score" ? Board::SCORE : Board::HITS;
    // Unknown parameters are refused rather than ignored, so a misspelt one does not quietly give
    // the default page.
    for (const auto& [key, value] : request.params) {
        if ((key != "top" && key != "around" && key != "count") || value.size() > MAX_QUERY_VALUE_BYTES) {
            return refuse(response, 400, "the query takes top=N, or around=PLAYER and count=K");
        }
    }
    BoardPage page;
    StoreStatus status;
    int topCount = 0;
    uint64_t generation = 0;
    const bool around = request.has_param("around");
    if (around) {
        const std::string player = request.get_param_value("around");
        int count = DEFAULT_AROUND;
        if (!isPlayerId(player)) return refuse(response, 400, "around= takes a player id (32 lowercase hex digits)");
        // `count` keeps its default when the parameter is absent. A count of 0 is allowed and
        // gives just the player's own row.
        if (request.has_param("top") ||
            (request.has_param("count") && !parseCount(request.get_param_value("count"), 0, MAX_AROUND, count))) {
            return refuse(response, 400, "count= is 0 to " + std::to_string(MAX_AROUND) + ", with around= only");
        }
        status = store_.around(board, player, count, page);
    } else {
        int top = DEFAULT_TOP;
        if (request.has_param("count") ||
            (request.has_param("top") && !parseCount(request.get_param_value("top"), 1, MAX_TOP, top))) {
            return refuse(response, 400, "top= is 1 to " + std::to_string(MAX_TOP));
        }
        std::string body;
        // The generation is taken here, before the store is read, so that a run stored during the
        // read keeps the result out of the cache.
        if (cachedTop(board, top, body, generation)) {
            response.status = 200;
            return response.set_content(body, "application/json");
        }
        status = store_.top(board, top, page);
        topCount = top;
    }
    if (status != StoreStatus::OK) {
        response.set_header("Retry-After", std::to_string(STORE_RETRY_SECONDS));
        return refuse(response, 503, "the store is not answering; try again later");
    }
    json entries = json::array();
    const std::string you = around ? request.get_param_value("around") : std::string();
    for (const BoardEntry& e : page.entries) entries.push_back(entryJson(e, around && e.player == you));
    json result = {{"ok", true}, {"board", which}, {"players", page.players}, {"entries", entries}};
    // Null tells the client that the player has no entry on this board.
    if (around) result["player"] = page.playerFound ? entryJson(page.player, true) : json(nullptr);
    answer(response, 200, result);
    // Pages around a player are not cached, as they mark one player's row. Runs stored by another
    // server process show up in a cached list only once it has aged past topCacheMs or been
    // dropped here.
    if (!around && settings_.topCacheMs > 0) keepTop(board, topCount, response.body, generation);
}
