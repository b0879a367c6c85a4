#include "FontCache.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/resources/FileUtils.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <utility>

namespace engine {

namespace {

// The font at 64 times a size only answers kerning questions; beyond this it
// would be larger than the font engine's sizes go.
constexpr int MAX_FINE_PIXEL_SIZE = 1000;

struct Fonts {
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::set<std::string> reported;
    std::map<std::pair<std::string, int>, RefPtr<GlyphAtlas>> atlases;
};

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
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    TTF_Font* font = nullptr;
    if (path.empty()) {
        if (cache.reported.insert(fontFile).second)
            Log::print("%s: font not found; labels stay empty", fontFile.c_str());
    } else {
        font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font && cache.reported.insert(fontFile).second)
            Log::print("%s: not a readable font (%s); labels stay empty", fontFile.c_str(), TTF_GetError());
    }
    // Failures are remembered too, so a broken font is not reopened for every label.
    cache.open[key] = font;
    return font;
}

GlyphAtlas* glyphAtlas(const std::string& fontFile, int pixelSize) {
    Fonts& cache = fonts();
    auto key = std::make_pair(fontFile, pixelSize);
    auto found = cache.atlases.find(key);
    if (found != cache.atlases.end()) return found->second.get();
    TTF_Font* font = openFont(fontFile, pixelSize);
    if (!font) return nullptr;
    // Null when the font engine refuses so large a size: kerning is then
    // taken in whole pixels.
    TTF_Font* fineFont =
        pixelSize <= MAX_FINE_PIXEL_SIZE ? openFont(fontFile, pixelSize * GlyphAtlas::KERNING_UNIT) : nullptr;
    GlyphAtlas* atlas = GlyphAtlas::create(font, fineFont, fontFile);
    if (!atlas) return nullptr;
    cache.atlases[key] = atlas;
    return atlas;
}

void closeAllFonts() {
    Fonts& cache = fonts();
    for (auto& entry : cache.atlases) entry.second->fontClosed();
    cache.atlases.clear();
    for (auto& entry : cache.open)
        if (entry.second) TTF_CloseFont(entry.second);
    cache.open.clear();
    cache.reported.clear();
}

} // namespace engine
