// One frame of the scheduler and the action manager with N running actions
// (1,000 / 10,000 / 100,000), and a count of heap allocations per frame once
// they run. Every node carries one repeat-forever move and every tenth node
// a repeating timer, like a busy level.
#include "CountingAllocator.h"
#include "engine/core/src/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

enum class Kind { MOVE, CHAIN };

// MOVE: one long move per node (a flying target). CHAIN: a repeat-forever of
// a sequence of a move and a delay (three actions deep).
void buildSoup(int actions, Kind kind) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < actions; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        if (kind == Kind::MOVE) n->runAction(MoveBy::create(1e6f, Vec2(3, 1)));
        else
            n->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.5f + float(i % 7) * 0.01f, Vec2(3, 1)), DelayTime::create(0.1f)})));
        if (i % 10 == 0) n->schedule([](float) {}, 0.25f + float(i % 5) * 0.05f, "tick");
    }
    // Let the first frames settle the lists.
    for (int i = 0; i < 3; ++i) director->mainLoopStep();
}

void frameBenchmark(benchmark::State& state, Kind kind) {
    Log::setEcho(false);
    const int actions = static_cast<int>(state.range(0));
    buildSoup(actions, kind);
    Director* director = Director::getInstance();
    Scheduler* scheduler = director->getScheduler();
    ActionManager* manager = director->getActionManager();
    const float dt = 1.0f / 60.0f;
    std::size_t frames = 0;
    const std::size_t before = benchsupport::heapAllocations();
    for (auto _ : state) {
        scheduler->update(dt);
        manager->update(dt);
        ++frames;
    }
    const std::size_t allocated = benchsupport::heapAllocations() - before;
    state.counters["ns_per_action"] = benchmark::Counter(static_cast<double>(frames) * actions,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocated) / static_cast<double>(frames) : 0.0;
    state.counters["running"] = static_cast<double>(manager->getNumberOfRunningActions());
    director->reset();
}

void BM_FrameOfMoves(benchmark::State& state) { frameBenchmark(state, Kind::MOVE); }
void BM_FrameOfChains(benchmark::State& state) { frameBenchmark(state, Kind::CHAIN); }

} // namespace

BENCHMARK(BM_FrameOfMoves)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfChains)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
