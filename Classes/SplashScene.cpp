/*
 * Shows one picture for a second, then fades to the menu. createScene wraps the layer in a scene
 * and init adds the picture, but the timer starts in onEnter, so the second counts from when the
 * layer is shown.
 */
#include "SplashScene.h"

#include "engine/base/Create.h"
#include "MenuScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/transitions/TransitionFade.h"

#include <new>

engine::Scene* SplashScene::createScene() {
    auto* scene = engine::Scene::create();
    scene->addChild(SplashScene::create());
    return scene;
}

SplashScene* SplashScene::create() { return engine::keepCreated(new (std::nothrow) SplashScene()); }

bool SplashScene::init() {
    if (!engine::Layer::init()) return false;
    // A missing picture is already logged by the engine; the splash still times out.
    if (auto* picture = engine::Sprite::create("Splash.png")) {
        picture->setPosition(480, 320);
        addChild(picture, 0);
    }
    engine::Log::info("sau khi add splash");
    return true;
}

void SplashScene::onEnter() {
    engine::Layer::onEnter();
    scheduleOnce(&SplashScene::finishSplash, 1.0f);
}

void SplashScene::finishSplash(float /*dt*/) {
    // The menu is built only now, as the fade's argument, so the splash stays up while that runs.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, MenuScene::createMenuScene()));
}
