#include "ScoreClient.h"

#include "Base64.h"
#include "PlayerName.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/InputRecorder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

using json = nlohmann::json;

namespace {

ScoreClient* currentClient = nullptr;
const char* const PUMP_KEY = "score-client";
// A ticket lasts two hours on the server; one kept longer than this on the menu is
// replaced, so the run it seeds is not refused for an expired ticket.
constexpr auto TICKET_FRESH_FOR = std::chrono::minutes(100);
constexpr int MAX_BACKOFF_SECONDS = 300;
// The board's top, as asked for and as the panel has room for: a server that sends
// more does not get thousands of lines drawn.
constexpr std::size_t TOP_ENTRIES = 10;

// A server's field of another type than ours reads as missing: json's value() would
// throw for it, out of a frame. Only whole numbers: a float out of range does not cast.
long long wholeOr(const json& object, const char* key, long long otherwise) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : otherwise;
}

ScoreClient::Entry entryOf(const json& e) {
    ScoreClient::Entry entry;
    if (!e.is_object()) return entry;
    entry.rank = wholeOr(e, "rank", 0);
    // Shown as the server's own rule would have kept it: a name it would refuse (too
    // long, empty, a line break in it) is not laid out across the panel.
    const auto name = e.find("name");
    std::string why;
    if (name != e.end() && name->is_string() && !cleanPlayerName(name->get<std::string>(), entry.name, why))
        entry.name = "?";
    entry.value = wholeOr(e, "value", 0);
    return entry;
}

} // namespace

ScoreClient::ScoreClient(std::unique_ptr<ScoreTransport> transport, PlayerIdentity player, std::string outboxFolder)
    : transport_(std::move(transport)), player_(std::move(player)), outbox_(std::move(outboxFolder)) {
    currentClient = this;
}

ScoreClient::~ScoreClient() {
    if (currentClient == this) currentClient = nullptr;
    engine::InputRecorder::setRunEndedHandler(nullptr);
}

ScoreClient* ScoreClient::current() { return currentClient; }

void ScoreClient::start() {
    // --record-runs keeps its copy as well.
    engine::InputRecorder::setRunEndedHandler(
        [this, earlier = engine::InputRecorder::runEndedHandler()](const engine::RunRecord& record) {
            if (earlier) earlier(record);
            runEnded(record);
        });
    const int waiting = waitingRuns();
    if (waiting) engine::Log::info("scores: %d run(s) from earlier wait to be posted", waiting);
    askTicket();
    postNext(true);
    ensurePumping();
}

void ScoreClient::ensurePumping() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(nullptr, PUMP_KEY))
        scheduler->schedule([this](float) { pump(); }, nullptr, PUMP_KEY, 0);
}

void ScoreClient::pump() {
    transport_->deliver();
    if (armed_ && Clock::now() - armed_->received > TICKET_FRESH_FOR) askTicket();
    postNext(false);
}

void ScoreClient::askTicket() {
    if (askingTicket_ || serverAbsent()) return;
    askingTicket_ = true;
    transport_->send("POST", "/v1/tickets", "{}", [this](const ScoreReply& reply) {
        askingTicket_ = false;
        if (server_ == Server::UNKNOWN && serverMayBeAbsent_ &&
            (reply.status == 404 || reply.status == 405 || reply.status == 501)) {
            server_ = Server::ABSENT;
            engine::Log::info("scores: no score server here (HTTP %d to a ticket); the boards are this device's",
                              reply.status);
            return;
        }
        // Any other answer, even none (offline, a server down behind its proxy), is a
        // server that is there or may come back: the runs held for this answer go now.
        const bool first = server_ == Server::UNKNOWN;
        server_ = Server::PRESENT;
        if (first && serverMayBeAbsent_) postNext(true);
        const json body = json::parse(reply.body, nullptr, false);
        if (reply.status != 200 || !body.is_object() || !body.contains("ticket") || !body["ticket"].is_object() ||
            !body["ticket"].contains("seed") || !body["ticket"]["seed"].is_string()) {
            engine::Log::info("scores: no ticket (%s); the next run is posted unranked",
                              reply.status ? ("HTTP " + std::to_string(reply.status)).c_str() : "no answer");
            return;
        }
        const std::string seedText = body["ticket"]["seed"].get<std::string>();
        std::uint64_t seed = 0;
        try {
            std::size_t used = 0;
            seed = std::stoull(seedText, &used);
            if (used != seedText.size()) return;
        } catch (...) {
            return;
        }
        armed_ = Armed{seed, body["ticket"].dump(), Clock::now()};
        // The run that starts next plays from the ticket's seed; one already under way keeps
        // its own and goes unranked.
        engine::InputRecorder::setNextRunSeed(seed);
        engine::Log::info("scores: ticket for the next run");
    });
}

void ScoreClient::runEnded(const engine::RunRecord& record) {
    if (serverAbsent()) return; // the page's own copy of the record is all there is to keep
    const std::string bytes = engine::encodeRunRecord(record);
    if (bytes.empty()) {
        engine::Log::print("scores: a run's record could not be encoded; not posted");
        return;
    }
    json post = {{"record", base64(bytes)}, {"player", player_.id}, {"name", player_.name}};
    if (armed_ && record.seeded && record.seed == armed_->seed) {
        post["ticket"] = json::parse(armed_->ticketJson);
        armed_.reset();
    }
    const std::string name = outbox_.add(post.dump());
    engine::Log::info("scores: run kept to post (%s, %zu bytes, %s)", name.c_str(), bytes.size(),
                      post.contains("ticket") ? "ranked" : "no ticket");
    if (!armed_) askTicket();
    // A new run goes out now, whatever the wait a failed one set.
    failures_ = 0;
    nextPost_ = {};
    postNext(true);
    ensurePumping();
}

void ScoreClient::postNext(bool ignoreBackoff) {
    if (!posting_.empty() || (!ignoreBackoff && Clock::now() < nextPost_)) return;
    if (serverMayBeAbsent_ && server_ != Server::PRESENT) return;
    for (const std::string& name : outbox_.waiting()) {
        // Oldest first: a run not kept yet holds the ones after it (a frame or two).
        if (postable_ && !postable_(name)) return;
        std::string post;
        if (!outbox_.read(name, post)) continue;
        posting_ = name;
        transport_->postRun(name, post, [this, name](const ScoreReply& reply) { posted(name, reply); });
        return;
    }
}

void ScoreClient::posted(const std::string& name, const ScoreReply& reply) {
    posting_.clear();
    if (reply.postedElsewhere) {
        engine::Log::info("scores: %s was posted by another copy of the game", name.c_str());
        outbox_.remove(name);
        postNext(true);
        return;
    }
    // A ticket the server no longer takes (expired while the run waited offline, or signed
    // with a key since changed) would lose the run: it goes again without it, unranked.
    if (reply.status == 403 && dropTicket(name)) {
        postNext(true);
        return;
    }
    const bool refusedForGood = reply.status >= 400 && reply.status < 500 && reply.status != 429;
    if (reply.status == 200 || refusedForGood) {
        if (reply.status == 200) engine::Log::info("scores: %s posted: %s", name.c_str(), reply.body.c_str());
        else
            engine::Log::print("scores: %s refused (HTTP %d): %s", name.c_str(), reply.status, reply.body.c_str());
        outbox_.remove(name);
        failures_ = 0;
        nextPost_ = {};
        postNext(true);
        return;
    }
    ++failures_;
    int wait = std::min(MAX_BACKOFF_SECONDS, 1 << std::min(failures_, 9));
    if (reply.retryAfter > 0) wait = std::min(MAX_BACKOFF_SECONDS, std::max(wait, reply.retryAfter));
    nextPost_ = Clock::now() + std::chrono::seconds(wait);
    engine::Log::info("scores: %s not posted (%s); again in %d s", name.c_str(),
                      reply.status ? ("HTTP " + std::to_string(reply.status)).c_str() : "no answer", wait);
}

bool ScoreClient::dropTicket(const std::string& name) {
    std::string text;
    if (!outbox_.read(name, text)) return false;
    json post = json::parse(text, nullptr, false);
    if (!post.is_object() || !post.contains("ticket")) return false;
    post.erase("ticket");
    if (!outbox_.replace(name, post.dump())) return false;
    engine::Log::print("scores: %s: its ticket was refused; posted again without it (unranked)", name.c_str());
    return true;
}

void ScoreClient::fetchBoard(int board, BoardDone done) {
    ensurePumping();
    const std::string path = std::string("/v1/boards/") + (board == 1 ? "hits" : "score");
    auto view = std::make_shared<BoardView>();
    auto answers = std::make_shared<int>(0);
    auto finish = [view, answers, done](bool ok) {
        if (!ok) view->reached = false;
        if (++*answers == 2 && done) done(*view);
    };
    view->reached = true;
    transport_->send("GET", path + "?top=" + std::to_string(TOP_ENTRIES), "", [view, finish](const ScoreReply& reply) {
        const json body = json::parse(reply.body, nullptr, false);
        const bool ok =
            reply.status == 200 && body.is_object() && body.contains("entries") && body["entries"].is_array();
        if (ok) {
            for (const json& e : body["entries"]) {
                if (view->top.size() == TOP_ENTRIES) break;
                view->top.push_back(entryOf(e));
            }
            view->players = wholeOr(body, "players", 0);
        }
        finish(ok);
    });
    transport_->send("GET", path + "?around=" + player_.id + "&count=0", "", [view, finish](const ScoreReply& reply) {
        const json body = json::parse(reply.body, nullptr, false);
        const bool ok = reply.status == 200 && body.is_object();
        if (ok && body.contains("player") && body["player"].is_object()) {
            view->ranked = true;
            view->own = entryOf(body["player"]);
        }
        finish(ok);
    });
}

void ScoreClient::flush(double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const int failedBefore = failures_;
    postNext(true);
    while (Clock::now() < deadline && (!posting_.empty() || transport_->inFlight() > 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        transport_->deliver();
        // Only what goes through at once: a failure waits on disk for the next start.
        if (failures_ > failedBefore) break;
    }
}
