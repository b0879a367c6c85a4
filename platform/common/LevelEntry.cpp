#include "LevelEntry.h"

#include "GameScene.h"
#include "LevelFiles.h"
#include "LevelWait.h"
#include "SoundManager.h"
#include "engine/core/Director.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Far past any level a player reaches; the level's numbers stay small.
constexpr long MAX_START_LEVEL = 1000000;

} // namespace

engine::AppOption startLevelOption(std::optional<int>& level) {
    return {"--start-level", "N", "build level N (from 0) at launch instead of the splash",
            [&level](const std::string& value) -> std::string {
                char* end = nullptr;
                errno = 0;
                const long n = std::strtol(value.c_str(), &end, 10);
                // Digits only: strtol would also take spaces and a sign.
                if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || errno != 0 ||
                    *end != '\0' || n > MAX_START_LEVEL)
                    return "--start-level: \"" + value + "\" is not a level number (0 to " +
                           std::to_string(MAX_START_LEVEL) + ")";
                level = static_cast<int>(n);
                return "";
            },
            true};
}

bool LevelEntryApplication::applicationDidFinishLaunching() {
    const bool ok = GameApplication::applicationDidFinishLaunching();
    if (!ok || !level_) return ok;
    // The menu would have read the sound switch on the way in.
    SoundManager::getIsSound();
    const int level = *level_;
    auto build = [level] { engine::Director::getInstance()->replaceScene(GameScene::createGameScene(level)); };
    // A window takes its atlases from their decoding threads now; a page
    // whose level's files are still on their way shows them coming, then
    // the level.
    LevelFiles::needMenu();
    LevelFiles::loadWhatIsHere();
    if (LevelFiles::ready()) build();
    else
        engine::Director::getInstance()->replaceScene(LevelWait::createScene(build));
    return ok;
}
