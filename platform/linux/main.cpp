// The desktop start-up hook: reads the command line, finds the resources and
// the data directory, puts the desktop host in place and launches the game
// (Launch.h) in a window or headless.
#include "DesktopHost.h"
#include "Launch.h"
#include "HttpScoreModule.h"
#include "PlayerIdentity.h"
#include "RunVerifier.h"
#include "ScoreClient.h"
#include "UrlOpener.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/DesktopRunner.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/FileUtils.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef PLOVARIN_INSTALL_DATADIR
#define PLOVARIN_INSTALL_DATADIR "/usr/local/share/plovarin"
#endif
#ifndef PLOVARIN_DATADIR_FROM_BINDIR
#define PLOVARIN_DATADIR_FROM_BINDIR "../share/plovarin"
#endif

namespace fs = std::filesystem;

namespace {

fs::path executableDirectory(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// Next to the binary (a build tree), then where an install put them relative to the binary (an
// installed tree moved or installed to any prefix), then the prefix it was built for.
// --resources overrides all three.
std::string findResources(const std::string& given, const char* argv0, std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        if (fs::is_directory(given, ec)) return fs::absolute(given, ec).string();
        error = "resources folder not found: " + given;
        return "";
    }
    const fs::path binaryDir = executableDirectory(argv0);
    const fs::path candidates[] = {binaryDir / "Resources",
                                   (binaryDir / PLOVARIN_DATADIR_FROM_BINDIR).lexically_normal(),
                                   fs::path(PLOVARIN_INSTALL_DATADIR)};
    std::string looked;
    for (const auto& dir : candidates) {
        if (fs::is_directory(dir, ec)) return dir.string();
        looked += (looked.empty() ? "" : ", ") + dir.string();
    }
    error = "resources folder not found (looked in " + looked + "; use --resources DIR)";
    return "";
}

bool haveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// A window, or headless: no sound device, and the pictures a script asks for drawn off screen.
class DesktopPlatform : public GamePlatform {
public:
    explicit DesktopPlatform(DesktopHost& host) : host_(host) {}

    // "More games" on the menu goes to the desktop's own URL handler, as the
    // store's web page (a desktop has no store app); a headless run has no
    // one to show it to, so it starts no program.
    bool openURL(const std::string& url) override {
        const std::string web = DesktopHost::webAddressOf(url);
        if (web.empty()) {
            engine::Log::print("openURL: %s is not a web address; not opened", url.c_str());
            return false;
        }
        return headless_ ? UrlOpener::logOnly(web) : UrlOpener::open(web);
    }

    // Headless runs never touch the sound device; decoding still runs, so a
    // broken sound file is caught the same way in tests.
    void configureAudio(const engine::RunOptions& options) override {
        headless_ = options.headless;
        engine::AudioEngine::getInstance()->configure(
            options.headless ? engine::AudioEngine::Output::DUMMY : engine::AudioEngine::Output::DEVICE, options.mute);
    }

    int run(std::unique_ptr<engine::Application> app, std::unique_ptr<Autoplay> /*player: lives to the end*/,
            GameStart& start) override {
        return start.options.headless ? runHeadless(*app, start) : runWindow(*app, start);
    }

private:
    int runHeadless(engine::Application& app, GameStart& start) {
        const engine::RunOptions& options = start.options;
        // Headless frames are drawn only for the pictures a script asks for
        // (or every frame, when asked); a run that takes none draws nothing.
        const bool takesPictures =
            options.drawEveryFrame ||
            std::any_of(start.script.begin(), start.script.end(), [](const engine::ScriptCommand& c) {
                return c.kind == engine::ScriptCommand::Kind::SCREENSHOT;
            });
        std::unique_ptr<engine::Renderer> renderer;
        if (takesPictures) renderer = engine::SoftwareRenderer::createOffscreen(options.width, options.height);
        else
            renderer =
                std::make_unique<engine::NullRenderer>(engine::Size(float(options.width), float(options.height)));
        if (!renderer) return engine::reportRunFailure(options, "the off-screen renderer could not be made");
        engine::HeadlessRunner runner(options, renderer.get());
        runner.setScript(std::move(start.script));
        host_.setQuitHandler([&runner] { runner.requestStop(); });
        const int status = runner.run(app);
        host_.setQuitHandler(nullptr);
        return status;
    }

    int runWindow(engine::Application& app, GameStart& start) {
        engine::DesktopRunner runner(start.options);
        runner.setScript(std::move(start.script));
        host_.setQuitHandler([] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        return runner.run(app);
    }

    DesktopHost& host_;
    bool headless_ = false;
};

} // namespace

int main(int argc, char** argv) {
    GameStart start;
    std::string error;
    if (!readCommandLine(argc, argv, start, error)) return engine::reportRunFailure(start.options, error);
    engine::RunOptions& options = start.options;
    if (options.help || options.version) {
        std::fputs((options.help ? gameHelp(options) : gameVersion(options)).c_str(), stdout);
        return 0;
    }
    if (const std::string conflict = verifyRunConflict(start.runs, options); !conflict.empty())
        return engine::reportRunFailure(options, conflict);

    options.resourcesDir = findResources(options.resourcesDir, argv[0], error);
    if (options.resourcesDir.empty()) return engine::reportRunFailure(options, error);
    // --verify-run plays a record headless and launches nothing else.
    if (!start.runs.verifyPath.empty()) {
        engine::FileUtils::getInstance()->setResourceRoot(options.resourcesDir);
        return verifyRun(start.runs.verifyPath, gameVersionNumber(),
                         start.runs.maxUpdates.value_or(DEFAULT_MAX_VERIFY_UPDATES));
    }
    if (options.dataDir.empty()) options.dataDir = engine::defaultDataDirectory(options.appName);
    if (options.dataDir.empty())
        return engine::reportRunFailure(options, "no data directory: set XDG_DATA_HOME or HOME, or use --data-dir DIR");
    if (!options.headless) {
        std::string reason;
        if (!haveDisplay() || !engine::DesktopRunner::hasDisplay(reason))
            return engine::reportRunFailure(options, "no display to open a window on" +
                                                         (reason.empty() ? std::string() : " (" + reason + ")") +
                                                         "; use --headless");
    }

    // --record-runs: every finished run's record is written there (a folder
    // that cannot be written is refused before anything is played).
    if (!start.runs.recordDir.empty() && !recordRunsInto(start.runs.recordDir, error))
        return engine::reportRunFailure(options, error);

    // --scores-url: finished runs go to the score server (through the outbox in the data
    // folder) and the leaderboard shows its boards; without it nothing goes over the network.
    std::unique_ptr<ScoreClient> scores;
    if (!start.scores.url.empty()) {
        if (const std::string why = checkScoresUrl(start.scores.url); !why.empty())
            return engine::reportRunFailure(options, why);
        std::unique_ptr<ScoreTransport> transport = openHttpScoreTransport(start.scores.url, error);
        if (!transport) return engine::reportRunFailure(options, error);
        scores = std::make_unique<ScoreClient>(std::move(transport),
                                               loadPlayerIdentity(options.dataDir, start.scores.playerName),
                                               options.dataDir + "/outbox");
        scores->start();
    } else if (!start.scores.playerName.empty()) {
        loadPlayerIdentity(options.dataDir, start.scores.playerName);
    }

    DesktopHost host(options.dataDir);
    DesktopPlatform platform(host);
    const int status = launch(std::move(start), host, platform);
    // The run that just ended is on disk already; a moment lets it go now.
    if (scores) scores->flush(2.0);
    engine::HostBridge::setCurrent(nullptr);
    return status;
}
