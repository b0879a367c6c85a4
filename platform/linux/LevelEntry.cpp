/*
 * Takes --start-level out of the command line and, once the normal launch has succeeded, replaces
 * its scene with that level's game scene. A bad value ends the parse with an error; without a
 * level the launch goes on unchanged.
 */
#include "LevelEntry.h"

#include "GameScene.h"
#include "SoundManager.h"
#include "engine/core/Director.h"

#include <cstdlib>
#include <cstring>

StartLevel takeStartLevel(std::vector<const char*>& args) {
    StartLevel result;
    for (std::size_t i = 1; i < args.size(); i++) {
        std::string arg = args[i];
        std::string value;
        std::size_t consumed = 1;
        if (arg == "--start-level") {
            if (i + 1 >= args.size()) {
                result.error = "--start-level needs a level number";
                return result;
            }
            value = args[i + 1];
            consumed = 2;
        } else if (arg.rfind("--start-level=", 0) == 0) {
            value = arg.substr(std::strlen("--start-level="));
        } else {
            continue;
        }
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        // Empty text needs its own test, as strtol leaves end on the terminator there too; "3x"
        // stops at the x.
        if (value.empty() || *end != '\0' || n < 0 || n > 1000000) {
            result.error = "--start-level: '" + value + "' is not a level number (0 or more)";
            return result;
        }
        result.level = static_cast<int>(n);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + consumed));
        // The next argument now sits at i, so step back before the loop's i++. A repeated option
        // is therefore read as well, and the last one wins.
        i--;
    }
    return result;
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
