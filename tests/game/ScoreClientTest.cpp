// The score client over a transport the test answers by hand: which answers
// let a run leave the outbox, when it is sent again, and which runs carry
// their ticket.
#include "Base64.h"
#include "GameTestSupport.h"
#include "ScoreClient.h"
#include "engine/platform/InputRecorder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>

namespace {

// Drives a ScoreClient whose requests go nowhere until a test answers them. The transport puts
// each request, with its completion callback, into a queue owned by the fixture, and answer()
// takes one out and runs its callback. Because the queue and the outbox directory belong to the
// fixture, a test can destroy a client and build another on the same directory, which stands for a
// restart. The tests then compare the requests still queued with the runs the client says are
// waiting.
struct Sent {
    std::string method, path, body;
    ScoreTransport::Done done;
};

// The client owns its transport, so the transport holds only a reference to the queue, which must
// outlive it.
class HandTransport : public ScoreTransport {
public:
    explicit HandTransport(std::deque<Sent>& sent) : sent_(sent) {}
    void send(const std::string& method, const std::string& path, const std::string& body, Done done) override {
        sent_.push_back({method, path, body, std::move(done)});
    }
    // Nothing to do here, since answers arrive when a test calls the stored callback.
    void deliver() override {}
    // A request counts as in flight from send() until answer() takes it out or the test clears the
    // queue.
    int inFlight() const override { return static_cast<int>(sent_.size()); }

private:
    std::deque<Sent>& sent_;
};

class ScoreClientTest : public ::testing::Test {
protected:
    // asAPage: the server is the page's own site, which may have none.
    std::unique_ptr<ScoreClient> makeClient(bool asAPage = false,
                                            std::function<bool(const std::string&)> postable = nullptr) {
        auto client = std::make_unique<ScoreClient>(std::make_unique<HandTransport>(sent),
                                                    PlayerIdentity{std::string(32, 'a'), "Tess"}, outbox());
        if (asAPage) client->setServerMayBeAbsent();
        if (postable) client->setPostable(std::move(postable));
        // start() comes last because it already sends requests: it asks for a ticket and posts
        // runs left in the outbox. The options above must be in place by then.
        client->start();
        return client;
    }
    std::string outbox() const { return dir.str() + "/outbox"; }
    // Answers the oldest request for path (and drops the others before it).
    bool answer(const std::string& path, ScoreReply reply) {
        // Only the matching request is taken out; requests for other paths ahead of it stay
        // queued.
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it->path != path) continue;
            // The request is moved out and erased before its callback runs. The callback may send
            // again at once, as after a refused ticket, and that push would invalidate the
            // iterator.
            Sent request = std::move(*it);
            sent.erase(it);
            request.done(reply);
            return true;
        }
        return false;
    }
    // Counts unanswered requests whose path matches exactly, query string included; each
    // comparison adds 0 or 1.
    int sentTo(const std::string& path) const {
        int n = 0;
        for (const Sent& s : sent) n += s.path == path;
        return n;
    }
    // Only the seed varies, since it decides whether a run belongs to a ticket.
    static engine::RunRecord record(std::uint64_t seed) {
        engine::RunRecord r;
        r.version = "1";
        r.resourceDigest = "ab";
        r.seed = seed;
        return r;
    }
    // The handler is set through a static function, so it is cleared to keep it from outliving the
    // test that caused it.
    void TearDown() override { engine::InputRecorder::setRunEndedHandler(nullptr); }

    gametest::TempDir dir;
    std::deque<Sent> sent;
};

TEST_F(ScoreClientTest, ARunLeavesTheOutboxOnlyWhenTheServerAnswersForGood) {
    struct Case {
        const char* what;
        ScoreReply reply;
        bool leaves;
    };
    // Statuses 200, 400 and 422 are final, so the run is dropped. Statuses 0, 429 and 503 say
    // nothing about the run itself, so it stays for another try.
    const Case cases[] = {
        {"accepted", {200, "{\"ok\":true}", 0}, true},
        {"malformed: never better", {400, "{}", 0}, true},
        {"refused by the replay", {422, "{}", 0}, true},
        {"no answer", {0, "", 0}, false},
        {"too many", {429, "{}", 30}, false},
        {"store down", {503, "{}", 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        auto client = makeClient();
        client->runEnded(record(1));
        ASSERT_EQ(client->waitingRuns(), 1);
        ASSERT_EQ(sentTo("/v1/runs"), 1);
        ASSERT_TRUE(answer("/v1/runs", c.reply));
        EXPECT_EQ(client->waitingRuns(), c.leaves ? 0 : 1);
        // A failed post waits its turn (a frame does not send it again), and goes at the next start.
        client->pump();
        EXPECT_EQ(sentTo("/v1/runs"), 0);
        // Destroying the client leaves only what is on disk, so the next client's posts show what
        // the outbox really kept.
        client.reset();
        sent.clear();
        client = makeClient();
        EXPECT_EQ(sentTo("/v1/runs"), c.leaves ? 0 : 1);
        // All cases share one outbox directory, so a run that stayed is accepted here to leave it
        // empty for the next case.
        if (!c.leaves) {
            ASSERT_TRUE(answer("/v1/runs", {200, "{}", 0}));
        }
        EXPECT_EQ(client->waitingRuns(), 0);
    }
}

TEST_F(ScoreClientTest, OnlyARunPlayedFromTheTicketsSeedCarriesTheTicket) {
    auto client = makeClient();
    ASSERT_EQ(sentTo("/v1/tickets"), 1);
    // Played before any ticket came: its own seed, no ticket.
    client->runEnded(record(77));
    ASSERT_EQ(sentTo("/v1/runs"), 1);
    // The unanswered ticket request is still queued, but the run was sent after it, so back() is
    // the run's post.
    EXPECT_EQ(sent.back().body.find("\"ticket\""), std::string::npos);
    ASSERT_TRUE(answer("/v1/runs", {200, "{}", 0}));
    // The ticket's seed travels as a string and is larger than 32 bits, so cutting it to an int
    // would keep it from matching the run below.
    ASSERT_TRUE(answer("/v1/tickets", {200, R"({"ok":true,"ticket":{"id":"t1","seed":"123456789012"}})", 0}));
    EXPECT_EQ(sentTo("/v1/tickets"), 0) << "one ticket waits for the next run";
    // This seed equals the ticket's, which is what ties the run to the ticket; the run with seed
    // 77 had no such match.
    client->runEnded(record(123456789012ULL));
    ASSERT_EQ(sentTo("/v1/runs"), 1);
    EXPECT_NE(sent.back().body.find(R"("ticket":{"id":"t1")"), std::string::npos) << sent.back().body;
    EXPECT_NE(sent.back().body.find(R"("player":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")"), std::string::npos);
    EXPECT_EQ(sentTo("/v1/tickets"), 1) << "the next run's ticket is asked for";
    // A ticket refused (expired while the run waited) would lose the run: it goes again without it.
    ASSERT_TRUE(answer("/v1/runs", {403, R"({"ok":false,"error":"the ticket has expired"})", 0}));
    // The refused post was removed by answer(), so the one counted here is a new one, sent from
    // within the callback without waiting for pump().
    ASSERT_EQ(sentTo("/v1/runs"), 1);
    EXPECT_EQ(sent.back().body.find("\"ticket\""), std::string::npos) << sent.back().body;
    EXPECT_EQ(client->waitingRuns(), 1);
    // A broken ticket answer arms nothing.
    ASSERT_TRUE(answer("/v1/tickets", {200, R"({"ok":true,"ticket":{"id":"t2","seed":"12x"}})", 0}));
    ASSERT_TRUE(answer("/v1/runs", {200, "{}", 0}));
    client->runEnded(record(12));
    EXPECT_EQ(sent.back().body.find("\"ticket\""), std::string::npos);
}

TEST_F(ScoreClientTest, APageHoldsItsRunsUntilTheFirstTicketSaysWhetherItsSiteHasAServer) {
    struct Case {
        const char* what;
        int status;
        bool server;
    };
    // Only 404, 405 and 501 mean that the site has no server. A failed connection or a 502 may
    // pass, so those count as a server that exists.
    const Case cases[] = {
        {"a static host: no such path", 404, false},
        {"a static host: no POST here", 405, false},
        {"a static host: POST unknown", 501, false},
        {"a ticket", 200, true},
        {"no answer (offline)", 0, true},
        {"the server down behind its proxy", 502, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        // Cases without a server leave their run in the outbox, so the directory is wiped before
        // each case.
        std::filesystem::remove_all(outbox());
        auto client = makeClient(true);
        client->runEnded(record(5));
        EXPECT_EQ(sentTo("/v1/runs"), 0) << "a static host would refuse it for good";
        // Only the 200 case gets a body, whose ticket has seed 9. Neither run below uses that
        // seed, so the ticket stays unused.
        ASSERT_TRUE(answer("/v1/tickets", {c.status, c.status == 200 ? R"({"ticket":{"seed":"9"}})" : "", 0}));
        EXPECT_EQ(client->serverAbsent(), !c.server);
        // The held run goes out as soon as the first ticket request is answered, even by a
        // failure, unless the answer showed that there is no server.
        EXPECT_EQ(sentTo("/v1/runs"), c.server ? 1 : 0);
        // Without a server the page keeps nothing more to post and asks nothing more.
        client->runEnded(record(6));
        // With a server both runs wait, as neither post has been answered. Without one, the first
        // run stays from before the answer and the second is not added, leaving 1.
        EXPECT_EQ(client->waitingRuns(), c.server ? 2 : 1);
        // After a 200 the unused ticket still waits, so no other is requested. After status 0 or
        // 502 there is none, so one request is open again.
        EXPECT_EQ(sentTo("/v1/tickets"), c.server && c.status != 200 ? 1 : 0);
        client.reset();
    }
}

TEST_F(ScoreClientTest, ARunWaitsUntilItIsKeptAndARunPostedElsewhereLeavesQuietly) {
    bool kept = false;
    // The predicate reads kept by reference, so changing the variable later changes its answer for
    // the same client.
    auto client = makeClient(false, [&kept](const std::string&) { return kept; });
    client->runEnded(record(1));
    EXPECT_EQ(sentTo("/v1/runs"), 0) << "not posted before its copy is kept";
    kept = true;
    // Nothing tells the client that the run has become postable; pump() asks the predicate again.
    client->pump();
    ASSERT_EQ(sentTo("/v1/runs"), 1);
    ScoreReply elsewhere;
    elsewhere.status = 200;
    elsewhere.postedElsewhere = true;
    ASSERT_TRUE(answer("/v1/runs", elsewhere));
    EXPECT_EQ(client->waitingRuns(), 0);
    // The run leaves without a second post, as another sender has already delivered it.
    EXPECT_EQ(sentTo("/v1/runs"), 0);
}

TEST_F(ScoreClientTest, ABoardsFieldsOfTheWrongTypeReadAsMissingAndItsNamesAsTheServerKeepsThem) {
    struct Case {
        const char* what;
        const char* top;
        std::string around;
        ScoreClient::Entry first; // the top's first entry as read
        long long players;
        bool ranked;
        const char* ownName; // the player's own entry's name as read
    };
    // A field of the wrong type reads as 0 or an empty string, with no conversion: "40" in quotes
    // gives 0, and so does 1e300, which no long long can hold. Whether the player is ranked
    // depends only on "player" being an object, so a rank of [] still counts as ranked while
    // "player":[] does not. Runs of white space in a name become one space, and the name of 5000
    // letters reads as "?".
    const Case cases[] = {
        {"well formed",
         R"({"entries":[{"rank":1,"name":"Ann","value":40}],"players":3})",
         R"({"player":{"rank":2,"name":"Tess","value":9}})",
         {1, "Ann", 40},
         3,
         true,
         "Tess"},
        {"strings for numbers",
         R"({"entries":[{"rank":"1","name":"Ann","value":"40"}],"players":"3"})",
         R"({"player":{"rank":"2","name":"Tess","value":null}})",
         {0, "Ann", 0},
         0,
         true,
         "Tess"},
        {"a number for the name, floats out of range",
         R"({"entries":[{"rank":1e300,"name":7,"value":-1e300}],"players":1e300})",
         R"({"player":[]})",
         {0, "", 0},
         0,
         false,
         ""},
        {"names the server would not keep",
         R"({"entries":[{"rank":1,"name":"Ann\n\n\nBob   Cy","value":4}],"players":1})",
         R"({"player":{"rank":1,"name":")" + std::string(5000, 'x') + R"("}})",
         {1, "Ann Bob Cy", 4},
         1,
         true,
         "?"},
        {"objects and arrays",
         R"({"entries":[{"rank":{},"name":["Ann"],"value":[1]}],"players":{}})",
         R"({"player":{"rank":[],"name":{}}})",
         {0, "", 0},
         0,
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        auto client = makeClient();
        // Empty until the callback runs, so a board that is never delivered differs from one
        // delivered without entries.
        std::optional<ScoreClient::BoardView> shown;
        client->fetchBoard(0, [&shown](const ScoreClient::BoardView& view) { shown = view; });
        // A board takes two requests, one for the top and one around the player, and the view is
        // examined after both are answered. The 32 letters 'a' are the id given to the client in
        // makeClient.
        ASSERT_TRUE(answer("/v1/boards/score?top=10", {200, c.top, 0}));
        ASSERT_TRUE(answer("/v1/boards/score?around=" + std::string(32, 'a') + "&count=0", {200, c.around, 0}));
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(shown->reached);
        // This must stop the test on a wrong size, because the lines below index the first entry.
        ASSERT_EQ(shown->top.size(), 1u);
        EXPECT_EQ(shown->top[0].rank, c.first.rank);
        EXPECT_EQ(shown->top[0].name, c.first.name);
        EXPECT_EQ(shown->top[0].value, c.first.value);
        EXPECT_EQ(shown->players, c.players);
        EXPECT_EQ(shown->ranked, c.ranked);
        EXPECT_EQ(shown->own.name, c.ownName);
    }
}

TEST_F(ScoreClientTest, ABoardShowsNoMoreThanTheTopItAskedFor) {
    auto client = makeClient();
    std::optional<ScoreClient::BoardView> shown;
    client->fetchBoard(1, [&shown](const ScoreClient::BoardView& view) { shown = view; });
    std::string entries;
    // The answer holds 5000 entries although ten were requested, so the limit has to be applied by
    // the client and not left to the server.
    for (int rank = 1; rank <= 5000; ++rank)
        entries +=
            (rank > 1 ? "," : "") + std::string(R"({"rank":)") + std::to_string(rank) + R"(,"name":"N","value":1})";
    ASSERT_TRUE(answer("/v1/boards/hits?top=10", {200, R"({"entries":[)" + entries + "]}", 0}));
    ASSERT_TRUE(answer("/v1/boards/hits?around=" + std::string(32, 'a') + "&count=0", {200, "{}", 0}));
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->top.size(), 10u);
    // Ranks rise from 1, so a last rank of 10 shows that the first ten were kept in order.
    EXPECT_EQ(shown->top.back().rank, 10);
}

} // namespace

// The post's record in base64, which the server decodes strictly: RFC 4648's
// vectors (every padding case), and bytes above 0x7f, which a signed char would break.
TEST(Base64Test, EncodesAsTheStandardSays) {
    // The strings with high bytes are built with explicit lengths; the first begins with a zero
    // byte and would otherwise be empty. The last one, fb ef be, splits into four groups of
    // 111110, which is 62 or '+', so it also shows that the standard alphabet is used and not the
    // URL one.
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
        {std::string("\xfb\xef\xbe", 3), "++++"},
    };
    for (const auto& c : cases) EXPECT_EQ(base64(c.bytes), c.text) << c.text;
}
