// The score server's readers of client input on arbitrary bytes: a player's name, a ticket, a
// base64 record and a verifier's answer. The first byte picks the reader. None may crash; a
// cleaned name is short, drawable and cleans to itself; base64 that decodes encodes back to the
// same text; a ticket passes only with the signature the server made for it.
#include "Crypto.h"
#include "PlayerName.h"
#include "Ticket.h"
#include "VerifierPool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The characters of well-formed UTF-8 text, or -1.
long countCharacters(const std::string& text) {
    long count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return -1;
        i += length;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        std::string name, error;
        if (cleanPlayerName(input, name, error)) {
            const long characters = countCharacters(name);
            if (characters < 1 || characters > static_cast<long>(MAX_NAME_CHARACTERS)) std::abort();
            std::string again;
            if (!cleanPlayerName(name, again, error) || again != name) std::abort();
        } else if (error.empty()) {
            std::abort();
        }
        break;
    }
    case 1: {
        const TicketSigner signer(std::string(64, 'a'));
        const nlohmann::json json = nlohmann::json::parse(input, nullptr, false);
        Ticket ticket;
        std::string error;
        if (signer.check(json, ticket, error)) {
            // Only a ticket signed with this key passes: the one the server would make for it.
            if (TicketSigner::toJson(ticket)["signature"] != json["signature"]) std::abort();
        }
        Ticket made;
        if (!signer.issue(1000, 1000, made) || !signer.check(TicketSigner::toJson(made), ticket, error)) std::abort();
        break;
    }
    case 2: {
        std::string bytes;
        if (crypto::decodeBase64(input, bytes) && crypto::encodeBase64(bytes) != input) std::abort();
        break;
    }
    default: {
        const int status = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 4;
        const VerifyResult result = interpretVerifierAnswer(status, input, input);
        if (result.kind != VerifyResult::Kind::OK && result.reason.empty()) std::abort();
        if (result.kind == VerifyResult::Kind::OK && status != 0) std::abort();
        break;
    }
    }
    return 0;
}
