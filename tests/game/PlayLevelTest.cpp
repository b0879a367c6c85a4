// A real level layer, stepped headless with touches fed to the engine: the
// spawning's draws, speeds and drawing order; the hit test's order where
// targets overlap; and the rules for adverts after the report.
#include "BulletsManager.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "GameTestSupport.h"
#include "NodePause.h"
#include "NodeReport.h"
#include "ScoreManager.h"
#include "ShakeAction.h"
#include "SoundManager.h"
#include "TextStyle.h"
#include "fixtures/LandscapeStage.h"
#include "fixtures/PlayFrames.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/render/Label.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Runs a real GameScene under the director with a recording host in place of the platform. The
// chicken, bullet and score managers are singletons that outlive a test, so the destructor has to
// bring them back to a neutral state.
class PlayLevelTest : public ::testing::Test {
protected:
    PlayLevelTest() {
        fixtures::addPlayFrames();
        engine::HostBridge::setCurrent(&host);
    }
    ~PlayLevelTest() override {
        // The director is reset while the host is still current, since a level that is left can
        // post its records through it. The host is a member of the fixture, so the bridge must let
        // go of it before it is destroyed.
        engine::Director::getInstance()->reset();
        ChickenManager::getInstance()->clearChicken();
        BulletsManager::getInstane()->setVectorBullets({});
        ScoreManager::getInstance()->setScore(0);
        engine::HostBridge::setCurrent(nullptr);
    }

    // A level of the given number on stage, with play started (no banner wait).
    GameScene* startLevel(int level) {
        engine::Scene* scene = GameScene::createGameScene(level);
        engine::Director::getInstance()->replaceScene(scene);
        // The scene change takes effect as frames run, so the layer is stepped in before play
        // starts. Setting isViewTarget by hand stands for the banner having been shown.
        stage.frames(2);
        GameScene* layer = GameScene::getInstance();
        layer->isViewTarget = true;
        layer->startGame();
        return layer;
    }

    void touch(engine::TouchPhase phase, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, engine::Vec2(x, y));
    }
    // A frame runs between touch-down and lift, and another after the lift, so the level can act
    // on each before the caller looks. Both use finger 0.
    void tap(float x, float y) {
        touch(engine::TouchPhase::BEGAN, x, y);
        stage.frames(1);
        touch(engine::TouchPhase::ENDED, x, y);
        stage.frames(1);
    }

    // A target of a kind placed by hand in the landscape and registered, as spawning would.
    Chicken* place(GameScene* layer, Chicken::ChickenType type, Chicken::ChickenLevel distance, float x, float y) {
        Chicken* target = Chicken::createChicken(type, distance);
        target->setPosition(x, y);
        ChickenManager::getInstance()->addChicken(target);
        // Flying targets get drawing order 1, 3 or 5 for distances 0 to 2, so a standing chicken
        // at 6 is in front of them all. The spawning test checks the same numbers against
        // initChickens().
        layer->scrollView->addChild(target, type == Chicken::STAND ? 6 : 1 + 2 * distance);
        return target;
    }

    fixtures::LandscapeStage stage;
    gametest::RecordingHost host;
};

TEST_F(PlayLevelTest, SpawningDrawsOneInTenStandingChickensAndThreeInTenAtEachDistance) {
    GameScene* layer = startLevel(0);
    std::map<std::string, int> seen;
    const int spawns = 3000;
    // The spawns are made directly, without waiting for the timer. The registry may also hold
    // landscape targets of other types, which the loop below leaves uncounted.
    for (int i = 0; i < spawns; ++i) layer->initChickens();
    for (Chicken* target : ChickenManager::getInstance()->getVectorChicken()) {
        if (target->getType() == Chicken::STAND) {
            seen["stand"]++;
            EXPECT_EQ(target->getLocalZOrder(), 6);
        } else if (target->getType() == Chicken::FLY) {
            seen["fly" + std::to_string(target->getLevel())]++;
            EXPECT_EQ(target->getLocalZOrder(), 1 + 2 * target->getLevel());
        }
    }
    // Of 3000 spawns about 300 should stand, with 100 either way allowed, and about 900 should fly
    // at each distance, with 150 either way. Both margins are some six standard deviations, so
    // chance alone will hardly ever fail the test.
    EXPECT_NEAR(seen["stand"], spawns / 10, spawns / 30);
    for (const char* distance : {"fly0", "fly1", "fly2"}) EXPECT_NEAR(seen[distance], spawns * 3 / 10, spawns / 20);
}

TEST_F(PlayLevelTest, EachLevelAddsTwentyToTheFactorySpeed) {
    for (int level : {0, 3}) {
        GameScene* layer = startLevel(level);
        for (auto distance : {Chicken::FAR, Chicken::MIDDLE, Chicken::NEAR}) {
            Chicken* base = Chicken::createChicken(Chicken::FLY, distance);
            Chicken* spawned = layer->initChicken(Chicken::FLY, distance);
            // base comes straight from the factory and carries no level bonus. Level 0 must
            // therefore match it exactly and level 3 must be 60 faster.
            EXPECT_EQ(spawned->getSpeedChicken(), base->getSpeedChicken() + 20 * level);
        }
    }
}

TEST_F(PlayLevelTest, WhereTargetsOverlapOnlyTheFirstInHitTestOrderIsHit) {
    GameScene* layer = startLevel(0);
    ChickenManager::getInstance()->clearChicken();
    layer->unscheduleAllCallbacks(); // no spawns in the way
    Chicken* fly = place(layer, Chicken::FLY, Chicken::NEAR, 400, 300);
    Chicken* stand = place(layer, Chicken::STAND, Chicken::NEAR, 420, 300);
    Chicken* older = place(layer, Chicken::FLY, Chicken::MIDDLE, 700, 400);
    Chicken* newer = place(layer, Chicken::FLY, Chicken::MIDDLE, 710, 400);
    const int time = layer->timeLeft;

    // x = 410 lies between the flying target at 400 and the standing one at 420 and hits both
    // pictures. Only one may be taken, so the near count stays 0 and the score does not move.
    tap(410, 300);
    EXPECT_EQ(ChickenManager::getInstance()->countStand, 1) << "the standing chicken is in front";
    EXPECT_EQ(ChickenManager::getInstance()->countNear, 0);
    EXPECT_EQ(layer->timeLeft, time + 4) << "and buys four seconds, not points";
    EXPECT_EQ(ScoreManager::getInstance()->getScore(), 0);
    EXPECT_TRUE(ChickenManager::getInstance()->getVectorChicken().contains(fly));
    EXPECT_FALSE(ChickenManager::getInstance()->getVectorChicken().contains(stand));

    // Both targets are at the same distance, so the drawing order cannot decide between them and
    // the order of registration does. The 15 points below come from this hit alone, as the
    // standing chicken gave none.
    tap(705, 400);
    EXPECT_FALSE(ChickenManager::getInstance()->getVectorChicken().contains(newer)) << "the later spawn is hit";
    EXPECT_TRUE(ChickenManager::getInstance()->getVectorChicken().contains(older));
    EXPECT_EQ(ScoreManager::getInstance()->getScore(), 15);
    EXPECT_EQ(layer->numOfShots, 2);
    EXPECT_EQ(layer->numOfBullets, 6);
}

TEST_F(PlayLevelTest, TheLastShellIntoATargetGivesTheEmptyGunSignalWhenTheFingerLifts) {
    GameScene* layer = startLevel(0);
    ChickenManager::getInstance()->clearChicken();
    layer->unscheduleAllCallbacks();
    // With a single shell the hit itself empties the gun, so the same finger has brought the count
    // to 0 by the time it lifts.
    layer->numOfBullets = 1;
    place(layer, Chicken::FLY, Chicken::NEAR, 400, 300);
    engine::AudioEngine::getInstance()->clearJournal();
    tap(400, 300);
    EXPECT_EQ(layer->numOfBullets, 0);
    EXPECT_EQ(layer->numOfShots, 1);
    int clicks = 0;
    // The comparison adds 1 for each empty-gun click and 0 for other effects. Exactly one is
    // wanted over the whole tap, so a click at touch-down as well as at the lift would fail.
    for (const std::string& file : fixtures::playedEffects()) clicks += file == "ShootEmpty.mp3";
    EXPECT_EQ(clicks, 1);
}

TEST_F(PlayLevelTest, EveryShotShakesTheLevelWithAShakeOfItsOwn) {
    GameScene* layer = startLevel(0);
    // The RefPtrs keep the earlier shakes alive. Without them a finished shake could be freed and
    // a new one made at the same address, and the pointer comparison would then take it for the
    // old one.
    std::vector<engine::RefPtr<engine::Action>> shakes;
    for (int i = 0; i < 3; ++i) {
        touch(engine::TouchPhase::BEGAN, 300, 100);
        touch(engine::TouchPhase::ENDED, 300, 100);
        engine::Action* running = layer->getActionByTag(GameScene::ShakeActionTag);
        ASSERT_NE(dynamic_cast<ShakeAction*>(running), nullptr) << "shot " << i;
        for (const auto& earlier : shakes) EXPECT_NE(earlier.get(), running) << "shot " << i << " reran a kept shake";
        shakes.emplace_back(running);
        // Shot 1 follows ten frames after shot 0, but shot 2 only one frame after shot 1, so it
        // replaces a shake that has hardly begun.
        stage.frames(i == 1 ? 1 : 10); // the second shot lands mid-shake
    }
}

TEST_F(PlayLevelTest, RapidShotsNeverLetTheLevelDrift) {
    GameScene* layer = startLevel(0);
    // If a restarted shake took the displaced position as its home, each of the six shots would
    // add its offset to the last. The level must come back to exactly (0, 0) with no rotation.
    for (int i = 0; i < 6; ++i) {
        touch(engine::TouchPhase::BEGAN, 300, 100);
        touch(engine::TouchPhase::ENDED, 300, 100); // each shot restarts the shake mid-way
        stage.frames(1);
    }
    stage.advance(0.2);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(layer->getRotation(), 0.0f);
}

TEST_F(PlayLevelTest, AdvertsAfterTheReportFollowTheLevelAndTheOutcome) {
    auto interstitials = [] {
        int n = 0;
        // rfind with position 0 matches only at the start of the string, so this counts the calls
        // that begin with this name whatever arguments follow. The spelling must stay the same as
        // in the host's journal.
        for (const std::string& call : gametest::hostCalls()) n += call.rfind("showInterstitital", 0) == 0;
        return n;
    };
    // Won at an odd level: always. Lost: always. Won at an even level: about one time in three.
    struct Case {
        int level;
        bool won;
        int presses;
        int low, high;
    };
    // For wins at an even level, 300 presses at one in three give about 100 adverts, and 70 to 130
    // leaves room for chance. The other cases allow exactly 20 out of 20.
    for (const Case& c : {Case{1, true, 20, 20, 20}, Case{3, true, 20, 20, 20}, Case{2, false, 20, 20, 20},
                          Case{0, true, 300, 70, 130}, Case{2, true, 300, 70, 130}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
        GameScene* layer = startLevel(c.level);
        int before = interstitials();
        for (int i = 0; i < c.presses; ++i) {
            // The outcome is taken from the score, and reaching the target exactly counts as won.
            // It is set again before each press so that every press starts from the same outcome.
            ScoreManager::getInstance()->setScore(c.won ? ScoreManager::targetScore(c.level) : 0);
            layer->nodeReport->clickButtonReplay(layer->nodeReport, engine::Widget::TouchEventType::ENDED);
        }
        int shown = interstitials() - before;
        EXPECT_GE(shown, c.low);
        EXPECT_LE(shown, c.high);
        // The journal keeps growing through all the cases, so the difference from before is
        // compared again: a BEGAN event must leave it unchanged.
        layer->nodeReport->clickButtonReplay(layer->nodeReport, engine::Widget::TouchEventType::BEGAN);
        EXPECT_EQ(interstitials() - before, shown) << "only a lifted finger counts";
    }
}

TEST_F(PlayLevelTest, WhatTheOldLevelRegistersInItsLastFrameNeverReachesTheNextLevelsHitTest) {
    GameScene* old = startLevel(0);
    // Building the next scene already makes its layer the current instance while the old level is
    // still on stage. The targets counted in own are those the new level registered as it was
    // built.
    engine::Scene* next = GameScene::createGameScene(1); // Next on the report: the registry is emptied
    GameScene* fresh = GameScene::getInstance();
    const std::size_t own = ChickenManager::getInstance()->getVectorChicken().size();
    // A landscape target of the old level may still show itself again before the change of scene applies.
    Chicken* frog = Chicken::createChicken(Chicken::ECH, Chicken::LANDSCAPE); // registers itself
    ASSERT_NE(frog, nullptr);
    old->scrollView->addChild(frog, 1);
    ASSERT_EQ(ChickenManager::getInstance()->getVectorChicken().size(), own + 1);

    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, next));
    // 0.6 s is longer than the 0.5 s fade, so the old scene is gone when the registry is checked.
    stage.advance(0.6);
    EXPECT_EQ(ChickenManager::getInstance()->getVectorChicken().size(), own);
    // The right count is not enough, since a new target could have been dropped instead of the
    // frog. Each target's parents are climbed until the new layer is found; one outside it ends at
    // null.
    for (Chicken* target : ChickenManager::getInstance()->getVectorChicken()) {
        const engine::Node* node = target;
        while (node && node != fresh) node = node->getParent();
        EXPECT_EQ(node, fresh) << target->getClassName() << " is not in the level being played";
    }
}

TEST_F(PlayLevelTest, TheNextLevelsCountersStartAtZeroWhenTheOldLevelsSpawnTimerFiresAsReplayIsPressed) {
    auto* registry = ChickenManager::getInstance();
    // The frames between two spawns of a level that has ended (it spawns on behind the report).
    auto framesToSpawn = [&] {
        int frames = 0;
        // Runs until the spawn count changes and returns the frames that took. The limit of 200
        // keeps a timer that has stopped from hanging the test.
        for (const int before = registry->countChicken; registry->countChicken == before && frames < 200; ++frames)
            stage.frames(1);
        return frames;
    };
    GameScene* probe = startLevel(0);
    probe->finishGame();
    // The first call only lines the test up with a spawn and its result is dropped; the second
    // then measures one whole period.
    framesToSpawn();
    const int period = framesToSpawn();
    // The period must lie well under the limit of 200, which also proves that a spawn was really
    // seen and the loop did not simply run out.
    ASSERT_GT(period, 40);
    ASSERT_LT(period, 70);
    // Replay released a few frames either side of a spawn: one of them shares its frame.
    for (int wait = period - 2; wait <= period + 1; ++wait) {
        SCOPED_TRACE("Replay " + std::to_string(wait) + " frames after a spawn");
        GameScene* old = startLevel(0);
        old->finishGame();
        framesToSpawn();
        // The press comes after wait - 1 frames, so the change of scene falls in frame number
        // wait. With a period of 60, say, the waits are 58 to 61, and at 60 the old spawn timer
        // fires in that very frame.
        stage.frames(wait - 1);
        ScoreManager::getInstance()->setScore(0); // lost: Replay builds level 0
        old->nodeReport->clickButtonReplay(old->nodeReport, engine::Widget::TouchEventType::ENDED);
        stage.advance(0.6);
        ASSERT_NE(GameScene::getInstance(), old);
        // A spawn by the old level after the registry was emptied would leave a 1 here, and the
        // new level's report would count a target its player never saw.
        EXPECT_EQ(registry->countChicken, 0);
        EXPECT_EQ(registry->countFar + registry->countMiddle + registry->countNear + registry->countStand, 0);
    }
}

TEST_F(PlayLevelTest, AFingerThatCameDownWhenNoShotCouldBeFiredIsNoShotWhenItLifts) {
    for (bool beforePlay : {true, false}) {
        SCOPED_TRACE(beforePlay ? "down during the banner, up in play" : "down on an empty gun, up after a reload");
        engine::Director::getInstance()->replaceScene(GameScene::createGameScene(0));
        stage.frames(2);
        GameScene* layer = GameScene::getInstance();
        layer->isViewTarget = true;
        // The second case starts play but empties the gun, so in both cases the finger comes down
        // when no shot is possible.
        if (!beforePlay) {
            layer->startGame();
            layer->numOfBullets = 0;
        }
        touch(engine::TouchPhase::BEGAN, 300, 100);
        stage.frames(1);
        if (beforePlay) layer->startGame();
        else
            layer->clickReload(layer, engine::Widget::TouchEventType::ENDED);
        // With no targets and no further spawns the lift can hit nothing, so a shot counted below
        // could only come from the finger itself.
        ChickenManager::getInstance()->clearChicken();
        layer->unscheduleAllCallbacks();
        touch(engine::TouchPhase::ENDED, 300, 100);
        stage.frames(1);
        EXPECT_EQ(layer->numOfShots, 0);
        // Both cases arrive at a full gun: the first has fired nothing, the second was reloaded
        // from 0 to 8. A lift wrongly taken for a shot would show 7.
        EXPECT_EQ(layer->numOfBullets, 8);

        tap(300, 100);
        EXPECT_EQ(layer->numOfShots, 1) << "the next tap is a miss as usual";
        EXPECT_EQ(layer->numOfBullets, 7);
    }
}

// Two fingers on the landscape: each is a shot of its own, whichever lifts
// first, and a finger that drags is a scroll however the other one fares.
TEST_F(PlayLevelTest, EachOfTwoFingersShootsAsAFirstFingerWould) {
    struct Case {
        const char* name;
        bool firstDrags;      // the first finger scrolls between the other's down and up
        bool firstLiftsFirst; // which finger leaves the glass first
        bool secondHits;      // the second finger comes down on a target
        int shots;            // shots fired by the two fingers together
    };
    const Case cases[] = {
        {"a tap during a drag", true, false, false, 1},
        {"a hit during a drag", true, false, true, 1},
        {"two taps, first lifted first", false, true, false, 2},
        {"two taps, second lifted first", false, false, false, 2},
        {"a tap and a hit, the tap lifted last", false, false, true, 2},
        {"a tap and a hit, the tap lifted first", false, true, true, 2},
    };
    // Like touch() but with a finger id, so that two touches can be down at once.
    auto finger = [](engine::TouchPhase phase, int id, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, engine::Vec2(x, y));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* layer = startLevel(0);
        ChickenManager::getInstance()->clearChicken();
        layer->unscheduleAllCallbacks();
        place(layer, Chicken::FLY, Chicken::NEAR, 700, 400);
        finger(engine::TouchPhase::BEGAN, 0, 300, 200);
        stage.frames(1);
        float first = 300;
        // Each pass moves finger 0 by 20 to the left and then runs a frame in the loop's step.
        // first keeps its place, so the second run of moves goes on from 200 to 100.
        if (c.firstDrags)
            for (int i = 0; i < 5; ++i, stage.frames(1)) finger(engine::TouchPhase::MOVED, 0, first -= 20, 200);
        // The target is at 700 in the landscape, wherever the drag has scrolled it to.
        const float scrolled = layer->scrollView->getInnerContainer()->getPositionX();
        // A hit has to add the scroll to the landscape x of 700 to get the x on screen. The point
        // for a miss, (500, 150), is well away from the only target.
        const float secondX = c.secondHits ? 700 + scrolled : 500, secondY = c.secondHits ? 400 : 150;
        finger(engine::TouchPhase::BEGAN, 1, secondX, secondY);
        stage.frames(1);
        if (c.firstDrags)
            for (int i = 0; i < 5; ++i, stage.frames(1)) finger(engine::TouchPhase::MOVED, 0, first -= 20, 200);
        // Read before either finger lifts, so nothing that a release does to the scrolling can
        // enter the value.
        const float landscapeX = layer->scrollView->getInnerContainer()->getPositionX();
        if (c.firstLiftsFirst) finger(engine::TouchPhase::ENDED, 0, first, 200);
        finger(engine::TouchPhase::ENDED, 1, secondX, secondY);
        if (!c.firstLiftsFirst) finger(engine::TouchPhase::ENDED, 0, first, 200);
        stage.frames(1);
        // A dragging finger fires nothing, so those cases give one shot and leave 7 shells; two
        // still fingers give two shots and leave 6.
        EXPECT_EQ(layer->numOfShots, c.shots);
        EXPECT_EQ(layer->numOfBullets, 8 - c.shots);
        EXPECT_EQ(ChickenManager::getInstance()->getVectorChicken().size(), c.secondHits ? 0u : 1u);
        if (c.firstDrags) {
            // Ten moves of 20 make 200. Had finger 1 been taken for the scrolling one, or its
            // position mixed in, the landscape would stand elsewhere.
            EXPECT_FLOAT_EQ(landscapeX, -200.0f) << "the drag followed its own finger only";
        }
    }
}

} // namespace

// --- closing the game, the pause panel's moves, the shake under a pause ------

namespace {

// Counts the leaderboard posts in the host's journal so far. Callers compare with an earlier
// count, since the journal is not emptied in between.
int recordPosts() {
    int n = 0;
    for (const std::string& call : gametest::hostCalls()) n += call.rfind("updateTopScoreLeaderboard", 0) == 0;
    return n;
}

} // namespace

TEST_F(PlayLevelTest, ClosingTheGameMidLevelSavesItsRecordsOnceAsLeavingTheLevelWould) {
    GameApplication app;
    GameScene* layer = startLevel(0);
    auto* scores = ScoreManager::getInstance();
    const int best = scores->getMaxScore();
    const int hits = scores->getMaxChicken();
    // Going 100 over the stored best makes this a new record whatever score was stored before the
    // test. The three hits below are added to the stored number of hits, which works as a running
    // total.
    scores->setScore(best + 100);
    for (int i = 0; i < 3; ++i) scores->increaseChicken();
    const int posts = recordPosts();

    engine::Application::dispatchWillExit(); // the window closed, a signal, the page hidden for good
    EXPECT_EQ(scores->getMaxScore(), best + 100);
    EXPECT_EQ(scores->getMaxChicken(), hits + 3);
    EXPECT_EQ(recordPosts(), posts + 2) << "the best score and the hits, posted once each";
    engine::Application::dispatchWillExit();
    EXPECT_EQ(recordPosts(), posts + 2) << "a second close saves nothing more";

    // A page back from the browser's cache plays on, and its leaving saves what came after.
    app.applicationWillEnterForeground();
    // This hit comes after the game was closed and brought back, and it must not be lost to the
    // guard against saving twice. Leaving the level then posts both records again, which makes
    // four posts in all.
    scores->increaseChicken();
    ASSERT_EQ(GameScene::getInstance(), layer);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stage.frames(2);
    EXPECT_EQ(scores->getMaxChicken(), hits + 4);
    EXPECT_EQ(recordPosts(), posts + 4);
}

TEST_F(PlayLevelTest, ResumeDuringThePanelsDropLiftsItAwayAndTheNextPauseDropsItAgain) {
    GameScene* layer = startLevel(0);
    NodePause* panel = layer->nodePause;
    const float tableHeight = panel->getChildByTag(NodePause::TableTag)->getBoundingBox().size.height;
    // The panel is placed by its middle. Hidden, its lower edge is 10 above the screen's top at
    // 640; at rest its upper edge touches that top. A table 300 high would give 800 and 490.
    const float hiddenY = tableHeight / 2 + 640 + 10;
    const float restY = 640 - tableHeight / 2;

    panel->moveIn();
    stage.advance(0.3); // still falling
    panel->clickButtonResume(panel, engine::Widget::TouchEventType::ENDED);
    // The wait outlasts the drop that Resume interrupted. A drop still running would pull the
    // hidden panel down, and the next pause would then start from the wrong place.
    stage.advance(1.0); // past the end of the drop it cut short
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FLOAT_EQ(panel->getPositionY(), hiddenY) << "the cut-short drop carried the hidden panel on";
    EXPECT_TRUE(layer->isPlaying);

    panel->moveIn();
    stage.frames(2);
    // Two frames into the second pause the panel must still be more than 100 above its rest, which
    // shows that it falls again from the top.
    EXPECT_GT(panel->getPositionY(), restY + 100) << "the next pause showed the panel at rest at once";
    stage.advance(1.0);
    EXPECT_FLOAT_EQ(panel->getPositionY(), restY);
}

TEST_F(PlayLevelTest, BackRightAfterAShotEndsTheShakeSoThePausedLevelSitsStraight) {
    GameScene* layer = startLevel(0);
    touch(engine::TouchPhase::BEGAN, 300, 100); // a miss: the level shakes
    touch(engine::TouchPhase::ENDED, 300, 100);
    // One frame lets the shake move the level. The two ASSERTs make sure there is something to
    // undo, otherwise the checks after Back would pass without proving anything.
    stage.frames(1);
    ASSERT_NE(layer->getActionByTag(GameScene::ShakeActionTag), nullptr);
    ASSERT_NE(layer->getPosition(), engine::Vec2(0, 0)) << "the shake has not moved the level yet";

    layer->onKeyReleased(engine::KeyCode::BACK);
    EXPECT_EQ(layer->getActionByTag(GameScene::ShakeActionTag), nullptr);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(layer->getRotation(), 0.0f);
    // The second gives the pause panel time to come down; the level beneath it must not move in
    // the meantime.
    stage.advance(1.0);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0)) << "paused, panel and all, off its place";
    EXPECT_EQ(layer->getRotation(), 0.0f);
}

TEST_F(PlayLevelTest, InTheLastTenSecondsTheClockTurnsRedAndSwellsOnEveryTickAlsoWithSoundOff) {
    SoundManager::setIsSound(0); // a muted player
    GameScene* layer = startLevel(0);
    engine::Label* clock = layer->labelTime;
    auto pulsing = [&] { return clock->getActionByTag(GameScene::PULSE_ACTION_TAG) != nullptr; };
    // From 12 the first tick shows 0:11 and changes nothing, and the second shows 0:10 and starts
    // the warning, so ten itself belongs to the last ten seconds.
    layer->timeLeft = 12;
    stage.advance(1.0);
    ASSERT_EQ(clock->getString(), "0:11");
    EXPECT_NE(clock->getTextColor(), TextStyle::CLOCK_RUNNING_OUT);
    EXPECT_FALSE(pulsing());

    stage.advance(1.0);
    ASSERT_EQ(clock->getString(), "0:10");
    EXPECT_EQ(clock->getTextColor(), TextStyle::CLOCK_RUNNING_OUT);
    EXPECT_TRUE(pulsing());
    stage.frames(4);
    EXPECT_GT(clock->getScale(), 1.1f);
    // Together with the four frames above this is meant to stay within one tick, so the scale has
    // to be back at exactly 1 before the next swell begins.
    stage.advance(0.6);
    EXPECT_EQ(clock->getScale(), 1.0f) << "each swell is over before the next tick";
    EXPECT_TRUE(fixtures::playedEffects().empty()) << "sound is off: only the clock warns";

    // The warning has to be undone as well as started: the next tick gives 29, and both the red
    // and the pulse must be gone.
    layer->timeLeft = 30; // a big chicken's seconds lift it out of the last ten
    stage.advance(1.0);
    ASSERT_EQ(clock->getString(), "0:29");
    EXPECT_NE(clock->getTextColor(), TextStyle::CLOCK_RUNNING_OUT);
    EXPECT_FALSE(pulsing());
    SoundManager::setIsSound(1);
}
