// Writes the page's list of the query names it passes on to the game
// (plovarin-options.js): the rows of the command line's table that a page
// may take from its address, flags apart from those with a value.
#include "Launch.h"
#include "engine/base/AtomicFile.h"

#include <cstdio>
#include <string>

namespace {

std::string jsonList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (const std::string& name : names) out += (out.size() > 1 ? ", \"" : "\"") + name + "\"";
    return out + "]";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.js\n", argv[0]);
        return 2;
    }
    GameStart unused;
    const engine::QueryNames names = engine::queryNames(gameOptions(unused));
    const std::string text =
        "// Made by the build from the game's command line (plovarin_page_options); do not edit.\n"
        "window.PlovarinOptions = {flags: " +
        jsonList(names.flags) + ", valued: " + jsonList(names.valued) + "};\n";
    std::string error;
    if (!engine::writeFileIfChanged(argv[1], text.data(), text.size(), error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
