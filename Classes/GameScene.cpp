#include "GameScene.h"

#include "engine/base/Create.h"
#include "BackgroundManager.h"
#include "Bullet.h"
#include "BulletsManager.h"
#include "ButtonReload.h"
#include "ChickenManager.h"
#include "NodePause.h"
#include "NodeReport.h"
#include "NodeStart.h"
#include "ScoreManager.h"
#include "SoundManager.h"
#include "ShakeAction.h"
#include "TextStyle.h"
#include "ThirdPartyManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

GameScene* currentLevel = nullptr;

} // namespace

engine::Scene* GameScene::createGameScene(int level) {
    if (auto* view = engine::Director::getInstance()->getView())
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::FIXED_HEIGHT);
    auto* scene = engine::Scene::create();
    if (auto* layer = createGameLayer(level)) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::createGameLayer(int level) {
    static std::uint64_t built = 0;
    return engine::keepCreated(new (std::nothrow) GameScene(), [level](GameScene& layer) {
        layer.serial = ++built;
        // Set before initialising, so code run while the level is built can reach it.
        currentLevel = &layer;
        if (layer.initWithLevel(level)) return true;
        currentLevel = nullptr;
        return false;
    });
}

GameScene* GameScene::getInstance() { return currentLevel; }

GameScene::~GameScene() {
    // The pointer must never outlive the layer it names.
    if (currentLevel == this) currentLevel = nullptr;
}

bool GameScene::initWithLevel(int levelNumber) {
    if (!engine::Layer::init()) return false;
    winSize = engine::Director::getInstance()->getWinSize();

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    createScrollView();
    createBackground();
    createUI();
    // Last on purpose: what the builders above run sees level 0.
    level = levelNumber;
    return true;
}

void GameScene::createScrollView() {
    scrollView = engine::ScrollView::create();
    scrollView->setTag(ScrollViewTag);
    scrollView->setDirection(engine::ScrollView::Direction::HORIZONTAL);
    scrollView->setBackGroundColorType(engine::ScrollView::BackGroundColorType::SOLID);
    scrollView->setBackGroundColor(engine::Color3B(200, 200, 200));
    scrollView->setTouchEnabled(true);

    scrollView->setContentSize(engine::Size(winSize.width, 640));
    scrollView->setInnerContainerSize(
        engine::Size(BackgroundManager::LANDSCAPE_WIDTH, BackgroundManager::LANDSCAPE_HEIGHT));
    scrollView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    scrollView->setPosition(winSize.width / 2, 320);

    scrollView->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { shootEvent(sender, phase); });
    addChild(scrollView, 0);
}

void GameScene::createBackground() {
    ChickenManager::getInstance()->clearChicken();
    bonusSecond = engine::Random::intInRange(50, 80);
    BackgroundManager::getInstance()->setupBackground(scrollView);
    SoundManager::preloadLevelEffects(BackgroundManager::getInstance()->getBgType());
}

void GameScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    dropTargetsOfOtherLevels();
    timeLeft = LEVEL_SECONDS;
    ThirdPartyManager::checkShowBanner();
}

// The registry is emptied when this level is built, but the level it replaces
// still runs one more frame before the change of scene applies: a spawn or a
// landscape target coming back then would sit in this level's hit test,
// invisible and forever. The old level is frozen by now, so whatever is not
// part of this layer goes.
void GameScene::dropTargetsOfOtherLevels() {
    auto* registry = ChickenManager::getInstance();
    // A copy: the walk takes targets out of the list.
    const engine::RefVector<Chicken> listed = registry->getVectorChicken();
    for (Chicken* target : listed) {
        const engine::Node* node = target;
        while (node && node != this) node = node->getParent();
        if (!node) registry->removeChicken(target, ChickenManager::ESCAPED);
    }
}

void GameScene::onExit() {
    engine::Layer::onExit();
    if (!recordsSavedOnQuit) ScoreManager::getInstance()->saveMaxScore();
}

void GameScene::saveRecordsOnQuit() {
    if (recordsSavedOnQuit) return;
    recordsSavedOnQuit = true;
    ScoreManager::getInstance()->saveMaxScore();
}

// A newcomer does not guess that the still level waits for a touch: the
// hint says so, breathing gently so the eye finds it, until that touch.
engine::Label* GameScene::makeTapToStart(const engine::Size& visible) {
    auto* hint = engine::Label::createWithTTF("Tap to start", "BrushScript.ttf", 80);
    if (!hint) return nullptr;
    TextStyle::outline(hint, true);
    hint->setPosition(visible.width / 2, 320);
    hint->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.6f, 1.12f), engine::ScaleTo::create(0.6f, 1.0f)})));
    return hint;
}

void GameScene::viewTarget() {
    if (tapToStart) {
        tapToStart->removeFromParent();
        tapToStart = nullptr;
    }
    nodeStart->setLevel(level);
    nodeStart->runActionMove();
    isViewTarget = true;
}

void GameScene::startGame() {
    ThirdPartyManager::hideBanner();
    isPlaying = true;
    scheduleChickens(0);
    schedule(&GameScene::scheduleChickens, 0.9f);
    setLabelTime();
    schedule(&GameScene::timerCountDown, 1.0f);
    setLabelScore();
    playChickenEffect();
}

void GameScene::timerCountDown(float /*dt*/) {
    timeLeft -= 1;
    setLabelTime();
    if (timeLeft == bonusSecond) BackgroundManager::getInstance()->createBonous(scrollView);
    if (timeLeft == 0) finishGame();
    if (timeLeft >= 1 && timeLeft <= RUNNING_OUT_SECONDS) {
        SoundManager::playTimer();
        // A muted player gets the warning too.
        pulseLabelTime();
    }
}

void GameScene::finishGame() {
    isPlaying = false;
    // Stops scrolling and shooting; the targets inside keep flying behind the report.
    scrollView->pause();
    unschedule(&GameScene::timerCountDown);
    nodeReport->moveIn(level, numOfShots);
}

void GameScene::onKeyReleased(engine::KeyCode keyCode) {
    bool back = keyCode == engine::KeyCode::BACK || keyCode == engine::KeyCode::BACKSPACE;
    if (!back || !isPlaying) return;
    nodePause->moveIn();
    SoundManager::playClickButton();
}

// --- heads-up display -------------------------------------------------------

void GameScene::createUI() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The display and the buttons keep clear of a phone's notch and rounded
    // corners; the landscape behind them fills the whole screen.
    engine::Rect safe(0, 0, visible.width, visible.height);
    if (engine::View* view = engine::Director::getInstance()->getView()) safe = view->getSafeAreaRect();
    const float left = safe.origin.x, right = visible.width - safe.getMaxX();
    const float bottom = safe.origin.y, top = visible.height - safe.getMaxY();

    labelTime = engine::Label::createWithTTF("", "BrushScript.ttf", 60, engine::Size::ZERO,
                                             engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    labelTime->setAnchorPoint(engine::Vec2(0, 1));
    labelTime->setPosition(left + 30, 630 - top);
    TextStyle::outline(labelTime);
    addChild(labelTime, 20);

    labelScore = engine::Label::createWithTTF("", "BrushScript.ttf", 60, engine::Size::ZERO,
                                              engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    labelScore->setAnchorPoint(engine::Vec2(1, 1));
    labelScore->setPosition(visible.width - right - 50, 630 - top);
    TextStyle::outline(labelScore);
    addChild(labelScore, 20);
    // Every text the clock and the score can show, ready before play.
    labelScore->prepareGlyphs("Score:-0123456789");

    buttonReload = ButtonReload::create();
    buttonReload->setAnchorPoint(engine::Vec2(0, 0.5f));
    buttonReload->setPosition(left + 50, bottom + 120);
    buttonReload->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { clickReload(sender, phase); });
    addChild(buttonReload, 20);

    buttonPause = engine::Button::create("btn_Play2.png", "", "", engine::Widget::TextureResType::PLIST);
    buttonPause->setScale(1.3f);
    buttonPause->setAnchorPoint(engine::Vec2(1, 0.5f));
    buttonPause->setPosition(visible.width - right - 50 - buttonPause->getContentSize().width / 2, bottom + 120);
    buttonPause->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { clickButtonPause(sender, phase); });
    addChild(buttonPause, 20);

    numOfBullets = FULL_GUN;
    for (int i = 0; i < FULL_GUN; ++i) {
        Bullet* bullet = Bullet::create();
        if (!bullet) continue;
        bullet->setPosition((visible.width - 215) / 2 + 30 * i, 610 - top);
        addChild(bullet, 20);
        vectorBullets.pushBack(bullet);
    }
    BulletsManager::getInstane()->setVectorBullets(vectorBullets);

    // Without its picture (named in the log) the crosshair is an empty
    // sprite: shots still land, with nothing to show where.
    spriteTarget = engine::Sprite::createWithSpriteFrameName("tam.png");
    if (!spriteTarget) spriteTarget = engine::Sprite::create();
    spriteTarget->setVisible(false);
    scrollView->addChild(spriteTarget, 20);

    tapToStart = makeTapToStart(visible);
    if (tapToStart) addChild(tapToStart, 20);

    nodeStart = NodeStart::create();
    addChild(nodeStart, 20);
    nodePause = NodePause::create();
    addChild(nodePause, 20);
    nodeReport = NodeReport::create();
    addChild(nodeReport, 20);
}

void GameScene::setLabelTime() {
    char text[256];
    std::snprintf(text, sizeof text, "%d:%02d", timeLeft / 60, timeLeft % 60);
    labelTime->setString(text);
    TextStyle::clock(labelTime, timeLeft <= RUNNING_OUT_SECONDS);
}

void GameScene::pulseLabelTime() {
    labelTime->stopActionByTag(PULSE_ACTION_TAG);
    labelTime->setScale(1.0f);
    // Up fast and back slower, over in half of the second before the next tick.
    auto* pulse =
        engine::Sequence::create({engine::ScaleTo::create(0.08f, 1.22f), engine::ScaleTo::create(0.4f, 1.0f)});
    pulse->setTag(PULSE_ACTION_TAG);
    labelTime->runAction(pulse);
}

void GameScene::setLabelScore() {
    char text[256];
    std::snprintf(text, sizeof text, "Score:%d", ScoreManager::getInstance()->getScore());
    labelScore->setString(text);
}

void GameScene::showBullets() {
    BulletsManager::getInstane()->setNumOfBullets(numOfBullets);
    BulletsManager::getInstane()->playDeadth();
}

void GameScene::clickReload(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != engine::Widget::TouchEventType::ENDED || !isPlaying) return;
    // Allowed at any count, and it takes no time.
    numOfBullets = FULL_GUN;
    BulletsManager::getInstane()->setNumOfBullets(FULL_GUN);
    SoundManager::playReload();
}

void GameScene::clickButtonPause(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != engine::Widget::TouchEventType::ENDED || !isPlaying) return;
    nodePause->moveIn();
    SoundManager::playClickButton();
    ThirdPartyManager::showBanner();
}

// --- shooting ----------------------------------------------------------------

void GameScene::shootEvent(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (!isViewTarget) {
        viewTarget();
        return;
    }
    if (phase == engine::Widget::TouchEventType::MOVED) return;
    const int finger = scrollView->getTouchId();
    // A finger's shot is settled when it lifts; one that comes down again starts afresh.
    FingerShot shot = takeFingerShot(finger);
    if (phase == engine::Widget::TouchEventType::BEGAN) shot = FingerShot{finger};
    if (!isPlaying) return;

    switch (phase) {
    case engine::Widget::TouchEventType::BEGAN: {
        if (numOfBullets <= 0) {
            buttonReload->playOutOfBullet();
            return;
        }
        shot.armed = true;
        isHitChicken = false;
        scrollOffsetX = -scrollView->getInnerContainer()->getPositionX();
        shot.scrollOffsetX = scrollOffsetX;
        fingerShots.push_back(shot);
        const engine::Vec2 began = scrollView->getTouchBeganPosition();
        const engine::Vec2 point(began.x + scrollOffsetX, began.y);

        // The registry's order is the hit-test order: only the first target
        // under the point is hit, however many overlap there.
        Chicken* hit = nullptr;
        for (Chicken* target : ChickenManager::getInstance()->getVectorChicken()) {
            if (target->getBoundingBox().containsPoint(point)) { // the edge counts as inside
                hit = target;
                break;
            }
        }
        if (!hit) return; // a miss or a scroll: decided when the finger lifts

        isHitChicken = true;
        fingerShots.back().hit = true;
        numOfShots += 1;
        numOfBullets -= 1;
        showBullets();
        auto* scores = ScoreManager::getInstance();
        if (hit->getType() == Chicken::STAND)
            timeLeft += hit->getScoreChicken() + 1; // the big chicken buys time, not points
        else
            scores->setScore(scores->getScore() + hit->getScoreChicken());
        addLabelScore(hit, point);
        setLabelScore();
        scores->increaseChicken();
        // Keeps the target alive through its own death call, which takes it
        // out of the registry.
        engine::RefPtr<Chicken> keep(hit);
        hit->playDeathAnimation();
        addSpriteTarget(point);
        screenShake();
        return;
    }
    case engine::Widget::TouchEventType::ENDED: {
        if (numOfBullets <= 0) {
            buttonReload->playOutOfBullet();
            return;
        }
        const engine::Vec2 began = scrollView->getTouchBeganPosition();
        const engine::Vec2 ended = scrollView->getTouchEndPosition();
        const double dx = static_cast<double>(ended.x) - began.x;
        const double dy = static_cast<double>(ended.y) - began.y;
        const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        // A touch that came down before play started (or on an empty gun)
        // captured no scroll offset: lifting it is no shot.
        if (!shot.armed || distance > TAP_DISTANCE || shot.hit) return; // a scroll, or already a hit
        numOfShots += 1;
        numOfBullets -= 1;
        showBullets();
        addSpriteTarget(engine::Vec2(ended.x + shot.scrollOffsetX, ended.y));
        SoundManager::playChickenMiss();
        screenShake();
        return;
    }
    default: return;
    }
}

GameScene::FingerShot GameScene::takeFingerShot(int finger) {
    for (auto it = fingerShots.begin(); it != fingerShots.end(); ++it)
        if (it->finger == finger) {
            FingerShot shot = *it;
            fingerShots.erase(it);
            return shot;
        }
    return FingerShot{finger};
}

void GameScene::addSpriteTarget(engine::Vec2 point) {
    spriteTarget->stopAllActions();
    spriteTarget->setVisible(true);
    spriteTarget->setOpacity(255);
    spriteTarget->setPosition(point);
    spriteTarget->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.3f), engine::FadeTo::create(0.8f, 0)}));
}

void GameScene::addLabelScore(Chicken* target, engine::Vec2 point) {
    const std::string text = target->getTextChicken();
    auto* label = engine::Label::createWithTTF(text, "BrushScript.ttf", 50);
    if (!label) return;
    TextStyle::score(label, !text.empty() && text[0] == '-');
    label->setPosition(point + engine::Vec2(50, 0));
    scrollView->addChild(label, 20);
    label->runAction(engine::Sequence::create({engine::DelayTime::create(0.6f), engine::FadeTo::create(1.0f, 0),
                                               engine::CallFunc::create([label] { label->removeFromParent(); })}));
}

void GameScene::screenShake() {
    // A new shot restarts the shake from the rest position, so the level never drifts.
    stopActionByTag(ShakeActionTag);
    setPosition(0, 0);
    // Each shot shakes with a shake of its own, from a fresh countdown.
    ShakeAction* kick = ShakeAction::create(0.03f, 5.0f, 5.0f, 1, 0.2f);
    if (!kick) return;
    kick->setTag(ShakeActionTag);
    runAction(kick);
}

// --- spawning ------------------------------------------------------------------

// The level being replaced still runs the frame in which its replacement
// was built, and the registry and its counts are the new level's by then:
// only the newest level spawns.
void GameScene::scheduleChickens(float /*dt*/) {
    if (getInstance() != this) return;
    initChickens();
}

void GameScene::initChickens() {
    Chicken::ChickenType type = Chicken::FLY;
    Chicken::ChickenLevel distance = Chicken::NEAR;
    if (engine::Random::intInRange(0, 9) == 0) {
        type = Chicken::STAND;
    } else {
        distance = static_cast<Chicken::ChickenLevel>(engine::Random::intInRange(0, 2));
    }
    Chicken* chicken = initChicken(type, distance);
    if (!chicken) return;

    // Odd z-orders fall between the landscape strips, so a target passes
    // behind the strips nearer than its distance.
    int z = 0;
    if (type == Chicken::STAND) {
        z = 6;
    } else {
        switch (chicken->getLevel()) {
        case Chicken::FAR: z = 1; break;
        case Chicken::MIDDLE: z = 3; break;
        case Chicken::NEAR: z = 5; break;
        default: z = 0; break;
        }
    }
    ChickenManager::getInstance()->addChicken(chicken);
    scrollView->addChild(chicken, z);
    chicken->fly();
}

Chicken* GameScene::initChicken(Chicken::ChickenType type, Chicken::ChickenLevel chickenLevel) {
    Chicken* chicken = Chicken::createChicken(type, chickenLevel);
    if (chicken) chicken->setSpeedChicken(chicken->getSpeedChicken() + level * 20);
    return chicken;
}

void GameScene::playChickenEffect() {
    int wait = engine::Random::intInRange(6, 12);
    runAction(
        engine::Sequence::create({engine::DelayTime::create(static_cast<float>(wait)), engine::CallFunc::create([this] {
                                      SoundManager::playChickenEffect();
                                      playChickenEffect();
                                  })}));
}
