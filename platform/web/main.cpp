// The web start-up hook: the page turns its URL's query into a command line
// (?seed=3&script=...&dump=1), mounts the browser's storage on /data and the
// packed resources on /Resources, then calls main. The game runs on after
// main returns, frame by frame from the browser; the page reaches it through
// the plovarin_* functions below.
#include "AudioUnlockGate.h"
#include "Autoplay.h"
#include "LevelEntry.h"
#include "PageHooks.h"
#include "BrowserStorage.h"
#include "WebHost.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "GameStateDump.h"
#include "SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Script.h"
#include "engine/base/StateDump.h"
#include "engine/platform/WebRunner.h"
#include "engine/resources/FileUtils.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef PLOVARIN_VERSION
#define PLOVARIN_VERSION "0"
#endif

namespace fs = std::filesystem;

namespace {

// Where the page puts things (see the page's script).
constexpr const char* kResources = "/Resources";
constexpr const char* kDataDir = "/data";
// Files a script writes (screenshot, dump) land here, whatever folder the
// script names: a link must not be able to write over the player's records.
constexpr const char* kOutputDir = "/out";

// The page shows the message in place of the game; the log has it too.
int fail(const std::string& message) {
    std::fprintf(stderr, "plovarin: %s\n", message.c_str());
    EM_ASM({ if (Module.plovarinError) Module.plovarinError(UTF8ToString($0)); }, message.c_str());
    return 2;
}

// Everything the page keeps alive once main has returned.
struct WebGame {
    std::unique_ptr<LevelEntryApplication> app;
    std::unique_ptr<WebHost> host;
    std::unique_ptr<BrowserStorage> storage;
    std::unique_ptr<engine::WebRunner> runner;
    std::unique_ptr<Autoplay> autoplay;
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
            c.argument = std::string(kOutputDir) + "/" + name;
        }
}

} // namespace

extern "C" {

// Runs n frames now (tests that step by hand); returns how many ran.
EMSCRIPTEN_KEEPALIVE int plovarin_step(int n) { return game().runner ? game().runner->stepFrames(n) : 0; }

EMSCRIPTEN_KEEPALIVE void plovarin_page_hidden() {
    if (game().runner) game().runner->pageHidden();
}

EMSCRIPTEN_KEEPALIVE void plovarin_page_visible() {
    if (game().runner) game().runner->pageVisible();
}

// The page resumed the browser's audio inside the player's first gesture.
EMSCRIPTEN_KEEPALIVE void plovarin_audio_unlocked() {
    game().audioUnlockAsked = true;
    if (game().audio) game().audio->unlock();
}

// The state dump as it stands now (JSON).
EMSCRIPTEN_KEEPALIVE const char* plovarin_state_dump() {
    game().text = engine::StateDump::build(true);
    return game().text.c_str();
}

// What the page's status and benchmarks read (JSON).
EMSCRIPTEN_KEEPALIVE const char* plovarin_status() {
    WebGame& g = game();
    char buffer[512];
    const engine::WebRunner* r = g.runner.get();
    std::snprintf(buffer, sizeof buffer,
                  "{\"time\":%.6f,\"frame\":%llu,\"ended\":%s,\"audioUnlocked\":%s,\"worstFrameMs\":%.4f,"
                  "\"browserFrames\":%llu,\"totalFrameMs\":%.3f,\"framesOver8ms\":%llu,"
                  "\"effectsHeard\":%u,\"effectsUnheard\":%u}",
                  engine::Director::getInstance()->getTotalTime(),
                  static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()),
                  r && r->ended() ? "true" : "false", g.audio && g.audio->isUnlocked() ? "true" : "false",
                  r ? r->worstFrameMs() : 0.0, static_cast<unsigned long long>(r ? r->browserFrames() : 0),
                  r ? r->totalFrameMs() : 0.0, static_cast<unsigned long long>(r ? r->framesOverBudget() : 0),
                  g.audio ? g.audio->playedEffects() : 0u, g.audio ? g.audio->skippedEffects() : 0u);
    g.text = buffer;
    return g.text.c_str();
}

} // extern "C"

int main(int argc, char** argv) {
    std::optional<int> startLevel;
    engine::CommandLineResult parsed = engine::parseCommandLine(argc, argv, {startLevelOption(startLevel)});
    if (!parsed.ok) return fail(parsed.error);
    engine::RunOptions options = parsed.options;
    engine::Log::setVerbose(options.verbose);
    options.appName = "plovarin";
    options.windowTitle = "Plovarin";
    if (options.help || options.version) return fail("help and version are for the desktop build");

    std::error_code ec;
    if (!fs::is_directory(kResources, ec) || fs::is_empty(kResources, ec))
        return fail("the game's resources did not arrive (plovarin.data)");

    std::vector<engine::ScriptCommand> script;
    if (!options.scriptPath.empty()) {
        engine::ScriptParseResult loaded = engine::loadScript(options.scriptPath);
        if (!loaded.ok) return fail(loaded.error);
        script = std::move(loaded.commands);
        confineOutputs(script);
    }
    fs::create_directories(kOutputDir, ec);
    if (!options.dumpPath.empty())
        options.dumpPath = std::string(kOutputDir) + "/" + fs::path(options.dumpPath).filename().string();

    // The page's own places, whatever the query says.
    options.dataDir = kDataDir;
    options.resourcesDir = kResources;
    options.headless = false;

    WebGame& g = game();
    engine::Log::info("main: plovarin %s starting", PLOVARIN_VERSION);
    g.app = std::make_unique<LevelEntryApplication>(startLevel);
    engine::FileUtils::getInstance()->setResourceRoot(kResources);
    GameStateDump::registerSections();

    // "More games" opens the store's page in a new tab; the game's tab stays.
    engine::Application::setOpenURLHandler(page_hooks::openInNewTab);
    g.host = std::make_unique<WebHost>(kDataDir);
    engine::HostBridge::setCurrent(g.host.get());
    g.storage = std::make_unique<BrowserStorage>(kDataDir);

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->configure(engine::AudioEngine::Output::DEVICE, options.mute);
    if (auto device = engine::SdlMixerBackend::open(false, options.mute)) {
        auto gate = std::make_unique<AudioUnlockGate>(std::move(device));
        g.audio = gate.get();
        if (g.audioUnlockAsked) gate->unlock();
        audio->setBackend(std::move(gate));
    } else {
        engine::Log::print("Audio: the browser gave no sound device; sounds are decoded but not heard");
    }

    // autoplay=1: the built-in player takes the finger (the demo, and the benchmark's busy level).
    if (options.autoplay) {
        g.autoplay = std::make_unique<Autoplay>(options.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr))));
        g.autoplay->start();
    }

    g.runner = std::make_unique<engine::WebRunner>(options);
    g.runner->setScript(std::move(script));
    g.runner->setManualStepping(std::getenv("PLOVARIN_MANUAL_STEP") != nullptr);
    g.runner->setAfterFrame([] { game().storage->persistIfChanged(); });
    g.runner->setOnRunEnded([](int status) {
        EM_ASM({ if (Module.plovarinRunEnded) Module.plovarinRunEnded($0); }, status);
    });
    std::string error;
    if (!g.runner->start(*g.app, error)) return fail(error);
    EM_ASM({ if (Module.plovarinStarted) Module.plovarinStarted(); });
    return 0;
}
