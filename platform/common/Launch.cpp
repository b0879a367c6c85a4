#include "Launch.h"

#include "Autoplay.h"
#include "GameApplication.h"
#include "GameStateDump.h"
#include "LevelEntry.h"
#include "RunKeeper.h"
#include "engine/base/Log.h"
#include "engine/platform/InputRecorder.h"
#include "engine/resources/FileUtils.h"

#include <cstdlib>
#include <ctime>

#ifndef PLOVARIN_VERSION
#define PLOVARIN_VERSION "0"
#endif

namespace {

// Who the program is: the data folder's name, the messages' and the window's.
constexpr const char* PROGRAM_NAME = "plovarin";
constexpr const char* WINDOW_TITLE = "Plovarin";

} // namespace

std::vector<engine::AppOption> gameOptions(GameStart& start) {
    std::vector<engine::AppOption> rows = {startLevelOption(start.startLevel)};
    for (engine::AppOption& row : runRecordOptions(start.runs)) rows.push_back(std::move(row));
    for (engine::AppOption& row : scoreOptions(start.scores)) rows.push_back(std::move(row));
    return rows;
}

bool readCommandLine(int argc, const char* const* argv, GameStart& start, std::string& error) {
    engine::CommandLineResult parsed = engine::parseCommandLine(argc, argv, gameOptions(start));
    start.options = parsed.options;
    start.options.appName = PROGRAM_NAME;
    start.options.windowTitle = WINDOW_TITLE;
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    engine::Log::setVerbose(start.options.verbose);
    if (start.options.scriptPath.empty() || start.options.help || start.options.version) return true;
    engine::ScriptParseResult loaded = engine::loadScript(start.options.scriptPath);
    if (!loaded.ok) {
        error = loaded.error;
        return false;
    }
    start.script = std::move(loaded.commands);
    return true;
}

std::string gameHelp(const engine::RunOptions& options) {
    GameStart unused;
    return engine::commandLineHelp(options.appName, gameOptions(unused));
}

std::string gameVersion(const engine::RunOptions& options) { return options.appName + " " + PLOVARIN_VERSION + "\n"; }

std::string gameVersionNumber() { return PLOVARIN_VERSION; }

int launch(GameStart start, engine::HostBridge& host, GamePlatform& platform) {
    engine::Log::info("main: %s %s starting", start.options.appName.c_str(), PLOVARIN_VERSION);
    auto app = std::make_unique<LevelEntryApplication>(start.startLevel);
    engine::FileUtils::getInstance()->setResourceRoot(start.options.resourcesDir);
    // A window shows the splash as soon as its picture is in and takes the
    // atlases behind it; a headless run has them all first. The page says
    // which it is: one that must match the headless binary frame for frame
    // (a script, a dump, frames stepped by hand) fetched everything first.
#if defined(__EMSCRIPTEN__)
    GameApplication::loadsBehindSplash = std::getenv("PLOVARIN_LEVEL_FILES_LATER") != nullptr;
#else
    GameApplication::loadsBehindSplash = !start.options.headless;
#endif
#if !defined(__EMSCRIPTEN__)
    // Decoded while the window and the sound device open. The web build has
    // one thread, nothing to decode beside: the game decodes them as it goes.
    GameApplication::preloadPictures();
#endif
    GameStateDump::registerSections();

    // Every run is recorded, naming what played it. The game names a broken
    // file where it uses it; its runs' records simply never verify.
    std::string digestError;
    const std::string digest = RunKeeper::resourceDigest(digestError);
    if (digest.empty()) engine::Log::info("run records: no resource digest (%s)", digestError.c_str());
    engine::InputRecorder::setIdentity(PLOVARIN_VERSION, digest.empty() ? "0" : digest);
    if (start.runs.runSeed) engine::InputRecorder::setNextRunSeed(*start.runs.runSeed);

    engine::Application::setOpenURLHandler([&platform](const std::string& url) { return platform.openURL(url); });
    engine::HostBridge::setCurrent(&host);
    platform.configureAudio(start.options);

    // --autoplay: the built-in player takes the finger (the demo mode, and
    // the benchmarks' busy level).
    std::unique_ptr<Autoplay> player;
    if (start.options.autoplay) {
        player =
            std::make_unique<Autoplay>(start.options.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr))));
        player->start();
    }
    return platform.run(std::move(app), std::move(player), start);
}
