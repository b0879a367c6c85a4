#pragma once
// A ticket: the seed a run is played from and an id, with the time it was issued and the time
// it expires, signed with the server's key (HMAC-SHA256). The client gets it before a run and
// gives it back, as it got it, with the finished run. Times are milliseconds since 1970 (UTC).

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

struct Ticket {
    std::string id; // 32 hex digits, random
    uint64_t seed = 0;
    int64_t issuedAtMs = 0;
    int64_t expiresAtMs = 0;
    std::string signature;
};

class TicketSigner {
public:
    explicit TicketSigner(std::string key) : key_(std::move(key)) {}
    bool issue(int64_t nowMs, int64_t lifetimeMs, Ticket& ticket) const;
    // Reads a ticket from its JSON and checks its signature; false with the reason. The expiry
    // is the caller's: a run stored before its ticket expired is still answered after.
    bool check(const nlohmann::json& json, Ticket& ticket, std::string& error) const;
    static nlohmann::json toJson(const Ticket& ticket);

private:
    std::string sign(const Ticket& ticket) const;
    std::string key_;
};
