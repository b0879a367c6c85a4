#pragma once
// cpp-httplib's server with the bounds it lacks for a public service. Each request must arrive
// whole within a deadline, so a client that sends one byte a second loses its connection
// instead of holding a thread (the library's own read timeout restarts with every byte, and it
// serves a connection on one thread from its first byte to its last). The connections one
// address holds at once, and all of them, are capped; a connection past a cap is closed at once.
//
// The library's connection loop is replaced by one over a socket stream of our own whose reads
// stop at the request's deadline; the request itself is still parsed, routed and
// answered by the library.

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

class GuardedHttpServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds request{15000};  // a whole request: line, headers and body
        std::chrono::milliseconds idle{5000};      // between two requests on one connection
        std::chrono::milliseconds ioTimeout{5000}; // one read or write making no progress
        size_t requestsPerConnection = 1000;
        size_t perAddress = 32;
        size_t total = 1024;
    };
    explicit GuardedHttpServer(Limits limits) : limits_(limits) {}

private:
    bool process_and_close_socket(socket_t sock) override;
    bool admit(const std::string& address);
    void release(const std::string& address);

    Limits limits_;
    std::mutex mutex_;
    size_t open_ = 0;
    std::map<std::string, size_t> byAddress_;
};
