/*
 * Keeps one font handle per file name and pixel size, so repeated requests share it until
 * closeAllFonts(). Failures are cached as null, and a set of reported names limits each to one log
 * line.
 */
#include "engine/render/FontCache.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <utility>

namespace engine {

namespace {

struct Fonts {
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::set<std::string> reported;
};

// Created on first use and not destroyed at exit, so the cache outlives static destructors that
// may still reach it.
Fonts& fonts() {
    static Fonts* instance = new Fonts();
    return *instance;
}

} // namespace

TTF_Font* openFont(const std::string& fontFile, int pixelSize) {
    Fonts& cache = fonts();
    auto key = std::make_pair(fontFile, pixelSize);
    auto found = cache.open.find(key);
    if (found != cache.open.end()) return found->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (cache.reported.insert("").second) Log::print("Label: the font engine failed to start (%s)", TTF_GetError());
        // Returns before anything is cached, so a later call tries to start the engine again.
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    TTF_Font* font = nullptr;
    if (path.empty()) {
        if (cache.reported.insert(fontFile).second) Log::print("%s: font not found; labels stay empty", fontFile.c_str());
    } else {
        font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font && cache.reported.insert(fontFile).second)
            Log::print("%s: not a readable font (%s); labels stay empty", fontFile.c_str(), TTF_GetError());
    }
    // Failures are remembered too, so a broken font is not reopened for every label.
    cache.open[key] = font;
    return font;
}

// Handles given out earlier are invalid after this. Forgetting the failures too lets a later
// request retry and report them again.
void closeAllFonts() {
    Fonts& cache = fonts();
    for (auto& entry : cache.open)
        if (entry.second) TTF_CloseFont(entry.second);
    cache.open.clear();
    cache.reported.clear();
}

} // namespace engine
