// The frame of a busy level as the player meets it: each season with rain,
// 40 live targets, the report's table over the landscape and the clouds
// drifting; update (timers, actions, the game) and draw measured apart on
// the software renderer at 960x640 and 1136x640, the draw against a bare
// loop of SDL_RenderCopy calls of the same visible quads. Then the growth of
// the update with 10x and 100x the targets, and the heap allocations the
// frames make. One line per figure, the ratio first.
//
//   bench_game_frame [frames]     (default 300 measured frames per case)
#include "CountingAllocator.h"
#include "game_bench_support.h"

#include <algorithm>
#include <cstdlib>

using namespace gamebench;

namespace {

constexpr double UPDATE_GOAL_MS = 0.2;
constexpr double FRAME_GOAL_MS = 8.0;
constexpr int RECORDED_FRAMES = 30;

const char* seasonName(BackgroundManager::BackgroundType season) {
    switch (season) {
    case BackgroundManager::SPRING: return "spring";
    case BackgroundManager::SUMMER: return "summer";
    default: return "autumn";
    }
}

struct FrameCost {
    double updateMs = 0, drawMs = 0, bareMs = 0;
    double allocsPerFrame = 0;
    int quads = 0;
};

// Steps `frames` frames of the running level, timing the update and the draw
// apart (the step draws nothing; drawScene draws the frame); the spawner
// tops the targets up between frames, outside the timing and the allocation
// count.
FrameCost measure(engine::SoftwareRenderer& renderer, GameScene* layer, int targets, int frames, bool withBare) {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&renderer);
    FrameCost cost;
    std::vector<double> update, draw;
    update.reserve(std::size_t(frames));
    draw.reserve(std::size_t(frames));
    std::size_t allocated = 0;
    for (int i = 0; i < frames; ++i) {
        topUpTargets(layer, targets);
        const std::size_t before = benchsupport::heapAllocations();
        auto start = Clock::now();
        director->mainLoopStep();
        update.push_back(msSince(start));
        start = Clock::now();
        director->drawScene();
        draw.push_back(msSince(start));
        allocated += benchsupport::heapAllocations() - before;
    }
    // Medians: a busy shared machine adds outliers, not a steady cost.
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    cost.updateMs = median(update);
    cost.drawMs = median(draw);
    cost.allocsPerFrame = double(allocated) / frames;
    if (!withBare) return cost;

    // The same visible quads, recorded over some frames, drawn bare.
    RecordingRenderer recorder(renderer);
    std::vector<std::vector<RecordingRenderer::Item>> recorded;
    director->setRenderer(&recorder);
    for (int i = 0; i < RECORDED_FRAMES; ++i) {
        topUpTargets(layer, targets);
        director->mainLoopStep();
        recorder.record(true);
        director->drawScene();
        recorder.record(false);
        recorded.push_back(recorder.items());
        cost.quads += recorder.copies();
    }
    cost.quads /= RECORDED_FRAMES;
    director->setRenderer(&renderer);
    auto sdl =
        engine::SdlRenderer::createOffscreen(int(renderer.getOutputSize().width), int(renderer.getOutputSize().height));
    BareDrawer bare(*sdl);
    for (const auto& items : recorded) bare.prepare(items);
    for (int i = 0; i < RECORDED_FRAMES; ++i) bare.drawFrame(recorded[std::size_t(i)]);
    std::vector<double> bareMs;
    for (int i = 0; i < frames; ++i) {
        auto start = Clock::now();
        bare.drawFrame(recorded[std::size_t(i % RECORDED_FRAMES)]);
        bareMs.push_back(msSince(start));
    }
    cost.bareMs = median(bareMs);
    return cost;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    GameApplication app;
    const std::string dataDir = tempDataDir("frame");
    struct Size {
        int w, h;
    };
    bool launched = false;
    // "quick": one size and the growth only (for trying a change).
    const bool quick = argc > 2 && std::string(argv[2]) == "quick";
    std::vector<Size> sizes = {Size{960, 640}};
    if (!quick) sizes.push_back(Size{1136, 640});
    for (Size size : sizes) {
        auto renderer = engine::SoftwareRenderer::createOffscreen(size.w, size.h);
        if (!renderer) return 1;
        if (!launched) {
            if (!launchGame(app, size.w, size.h, 1, dataDir)) return 1;
            launched = true;
        } else {
            engine::Director::getInstance()->getView()->setFrameSize(float(size.w), float(size.h));
        }
        for (auto season : {BackgroundManager::SPRING, BackgroundManager::SUMMER, BackgroundManager::AUTUMN}) {
            std::uint64_t seed = 0;
            GameScene* layer = busyLevel(season, 2, 1, &seed);
            if (!layer) {
                std::printf("no seed gives %s with rain\n", seasonName(season));
                return 1;
            }
            makeBusy(layer, 40);
            FrameCost c = measure(*renderer, layer, 40, frames, true);
            std::printf(
                "%.3fx  update of a busy level (%s, rain, 40 targets, report, clouds; seed %llu), %dx%d: "
                "%.4f ms/frame (goal < %.1f ms)\n",
                c.updateMs / UPDATE_GOAL_MS, seasonName(season), (unsigned long long)seed, size.w, size.h, c.updateMs,
                UPDATE_GOAL_MS);
            std::printf(
                "%.2fx  draw of that frame, software renderer, %dx%d: engine %.3f ms, bare SDL_RenderCopy of the "
                "same %d visible quads %.3f ms (goal <= 1.2x)\n",
                c.drawMs / c.bareMs, size.w, size.h, c.drawMs, c.quads, c.bareMs);
            std::printf("%.3fx  update + draw, %s, %dx%d: %.3f ms/frame (goal < %.1f ms)\n",
                        (c.updateMs + c.drawMs) / FRAME_GOAL_MS, seasonName(season), size.w, size.h,
                        c.updateMs + c.drawMs, FRAME_GOAL_MS);
            std::printf(
                "%.2f   heap allocations per frame (update + draw; spawns of the benchmark excluded), %s, "
                "%dx%d\n",
                c.allocsPerFrame, seasonName(season), size.w, size.h);
        }
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setRenderer(nullptr);
    }

    // Growth: the update per live target with 1x, 10x and 100x the targets.
    {
        auto renderer = engine::SoftwareRenderer::createOffscreen(960, 640);
        engine::Director::getInstance()->getView()->setFrameSize(960, 640);
        double perTargetAt1 = 0;
        for (int scale : {1, 10, 100}) {
            const int targets = 40 * scale;
            GameScene* layer = busyLevel(BackgroundManager::SPRING, 2, 1);
            if (!layer) return 1;
            makeBusy(layer, targets);
            FrameCost c = measure(*renderer, layer, targets, std::max(10, frames / scale), false);
            const int live = liveTargets();
            const double perTarget = c.updateMs * 1e6 / live; // ns
            if (scale == 1) perTargetAt1 = perTarget;
            std::printf(
                "%.2fx  update per live target at %dx the targets (%d live, spring, rain): %.0f ns/target, "
                "%.3f ms/frame (1x: %.0f ns; flat = 1.0)\n",
                perTarget / perTargetAt1, scale, live, perTarget, c.updateMs, perTargetAt1);
        }
        engine::Director::getInstance()->reset();
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
