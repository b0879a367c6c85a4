#pragma once
// The score server's HTTP API, on a GuardedHttpServer:
//   POST /v1/tickets             a signed ticket: the seed of the next run, an id, an expiry
//   POST /v1/runs                a finished run: replayed, checked against its ticket, ranked
//   GET  /v1/boards/score|hits   ?top=N, or ?around=PLAYER[&count=K]
// Every answer is JSON; a refusal is {"ok":false,"error":"<reason>"} with a 4xx or 5xx status.
// Only numbers from the server's own replay are ranked. Player ids are never shown: knowing one
// lets a client post as that player.

#include "RateLimiter.h"
#include "Store.h"
#include "Ticket.h"
#include "VerifierPool.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

struct ServiceSettings {
    int64_t ticketLifetimeMs = 2 * 3600 * 1000;
    // Game time may run ahead of the wall clock by this much: the ticket's trip to the client
    // and the first update's rounding.
    int64_t gameTimeSlackMs = 2000;
    int64_t maxUpdates = 216000;
    size_t maxBodyBytes = 1536 * 1024; // a 1 MiB record in base64, with the rest of the post
    size_t maxRecordBytes = 1 << 20;
    double ticketsPerMinute = 60, ticketBurst = 20;
    double runsPerMinute = 30, runBurst = 10;
    double boardReadsPerMinute = 600, boardReadBurst = 100;
    // A reverse proxy whose X-Forwarded-For names the client (its last entry); empty: none.
    // Only a request from this address is believed, so nobody else can choose their address.
    std::string trustedProxy;
    // How long a top page is kept (0: not at all).
    int64_t topCacheMs = 1000;
};

class ScoreService {
public:
    ScoreService(Store& store, VerifierPool& verifiers, std::string key, ServiceSettings settings);
    // Installs the routes and the request bounds.
    void install(httplib::Server& server);

private:
    void postTicket(const httplib::Request& request, httplib::Response& response);
    void postRun(const httplib::Request& request, httplib::Response& response);
    void getBoard(const httplib::Request& request, httplib::Response& response);
    std::string clientAddress(const httplib::Request& request) const;

    // The top pages as last answered: every player asks for the same few, so they are kept for
    // up to topCacheMs, and dropped when this server ranks a run (a run another server ranks
    // shows within that time).
    // `generation` (from cachedTop) is the cache's age when the read began: a page read before
    // a run was ranked is not kept after it.
    bool cachedTop(Board board, int count, std::string& body, uint64_t& generation);
    void keepTop(Board board, int count, const std::string& body, uint64_t generation);
    void forgetTops();
    struct CachedPage {
        std::string body;
        std::chrono::steady_clock::time_point made;
    };
    std::mutex topMutex_;
    std::map<std::pair<int, int>, CachedPage> tops_;
    uint64_t topGeneration_ = 0;

    Store& store_;
    VerifierPool& verifiers_;
    TicketSigner signer_;
    ServiceSettings settings_;
    RateLimiter ticketsByAddress_, runsByAddress_, runsByPlayer_, boardsByAddress_;
};

int64_t wallClockMs();
