#pragma once
// The layer of one level: the scrolling landscape that holds the targets, the
// heads-up display, the three panels, and the level's timeline (waiting for
// the first touch, play, the 90-second countdown, the end).
#include "Chicken.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include <cstdint>
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine {
class Action;
class DelayTime;
class Scene;
class Sequence;
class ScrollView;
class Label;
class Button;
class Sprite;
} // namespace engine

class ButtonReload;
class Bullet;
class NodePause;
class NodeStart;
class NodeReport;

class GameScene : public engine::Layer {
public:
    static constexpr int ScrollViewTag = 123;
    static constexpr int ShakeActionTag = 222;
    static constexpr int LEVEL_SECONDS = 90;
    // A touch lifted within this many units of where it came down is a shot.
    static constexpr int TAP_DISTANCE = 39;
    // A full gun: the shells in the row at the top and what a reload gives back.
    static constexpr int FULL_GUN = 8;

    static engine::Scene* createGameScene(int level);
    static GameScene* createGameLayer(int level);
    // The level layer most recently created; null once it is destroyed.
    static GameScene* getInstance();

    ~GameScene() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    virtual void onKeyReleased(engine::KeyCode keyCode);
    virtual bool initWithLevel(int level);

    // Level lifecycle.
    void createScrollView();
    void createBackground();
    void viewTarget();
    void startGame();
    void timerCountDown(float dt);
    void finishGame();
    // The game is closing with this level on stage (or being built): the
    // records are saved as its leaving would save them, once.
    void saveRecordsOnQuit();

    // Heads-up display.
    void createUI();
    void setLabelTime();
    // The clock's own warning on the ticks of the last ten seconds, seen
    // as the tick is heard: a swell of the warning-red time.
    void pulseLabelTime();
    // Seconds left at and under which the clock shows that time runs out.
    static constexpr int RUNNING_OUT_SECONDS = 10;
    static constexpr int PULSE_ACTION_TAG = 223;
    void setLabelScore();
    void showBullets();
    void clickReload(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonPause(engine::Ref* sender, engine::Widget::TouchEventType phase);

    // Shooting.
    void shootEvent(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void addSpriteTarget(engine::Vec2 point);
    void addLabelScore(Chicken* target, engine::Vec2 point);
    void screenShake();

    // Spawning.
    void scheduleChickens(float dt);
    void initChickens();
    Chicken* initChicken(Chicken::ChickenType type, Chicken::ChickenLevel chickenLevel);
    void playChickenEffect();

    // Counts the level layers built in this process: tells a new level from
    // the last one even when it is built in the memory the last one left.
    std::uint64_t serial = 0;

    // Read by the panels through their parent pointer and by the state dump.
    int level = 0;
    int timeLeft = 0;
    engine::Size winSize;
    engine::ScrollView* scrollView = nullptr;
    float scrollOffsetX = 0.0f;
    engine::Label* labelTime = nullptr;
    // "Tap to start", shown until the first touch (null once it is gone).
    engine::Label* tapToStart = nullptr;
    engine::Label* labelScore = nullptr;
    ButtonReload* buttonReload = nullptr;
    engine::Button* buttonPause = nullptr;
    int numOfBullets = 0;
    engine::RefVector<Bullet> vectorBullets;
    NodePause* nodePause = nullptr;
    NodeStart* nodeStart = nullptr;
    bool isViewTarget = false;
    bool isPlaying = false;
    NodeReport* nodeReport = nullptr;
    int bonusSecond = 0;
    engine::Sprite* spriteTarget = nullptr;
    bool isHitChicken = false;
    int numOfShots = 0;
    // Saved when the game closed; its leaving the stage then saves nothing more.
    bool recordsSavedOnQuit = false;

protected:
    GameScene() = default;

private:
    void dropTargetsOfOtherLevels();
    static engine::Label* makeTapToStart(const engine::Size& visible);

    // Each finger on the landscape is a shot of its own: whether it came down
    // during play with shells left, whether it hit there, and how far the
    // landscape was scrolled then.
    struct FingerShot {
        int finger = 0;
        bool armed = false;
        bool hit = false;
        float scrollOffsetX = 0;
    };
    std::vector<FingerShot> fingerShots;
    FingerShot takeFingerShot(int finger);
};
