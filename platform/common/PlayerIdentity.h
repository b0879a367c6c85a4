#pragma once
// Who plays, as the score server knows them: a random id made on the first
// start (32 hex digits, 128 bits; knowing it lets a client post as that
// player, so it is never shown) and a short name the boards show, generated
// at first and changed by the player. Kept in player.txt in the data folder,
// beside the records.
#include <string>

struct PlayerIdentity {
    std::string id;
    std::string name;
};

// Reads dataDir/player.txt, making (and writing) what is missing or broken; a
// name given (--player-name, already checked) replaces the kept one. dataDir ""
// keeps it in memory only. Broken lines are logged, never fatal.
PlayerIdentity loadPlayerIdentity(const std::string& dataDir, const std::string& givenName = "");

// The name cleaned as the server cleans it; false with the one line to print.
bool checkPlayerName(const std::string& raw, std::string& name, std::string& error);
// The same check with the reason alone ("the name is empty"), for the page's name field.
bool cleanBoardName(const std::string& raw, std::string& name, std::string& why);
