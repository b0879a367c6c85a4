// The web start-up hook: the page turns its URL's query into a command line
// (?seed=3&script=...&dump=1), mounts the browser's storage on /data and the
// packed resources on /Resources, then calls main, which launches the game
// (Launch.h). The game runs on after main returns, frame by frame from the
// browser; the page reaches it through the plovarin_* functions below.
// The runs go to the score server of the page's own site, if it has one
// (ScoreClient over the page's fetch, the outbox in the data folder).
#include "AudioUnlockGate.h"
#include "Autoplay.h"
#include "BrowserStorage.h"
#include "FetchScoreTransport.h"
#include "GameRecordsRule.h"
#include "Launch.h"
#include "LevelFiles.h"
#include "PageHooks.h"
#include "PlayerIdentity.h"
#include "RunOutbox.h"
#include "ScoreClient.h"
#include "WebHost.h"
#include "WebRunRecords.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/Log.h"
#include "engine/base/StateDump.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/WebRunner.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the page puts things (see the page's script).
constexpr const char* RESOURCES_DIR = "/Resources";
constexpr const char* DATA_DIR = "/data";
// Files a script writes (screenshot, dump) land here, whatever folder the
// script names: a link must not be able to write over the player's records.
constexpr const char* OUTPUT_DIR = "/out";

// The page shows the message in place of the game; stderr (the log) has it too.
int fail(const engine::RunOptions& options, const std::string& message) {
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    EM_ASM({ if (Module.plovarinError) Module.plovarinError(UTF8ToString($0)); }, message.c_str());
    // clang-format on
    return engine::reportRunFailure(options, message);
}

// Everything the page keeps alive once main has returned.
struct WebGame {
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<WebHost> host;
    std::unique_ptr<BrowserStorage> storage;
    std::unique_ptr<engine::WebRunner> runner;
    std::unique_ptr<Autoplay> autoplay;
    std::unique_ptr<ScoreClient> scores;
    bool scoresStarted = false;
    AudioUnlockGate* audio = nullptr; // owned by the audio engine
    bool audioUnlockAsked = false;
    std::string text; // the last text handed to the page
};

WebGame& game() {
    static WebGame* instance = new WebGame(); // lives as long as the page
    return *instance;
}

void confineOutputs(std::vector<engine::ScriptCommand>& commands) {
    for (auto& c : commands)
        if (c.kind == engine::ScriptCommand::Kind::SCREENSHOT || c.kind == engine::ScriptCommand::Kind::DUMP) {
            std::string name = fs::path(c.argument).filename().string();
            if (name.empty() || name == "." || name == "..") name = "output";
            c.argument = std::string(OUTPUT_DIR) + "/" + name;
        }
}

// The browser's sound and frames, the page's storage.
class WebPlatform : public GamePlatform {
public:
    // "More games" opens the store's page in a new tab; the game's tab stays.
    bool openURL(const std::string& url) override { return page_hooks::openInNewTab(url); }

    // The sound device opens once the first frame is drawn (see the run's
    // after-frame step), or sooner if a sound needs it.
    void configureAudio(const engine::RunOptions& options) override {
        WebGame& g = game();
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        audio->configure(engine::AudioEngine::Output::DEVICE, options.mute);
        auto gate = std::make_unique<AudioUnlockGate>([mute = options.mute]() {
            if (auto device = engine::SdlMixerBackend::open(false, mute)) return device;
            engine::Log::print("Audio: the browser gave no sound device; sounds are decoded but not heard");
            return engine::SdlMixerBackend::open(true, mute);
        });
        g.audio = gate.get();
        if (g.audioUnlockAsked) gate->unlock();
        audio->setBackend(std::move(gate));
    }

    int run(std::unique_ptr<engine::Application> app, std::unique_ptr<Autoplay> player, GameStart& start) override {
        WebGame& g = game();
        g.app = std::move(app);
        g.autoplay = std::move(player);
        g.runner = std::make_unique<engine::WebRunner>(start.options);
        g.runner->setScript(std::move(start.script));
        g.runner->setManualStepping(std::getenv("PLOVARIN_MANUAL_STEP") != nullptr);
        g.runner->setAfterFrame([] {
            WebGame& g = game();
            // The sound device and the score client (its first ticket
            // request, the queued runs) start once the first frame is drawn:
            // the splash comes first.
            if (g.audio) g.audio->openOutput();
            if (g.scores && !g.scoresStarted) {
                g.scoresStarted = true;
                g.scores->start();
            }
            g.storage->persistIfChanged();
        });
        g.runner->setOnRunEnded([](int status) {
            // The JavaScript inside is not C++: the formatter would break it.
            // clang-format off
            EM_ASM({ if (Module.plovarinRunEnded) Module.plovarinRunEnded($0); }, status);
            // clang-format on
        });
        std::string error;
        if (!g.runner->start(*g.app, error)) return fail(start.options, error);
        g.storage->takeBase(); // the store holds what the page read from the browser
        // The JavaScript inside is not C++: the formatter would break it.
        // clang-format off
        EM_ASM({ if (Module.plovarinStarted) Module.plovarinStarted(); });
        // clang-format on
        return 0;
    }
};

} // namespace

extern "C" {

// Runs n frames now (tests that step by hand); returns how many ran.
EMSCRIPTEN_KEEPALIVE int plovarin_step(int n) { return game().runner ? game().runner->stepFrames(n) : 0; }

EMSCRIPTEN_KEEPALIVE void plovarin_page_hidden() {
    if (game().runner) game().runner->pageHidden();
}

// The page is hidden for good (pagehide): the game is closing, so it keeps
// what closing keeps, and the storage is written through at once.
EMSCRIPTEN_KEEPALIVE void plovarin_page_gone() {
    if (!game().runner || game().runner->ended()) return;
    engine::Application::dispatchWillExit();
    if (game().storage) game().storage->persistIfChanged();
}

EMSCRIPTEN_KEEPALIVE void plovarin_page_visible() {
    if (game().runner) game().runner->pageVisible();
}

// The page resumed the browser's audio inside the player's first gesture.
EMSCRIPTEN_KEEPALIVE void plovarin_audio_unlocked() {
    game().audioUnlockAsked = true;
    if (game().audio) game().audio->unlock();
}

// The page's fetch of the level's files (plovarin-level.data): so many of
// their bytes have come, of total.
EMSCRIPTEN_KEEPALIVE void plovarin_level_progress(double done, double total) { LevelFiles::setProgress(done, total); }

// The level's files are all in /Resources now, written at once by the page.
EMSCRIPTEN_KEEPALIVE void plovarin_level_arrived() { LevelFiles::arrived(); }

// The state dump as it stands now (JSON).
EMSCRIPTEN_KEEPALIVE const char* plovarin_state_dump() {
    game().text = engine::StateDump::build(true);
    return game().text.c_str();
}

// The page's storage script holds the stored copy of the data folder's file
// name at stagedPath ("" when none) inside the transaction that will write
// it: 1 merged (store the folder's file), 0 store it as it is, -1 store nothing.
EMSCRIPTEN_KEEPALIVE int plovarin_storage_merge(const char* name, const char* stagedPath) {
    if (!game().storage || !name || !stagedPath) return -1;
    return static_cast<int>(game().storage->mergeStored(name, stagedPath));
}

// The transaction of the merges above ended: kept 1 when it completed.
EMSCRIPTEN_KEEPALIVE void plovarin_storage_saved(int kept) {
    if (game().storage) game().storage->finishSave(kept != 0);
}

// Inside a save: the queued runs the game is done with, one name a line, for the
// page to take out of the store in the same transaction.
EMSCRIPTEN_KEEPALIVE const char* plovarin_storage_removed() {
    game().text.clear();
    if (game().storage)
        for (const std::string& name : game().storage->removedSinceKept()) game().text += name + "\n";
    if (!game().text.empty()) game().text.pop_back();
    return game().text.c_str();
}

// The page's name field: the name cleaned as the server cleans it, kept (player.txt in
// the data folder) and carried by the next posts; JSON {"ok":true,"name":...} or
// {"ok":false,"error":...}.
EMSCRIPTEN_KEEPALIVE const char* plovarin_set_player_name(const char* raw) {
    WebGame& g = game();
    std::string name, why;
    if (!g.scores || !raw) {
        g.text = R"({"ok":false,"error":"this page has no score server"})";
    } else if (!cleanBoardName(raw, name, why)) {
        g.text = "{\"ok\":false,\"error\":\"" + why + "\"}";
    } else {
        g.scores->setPlayerName(loadPlayerIdentity(DATA_DIR, name).name);
        engine::Log::info("scores: the player's name is now %s", name.c_str());
        // The name's string is JSON-escaped by the page; here it is only letters the font draws.
        g.text = "{\"ok\":true,\"name\":\"";
        for (char c : name) {
            if (c == '"' || c == '\\') g.text += '\\';
            g.text += c;
        }
        g.text += "\"}";
    }
    return g.text.c_str();
}

// What the page's status and benchmarks read (JSON).
EMSCRIPTEN_KEEPALIVE const char* plovarin_status() {
    WebGame& g = game();
    char buffer[512];
    const engine::WebRunner* r = g.runner.get();
    const engine::RunPacing pacing = r ? r->pacing() : engine::RunPacing{};
    std::snprintf(buffer, sizeof buffer,
                  "{\"time\":%.6f,\"frame\":%llu,\"ended\":%s,\"audioUnlocked\":%s,\"worstFrameMs\":%.4f,"
                  "\"browserFrames\":%llu,\"totalFrameMs\":%.3f,\"framesOver8ms\":%llu,\"mostUpdatesInAFrame\":%d,"
                  "\"effectsHeard\":%u,\"effectsUnheard\":%u,\"levelFilesReady\":%s}",
                  engine::Director::getInstance()->getTotalTime(),
                  static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()),
                  r && r->ended() ? "true" : "false", g.audio && g.audio->isUnlocked() ? "true" : "false",
                  pacing.worstPassMs, static_cast<unsigned long long>(pacing.passesDrawn), pacing.totalPassMs,
                  static_cast<unsigned long long>(pacing.passesOverBudget), pacing.mostUpdatesInAPass,
                  g.audio ? g.audio->playedEffects() : 0u, g.audio ? g.audio->skippedEffects() : 0u,
                  LevelFiles::ready() ? "true" : "false");
    g.text = buffer;
    return g.text.c_str();
}

} // extern "C"

int main(int argc, char** argv) {
    GameStart start;
    std::string error;
    if (!readCommandLine(argc, argv, start, error)) return fail(start.options, error);
    engine::RunOptions& options = start.options;
    if (options.help || options.version) return fail(options, "help and version are for the desktop build");
    if (!start.runs.recordDir.empty() || !start.runs.verifyPath.empty() || start.runs.maxUpdates)
        return fail(options,
                    "run records are kept in the browser's storage; --record-runs and --verify-run are "
                    "for the desktop build");

    std::error_code ec;
    if (!fs::is_directory(RESOURCES_DIR, ec) || fs::is_empty(RESOURCES_DIR, ec))
        return fail(options, "the game's resources did not arrive (plovarin-menu.data)");
    // The page fetches the level's files after the first frame.
    if (std::getenv("PLOVARIN_LEVEL_FILES_LATER")) LevelFiles::expectLater();
    confineOutputs(start.script);
    fs::create_directories(OUTPUT_DIR, ec);
    if (!options.dumpPath.empty())
        options.dumpPath = std::string(OUTPUT_DIR) + "/" + fs::path(options.dumpPath).filename().string();
    // The page's own places, whatever the query says.
    options.dataDir = DATA_DIR;
    options.resourcesDir = RESOURCES_DIR;
    options.headless = false;

    WebGame& g = game();
    g.host = std::make_unique<WebHost>(DATA_DIR);
    g.storage = std::make_unique<BrowserStorage>(DATA_DIR, std::make_unique<GameRecordsRule>());
    // Every run is recorded and kept in the browser's storage.
    keepRunRecordsIn(DATA_DIR);
    // The runs waiting to be posted are files of the data folder (the storage keeps no
    // folder in it); one is posted once the browser keeps it, or at once when the
    // browser keeps nothing (posting it is then its only chance). They and the kept
    // run records come and go whole: another tab's removal of one holds here too.
    g.storage->setTransientFiles(
        [](const std::string& name) { return RunOutbox::isWaitingName(name) || isRunRecordName(name); });
    g.scores =
        std::make_unique<ScoreClient>(std::make_unique<FetchScoreTransport>(), loadPlayerIdentity(DATA_DIR), DATA_DIR);
    g.scores->setServerMayBeAbsent();
    g.scores->setPostable([](const std::string& name) {
        // The JavaScript inside is not C++: the formatter would break it.
        // clang-format off
        const bool keeps = EM_ASM_INT({ return window.PlovarinStorage && PlovarinStorage.keeps() ? 1 : 0; }) != 0;
        // clang-format on
        return !keeps || game().storage->isKept(name);
    });
    static WebPlatform platform;
    return launch(std::move(start), *g.host, platform);
}
