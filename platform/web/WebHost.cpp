#include "WebHost.h"

#include "engine/base/Log.h"

#include <emscripten/emscripten.h>

void WebHost::showBoard() {
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    EM_ASM({ if (Module.plovarinShowBoard) Module.plovarinShowBoard(UTF8ToString($0)); }, leaderboardText().c_str());
    // clang-format on
}

void WebHost::backOnMenu() { engine::Log::info("host: clickBackOnMenuScene (a page stays open)"); }
