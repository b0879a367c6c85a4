#pragma once
// --start-level N: build level N at launch instead of showing the splash; a
// way in for tests and for trying a level without playing up to it. Shared
// by the desktop and the web start-up hooks.
#include "GameApplication.h"

#include <optional>
#include <string>
#include <vector>

struct StartLevel {
    std::optional<int> level;
    std::string error; // set when the option's value is not a level number
};

// Takes --start-level N (or --start-level=N) out of the arguments.
StartLevel takeStartLevel(std::vector<const char*>& args);

// The launch as always, then the level replaces the splash before the first
// frame is drawn.
class LevelEntryApplication : public GameApplication {
public:
    explicit LevelEntryApplication(std::optional<int> level) : level_(level) {}
    bool applicationDidFinishLaunching() override;

private:
    std::optional<int> level_;
};
