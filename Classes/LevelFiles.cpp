#include "LevelFiles.h"

#include "GameApplication.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr const char* STEP_KEY = "level-files";
// Game seconds: a few updates, past the first frame's.
constexpr float FIRST_STEP_DELAY = 0.1f;
constexpr std::size_t ATLAS_COUNT = std::size(GameApplication::ATLASES);

struct State {
    bool filesHere = true;   // false while the page still fetches the level's files
    bool behind = false;     // loading behind the first frame, not done yet
    bool menuLoaded = false; // the menu's atlas is in the sprite-frame cache
    bool decodingStarted = false;
    std::size_t texturesIn = 0; // of ATLASES, in order, in the texture cache
    double done = 0, total = 0;
    std::vector<std::function<void()>> waiting;
};

State& state() {
    static State* instance = new State(); // lives as long as the game
    return *instance;
}

// The textures that are here decode side by side, where there are threads
// for it (the web decodes one a frame, as step takes them). A texture still
// on its way is decoded when it is taken.
void startDecoding() {
    State& s = state();
    if (s.decodingStarted || !engine::TextureCache::decodesInBackground()) return;
    s.decodingStarted = true;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* plist : GameApplication::ATLASES) textures->preload(LevelFiles::textureOf(plist));
}

bool addMenuFrames() {
    State& s = state();
    s.menuLoaded = true;
    return engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(LevelFiles::MENU_ATLAS);
}

void finish() {
    State& s = state();
    // Every texture is in the texture cache: the descriptions alone are read
    // now, all five in the launch's order (the menu's again, so that it takes
    // its place among them).
    const std::vector<std::string> atlases(std::begin(GameApplication::ATLASES), std::end(GameApplication::ATLASES));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(atlases);
    s.behind = false;
    s.menuLoaded = true;
    if (auto* director = engine::Director::getInstance()) director->getScheduler()->unschedule(nullptr, STEP_KEY);
    std::vector<std::function<void()>> waiting;
    waiting.swap(s.waiting);
    for (auto& then : waiting) then();
}

} // namespace

std::string LevelFiles::textureOf(const std::string& plist) {
    const std::string suffix = ".plist";
    const bool described =
        plist.size() > suffix.size() && plist.compare(plist.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (described ? plist.substr(0, plist.size() - suffix.size()) : plist) + ".pvr.ccz";
}

void LevelFiles::expectLater() { state().filesHere = false; }

void LevelFiles::setProgress(double done, double total) {
    state().done = std::max(0.0, done);
    state().total = std::max(0.0, total);
}

void LevelFiles::arrived() {
    State& s = state();
    if (s.filesHere) return;
    s.filesHere = true;
    s.done = s.total;
    // Lookups that found nothing before may find the new files now.
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

bool LevelFiles::loadAll() {
    State& s = state();
    const std::vector<std::string> atlases(std::begin(GameApplication::ATLASES), std::end(GameApplication::ATLASES));
    const bool ok = engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(atlases) == int(atlases.size());
    s.menuLoaded = true;
    s.texturesIn = ATLAS_COUNT;
    s.behind = false;
    return ok;
}

void LevelFiles::loadBehind() {
    State& s = state();
    s.behind = true;
    // A timer of no node, so it runs whatever scene is on; it first fires
    // once the first frame is drawn (a frame's decoding would delay it).
    engine::Director::getInstance()->getScheduler()->schedule([](float) { step(); }, nullptr, STEP_KEY, 0.0f,
                                                              engine::Scheduler::REPEAT_FOREVER, FIRST_STEP_DELAY);
}

bool LevelFiles::step() {
    State& s = state();
    if (!s.behind) return true;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The first frame is shown: the textures start decoding.
    startDecoding();
    if (!s.menuLoaded) {
        if (textures->isDecoding(textureOf(MENU_ATLAS))) return false;
        addMenuFrames();
        return false; // one picture a frame: the web decodes it here
    }
    if (!s.filesHere) return false;
    if (s.texturesIn < ATLAS_COUNT) {
        const std::string texture = textureOf(GameApplication::ATLASES[s.texturesIn]);
        if (textures->isDecoding(texture)) return false;
        // One a frame, as the menu's. A broken texture is named in the log
        // when its description is read.
        textures->addImage(texture);
        ++s.texturesIn;
        return false;
    }
    finish();
    return true;
}

void LevelFiles::needMenu() {
    State& s = state();
    if (s.behind && !s.menuLoaded) addMenuFrames();
}

void LevelFiles::loadWhatIsHere() {
    State& s = state();
    if (!s.behind) return;
    startDecoding();
    needMenu();
    if (!s.filesHere) return;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (; s.texturesIn < ATLAS_COUNT; ++s.texturesIn)
        textures->addImage(textureOf(GameApplication::ATLASES[s.texturesIn]));
    finish();
}

bool LevelFiles::ready() {
    const State& s = state();
    return s.filesHere && !s.behind;
}

float LevelFiles::progress() {
    const State& s = state();
    if (ready()) return 1.0f;
    // The download is most of the wait; decoding the pictures after it, the rest.
    const float fetched = s.filesHere ? 1.0f : (s.total > 0 ? float(std::min(1.0, s.done / s.total)) : 0.0f);
    const float decoded = float(s.texturesIn) / float(ATLAS_COUNT);
    return 0.8f * fetched + 0.2f * decoded;
}

void LevelFiles::whenReady(std::function<void()> then) {
    if (!then) return;
    if (ready()) {
        then();
        return;
    }
    state().waiting.push_back(std::move(then));
}
