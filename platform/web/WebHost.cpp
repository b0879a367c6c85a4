#include "WebHost.h"

#include "engine/base/Log.h"

#include <emscripten/emscripten.h>

void WebHost::showBoard() {
    EM_ASM({ if (Module.plovarinShowBoard) Module.plovarinShowBoard(UTF8ToString($0)); }, leaderboardText().c_str());
}

void WebHost::backOnMenu() { engine::Log::info("host: clickBackOnMenuScene (a page stays open)"); }
