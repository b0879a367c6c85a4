#pragma once
// The command line's rows for the online boards (the game's rows, Launch.cpp):
//   --scores-url URL    post finished runs to the score server at URL and show its boards
//                       (none: nothing goes over the network)
//   --player-name NAME  the name the boards show (kept in the data folder)
#include "engine/platform/CommandLine.h"

#include <string>
#include <vector>

struct ScoreSettings {
    std::string url;
    std::string playerName; // already cleaned as the server cleans it
};

std::vector<engine::AppOption> scoreOptions(ScoreSettings& settings);
