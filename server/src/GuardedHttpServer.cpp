/*
 * Runs one connection from its accepted socket to its close, within limits on time and number.
 * process_and_close_socket asks admit for a place, then lets the library handle requests one after
 * another over a DeadlineStream, and gives the place back with release. The stream reads through
 * its own buffer and checks each wait against a deadline that the loop resets for every request.
 * The counts behind admit and release are shared by all connections and guarded by mutex_.
 */
#include "GuardedHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void addressOf(const sockaddr_storage& a, std::string& ip, int& port) {
    // An address of another family keeps "?" and port 0.
    char text[INET6_ADDRSTRLEN] = "?";
    port = 0;
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// A socket whose reads end at a deadline the connection loop moves forward for each request.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int sock, std::chrono::milliseconds ioTimeout) : sock_(sock), ioTimeout_(ioTimeout) {}
    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }

    // Waits for the next byte until `until` (or the deadline, if sooner).
    bool waitReadable(Clock::time_point until) const {
        // Buffered bytes count first: they have already left the socket, so poll would not report
        // a next request that came in with the last one.
        return begin_ < end_ || wait(POLLIN, std::min(until, deadline_));
    }

    bool is_readable() const override {
        return begin_ < end_ || wait(POLLIN, std::min(deadline_, Clock::now() + ioTimeout_));
    }
    // An answer is written at any time after the request arrived (a replay may take its while);
    // it must only make progress. Answers are small: they fit in the socket's buffer.
    bool is_writable() const override { return wait(POLLOUT, Clock::now() + ioTimeout_); }
    // Buffered: the library reads a request's line and headers a byte at a time.
    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            if (!is_readable()) return -1;
            // A large read with an empty buffer goes straight to the caller's memory, saving a
            // copy. Smaller ones fill the buffer: if 300 bytes come and 10 are asked for, 290 stay
            // for the next calls.
            const bool direct = size >= sizeof buffer_;
            ssize_t n;
            do n = ::recv(sock_, direct ? ptr : buffer_, direct ? size : sizeof buffer_, 0);
            while (n < 0 && errno == EINTR);
            // 0 means the peer closed and -1 an error; neither touches the buffer.
            if (n <= 0 || direct) return n;
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        const size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which by default ends the whole process.
        do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t length = sizeof a;
        if (getpeername(sock_, reinterpret_cast<sockaddr*>(&a), &length) == 0) addressOf(a, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t length = sizeof a;
        if (getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &length) == 0) addressOf(a, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    bool wait(short events, Clock::time_point until) const {
        for (;;) {
            // Worked out anew on each turn, so an interrupted or partial wait does not extend the
            // limit. Less than a millisecond left rounds to 0 and counts as expired.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{sock_, events, 0};
            // Polls for a second at most, which also keeps the value within an int: 2500 ms left
            // takes up to three turns.
            int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
            // A hang-up or error counts as ready, so that the following recv or send reports it.
            if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
            if (n < 0 && errno != EINTR) return false;
        }
    }

    int sock_;
    std::chrono::milliseconds ioTimeout_;
    char buffer_[4096];
    // The unread bytes are buffer_[begin_] up to, not including, buffer_[end_]; equal means empty.
    size_t begin_ = 0, end_ = 0;
    // Already expired at the start: nothing can be read from the socket before setDeadline is
    // called.
    Clock::time_point deadline_ = Clock::now();
};

} // namespace

bool GuardedHttpServer::admit(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t& mine = byAddress_[address];
    if (mine >= limits_.perAddress || open_ >= limits_.total) {
        // The lookup above created an entry for a new address; it is removed again, so refused
        // addresses do not pile up in the map.
        if (mine == 0) byAddress_.erase(address);
        return false;
    }
    ++mine;
    ++open_;
    return true;
}

// Call exactly once for each admit that returned true, with the same address: the counts are
// unsigned and would wrap below zero.
void GuardedHttpServer::release(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    --open_;
    if (--byAddress_[address] == 0) byAddress_.erase(address);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    // The library writes an answer's head and body apart: without this, the body waits for the
    // client's delayed acknowledgement (40 ms on Linux).
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    DeadlineStream stream(sock, limits_.ioTimeout);
    std::string address;
    int port = 0;
    stream.get_remote_ip_and_port(address, port);
    bool served = false;
    if (admit(address)) {
        for (size_t count = 0; count < limits_.requestsPerConnection && is_running(); ++count) {
            const auto now = Clock::now();
            // Replaces the previous request's deadline, which would otherwise cut the idle wait
            // short.
            stream.setDeadline(now + limits_.idle + limits_.request);
            if (!stream.waitReadable(now + limits_.idle)) break;
            // The request's time runs from its first byte: with the default limits, a byte after 3
            // s of idling sets the deadline at 18 s, not 20.
            stream.setDeadline(Clock::now() + limits_.request);
            bool closed = false;
            // The second argument is true on the last request allowed, so the library closes the
            // connection after that answer.
            served = process_request(stream, count + 1 == limits_.requestsPerConnection, closed, nullptr);
            if (!served || closed) break;
        }
        release(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}
