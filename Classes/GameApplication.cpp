#include "GameApplication.h"

#include "GameScene.h"
#include "LevelFiles.h"
#include "SplashScene.h"
#include "ThirdPartyManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"

bool GameApplication::loadsBehindSplash = false;

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    // The engine may be restarted on a surface that already has its view.
    if (!director->getView()) director->setView(engine::View::create("My Game"));

    director->setAnimationInterval(1.0f / 60.0f);

    ThirdPartyManager::createIntertitial();
    ThirdPartyManager::createBanner();
    ThirdPartyManager::loginGameCenter();

    director->getView()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::EXACT_FIT);

    // Every sprite but the splash picture comes from the atlases. A headless
    // run loads them before the first scene, so that its frames are the same
    // however fast the machine decodes; without every atlas there is nothing to
    // play, so its launch fails (the loader names the file). They decode side
    // by side, with the splash picture for the first scene (started already
    // where the platform asked before it opened its window). A window or a
    // page shows the splash first and takes the atlases behind it.
    if (loadsBehindSplash) {
        LevelFiles::loadBehind();
    } else {
        preloadPictures();
        if (!LevelFiles::loadAll()) return false;
    }

    engine::FileUtils::getInstance()->addSearchPath("Sound");

    director->runWithScene(SplashScene::createScene());
    engine::Log::info("Tao scene xong");
    return true;
}

void GameApplication::preloadPictures() {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    textures->preload("Splash.png");
    // Behind the splash the atlases start decoding once its first frame is
    // shown (LevelFiles), so that they do not take the cores it needs.
    if (loadsBehindSplash) return;
    for (const char* plist : ATLASES) textures->preload(LevelFiles::textureOf(plist));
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
    // A window closed during the splash may still be decoding its atlases.
    engine::TextureCache::getInstance()->waitForPreloads();
}
