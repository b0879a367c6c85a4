// The landscape's own targets, stepped through game time: the frog and the
// chest come and go, the boat sinks and returns, the scarecrow is shot up and
// stands again. None of them ever leaves the landscape.
#include "BackgroundManager.h"
#include "Chicken.h"
#include "ChickenBuNhin.h"
#include "ChickenEch.h"
#include "ChickenKhoBau.h"
#include "ChickenManager.h"
#include "GameScene.h"
#include "Thuyen.h"
#include "fixtures/LandscapeStage.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60.0;
// An action's end lands on a frame boundary; allow for the frame it starts in.
constexpr double SLACK = 2.5 * FRAME;

// The targets stay children of the landscape throughout. Whether one is up is read from the
// registry: a target that is hidden, closed, sunk or shot up is not listed until it returns.
class LandscapeTargetsTest : public ::testing::Test {
protected:
    fixtures::LandscapeStage stage;
    ChickenManager& registry = *ChickenManager::getInstance();

    bool isListed(Chicken* target) const { return registry.getVectorChicken().contains(target); }

    // The waits the next n draws from low..high would give.
    static std::vector<int> nextDraws(unsigned seed, int low, int high, int n) {
        // Seeds, draws and seeds again, which leaves the generator where the draws began, so the
        // code under test gets the same numbers. Nothing else may draw between this call and the
        // step being tested.
        engine::Random::seed(seed);
        std::vector<int> draws;
        for (int i = 0; i < n; ++i) draws.push_back(engine::Random::intInRange(low, high));
        engine::Random::seed(seed);
        return draws;
    }

    // Sets the season by hand and runs the bonus step, then picks out the target it added. Null
    // means that the number of children did not grow by exactly one, or that no new target was
    // among them.
    Chicken* bonusOf(BackgroundManager::BackgroundType season) {
        BackgroundManager::getInstance()->setBgType(season);
        std::size_t before = stage.landscape()->getChildren().size();
        BackgroundManager::getInstance()->createBonous(stage.scrollView);
        const auto& children = stage.landscape()->getChildren();
        if (children.size() != before + 1) return nullptr;
        for (engine::Node* child : children)
            if (auto* target = dynamic_cast<Chicken*>(child); target && !seen.contains(target)) {
                // Remembered so that a second call skips the first bonus target and returns the
                // new one.
                seen.pushBack(target);
                return target;
            }
        return nullptr;
    }
    engine::RefVector<Chicken> seen;
};

// ---- frog -------------------------------------------------------------------

TEST_F(LandscapeTargetsTest, TheSpringBonusIsAFrogShownForSixSecondsThenHiddenThenBack) {
    Chicken* frog = bonusOf(BackgroundManager::SPRING);
    ASSERT_NE(frog, nullptr);
    EXPECT_EQ(frog->getType(), Chicken::ECH);
    EXPECT_EQ(frog->getPosition(), engine::Vec2(650, 125));
    EXPECT_EQ(frog->getLocalZOrder(), 4);
    EXPECT_EQ(frog->getScoreChicken(), 50);
    EXPECT_EQ(frog->getTextChicken(), "+50");

    const double created = stage.now();
    EXPECT_TRUE(frog->isVisible());
    EXPECT_TRUE(isListed(frog));

    // Each pass begins with the frog on show: the first at its creation, the later ones at the
    // moment it came back.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        double shownAt = stage.now();
        double hiddenAt = stage.advanceUntil([&] { return !frog->isVisible(); }, 7);
        ASSERT_GT(hiddenAt, 0);
        EXPECT_NEAR(hiddenAt - shownAt, 6.0, SLACK);
        EXPECT_FALSE(isListed(frog));

        // 36 s is just over the longest wait of 35 s, so running into the limit means the frog did
        // not return.
        double backAt = stage.advanceUntil([&] { return frog->isVisible(); }, 36);
        ASSERT_GT(backAt, 0);
        double hidden = backAt - hiddenAt;
        EXPECT_GE(hidden, 10.0 - SLACK);
        EXPECT_LE(hidden, 35.0 + SLACK);
        EXPECT_NEAR(hidden, std::round(hidden), SLACK) << "whole seconds";
        EXPECT_TRUE(isListed(frog));
    }
    // Timing out is silent and counts nothing.
    EXPECT_TRUE(fixtures::playedEffects().empty());
    // The shortest cycle is 6 s shown plus 10 s hidden, so three take at least 48 s.
    EXPECT_GT(stage.now() - created, 3 * 16.0);
    EXPECT_EQ(frog->getParent(), stage.landscape());
}

TEST_F(LandscapeTargetsTest, AHitFrogVanishesAtOnceAndItsSixSecondTimerNoLongerFires) {
    Chicken* frog = bonusOf(BackgroundManager::SPRING);
    ASSERT_NE(frog, nullptr);
    stage.advance(3.0);

    // Taken right before the hit, because the hit draws the wait for the frog's return from 10 to
    // 35 s.
    const int wait = nextDraws(42, 10, 35, 1)[0];
    const double hitAt = stage.now();
    frog->playDeathAnimation();
    EXPECT_FALSE(frog->isVisible());
    EXPECT_FALSE(isListed(frog));
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"ShootEch.mp3"});
    // Only the return is pending: the 6 s timeout has gone.
    EXPECT_EQ(frog->getNumberOfRunningActions(), 1u);
    // 3 s before the hit and 4 s after it make 7 s, past the 6 s mark. A timer still alive would
    // have fired by now.
    stage.advance(4.0);
    EXPECT_EQ(frog->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(frog->isVisible());

    // Had the old timer fired at 6 s it would have drawn a new wait from then.
    double backAt = stage.advanceUntil([&] { return frog->isVisible(); }, 40);
    ASSERT_GT(backAt, 0);
    EXPECT_NEAR(backAt - hitAt, wait, SLACK);
    EXPECT_TRUE(isListed(frog));
    // Coming back makes no sound, so the hit's effect is still the only one.
    EXPECT_EQ(fixtures::playedEffects().size(), 1u);
}

TEST_F(LandscapeTargetsTest, ThePausePanelFreezesOnlyRegisteredTargetsSoAHiddenFrogStillComesBack) {
    Chicken* frog = bonusOf(BackgroundManager::SPRING);
    ASSERT_NE(frog, nullptr);
    // The hit takes the frog off the registry, so the loop below cannot reach it and its pending
    // return keeps running.
    frog->playDeathAnimation();
    // What the pause panel does: pause every registered target (not the frog).
    for (Chicken* target : registry.getVectorChicken()) target->pause();
    EXPECT_GT(stage.advanceUntil([&] { return frog->isVisible(); }, 36), 0);
}

TEST_F(LandscapeTargetsTest, ReachingTheBonusSecondTwiceMakesASecondFrogWithItsOwnCycle) {
    Chicken* first = bonusOf(BackgroundManager::SPRING);
    // Both frogs show for 6 s, so making them 2 s apart must make them vanish 2 s apart; a shared
    // timer would not.
    stage.advance(2.0);
    Chicken* second = bonusOf(BackgroundManager::SPRING);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(second->getPosition(), first->getPosition());
    EXPECT_TRUE(isListed(first));
    EXPECT_TRUE(isListed(second));

    double firstGone = stage.advanceUntil([&] { return !first->isVisible(); }, 7);
    EXPECT_TRUE(second->isVisible());
    double secondGone = stage.advanceUntil([&] { return !second->isVisible(); }, 7);
    EXPECT_NEAR(secondGone - firstGone, 2.0, SLACK);
    // The first stays hidden for at least 10 s, so it cannot be back yet when the second goes.
    EXPECT_EQ(registry.getVectorChicken().size(), 0u);
}

TEST_F(LandscapeTargetsTest, AutumnHasNoBonus) {
    BackgroundManager::getInstance()->setBgType(BackgroundManager::AUTUMN);
    std::size_t before = stage.landscape()->getChildren().size();
    BackgroundManager::getInstance()->createBonous(stage.scrollView);
    // Counting children as well as registered targets rules out a bonus that was added but not
    // listed.
    EXPECT_EQ(stage.landscape()->getChildren().size(), before);
    EXPECT_TRUE(registry.getVectorChicken().empty());
}

// The level's countdown runs the bonus step each time it reaches the bonus
// second; seconds won from a big chicken can bring it there twice.
TEST_F(LandscapeTargetsTest, TheCountdownPassingTheBonusSecondTwiceMakesASecondBonusTarget) {
    // One season's run. Half of made is expected after the first pass: 1 for spring and summer, 0
    // for autumn, whose bonus type only names something to look for and not find.
    struct SeasonCase {
        BackgroundManager::BackgroundType season;
        Chicken::ChickenType bonus;
        int made; // bonus targets after two passes
    };
    const SeasonCase table[] = {
        {BackgroundManager::SPRING, Chicken::ECH, 2},
        {BackgroundManager::SUMMER, Chicken::KHO_BAU, 2},
        {BackgroundManager::AUTUMN, Chicken::ECH, 0},
    };
    for (const SeasonCase& c : table) {
        SCOPED_TRACE("season " + std::to_string(c.season));
        engine::RefPtr<GameScene> level;
        // The season is drawn while the level is built, so levels are built from seeds 1 to 199
        // until one fits. The season is read at once, since the manager is shared and holds that
        // of the latest level.
        for (unsigned seed = 1; seed < 200 && !level; ++seed) {
            engine::Random::seed(seed);
            engine::RefPtr<GameScene> built = GameScene::createGameLayer(0);
            if (built && BackgroundManager::getInstance()->getBgType() == c.season) level = built;
        }
        ASSERT_TRUE(level);
        stage.scene->addChild(level.get());
        engine::Node* landscape = level->scrollView->getInnerContainer();
        // Searches the landscape, not the registry, so hidden targets count too. The LANDSCAPE
        // check leaves out targets of the same type that were made for another level value.
        auto bonusTargets = [&] {
            std::vector<Chicken*> found;
            for (engine::Node* child : landscape->getChildren())
                if (auto* t = dynamic_cast<Chicken*>(child);
                    t && t->getType() == c.bonus && t->getLevel() == Chicken::LANDSCAPE)
                    found.push_back(t);
            return found;
        };

        level->bonusSecond = 60;
        level->timeLeft = 61;
        // This tick goes from 61 to 60, the bonus second. Below, 60 + 3 = 63 and three ticks give
        // 62, 61 and 60, reaching it again.
        level->timerCountDown(1.0f);
        ASSERT_EQ(bonusTargets().size(), std::size_t(c.made / 2));
        stage.advance(1.0);
        level->timeLeft += 3; // a big chicken was hit
        for (int tick = 0; tick < 3; ++tick) level->timerCountDown(1.0f);
        // Also shows that the countdown moved only by the ticks made here, not during the 1 s
        // step.
        EXPECT_EQ(level->timeLeft, 60);
        std::vector<Chicken*> made = bonusTargets();
        ASSERT_EQ(made.size(), std::size_t(c.made));
        if (c.made == 2) {
            EXPECT_EQ(made[0]->getPosition(), made[1]->getPosition());
            EXPECT_TRUE(isListed(made[0]));
            EXPECT_TRUE(isListed(made[1]));
            // Each on its own clock: the first times out a second before the second.
            double firstGone = stage.advanceUntil([&] { return !isListed(made[0]); }, 7);
            EXPECT_TRUE(isListed(made[1]));
            double secondGone = stage.advanceUntil([&] { return !isListed(made[1]); }, 7);
            EXPECT_NEAR(secondGone - firstGone, 1.0, SLACK);
        }
        level->removeFromParent();
    }
}

// ---- treasure chest ---------------------------------------------------------

TEST_F(LandscapeTargetsTest, TheSummerBonusIsAChestThatSparklesClosesAfterSixSecondsAndOpensAgain) {
    Chicken* chest = bonusOf(BackgroundManager::SUMMER);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->getType(), Chicken::KHO_BAU);
    EXPECT_EQ(chest->getPosition(), engine::Vec2(2255, 270));
    EXPECT_EQ(chest->getLocalZOrder(), 4);
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau.png");
    EXPECT_TRUE(isListed(chest));
    const double openedAt = stage.now();

    // At rest for 1 s, then three sparkles of 0.6 s, then at rest again.
    stage.advance(0.9);
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau.png");
    stage.advance(0.2); // 1.1 s
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau1.png");
    stage.advance(0.2); // 1.3 s
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau2.png");
    // A cycle is 1 + 3 x 0.6 = 2.8 s, so at 2.9 s the chest is at rest in its second cycle.
    stage.advance(1.6); // 2.9 s
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau.png");
    stage.advance(1.0); // 3.9 s: the second cycle sparkles from 3.8 s
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau1.png");

    double closedAt = stage.advanceUntil([&] { return !isListed(chest); }, 3);
    ASSERT_GT(closedAt, 0);
    EXPECT_NEAR(closedAt - openedAt, 6.0, SLACK);
    EXPECT_EQ(chest->getSpriteFrameName(), "khobaudie.png");
    // A closed chest stays in view, unlike a hidden frog, so these tests follow the registry
    // rather than visibility.
    EXPECT_TRUE(chest->isVisible());

    double openAt = stage.advanceUntil([&] { return isListed(chest); }, 36);
    ASSERT_GT(openAt, 0);
    EXPECT_GE(openAt - closedAt, 10.0 - SLACK);
    EXPECT_LE(openAt - closedAt, 35.0 + SLACK);
    EXPECT_EQ(chest->getSpriteFrameName(), "khobau.png");
    EXPECT_TRUE(fixtures::playedEffects().empty());
}

TEST_F(LandscapeTargetsTest, AHitChestClosesAtOnceAndItsSixSecondTimerNoLongerFires) {
    Chicken* chest = bonusOf(BackgroundManager::SUMMER);
    ASSERT_NE(chest, nullptr);
    // At 5 s the chest is sparkling: the second cycle sparkles from 3.8 to 5.6 s. A sparkle left
    // running would replace the closed picture.
    stage.advance(5.0);
    const int wait = nextDraws(7, 10, 35, 1)[0];
    const double hitAt = stage.now();
    chest->playDeathAnimation();
    EXPECT_EQ(chest->getSpriteFrameName(), "khobaudie.png");
    EXPECT_FALSE(isListed(chest));
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"ShootKhoBau.mp3"});

    EXPECT_EQ(chest->getNumberOfRunningActions(), 1u) << "only the reopening is pending";
    stage.advance(2.0); // past the sparkle beat and the 6 s mark: both have stopped
    EXPECT_EQ(chest->getSpriteFrameName(), "khobaudie.png");
    EXPECT_EQ(chest->getNumberOfRunningActions(), 1u);
    double openAt = stage.advanceUntil([&] { return isListed(chest); }, 40);
    EXPECT_NEAR(openAt - hitAt, wait, SLACK);
}

TEST_F(LandscapeTargetsTest, ReachingTheBonusSecondTwiceMakesASecondChest) {
    Chicken* first = bonusOf(BackgroundManager::SUMMER);
    Chicken* second = bonusOf(BackgroundManager::SUMMER);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.getVectorChicken().size(), 2u);
    first->playDeathAnimation();
    // Both chests stand on the same spot, so hitting one must leave the other listed.
    EXPECT_EQ(registry.getVectorChicken().data(), std::vector<Chicken*>{second});
}

// ---- boat -------------------------------------------------------------------

TEST_F(LandscapeTargetsTest, AHitBoatSinksInOnePointOhFiveSecondsLiesSunkEightToTwelveAndRocksAgain) {
    engine::RefPtr<Chicken> boat = Chicken::createChicken(Chicken::THUYEN, Chicken::LANDSCAPE);
    stage.landscape()->addChild(boat.get(), 2);
    EXPECT_TRUE(isListed(boat.get()));
    // Rocking, 0.5 s a frame.
    stage.advance(0.55);
    EXPECT_EQ(boat->getSpriteFrameName(), "Thuyenlac2.png");

    const int wait = nextDraws(3, 8, 12, 1)[0];
    const double hitAt = stage.now();
    boat->playDeathAnimation();
    EXPECT_FALSE(isListed(boat.get()));
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"ShootThuyen.mp3"});

    stage.advance(0.05);
    EXPECT_EQ(boat->getSpriteFrameName(), "damthuyen1.png");
    stage.advance(0.95); // 1.0 s
    EXPECT_EQ(boat->getSpriteFrameName(), "damthuyen7.png");
    stage.advance(1.0);
    // A second later the last picture still stands: the sinking plays once and does not loop.
    EXPECT_EQ(boat->getSpriteFrameName(), "damthuyen7.png");
    EXPECT_FALSE(isListed(boat.get()));

    // 2 s have passed since the hit, so 14 s more covers the latest return at 13.05 s.
    double backAt = stage.advanceUntil([&] { return isListed(boat.get()); }, 14);
    ASSERT_GT(backAt, 0);
    // The wait starts once the sinking ends: a draw of 8 brings the boat back 9.05 s after the
    // hit, a draw of 12 after 13.05 s.
    EXPECT_NEAR(backAt - hitAt, 1.05 + wait, SLACK);
    EXPECT_GE(backAt - hitAt, 9.05 - SLACK);
    // The rocking starts over from its first picture, so the second is due 0.5 s later.
    EXPECT_EQ(boat->getSpriteFrameName(), "Thuyenlac1.png");
    stage.advance(0.55);
    EXPECT_EQ(boat->getSpriteFrameName(), "Thuyenlac2.png");
}

// ---- scarecrow --------------------------------------------------------------

TEST_F(LandscapeTargetsTest, AHitScarecrowIsShotUpForEightToTwelveSecondsThenStandsAgain) {
    engine::RefPtr<Chicken> scarecrow = Chicken::createChicken(Chicken::BU_NHIN, Chicken::LANDSCAPE);
    stage.landscape()->addChild(scarecrow.get(), 4);
    EXPECT_TRUE(isListed(scarecrow.get()));
    EXPECT_EQ(scarecrow->getSpriteFrameName(), "bunhin.png");

    // Two hits in a row, each with its own seed, show that a scarecrow that stands again can be
    // hit again and that each hit draws a fresh wait.
    for (unsigned seed : {11u, 12u}) {
        const int wait = nextDraws(seed, 8, 12, 1)[0];
        const double hitAt = stage.now();
        scarecrow->playDeathAnimation();
        EXPECT_EQ(scarecrow->getSpriteFrameName(), "bunhin2.png");
        EXPECT_FALSE(isListed(scarecrow.get()));
        double backAt = stage.advanceUntil([&] { return isListed(scarecrow.get()); }, 13);
        ASSERT_GT(backAt, 0);
        // Nothing is added to the wait here: the shot-up picture appears at once, while the boat
        // first spends 1.05 s sinking.
        EXPECT_NEAR(backAt - hitAt, wait, SLACK);
        EXPECT_EQ(scarecrow->getSpriteFrameName(), "bunhin.png");
    }
    // One effect for each hit and none for standing up again.
    EXPECT_EQ(fixtures::playedEffects(), (std::vector<std::string>{"ShootBuNhin.mp3", "ShootBuNhin.mp3"}));
}

} // namespace
