#pragma once
// --start-level N: build level N at launch instead of showing the splash; a
// way in for tests and for trying a level without playing up to it. Shared
// by the desktop and the web start-up hooks.
#include "GameApplication.h"
#include "engine/platform/CommandLine.h"

#include <optional>

// --start-level N for the engine's command line; a good value lands in level.
engine::AppOption startLevelOption(std::optional<int>& level);

// The launch as always, then the level replaces the splash before the first
// frame is drawn.
class LevelEntryApplication : public GameApplication {
public:
    explicit LevelEntryApplication(std::optional<int> level) : level_(level) {}
    bool applicationDidFinishLaunching() override;

private:
    std::optional<int> level_;
};
