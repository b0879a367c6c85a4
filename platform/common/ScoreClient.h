#pragma once
// The game's side of the online boards. Every finished run goes into the
// outbox on disk first, then to the server, oldest first, one at a time,
// until the server answers 200 or refuses it for good (a 4xx but 429); other
// failures are tried again later, each wait twice the last (up to 5 minutes,
// or what Retry-After says). A run whose ticket is refused (403: expired while
// it waited) goes again without it, unranked, rather than being lost. The server counts a run once however often it
// comes (by its ticket, or by the record's digest without one), so a run
// posted and killed before its file went is only counted once.
//
// A ticket is asked for before each run (at start, and when a run ends, for
// the next one): its seed becomes the next run's (InputRecorder), and a run
// played from it is posted with it and ranked. A run that began before a
// ticket came is posted without one and kept apart, unranked.
//
// Everything happens on the game's thread from pump() (each frame), and
// nothing waits for the network: the transport answers later.
//
// On a page the server is the page's own site, which may be a plain web host:
// there a first ticket answered 404 (or 405 or 501, a static host's answers to
// a POST) means there is no score server, and the client goes quiet (no post,
// the local boards). Until that first answer no run is posted, so a static
// host never refuses, and so drops, a queued run.
#include "PlayerIdentity.h"
#include "RunOutbox.h"
#include "ScoreTransport.h"
#include "engine/formats/RunRecord.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScoreClient {
public:
    struct Entry {
        long long rank = 0;
        std::string name;
        long long value = 0;
    };
    // One board as the panel shows it.
    struct BoardView {
        bool reached = false; // false: the server did not answer (or answered with an error)
        std::vector<Entry> top;
        bool ranked = false; // the player is on this board
        Entry own;
        long long players = 0;
    };
    using BoardDone = std::function<void(const BoardView&)>;

    ScoreClient(std::unique_ptr<ScoreTransport> transport, PlayerIdentity player, std::string outboxFolder);
    ~ScoreClient();

    // The one client of the run, or null (no server named).
    static ScoreClient* current();

    // Posts what waits from earlier runs, asks the first ticket, takes every finished run
    // from the recorder, and pumps each frame from the director's scheduler.
    void start();
    void pump();
    // A finished run: kept in the outbox, then posted.
    void runEnded(const engine::RunRecord& record);
    // board 0: best score, 1: targets hit. done runs from pump() once both reads are answered.
    void fetchBoard(int board, BoardDone done);
    // At exit: gives the runs still waiting up to `seconds` to be posted (what is left
    // waits on disk for the next start).
    void flush(double seconds);

    // The page's way: the server may not be there at all (see above). Before start().
    void setServerMayBeAbsent() { serverMayBeAbsent_ = true; }
    // The first ticket said there is no score server here.
    bool serverAbsent() const { return server_ == Server::ABSENT; }
    // A run is posted only once postable(its outbox file) says so (the page: once the
    // browser's storage keeps the file, so a post never outruns its copy).
    void setPostable(std::function<bool(const std::string&)> postable) { postable_ = std::move(postable); }
    // The name (already checked) the next posts and the boards carry.
    void setPlayerName(const std::string& name) { player_.name = name; }

    const PlayerIdentity& player() const { return player_; }
    int waitingRuns() const { return static_cast<int>(outbox_.waiting().size()); }

private:
    using Clock = std::chrono::steady_clock;
    enum class Server { UNKNOWN, PRESENT, ABSENT };
    struct Armed {
        std::uint64_t seed = 0;
        std::string ticketJson;
        Clock::time_point received;
    };
    void askTicket();
    void postNext(bool ignoreBackoff);
    void posted(const std::string& name, const ScoreReply& reply);
    bool dropTicket(const std::string& name);
    void ensurePumping();

    std::unique_ptr<ScoreTransport> transport_;
    PlayerIdentity player_;
    RunOutbox outbox_;
    std::optional<Armed> armed_;
    bool askingTicket_ = false;
    std::string posting_; // the outbox file in flight, or ""
    int failures_ = 0;
    Clock::time_point nextPost_{};
    bool serverMayBeAbsent_ = false;
    Server server_ = Server::UNKNOWN;
    std::function<bool(const std::string&)> postable_;
};
