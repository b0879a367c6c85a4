// The game as whole processes: start-up to the first presented frame of the
// splash (headless) against reading and inflating the five atlas files on
// one thread; a whole 90 s level played by the built-in player, headless,
// against real time; the peak resident memory of one level and of ten in a
// row against the decoded texture bytes. Then, in this process, the same
// level without drawing, and the heap allocations of its frames once the
// first seconds have passed (a counting allocator). One line per figure,
// the ratio first.
//
//   bench_game_level [runs] [ten]   (default 1 run of each timed process; "ten"
//   adds the ten-level memory run, about ten minutes with drawing)
//   bench_game_level trace          (only the in-process level, then where its
//   frames allocated after the first 5 s)
#include "CountingAllocator.h"
#include "game_bench_support.h"

#include "Autoplay.h"
#include "ChildProcess.h"
#include "engine/base/RegularFile.h"
#include "engine/core/Scheduler.h"
#include "engine/formats/PvrCcz.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sched.h>

using namespace gamebench;

namespace {

const double levelSeconds = 95; // the 90 s countdown and the report

struct ProcessRun {
    double ms = 0;
    double cpuMs = 0; // user + system, all threads
    long maxRssKb = 0;
    int status = -1;
};

// The cores this process may run on; a spawned game inherits them.
bool pinToCores(int count, cpu_set_t& before) {
    if (sched_getaffinity(0, sizeof before, &before) != 0) return false;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    return sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

int usableCores() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

ProcessRun runProcess(const std::string& binary, const std::vector<std::string>& args) {
    testsupport::ChildOptions child;
    child.args = {binary};
    child.args.insert(child.args.end(), args.begin(), args.end());
    // No timeout: the run is waited for without polling, so its time is its own.
    const testsupport::ChildResult ran = testsupport::runChild(child, -1);
    ProcessRun run;
    run.ms = ran.wallMs;
    run.maxRssKb = ran.peakKb;
    run.cpuMs = ran.cpuMs;
    run.status = ran.exitCode;
    // A run that failed has no figure: a crash at start would look like the fastest run.
    if (run.status != 0) {
        std::string command = binary;
        for (const std::string& arg : args) command += " " + arg;
        std::fprintf(
            stderr, "bench_game_level: %s %s\n", command.c_str(),
            run.status < 0 ? "could not be started" : ("ended with status " + std::to_string(run.status)).c_str());
        std::exit(1);
    }
    return run;
}

ProcessRun runGame(const std::vector<std::string>& args) {
    return runProcess(std::string(PLOVARIN_BUILD_DIR) + "/plovarin", args);
}

// Best wall time and best CPU time of a few runs of one process.
struct Best {
    double ms = 1e30;
    double cpuMs = 1e30;
    void add(const ProcessRun& r) {
        ms = std::min(ms, r.ms);
        cpuMs = std::min(cpuMs, r.cpuMs);
    }
};

Best bestRuns(int runs, const std::string& binary, const std::vector<std::string>& args) {
    Best best;
    for (int i = 0; i < runs; ++i) best.add(runProcess(binary, args));
    return best;
}

double bestOf(int runs, const std::vector<std::string>& args, ProcessRun* last = nullptr, Best* both = nullptr) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        ProcessRun r = runGame(args);
        best = std::min(best, r.ms);
        if (last) *last = r;
        if (both) both->add(r);
    }
    return best;
}

// Decoded texture bytes of the game: every atlas page as RGBA8888 plus the splash.
std::size_t decodedTextureBytes() {
    std::size_t bytes = 0;
    for (const char* plist : GameApplication::ATLASES) {
        std::string name = plist;
        const std::string path = resourcesDir() + "/" + name.substr(0, name.size() - 6) + ".pvr.ccz";
        std::vector<std::uint8_t> file;
        std::string error;
        engine::Image atlas;
        if (!engine::readRegularFile(path, engine::MAX_RESOURCE_FILE_BYTES, file).ok() ||
            !engine::decodePvrCcz(file.data(), file.size(), atlas, error)) {
            std::fprintf(stderr, "bench_game_level: cannot read %s%s%s\n", path.c_str(), error.empty() ? "" : ": ",
                         error.c_str());
            std::exit(1);
        }
        bytes += atlas.pixels.size();
    }
    return bytes + 960u * 640u * 4u; // the splash picture, at most the design size
}

std::string dataDirOf(const std::string& option) { return option.substr(option.find('=') + 1); }

// The real binary, timed and measured from outside.
void timeWholeProcesses(int runs, bool tenLevels, const std::string& data) {
    // Start-up: the process to its first drawn frame (one update, drawn),
    // against a process that only reads and inflates the five atlas files
    // with libdeflate on one thread. Both are best of at least five.
    const int startRuns = std::max(runs, 5);
    const std::string bareInflate = std::string(PLOVARIN_BUILD_DIR) + "/bench/bench_bare_inflate";
    const std::vector<std::string> launchArgs = {
        "--headless", "--draw-every-frame", "--seed", "1", "--quit-after", "0.0167", data};
    const Best bare = bestRuns(startRuns, bareInflate, {resourcesDir()});
    Best launch;
    bestOf(startRuns, launchArgs, nullptr, &launch);
    std::printf(
        "%.2fx  start-up, launch to the first drawn splash frame, headless, whole process: %.1f ms; "
        "a process reading + inflating the five atlases with libdeflate on one thread %.1f ms "
        "(goal <= 1.2x)\n",
        launch.ms / bare.ms, launch.ms, bare.ms);
    std::printf("%.2fx  the same in CPU time (user + system, every thread): %.1f ms against %.1f ms\n",
                launch.cpuMs / bare.cpuMs, launch.cpuMs, bare.cpuMs);
    // On one core the threads that decode beside each other cannot hide any work.
    cpu_set_t cores;
    if (pinToCores(1, cores)) {
        const Best bareOne = bestRuns(startRuns, bareInflate, {resourcesDir()});
        Best launchOne;
        bestOf(startRuns, launchArgs, nullptr, &launchOne);
        // The game's atlases sit in huge pages, which take most of the kernel's page
        // work away; the anchor given the same pages is the like-for-like floor.
        const Best bareHuge = bestRuns(startRuns, bareInflate, {"--huge-pages", resourcesDir()});
        sched_setaffinity(0, sizeof cores, &cores);
        std::printf(
            "%.2fx  the same in CPU time, pinned to one core: %.1f ms against %.1f ms (goal <= 1.2x); "
            "wall %.1f ms against %.1f ms\n",
            launchOne.cpuMs / bareOne.cpuMs, launchOne.cpuMs, bareOne.cpuMs, launchOne.ms, bareOne.ms);
        std::printf(
            "%.2fx  the same in CPU time, pinned to one core, against the anchor with its outputs in huge pages "
            "too: %.1f ms against %.1f ms\n",
            launchOne.cpuMs / bareHuge.cpuMs, launchOne.cpuMs, bareHuge.cpuMs);
    }

    // A whole level with the built-in player (the real binary), drawing
    // nothing: nobody looks at a headless frame.
    const std::vector<std::string> playLevel = {
        "--headless", "--autoplay", "--seed", "3", "--start-level", "0", "--quit-after", std::to_string(levelSeconds),
        data};
    ProcessRun level;
    Best levelBoth;
    const double levelMs = bestOf(std::max(runs, 3), playLevel, &level, &levelBoth);
    std::printf(
        "%.2fx  a whole level (%.0f s) with the built-in player, headless, no screenshot, whole process on %d "
        "cores: %.0f ms, %.0fx real time (goal <= 200 ms)\n",
        levelMs / 200.0, levelSeconds, usableCores(), levelMs, levelSeconds * 1000 / levelMs);
    // The same with one screenshot half way: only that frame is drawn.
    const std::string picture = dataDirOf(data) + "/../level-shot.png";
    const std::string script = dataDirOf(data) + "/../level-shot.txt";
    {
        std::ofstream out(script);
        out << "50 screenshot " << picture << "\n";
    }
    std::vector<std::string> withShot = playLevel;
    withShot.insert(withShot.end(), {"--script", script});
    Best shotBoth;
    const double shotMs = bestOf(std::max(runs, 3), withShot, nullptr, &shotBoth);
    std::printf(
        "%.2fx  the same level with one screenshot against none: %.1f ms vs %.1f ms, %+.1f ms (goal <= 5 ms); "
        "CPU %.1f ms vs %.1f ms, %+.1f ms\n",
        shotMs / levelMs, shotMs, levelMs, shotMs - levelMs, shotBoth.cpuMs, levelBoth.cpuMs,
        shotBoth.cpuMs - levelBoth.cpuMs);
    // The same on two cores, the size a machine of ours is promised.
    cpu_set_t allCores;
    if (usableCores() > 2 && pinToCores(2, allCores)) {
        const double pinnedMs = bestOf(std::max(runs, 3), playLevel);
        sched_setaffinity(0, sizeof allCores, &allCores);
        std::printf("%.2fx  the same level, no screenshot, pinned to 2 cores: %.0f ms (goal <= 200 ms)\n",
                    pinnedMs / 200.0, pinnedMs);
    }
    // Every frame drawn (render soaks): what the drawing of a level costs.
    std::vector<std::string> everyFrame = playLevel;
    everyFrame.push_back("--draw-every-frame");
    const double drawnMs = bestOf(runs, everyFrame);
    std::printf(
        "%.0fx  real time, the same level drawn every frame (--draw-every-frame), one drawing thread: %.0f ms, "
        "%.2f ms a frame\n",
        levelSeconds * 1000 / drawnMs, drawnMs, (drawnMs - levelMs) / (levelSeconds * 60));

    // Memory of one level and of ten in a row.
    const double budgetMb = 1.3 * double(decodedTextureBytes()) / 1048576.0 + 30;
    std::printf(
        "%.2fx  peak resident memory of a whole level: %.1f MB (budget 1.3 x decoded textures + 30 MB = "
        "%.1f MB)\n",
        level.maxRssKb / 1024.0 / budgetMb, level.maxRssKb / 1024.0, budgetMb);
    if (tenLevels) {
        ProcessRun ten =
            runGame({"--headless", "--autoplay", "--seed", "3", "--start-level", "0", "--quit-after", "1000", data});
        std::printf(
            "%.2fx  peak resident memory of ten levels in a row (1000 s of play) against one level: %.1f MB "
            "vs %.1f MB (no growth = 1.00)\n",
            double(ten.maxRssKb) / double(level.maxRssKb), ten.maxRssKb / 1024.0, level.maxRssKb / 1024.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool trace = argc > 1 && std::string(argv[1]) == "trace";
    const int runs = argc > 1 && !trace ? std::max(1, std::atoi(argv[1])) : 1;
    const bool tenLevels = argc > 2 && std::string(argv[2]) == "ten";
    const std::string dataDir = tempDataDir("level");
    const std::string data = "--data-dir=" + dataDir;
    if (!trace) timeWholeProcesses(runs, tenLevels, data);

    // In this process: the level without drawing, and its allocations.
    GameApplication app;
    if (!launchGame(app, 960, 640, 3, dataDir)) return 1;
    engine::Director* director = engine::Director::getInstance();
    SoundManager::getIsSound();
    director->replaceScene(GameScene::createGameScene(0));
    Autoplay player(3);
    player.start();
    const int frames = int(levelSeconds * 60);
    const int settle = 5 * 60;
    std::size_t allocatedFrames = 0, allocatedTotal = 0, worst = 0;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        const std::size_t before = benchsupport::heapAllocations();
        director->mainLoopStep();
        if (i < settle) continue;
        if (i == settle && trace) benchsupport::traceAllocations(true);
        const std::size_t made = benchsupport::heapAllocations() - before;
        allocatedTotal += made;
        allocatedFrames += made != 0;
        worst = std::max(worst, made);
    }
    const double noDrawMs = msSince(start);
    std::printf("%.0fx  real time, the same level without drawing, in process: %.0f ms (goal >= 1000x)\n",
                levelSeconds * 1000 / noDrawMs, noDrawMs);
    const int counted = frames - settle;
    std::printf(
        "%.3f  share of frames that allocate after the first 5 s of a level with the built-in player: %zu of "
        "%d frames, %.2f allocations a frame on average, at most %zu in one (spawns, shots, labels)\n",
        double(allocatedFrames) / counted, allocatedFrames, counted, double(allocatedTotal) / counted, worst);
    if (trace) benchsupport::printAllocationSites(stdout, 60);
    player.stop();
    director->reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
