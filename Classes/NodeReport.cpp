/*
 * Builds the end-of-level board, fills it with the level's hits and score, and leads on to the
 * next level, a new run or the menu. init lays the board out and parks it hidden above the screen;
 * moveIn then has setInfo fill the lines before the board drops. setInfo adds the bonus to the
 * running score, and that score against the target is the only record of the outcome. The replay
 * button therefore works the outcome out again when it is clicked, and the score must stay
 * unchanged until then.
 */
#include "NodeReport.h"

#include "engine/base/Create.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "GameScene.h"
#include "MenuScene.h"
#include "PanelFit.h"
#include "RunKeeper.h"
#include "ScoreManager.h"
#include "SoundManager.h"
#include "TextStyle.h"
#include "ThirdPartyManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/ui/Button.h"

#include <cstdio>
#include <new>

namespace {

// The left-middle anchor makes x the place where the text begins, so a line that grows runs to the
// right only. The text stays empty until setInfo fills it.
engine::Label* reportLine(engine::Node* table, float x, float y) {
    auto* label = engine::Label::createWithTTF("", "BrushScript.ttf", 50, engine::Size::ZERO,
                                               engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    TextStyle::onBoard(label);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(x, y);
    table->addChild(label);
    return label;
}

// A picture of a kind of chicken: made by the factory for its look and
// scale, but never registered and never flown.
engine::Node* chickenPicture(engine::Node* table, Chicken::ChickenType type, Chicken::ChickenLevel level, float x,
                             float y) {
    engine::Node* picture = Chicken::createChicken(type, level);
    if (!picture) picture = engine::Node::create(); // keeps the row laid out
    picture->setPosition(x, y);
    table->addChild(picture);
    return picture;
}

// The bounding box includes the node's scale, so this is the half width as drawn, not that of the
// unscaled picture.
float halfWidth(const engine::Node* node) { return node->getBoundingBox().size.width / 2; }

// The format must take exactly one int. Text past 255 characters is cut.
void setText(engine::Label* label, const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    label->setString(text);
}

// Reaching the target exactly is a win: level 0 asks for 500, and a score of 500 passes. It reads
// the live score, so call it after the bonus is added and before any reset.
bool levelWon(int level) { return ScoreManager::targetScore(level) <= ScoreManager::getInstance()->getScore(); }

} // namespace

NodeReport* NodeReport::create() { return engine::keepCreated(new (std::nothrow) NodeReport()); }

bool NodeReport::init() {
    if (!engine::Node::init()) return false;
    winSize = engine::Director::getInstance()->getVisibleSize();

    // A picture missing from the atlases (already reported in the log) leaves
    // an empty sprite in its place, so the lines, the outcome and the buttons
    // still work; the victory picture still shows when only the defeat one is
    // missing.
    engine::Sprite* table = engine::Sprite::createWithSpriteFrameName("Table.png");
    if (!table) table = engine::Sprite::create();
    spriteResult = engine::Sprite::createWithSpriteFrameName("GameOver.png");
    if (!spriteResult) spriteResult = engine::Sprite::create();
    if (!table || !spriteResult) return false;
    table->setTag(TableTag);
    addChild(table);
    // Laid out on the board's own size; the board may shrink to fit the screen afterwards.
    const float wt = table->getBoundingBox().size.width;

    spriteResult->setPosition(wt / 2, 480);
    table->addChild(spriteResult);

    // Each label starts from its picture's half width and the next picture starts from that label,
    // so a wider picture pushes the rest of its row along. A far picture 80 units wide puts its
    // label at 160 and the near picture at 320.
    engine::Node* far = chickenPicture(table, Chicken::FLY, Chicken::FAR, 120, 380);
    labelFar = reportLine(table, far->getPositionX() + halfWidth(far), far->getPositionY());
    engine::Node* near = chickenPicture(table, Chicken::FLY, Chicken::NEAR, labelFar->getPositionX() + 160, 380);
    labelNear = reportLine(table, near->getPositionX() + halfWidth(near) - 15, near->getPositionY());
    engine::Node* middle = chickenPicture(table, Chicken::FLY, Chicken::MIDDLE, far->getPositionX(), 250);
    labelMiddle = reportLine(table, middle->getPositionX() + halfWidth(middle), middle->getPositionY());
    engine::Node* stand =
        chickenPicture(table, Chicken::STAND, Chicken::FAR, labelMiddle->getPositionX() + 130, middle->getPositionY());
    labelStand = reportLine(table, stand->getPositionX() + halfWidth(stand) + 10, stand->getPositionY());

    labelTotal = reportLine(table, 120, 160);
    // The right-hand lines take their x from this one, so moving it moves the whole column.
    labelAccuracy = reportLine(table, 480, 380);
    labelBonus = reportLine(table, labelAccuracy->getPositionX(), 310);
    labelTarget = reportLine(table, labelAccuracy->getPositionX(), 240);
    labelTotalScore = reportLine(table, labelAccuracy->getPositionX() - 20, 170);

    buttonReplay = engine::Button::create("btn_RePlay.png", "", "", engine::Widget::TextureResType::PLIST);
    auto* menu = engine::Button::create("btn_Menu.png", "", "", engine::Widget::TextureResType::PLIST);
    if (!buttonReplay || !menu) return false; // only when a widget cannot be made at all
    // Anchored by its right edge, 100 units in from the board's right side; the menu button
    // mirrors this on the left.
    buttonReplay->setAnchorPoint(engine::Vec2(1, 0.5f));
    buttonReplay->setPosition(wt - 100, 90);
    buttonReplay->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { clickButtonReplay(sender, phase); });
    table->addChild(buttonReplay);

    menu->setAnchorPoint(engine::Vec2(0, 0.5f));
    menu->setPosition(100, buttonReplay->getPositionY());
    menu->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType phase) { clickButtonMenu(sender, phase); });
    table->addChild(menu);

    // This has to follow the layout, which uses the unscaled width, and come before setPosition,
    // because tableHeight reads the height after scaling.
    PanelFit::fitToWidth(table, winSize.width);
    // Leaves the board's lower edge 650 units up: a board 500 units tall gets its centre at 900.
    setPosition(winSize.width / 2, tableHeight() / 2 + 640 + 10);
    setVisible(false);
    return true;
}

float NodeReport::tableHeight() const {
    engine::Node* table = getChildByTag(TableTag);
    return table ? table->getBoundingBox().size.height : 0.0f;
}

// Without shots the division would have no usable result, so the accuracy counts as 0. With 30
// hits from 40 shots it is 75.
float NodeReport::accuracyOf(int total, int shots) {
    if (shots == 0) return 0.0f;
    return static_cast<float>(total) / static_cast<float>(shots) * 100;
}

// Equal hits and shots divide to exactly 1, so the comparison with 100 is reliable: 90 hits from
// 90 shots earn 2000. With 70 hits from 80 shots the accuracy is 87.5, which earns 100.
int NodeReport::bonusFor(int total, float accuracy) {
    if (total <= 64) return 0;
    if (accuracy == 100 && total > 84) return 2000;
    if (accuracy <= 99 && accuracy >= 95) return 1000;
    if (accuracy < 95 && accuracy >= 90) return 500;
    if (accuracy < 90 && accuracy >= 80) return 100;
    return 0;
}

void NodeReport::moveIn(int level, int shots) {
    ThirdPartyManager::showBanner();
    setInfo(level, shots);
    setVisible(true);
    // The table comes to rest 70 units above the bottom of the screen.
    runAction(engine::EaseBounceOut::create(
        engine::MoveTo::create(0.8f, engine::Vec2(winSize.width / 2, tableHeight() / 2 + 70))));
}

// Call this once per level, since each call adds the bonus to the running score again.
void NodeReport::setInfo(int level, int shots) {
    auto* registry = ChickenManager::getInstance();
    const int total = registry->countFar + registry->countMiddle + registry->countNear + registry->countStand;
    const float accuracy = accuracyOf(total, shots);
    const int bonus = bonusFor(total, accuracy);

    auto* scores = ScoreManager::getInstance();
    // The bonus goes in before the outcome is decided, so it can win the level: at level 0, 450
    // points and a bonus of 100 make 550 against a target of 500.
    scores->setScore(scores->getScore() + bonus);

    setText(labelFar, "x %d", registry->countFar);
    setText(labelMiddle, "x %d", registry->countMiddle);
    setText(labelNear, "x %d", registry->countNear);
    setText(labelStand, "x %d", registry->countStand);
    char text[256];
    std::snprintf(text, sizeof text, "Total %d/%d", total, registry->countChicken - 1);
    labelTotal->setString(text);
    // Rounded for display only; the bonus uses the exact value. An accuracy of 94.6 shows as 95
    // but earns 500, not 1000.
    std::snprintf(text, sizeof text, "Accuracy %2.0f%%", static_cast<double>(accuracy));
    labelAccuracy->setString(text);
    setText(labelBonus, "Bonus %d", bonus);
    setText(labelTarget, "Target %d", ScoreManager::targetScore(level));
    setText(labelTotalScore, "Total Score %d", scores->getScore());

    // init built the board in its lost form, so only a win has to change the button and the
    // picture.
    if (levelWon(level)) {
        buttonReplay->loadTextureNormal("btn_Next.png", engine::Widget::TextureResType::PLIST);
        spriteResult->setSpriteFrame("Victory.png");
        spriteResult->setPositionY(510);
        SoundManager::playGameWin();
    } else {
        SoundManager::playGameOver();
    }
    // The run record reads the running score, so this must come after the bonus. On a loss it also
    // ends the run.
    RunKeeper::levelEnded(level, shots, levelWon(level));
}

void NodeReport::clickButtonReplay(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != engine::Widget::TouchEventType::ENDED) return;
    // The level comes from the parent, so the report has to be a direct child of the GameScene;
    // under another parent it counts as level 0.
    auto* layer = dynamic_cast<GameScene*>(getParent());
    const int level = layer ? layer->level : 0;

    if (levelWon(level)) {
        // The run moves to the new level before its scene is built. The score is not reset, so it
        // carries over towards the next target.
        RunKeeper::nextLevel(level + 1);
        engine::Scene* next = GameScene::createGameScene(level + 1);
        // Every other won level shows an advert; the rest, one in three.
        if (level % 2 == 1) ThirdPartyManager::showInterstitial();
        else if (engine::Random::intInRange(0, 2) == 0)
            ThirdPartyManager::showInterstitial();
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, next));
    } else {
        // playLevelZero also resets the score, shows the advert and changes the scene, so none of
        // that is repeated here.
        RunKeeper::playLevelZero(RunKeeper::AFTER_LOSS);
    }
    SoundManager::playClickButton();
}

void NodeReport::clickButtonMenu(engine::Ref* /*sender*/, engine::Widget::TouchEventType phase) {
    if (phase != engine::Widget::TouchEventType::ENDED) return;
    // Closes a run left open by a win. After a loss levelEnded has already closed it, and this
    // does nothing.
    RunKeeper::leftToMenu();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, MenuScene::createMenuScene()));
    // Saves the best score and the hit total before the score goes to 0.
    ScoreManager::getInstance()->resetScore();
    SoundManager::playClickButton();
    ThirdPartyManager::showInterstitial();
}
