#include "GameApplication.h"

#include "GameScene.h"
#include "SplashScene.h"
#include "ThirdPartyManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

#include <iterator>
#include <string>
#include <vector>

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    // The engine may be restarted on a surface that already has its view.
    if (!director->getView()) director->setView(engine::View::create("My Game"));

    director->setAnimationInterval(1.0f / 60.0f);

    ThirdPartyManager::createIntertitial();
    ThirdPartyManager::createBanner();
    ThirdPartyManager::loginGameCenter();

    director->getView()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::EXACT_FIT);

    // Every sprite but the splash picture comes from these, so they go in
    // before the first scene is built. They are decoded side by side; the
    // loader names any file it cannot use, and without every atlas there is
    // nothing to draw, so the launch fails.
    // The splash picture decodes beside them, for the first scene (started
    // already where the platform asked before it opened its window).
    preloadPictures();
    const std::vector<std::string> atlases(std::begin(ATLASES), std::end(ATLASES));
    if (engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(atlases) != int(atlases.size())) return false;

    engine::FileUtils::getInstance()->addSearchPath("Sound");

    director->runWithScene(SplashScene::createScene());
    engine::Log::info("Tao scene xong");
    return true;
}

void GameApplication::preloadPictures() {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    textures->preload("Splash.png");
    // Each atlas's texture lies beside its description, under the same name.
    for (const char* plist : ATLASES) {
        const std::string name = plist;
        textures->preload(name.substr(0, name.size() - std::string(".plist").size()) + ".pvr.ccz");
    }
}

void GameApplication::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    // A page that came back from the browser's cache plays on: its level
    // saves again when it is left or closed.
    if (GameScene* level = GameScene::getInstance()) level->recordsSavedOnQuit = false;
}

// Closing the game mid-level is leaving the level: its best score and its
// hits are kept as leaving its screen keeps them. A level is never torn down
// when the process ends, so this is the only save it gets.
void GameApplication::applicationWillTerminate() {
    if (GameScene* level = GameScene::getInstance()) level->saveRecordsOnQuit();
}
