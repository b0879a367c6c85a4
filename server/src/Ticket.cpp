/*
 * Issues signed tickets and checks the ones clients send back. issue fills a ticket and signs it
 * last; check parses the JSON, validates each field's form and recomputes the signature over the
 * same text, so no record of issued tickets is needed here.
 */
#include "Ticket.h"

#include "Crypto.h"

#include <charconv>

namespace {

constexpr size_t ID_BYTES = 16;

bool isLowerHex(const std::string& text, size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::string TicketSigner::sign(const Ticket& t) const {
    // Newlines keep the fields apart, and changing this text or its order makes every ticket
    // already issued fail check.
    return crypto::hmacSha256Hex(key_, "plovarin-ticket-1\n" + t.id + "\n" + std::to_string(t.seed) + "\n" +
                                           std::to_string(t.issuedAtMs) + "\n" + std::to_string(t.expiresAtMs));
}

bool TicketSigner::issue(int64_t nowMs, int64_t lifetimeMs, Ticket& ticket) const {
    ticket.id = crypto::randomHex(ID_BYTES);
    if (ticket.id.empty() || !crypto::randomU64(ticket.seed)) return false;
    ticket.issuedAtMs = nowMs;
    ticket.expiresAtMs = nowMs + lifetimeMs;
    ticket.signature = sign(ticket);
    return !ticket.signature.empty();
}

nlohmann::json TicketSigner::toJson(const Ticket& t) {
    // The seed travels as a string because many JSON readers hold numbers as doubles, exact only
    // up to 2^53.
    return {{"id", t.id},
            {"seed", std::to_string(t.seed)},
            {"issuedAt", t.issuedAtMs},
            {"expiresAt", t.expiresAtMs},
            {"signature", t.signature}};
}

bool TicketSigner::check(const nlohmann::json& json, Ticket& t, std::string& error) const {
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string() || !json.contains("seed") ||
        !json["seed"].is_string() || !json.contains("issuedAt") || !json["issuedAt"].is_number_integer() ||
        !json.contains("expiresAt") || !json["expiresAt"].is_number_integer() || !json.contains("signature") ||
        !json["signature"].is_string()) {
        error = "the ticket is not a ticket (id, seed, issuedAt, expiresAt, signature)";
        return false;
    }
    // t is filled before it is verified, so its contents count only when check returns true.
    t.id = json["id"].get<std::string>();
    const std::string seed = json["seed"].get<std::string>();
    t.issuedAtMs = json["issuedAt"].get<int64_t>();
    t.expiresAtMs = json["expiresAt"].get<int64_t>();
    t.signature = json["signature"].get<std::string>();
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), t.seed);
    // Converting the seed back admits one spelling only: "007" parses to 7, prints as "7" and is
    // refused.
    if (!isLowerHex(t.id, ID_BYTES * 2) || ec != std::errc() || end != seed.data() + seed.size() ||
        std::to_string(t.seed) != seed || !isLowerHex(t.signature, 64)) {
        error = "the ticket is not a ticket (a field is malformed)";
        return false;
    }
    if (!crypto::equalConstantTime(sign(t), t.signature)) {
        error = "the ticket's signature is wrong";
        return false;
    }
    return true;
}
