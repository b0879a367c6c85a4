#pragma once
// The built-in player (--autoplay, the demo mode). It plays like a person
// holding the phone, but sees more than one: it reads the game's own state
// (the running scene's class, the live targets in the registry, the score
// keeper's counts) to choose, and acts only as a player can, on the screen
// and the Back key, through the same input path as a finger. It
// waits a human moment before each press, aims at live targets with a
// reaction delay and a shaky hand, reloads when the gun is empty, leaves the
// boat and the scarecrow alone most of the time, pauses now and then, and at
// the end of a level presses Next or Replay, sometimes Menu; on the menu it
// sometimes looks at the help screen first.
//
// Its own random source is seeded apart from the game's, so a --seed run of
// the game stays the same run whether or not the player's choices change.
#include "Chicken.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/FrameLoop.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class Autoplay {
public:
    struct Stats {
        int levelsPlayed = 0; // level reports seen
        int levelsWon = 0;
        int highestLevel = -1; // highest level number (from 0) reached
        int shots = 0;         // taps aimed at a target
        int reloads = 0;
        int pauses = 0;
        int helpVisits = 0;
        int bestScore = 0;  // best running score seen at a level's end (bonus included)
        long long hits = 0; // targets hit, as the score keeper counted them
    };

    explicit Autoplay(std::uint64_t seed);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Runs the player once every frame (a timer on the director's scheduler,
    // first in the frame like input). Call once the director exists.
    void start();
    void stop();

    // After this many level reports, the player presses Menu (which saves the
    // records) and stops once the menu shows; finished() then turns true.
    // 0: plays for ever.
    void setLevelLimit(int levels) { levelLimit_ = levels; }
    bool finished() const { return finished_; }

    // One frame of the player. start() calls it; a test that steps frames
    // itself may call it instead.
    void step();

    const Stats& stats() const { return stats_; }

private:
    enum class Screen { OTHER, SPLASH, MENU, HELP, LEVEL, TRANSITION };
    Screen currentScreen() const;

    void onMenu();
    void onHelp();
    void onLevel();
    void onLevelPlaying();
    void onPausePanel();
    void onReport();
    void countHits();

    // Presses a point (window pixels): down now, up a few frames later.
    void tap(const engine::Vec2& windowPixel);
    // Slides the finger from a to b over the given seconds (scrolls the landscape).
    void drag(const engine::Vec2& a, const engine::Vec2& b, double seconds);
    bool pressing() const { return !gesture_.empty(); }
    void continueGesture();
    bool scrollTowardTargets();
    // The window rectangle of a node (origin top left), or an empty one when
    // it or one of its parents is hidden.
    static engine::Rect windowRect(const engine::Node* node);
    static bool onScreen(const engine::Rect& r);
    engine::Node* findButton(engine::Node* root, const std::string& image) const;
    Chicken* chooseTarget();

    bool chance(double p);
    double uniform(double lo, double hi);
    // Seconds of thinking before the next press.
    void think(double lo, double hi);
    bool thinking() const;

    std::mt19937_64 random_;
    engine::FrameLoop input_;
    engine::RefPtr<engine::Node> clock_; // owns the per-frame timer; never in the scene
    bool started_ = false;
    Stats stats_;
    int levelLimit_ = 0;
    bool finished_ = false;
    bool leaving_ = false; // Menu pressed after the last level

    struct Touch {
        std::uint64_t frame;
        bool up; // else a move
        engine::Vec2 point;
    };
    std::vector<Touch> gesture_; // what the finger does next, in order
    engine::Vec2 fingerAt_;
    double nextScrollAt_ = 0.0;
    double readyAt_ = 0.0; // game time of the next decision
    Screen lastScreen_ = Screen::OTHER;
    std::uint64_t lastLevelSerial_ = 0; // 0: none seen yet
    bool reportCounted_ = false;
    bool helpSeenThisMenu_ = false;
    double nextPauseAt_ = 0.0;
    // The target being watched and since when (the reaction delay). Held, so
    // that a new target made where a gone one lay is never taken for it.
    engine::RefPtr<Chicken> watched_;
    double watchedSince_ = 0.0;
    double reaction_ = 0.3;
    int lastNumOfChicken_ = 0;
    int lastScore_ = 0;
};
