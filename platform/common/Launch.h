#pragma once
// The one way the game starts, whatever the platform: the command line (the
// engine's options and the game's, one table), then launch(), which puts
// the resources, the state dump's sections, the host and the built-in player
// in place, starts decoding the pictures where there are threads to do it
// on, and hands the game to the platform's runner. A platform's entry
// point (main, a page's main, an activity's start) reads the command line,
// settles what only it knows (where the resources and the data folder are,
// whether there is a display), makes its host and calls launch.
#include "RunRecordOptions.h"
#include "ScoreOptions.h"
#include "engine/core/Application.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Script.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Autoplay;

// What the command line asked for.
struct GameStart {
    engine::RunOptions options;
    std::optional<int> startLevel; // --start-level
    RunRecordSettings runs;        // --run-seed, --record-runs, --verify-run, --max-updates
    ScoreSettings scores;          // --scores-url, --player-name
    std::vector<engine::ScriptCommand> script;
};

// The game's own rows of the command line (the engine adds its own), keeping
// what they read in start.
std::vector<engine::AppOption> gameOptions(GameStart& start);
// Reads the command line into start and names the program (its name, its
// window's title) whatever the outcome, so a message can say who speaks.
// False with the one line that says what is wrong (a bad argument, an
// unreadable or malformed script).
bool readCommandLine(int argc, const char* const* argv, GameStart& start, std::string& error);
// --help and --version, as the program prints them.
std::string gameHelp(const engine::RunOptions& options);
std::string gameVersion(const engine::RunOptions& options);
// The version alone ("1.2.0"), as a run record names who played it.
std::string gameVersionNumber();

// What a platform gives the one launch path.
class GamePlatform {
public:
    virtual ~GamePlatform() = default;
    // "More games" on the menu: a store or web link, opened where the
    // platform can; whether it was.
    virtual bool openURL(const std::string& url) = 0;
    // The sound output of the run.
    virtual void configureAudio(const engine::RunOptions& options) = 0;
    // Runs the launched game. A platform whose own loop calls the game
    // (a page) keeps app and player and returns 0 at once; the others
    // return the run's exit status when it has ended.
    virtual int run(std::unique_ptr<engine::Application> app, std::unique_ptr<Autoplay> player, GameStart& start) = 0;
};

// Starts the game on a platform with its host; the exit status (see run).
// Every run is recorded from here on (the recorder knows the version, the
// resources' digest and --run-seed); where a finished record goes is the
// platform's to say before it launches.
int launch(GameStart start, engine::HostBridge& host, GamePlatform& platform);
