#include "LevelEntry.h"

#include "GameScene.h"
#include "SoundManager.h"
#include "engine/core/Director.h"

#include <cerrno>
#include <cstdlib>
#include <string>

engine::AppOption startLevelOption(std::optional<int>& level) {
    return {"--start-level", "N", "build level N (from 0) at launch instead of the splash",
            [&level](const std::string& value) -> std::string {
                char* end = nullptr;
                errno = 0;
                const long n = std::strtol(value.c_str(), &end, 10);
                // Digits only: strtol would also take spaces and a sign.
                if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || errno != 0 ||
                    *end != '\0' || n > 1000000)
                    return "--start-level: \"" + value + "\" is not a level number (0 or more)";
                level = static_cast<int>(n);
                return "";
            },
            true};
}

bool LevelEntryApplication::applicationDidFinishLaunching() {
    const bool ok = GameApplication::applicationDidFinishLaunching();
    if (ok && level_) {
        // The menu would have read the sound switch on the way in.
        SoundManager::getIsSound();
        engine::Director::getInstance()->replaceScene(GameScene::createGameScene(*level_));
    }
    return ok;
}
