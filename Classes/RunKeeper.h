#pragma once
// The game's side of run records. A run is the play from a level-0 start with
// a cleared score (Play on the menu, Replay after a loss) until the player
// leaves it: the menu, a loss, or the game closing. The engine's input
// recorder keeps the input; this says when a run starts and ends and what the
// game showed for each of its levels (score, hits, shots, outcome).
//
// Main thread only. Calls outside a run do nothing, so a level built by
// --start-level is never part of one.
#include "engine/formats/RunRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class RunKeeper {
public:
    // How a run began, as its record says (the replay starts it the same way).
    enum StartKind : std::uint8_t { FROM_MENU = 0, AFTER_LOSS = 1 };
    // Why it ended.
    enum EndReason : std::uint8_t { TO_MENU = 0, LOST = 1, CLOSED = 2 };

    // Level 0 of a new run is about to be built: the random draws start from
    // the run's seed, and recording begins.
    static void startRun(StartKind kind);
    // A new run, begun the one way the game begins it (the menu's Play, the
    // report's Replay after a loss): the run starts, level 0 is built and
    // shown through the transition that start has. A replay begins it here
    // too, so it passes the same updates before play.
    static void playLevelZero(StartKind kind);
    // The level after a won one is about to be built.
    static void nextLevel(int level);
    // The report decided the level's outcome (the score is the running score,
    // bonus included). A lost level ends the run.
    static void levelEnded(int level, int shots, bool won);
    // The player left for the menu (from a level or from its report).
    static void leftToMenu();
    // A target was hit (any kind).
    static void targetHit();

    static bool inRun();

    // The digest of every resource that decides play: the atlases' frame
    // descriptions (the targets' boxes, the buttons) and the particle files
    // (their draws); not the pictures' pixels, the font or the sounds. The
    // MD5 of each file's name, length and bytes in a fixed order, in hex.
    // Empty with the reason when a file cannot be read.
    static std::string resourceDigest(std::string& error);
};
