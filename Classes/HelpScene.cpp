/*
 * Shows the help picture and leads back to the menu. The picture's touch callback and the layer's
 * keyboard listener both end in the same return step, which fades to a newly built menu scene.
 */
#include "HelpScene.h"

#include "engine/base/Create.h"
#include "MenuScene.h"
#include "SoundManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/ui/ImageView.h"

#include <new>

engine::Scene* HelpScene::createHelpScene() {
    // The menu's exact-fit rule stays, so the picture fills the screen.
    auto* scene = engine::Scene::create();
    // A layer that fails to build leaves the scene empty, and the caller still gets a scene to
    // show.
    if (auto* layer = HelpScene::create()) scene->addChild(layer);
    return scene;
}

HelpScene* HelpScene::create() { return engine::keepCreated(new (std::nothrow) HelpScene()); }

bool HelpScene::init() {
    if (!engine::Layer::init()) return false;

    auto* picture = engine::ImageView::create("Help.png", engine::Widget::TextureResType::PLIST);
    if (!picture) return false; // only when a widget cannot be made at all
    picture->setPosition(engine::Vec2(480, 320));
    picture->setTouchEnabled(true);
    picture->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { tapScene(sender, phase); });
    addChild(picture, 0);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    // Tying the listener to this layer matters because its callback holds a bare pointer to the
    // layer.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void HelpScene::onKeyReleased(engine::KeyCode keyCode) {
    if (keyCode == engine::KeyCode::BACK || keyCode == engine::KeyCode::BACKSPACE) returnMenu();
}

void HelpScene::tapScene(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    // Only a finished tap counts; the press itself and a cancelled touch leave the screen as it
    // is.
    if (phase == engine::Widget::TouchEventType::ENDED) returnMenu();
}

void HelpScene::returnMenu() {
    SoundManager::playChickenMiss();
    // The menu is built before the fade begins, and the fade lasts half a second.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, MenuScene::createMenuScene()));
}
