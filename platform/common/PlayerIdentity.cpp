/*
 * Finds out who plays: reads the id and name from player.txt, makes up what is missing, and writes
 * the file back only if something changed. The name checks build on each other: checkPlayerName()
 * puts the option and the raw text before the reason cleanBoardName() gives, and that one bounds
 * the length before it calls cleanPlayerName().
 */
#include "PlayerIdentity.h"

#include "PlayerName.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

#include <fstream>
#include <random>
#include <sstream>

namespace {

const char* const FILE_NAME = "/player.txt";

// Names of the farm, short enough for a board's line with a number after them.
const char* const FIRST[] = {"Swift", "Lucky", "Sly", "Brave", "Sharp", "Quiet", "Early", "Merry"};
const char* const SECOND[] = {"Hen", "Goose", "Fox", "Crow", "Duck", "Rooster", "Owl", "Hare"};

// Each random word gives up to eight hex digits, lowest four bits first, so an id of 32 digits
// draws four words.
std::string randomHex(std::random_device& random, int digits) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
        const unsigned word = random();
        for (int i = 0; i < 8 && static_cast<int>(out.size()) < digits; ++i) out.push_back(HEX[(word >> (4 * i)) & 15]);
    }
    return out;
}

} // namespace

bool cleanBoardName(const std::string& raw, std::string& name, std::string& why) {
    // Measured on the raw bytes, so an overlong text is turned away before any cleaning.
    if (raw.size() > MAX_NAME_BYTES) {
        why = "the name is longer than " + std::to_string(MAX_NAME_CHARACTERS) + " characters";
        return false;
    }
    return cleanPlayerName(raw, name, why);
}

bool checkPlayerName(const std::string& raw, std::string& name, std::string& error) {
    std::string why;
    if (!cleanBoardName(raw, name, why)) {
        error = "--player-name: \"" + raw + "\": " + why;
        return false;
    }
    return true;
}

PlayerIdentity loadPlayerIdentity(const std::string& dataDir, const std::string& givenName) {
    PlayerIdentity player;
    const std::string path = dataDir + FILE_NAME;
    if (!dataDir.empty()) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            // An id that fails the check is passed over; if no line holds a good one, player.id
            // stays empty and a new one is made below.
            if (line.rfind("id ", 0) == 0 && isPlayerId(line.substr(3))) player.id = line.substr(3);
            else if (line.rfind("name ", 0) == 0) {
                std::string clean, why;
                if (cleanPlayerName(line.substr(5), clean, why)) player.name = clean;
                else
                    engine::Log::print("%s: the kept name is refused (%s); a new one is made", path.c_str(),
                                       why.c_str());
            }
        }
    }
    bool changed = false;
    std::random_device random;
    if (player.id.empty()) {
        player.id = randomHex(random, 32);
        changed = true;
    }
    // A given name equal to the kept one changes nothing and so causes no write.
    if (!givenName.empty() && givenName != player.name) {
        player.name = givenName;
        changed = true;
    }
    // Comes after the given name, which thus prevents a made-up one. Draws of 2, 6 and 42 give
    // "Sly Owl 42"; the 8s must match the lengths of FIRST and SECOND.
    if (player.name.empty()) {
        player.name =
            std::string(FIRST[random() % 8]) + " " + SECOND[random() % 8] + " " + std::to_string(random() % 100);
        changed = true;
    }
    if (changed && !dataDir.empty()) {
        std::string why;
        if (!engine::writeFileAtomically(path, "id " + player.id + "\nname " + player.name + "\n", why))
            engine::Log::print("%s: not written (%s); the player id lasts this run only", path.c_str(), why.c_str());
    }
    return player;
}
