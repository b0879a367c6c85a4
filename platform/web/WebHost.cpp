#include "WebHost.h"

#include "ScoreClient.h"
#include "engine/base/Log.h"

#include <emscripten/emscripten.h>

void WebHost::backOnMenu() {
    if (answerBackOnPanel()) return;
    engine::Log::info("host: clickBackOnMenuScene (a page stays open)");
}

void WebHost::boardOpened(bool open) {
    // Only the online boards carry a name; the local board has none to change.
    const ScoreClient* client = ScoreClient::current();
    const bool named = open && client && !client->serverAbsent();
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    EM_ASM({ if (Module.plovarinBoardShown) Module.plovarinBoardShown($0 !== 0, UTF8ToString($1)); },
           named ? 1 : 0, named ? client->player().name.c_str() : "");
    // clang-format on
}
