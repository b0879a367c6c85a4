/*
 * Sets the engine's singletons up for a headless, silent, seeded game on a given data directory,
 * then builds the application and hands it to the frame loop. The constructor only stores its
 * arguments, so launch() comes before the first step().
 */
#include "InProcessGame.h"

#include "DesktopHost.h"
#include "GameApplication.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/CommandLine.h"
#include "engine/resources/FileUtils.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature; the nested #if is
// there because a preprocessor without __has_feature cannot parse the call.
#define RELIABILITY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELIABILITY_ASAN 1
#endif
#endif
#ifdef RELIABILITY_ASAN
// Under AddressSanitizer the heap is its own; it counts what is allocated.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace reliability {

InProcessGame::InProcessGame(std::uint64_t seed, const std::filesystem::path& dataDir)
    : dataDir_(dataDir), seed_(seed) {}

// The bridge was given a raw pointer to the host that host_ owns, so it is cleared here, before
// the members are destroyed.
InProcessGame::~InProcessGame() { engine::HostBridge::setCurrent(nullptr); }

std::filesystem::path InProcessGame::resources() { return std::filesystem::path(PLOVARIN_RESOURCES_DIR); }

bool InProcessGame::launch() {
    engine::Log::setEcho(false);
    engine::RunOptions options;
    options.headless = true;
    options.seed = seed_;
    options.dataDir = dataDir_.string();
    engine::FileUtils::getInstance()->setResourceRoot(resources().string());
    engine::AudioEngine::getInstance()->configure(engine::AudioEngine::Output::DUMMY, true);
    host_ = std::make_unique<DesktopHost>(dataDir_.string());
    engine::HostBridge::setCurrent(host_.get());
    engine::FrameLoop::prepare(options);
    app_ = std::make_unique<GameApplication>();
    return engine::FrameLoop::launch(*app_);
}

std::size_t InProcessGame::heapInUse() {
#ifdef RELIABILITY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace reliability
