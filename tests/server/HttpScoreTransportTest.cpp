// The desktop's transport against a real HTTP server on a loopback port: an
// answer is handed over on deliver(), and an answer too long to be a score
// server's is not kept (the request counts as unanswered, to be tried again).
#include "HttpScoreTransport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

struct LoopbackServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;

    LoopbackServer() {
        server.Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"ok\":true}", "application/json");
        });
        server.Post("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10 * 1024 * 1024, 'x'), "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LoopbackServer() {
        server.stop();
        thread.join();
    }
};

ScoreReply ask(HttpScoreTransport& transport, const std::string& method, const std::string& path) {
    ScoreReply got;
    bool answered = false;
    transport.send(method, path, "{}", [&](const ScoreReply& reply) {
        got = reply;
        answered = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered && std::chrono::steady_clock::now() < end) {
        transport.deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(answered) << method << " " << path;
    return got;
}

} // namespace

TEST(HttpScoreTransport, KeepsAnAnswerAndRefusesOneTooLongToBeAScoreServers) {
    LoopbackServer server;
    ASSERT_GT(server.port, 0);
    HttpScoreTransport transport("http://127.0.0.1:" + std::to_string(server.port));

    const ScoreReply small = ask(transport, "GET", "/small");
    EXPECT_EQ(small.status, 200);
    EXPECT_EQ(small.body, "{\"ok\":true}");

    const ScoreReply huge = ask(transport, "POST", "/huge");
    EXPECT_EQ(huge.status, 0);
    EXPECT_TRUE(huge.body.empty());

    // The connection it cut is not the end of the transport.
    EXPECT_EQ(ask(transport, "GET", "/small").status, 200);
}
