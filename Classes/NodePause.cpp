#include "NodePause.h"

#include "engine/base/Create.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "GameScene.h"
#include "MenuScene.h"
#include "PanelFit.h"
#include "RunKeeper.h"
#include "ScoreManager.h"
#include "ScreenDim.h"
#include "SoundManager.h"
#include "ThirdPartyManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <new>

NodePause* NodePause::create() { return engine::keepCreated(new (std::nothrow) NodePause()); }

bool NodePause::init() {
    if (!engine::Node::init()) return false;
    winSize = engine::Director::getInstance()->getVisibleSize();

    // Without its picture (already reported in the log) the table is an
    // empty sprite, so the buttons on it still work.
    engine::Sprite* table = engine::Sprite::createWithSpriteFrameName("Table.png");
    if (!table) table = engine::Sprite::create();
    if (!table) return false;
    table->setTag(TableTag);
    table->setScale(0.6f);
    // Under the table: the frozen level behind it is dimmed, so the panel is
    // plainly what the game waits on.
    if (auto* dim = ScreenDim::create(engine::Color4B(10, 10, 20, 140))) {
        dim->setTag(DimTag);
        addChild(dim, -1);
    }
    addChild(table);
    // Everything else sits on the table, in its unscaled coordinates.
    const float wt = table->getContentSize().width;

    if (auto* title = engine::Sprite::createWithSpriteFrameName("btn_Pause.png")) {
        title->setPosition(wt / 2, 480);
        table->addChild(title);
    }

    // A picture only: never registered, never flown.
    if (auto* chicken = Chicken::createChicken(Chicken::FLY, Chicken::NEAR)) {
        chicken->setScale(1.3f);
        chicken->setPosition(wt / 2, 300);
        table->addChild(chicken);
    }

    auto* resume = engine::Button::create("btn_Resume.png", "", "", engine::Widget::TextureResType::PLIST);
    auto* menu = engine::Button::create("btn_Menu.png", "", "", engine::Widget::TextureResType::PLIST);
    if (!resume || !menu) return false; // only when a widget cannot be made at all
    const engine::Size resumeSize = resume->getContentSize();
    resume->setPosition(wt - 100 - resumeSize.width / 2, resumeSize.height / 2 + 60);
    resume->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { clickButtonResume(sender, phase); });
    table->addChild(resume);

    menu->setPosition(menu->getContentSize().width / 2 + 100, resume->getPositionY());
    menu->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { clickButtonMenu(sender, phase); });
    table->addChild(menu);

    PanelFit::fitToWidth(table, winSize.width);
    setPosition(hiddenPosition());
    setVisible(false);
    return true;
}

float NodePause::tableHeight() const {
    engine::Node* table = getChildByTag(TableTag);
    return table ? table->getBoundingBox().size.height : 0.0f;
}

engine::Vec2 NodePause::hiddenPosition() const { return engine::Vec2(winSize.width / 2, tableHeight() / 2 + 640 + 10); }

engine::Action* NodePause::makeComingIn() {
    // The table comes to rest with its top edge at the top of the screen.
    return engine::EaseBounceOut::create(
        engine::MoveTo::create(0.8f, engine::Vec2(winSize.width / 2, 640 - tableHeight() / 2)));
}

engine::Action* NodePause::makeGoingOut() {
    // The level restarts in the callback, after the 0.3 second slide, so nothing moves while the
    // table still covers it.
    return engine::Sequence::create({engine::MoveTo::create(0.3f, hiddenPosition()), engine::CallFunc::create([this] {
                                         resumeGame();
                                         setVisible(false);
                                     })});
}

void NodePause::moveIn() {
    setVisible(true);
    if (engine::Node* dim = getChildByTag(DimTag)) {
        dim->stopAllActions();
        dim->setOpacity(0);
        dim->runAction(engine::FadeTo::create(0.3f, 255));
    }
    pauseGame();
    // A lift still running (or a drop cut short by Resume) must not carry
    // the panel on from where it stopped: each move starts alone.
    stopAllActions();
    runAction(makeComingIn());
}

void NodePause::moveOut() {
    if (engine::Node* dim = getChildByTag(DimTag)) {
        dim->stopAllActions();
        dim->runAction(engine::FadeTo::create(0.3f, 0));
    }
    // Resume pressed while the panel still drops: the drop ends here, or it
    // would carry the hidden panel down to its resting place.
    stopAllActions();
    runAction(makeGoingOut());
}

void NodePause::pauseGame() {
    auto* layer = dynamic_cast<GameScene*>(getParent());
    if (!layer) return;
    layer->isPlaying = false;
    // A shot's shake must not freeze with the level (off its place and
    // tilted, panel and all): it ends here, putting the level back.
    layer->stopActionByTag(GameScene::ShakeActionTag);
    layer->pause();
    if (layer->scrollView) layer->scrollView->pause();
    for (Chicken* target : ChickenManager::getInstance()->getVectorChicken()) target->pause();
}

void NodePause::resumeGame() {
    auto* layer = dynamic_cast<GameScene*>(getParent());
    if (!layer) return;
    layer->isPlaying = true;
    layer->resume();
    if (layer->scrollView) layer->scrollView->resume();
    for (Chicken* target : ChickenManager::getInstance()->getVectorChicken()) target->resume();
}

void NodePause::clickButtonResume(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != engine::Widget::TouchEventType::ENDED) return;
    moveOut();
    SoundManager::playClickButton();
    ThirdPartyManager::hideBanner();
}

void NodePause::clickButtonMenu(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != engine::Widget::TouchEventType::ENDED) return;
    RunKeeper::leftToMenu();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, MenuScene::createMenuScene()));
    // The records are saved before the running score is cleared.
    ScoreManager::getInstance()->resetScore();
    SoundManager::playClickButton();
    ThirdPartyManager::showBanner();
    ThirdPartyManager::showInterstitial();
}
