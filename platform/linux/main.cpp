// The desktop start-up hook: reads the command line, finds the resources and
// the data directory, puts the desktop host in place and runs the one
// GameApplication in a window or headless.
#include "Autoplay.h"
#include "LevelEntry.h"
#include "DesktopHost.h"
#include "UrlOpener.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "GameStateDump.h"
#include "SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DesktopRunner.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/Script.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/FileUtils.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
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
#ifndef PLOVARIN_INSTALL_DATADIR
#define PLOVARIN_INSTALL_DATADIR "/usr/local/share/plovarin"
#endif
#ifndef PLOVARIN_DATADIR_FROM_BINDIR
#define PLOVARIN_DATADIR_FROM_BINDIR "../share/plovarin"
#endif

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "plovarin: %s\n", message.c_str());
    return 2;
}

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

} // namespace

int main(int argc, char** argv) {
    std::optional<int> startLevel;
    const std::vector<engine::AppOption> gameOptions = {startLevelOption(startLevel)};
    engine::CommandLineResult parsed = engine::parseCommandLine(argc, argv, gameOptions);
    if (!parsed.ok) return fail(parsed.error);
    engine::RunOptions options = parsed.options;
    engine::Log::setVerbose(options.verbose);
    options.appName = "plovarin";
    options.windowTitle = "Plovarin";

    if (options.help) {
        std::fputs(engine::commandLineHelp("plovarin", gameOptions).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("plovarin %s\n", PLOVARIN_VERSION);
        return 0;
    }

    std::string error;
    std::string resources = findResources(options.resourcesDir, argv[0], error);
    if (resources.empty()) return fail(error);

    std::vector<engine::ScriptCommand> script;
    if (!options.scriptPath.empty()) {
        engine::ScriptParseResult loaded = engine::loadScript(options.scriptPath);
        if (!loaded.ok) return fail(loaded.error);
        script = std::move(loaded.commands);
    }

    if (options.dataDir.empty()) options.dataDir = engine::defaultDataDirectory(options.appName);
    if (options.dataDir.empty()) return fail("no data directory: set XDG_DATA_HOME or HOME, or use --data-dir DIR");

    if (!options.headless) {
        std::string reason;
        if (!haveDisplay() || !engine::DesktopRunner::hasDisplay(reason))
            return fail("no display to open a window on" + (reason.empty() ? std::string() : " (" + reason + ")") +
                        "; use --headless");
    }

    engine::Log::info("main: plovarin %s starting", PLOVARIN_VERSION);
    LevelEntryApplication app(startLevel);

    engine::FileUtils::getInstance()->setResourceRoot(resources);
    // Decoded while the window and the sound device open.
    GameApplication::preloadPictures();
    GameStateDump::registerSections();

    // "More games" on the menu goes to the desktop's own URL handler, as the
    // store's web page (a desktop has no store app); a headless run has no
    // one to show it to, so it starts no program.
    engine::Application::setOpenURLHandler([headless = options.headless](const std::string& url) {
        const std::string web = DesktopHost::webAddressOf(url);
        if (web.empty()) {
            engine::Log::print("openURL: %s is not a web address; not opened", url.c_str());
            return false;
        }
        return headless ? UrlOpener::logOnly(web) : UrlOpener::open(web);
    });
    DesktopHost host(options.dataDir);
    engine::HostBridge::setCurrent(&host);

    // Headless runs never touch the sound device; decoding still runs, so a
    // broken sound file is caught the same way in tests.
    engine::AudioEngine::getInstance()->configure(
        options.headless ? engine::AudioEngine::Output::DUMMY : engine::AudioEngine::Output::DEVICE, options.mute);

    // --autoplay: the built-in player takes the finger (the demo mode).
    std::optional<Autoplay> autoplay;
    if (options.autoplay) {
        autoplay.emplace(options.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr))));
        autoplay->start();
    }

    int status = 0;
    if (options.headless) {
        // Headless frames are drawn only for the pictures a script asks for
        // (or every frame, when asked); a run that takes none draws nothing.
        const bool takesPictures =
            options.drawEveryFrame || std::any_of(script.begin(), script.end(), [](const engine::ScriptCommand& c) {
                return c.kind == engine::ScriptCommand::Kind::SCREENSHOT;
            });
        std::unique_ptr<engine::Renderer> renderer;
        if (takesPictures) renderer = engine::SoftwareRenderer::createOffscreen(options.width, options.height);
        else renderer = std::make_unique<engine::NullRenderer>(engine::Size(float(options.width), float(options.height)));
        if (!renderer) return fail("the off-screen renderer could not be made");
        engine::HeadlessRunner runner(options, renderer.get());
        runner.setScript(std::move(script));
        // The runner ends cleanly on SIGTERM; the host's Back asks for exactly that.
        host.setQuitHandler([] { std::raise(SIGTERM); });
        status = runner.run(app);
    } else {
        engine::DesktopRunner runner(options);
        runner.setScript(std::move(script));
        host.setQuitHandler([] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        status = runner.run(app);
    }
    engine::HostBridge::setCurrent(nullptr);
    return status;
}
