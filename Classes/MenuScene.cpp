#include "MenuScene.h"

#include "engine/base/Create.h"
#include "CanhQuat.h"
#include "HelpScene.h"
#include "LevelFiles.h"
#include "LevelWait.h"
#include "RunKeeper.h"
#include "ScoreManager.h"
#include "SoundManager.h"
#include "ThirdPartyManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/render/Sprite.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/ui/Button.h"

#include <new>

namespace {

constexpr auto FRAMES = engine::Widget::TextureResType::PLIST;
constexpr auto ENDED = engine::Widget::TouchEventType::ENDED;
// Over every element of the menu.
constexpr int WAIT_Z = 10;

} // namespace

engine::Scene* MenuScene::createMenuScene() {
    // Behind the splash its atlas may be on its way still: it is the menu's now.
    LevelFiles::needMenu();
    if (auto* view = engine::Director::getInstance()->getView())
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::EXACT_FIT);
    auto* scene = engine::Scene::create();
    if (auto* layer = MenuScene::create()) scene->addChild(layer);
    return scene;
}

MenuScene* MenuScene::create() { return engine::keepCreated(new (std::nothrow) MenuScene()); }

bool MenuScene::init() {
    if (!engine::Layer::init()) return false;

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // A picture missing from the atlases is already in the log; the menu
    // still works without it.
    if (auto* background = engine::Sprite::createWithSpriteFrameName("menu_bg.png")) {
        background->setPosition(480, 320);
        addChild(background, 0);
    }

    if (auto* logo = engine::Sprite::createWithSpriteFrameName("menu_logo.png")) {
        logo->setPosition(480, 450);
        addChild(logo, 1);
        logo->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::ScaleTo::create(1.2f, 1.2f), engine::ScaleTo::create(1.3f, 1.0f)})));
    }

    if (auto* sail = CanhQuat::create()) {
        sail->setPosition(185, 380);
        addChild(sail, 0);
    }

    using Handler = void (MenuScene::*)(engine::Ref*, engine::Widget::TouchEventType);
    auto addButton = [this](engine::Button* button, const engine::Vec2& position, Handler handler) {
        if (!button) return;
        button->setPosition(position);
        button->addTouchEventListener([this, handler](engine::Ref* sender, engine::Widget::TouchEventType phase) {
            (this->*handler)(sender, phase);
        });
        addChild(button, 0);
    };

    addButton(engine::Button::create("menu_Btn_Play.png", "", "", FRAMES), engine::Vec2(480, 260),
              &MenuScene::clickButtonPlay);
    auto* help = engine::Button::create("menu_Btn_Help.png", "", "", FRAMES);
    addButton(help, engine::Vec2(375, 140), &MenuScene::clickButtonHelp);
    const engine::Vec2 helpAt = help ? help->getPosition() : engine::Vec2(375, 140);
    addButton(engine::Button::create("menu_Btn_MoreGame.png", "", "", FRAMES), helpAt + engine::Vec2(100, 0),
              &MenuScene::clickButtonMoreGame);
    addButton(engine::Button::create("menu_Btn_DiemCao.png", "", "", FRAMES), helpAt + engine::Vec2(200, 0),
              &MenuScene::clickButtonScore);

    buttonSound = engine::Button::create();
    addButton(buttonSound, engine::Vec2(900, 580), &MenuScene::clickButtonSound);

    loadTextureForButtonSound();
    SoundManager::playBackgroundMusic();
    return true;
}

void MenuScene::onEnterTransitionDidFinish() { engine::Layer::onEnterTransitionDidFinish(); }

void MenuScene::onKeyReleased(engine::KeyCode keyCode) {
    // Leaving the game from its menu is the host activity's decision.
    if (keyCode == engine::KeyCode::BACK || keyCode == engine::KeyCode::BACKSPACE)
        ThirdPartyManager::alertOnClickBack();
}

void MenuScene::loadTextureForButtonSound() {
    const char* picture = SoundManager::getIsSound() == 1 ? "menu_Btn_Loa1.png" : "menu_Btn_Loa2.png";
    if (buttonSound) buttonSound->loadTextures(picture, "", "", FRAMES);
}

void MenuScene::clickButtonPlay(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != ENDED) return;
    // The gunshot doubles as Play's click.
    SoundManager::playChickenMiss();
    // The first level's files may still be on their way (the web page fetches
    // them behind the menu): the run begins when they are in, not before, so
    // its record starts where its level does.
    if (LevelFiles::ready()) {
        RunKeeper::playLevelZero(RunKeeper::FROM_MENU);
        return;
    }
    if (waiting) return;
    waiting = LevelWait::create([] { RunKeeper::playLevelZero(RunKeeper::FROM_MENU); });
    if (waiting) addChild(waiting, WAIT_Z);
}

void MenuScene::clickButtonHelp(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != ENDED) return;
    SoundManager::playChickenMiss();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, HelpScene::createHelpScene()));
}

void MenuScene::clickButtonMoreGame(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != ENDED) return;
    // Without a way to open the store page the platform says so in its log;
    // the menu stays either way.
    if (auto* app = engine::Application::getInstance()) app->openURL(MORE_GAMES_URL);
}

void MenuScene::clickButtonScore(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != ENDED) return;
    auto* scores = ScoreManager::getInstance();
    ThirdPartyManager::submitScore(scores->getMaxScore(), ScoreManager::SCORE_BOARD);
    ThirdPartyManager::submitScore(scores->getMaxChicken(), ScoreManager::COUNT_BOARD);
    ThirdPartyManager::showLeaderBoard();
}

void MenuScene::clickButtonSound(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != ENDED) return;
    SoundManager::playClickButton();
    SoundManager::setIsSound(SoundManager::getIsSound() == 1 ? 0 : 1);
    loadTextureForButtonSound();
}
