// The big standing chicken: rises from behind the ground line for 0.3 s,
// stands 1 s, sinks 0.3 s and leaves; a hit stops it where it is.
#include "BackgroundManager.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "ChickenStand.h"
#include "fixtures/LandscapeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Steps a standing chicken through simulated time and compares its position with the ground line
// at each stage. spawn() registers it and puts it on the landscape, fly() starts the movement, and
// stage.advance() or stage.frames() lets time pass. The phases add up to 0.3 + 1.0 + 0.3 = 1.6 s,
// after which it leaves both its parent and the registry. A hit cuts this short and plays the
// death pictures instead.
constexpr double FRAME = 1.0 / 60.0;
// Positions refer to the sprite's middle, so its edges lie HALF above and below. On ground 30 it
// stands at 30 + HALF and has sunk from view at 30 - HALF.
constexpr float HALF = fixtures::BIG_CHICKEN_HEIGHT * 0.8f / 2; // H / 2 at scale 0.8

class TargetsStandTest : public ::testing::Test {
protected:
    fixtures::LandscapeStage stage;
    ChickenManager& registry = *ChickenManager::getInstance();

    // The static cast relies on the factory building a ChickenStand for STAND. The chicken must be
    // registered here, or a later hit would find nothing to remove or count.
    engine::RefPtr<ChickenStand> spawn() {
        engine::RefPtr<ChickenStand> chicken =
            static_cast<ChickenStand*>(Chicken::createChicken(Chicken::STAND, Chicken::NEAR));
        registry.addChicken(chicken.get());
        stage.landscape()->addChild(chicken.get(), 6);
        return chicken;
    }
    bool isListed(Chicken* c) const { return registry.getVectorChicken().contains(c); }
};

// The ground line's height depends on the season and may be negative, as with -10 in summer.
struct GroundCase {
    BackgroundManager::BackgroundType season;
    int ground;
};

TEST_F(TargetsStandTest, RisesStandsSinksAndLeavesInEachSeason) {
    const GroundCase table[] = {
        {BackgroundManager::SPRING, 30}, {BackgroundManager::SUMMER, -10}, {BackgroundManager::AUTUMN, 70}};
    for (const GroundCase& c : table) {
        SCOPED_TRACE("season " + std::to_string(c.season));
        BackgroundManager::getInstance()->setBgType(c.season);
        // Seeding twice with the same value predicts the random position: the first draw gives the
        // expected x, and the second seeding makes the chicken draw the same number. This holds
        // only while spawn() and fly() make no other draw before it.
        engine::Random::seed(9);
        const int x = 100 + engine::Random::intInRange(0, 2700);
        engine::Random::seed(9);

        engine::RefPtr<ChickenStand> chicken = spawn();
        ASSERT_EQ(chicken->minPosWithMap(), c.ground);
        chicken->fly();
        // The start does not depend on the season: at -HALF the top edge touches 0.
        EXPECT_EQ(chicken->getPosition(), engine::Vec2(float(x), -HALF)) << "wholly below the landscape";

        stage.advance(0.3);
        EXPECT_NEAR(chicken->getPositionY(), c.ground + HALF, 0.5);
        EXPECT_NEAR(chicken->getBoundingBox().getMinY(), c.ground, 0.5) << "bottom edge on the ground line";
        // Stops one frame short of the full second, while it is still standing. The next advance
        // makes up that frame and adds the 0.3 s of sinking.
        stage.advance(1.0 - FRAME);
        EXPECT_NEAR(chicken->getPositionY(), c.ground + HALF, 0.5) << "standing";
        stage.advance(FRAME + 0.3);
        EXPECT_NEAR(chicken->getPositionY(), c.ground - HALF, 0.5);
        EXPECT_NEAR(chicken->getBoundingBox().getMaxY(), c.ground, 0.5) << "top edge on the ground line";
        EXPECT_FLOAT_EQ(chicken->getPositionX(), float(x));
        // A few spare frames let the removal that follows the sinking run.
        stage.frames(3);
        EXPECT_EQ(chicken->getParent(), nullptr) << "gone after 1.6 s";
        EXPECT_FALSE(isListed(chicken.get()));
    }
    // Three chickens came and went unhit, so they count as registered but not as shot.
    EXPECT_EQ(registry.countStand, 0);
    EXPECT_EQ(registry.countChicken, 3);
    EXPECT_TRUE(fixtures::playedEffects().empty());
}

// Tests both ends of the range: a draw of 0 puts the chicken at 100, a draw of 2700 at 2800.
TEST_F(TargetsStandTest, RisesAnywhereFrom100To2800) {
    for (int draw : {0, 2700}) {
        unsigned seed = 1;
        // Searches for a seed whose first draw is the wanted end. The search itself uses up that
        // draw, so the generator is seeded again afterwards.
        for (; seed < 200000; ++seed) {
            engine::Random::seed(seed);
            if (engine::Random::intInRange(0, 2700) == draw) break;
        }
        engine::Random::seed(seed);
        engine::RefPtr<ChickenStand> chicken = spawn();
        chicken->fly();
        EXPECT_FLOAT_EQ(chicken->getPositionX(), float(100 + draw));
    }
}

TEST_F(TargetsStandTest, AChickenHitWhileRisingStopsThereShowsItsDeathFramesAndGoes) {
    BackgroundManager::getInstance()->setBgType(BackgroundManager::SPRING);
    engine::RefPtr<ChickenStand> chicken = spawn();
    chicken->fly();
    // Half of the 0.3 s rise. The two fatal checks confirm it is truly between its start and its
    // standing height, otherwise stopping there would prove nothing.
    stage.advance(0.15);
    const engine::Vec2 hitAt = chicken->getPosition();
    ASSERT_GT(hitAt.y, -HALF);
    ASSERT_LT(hitAt.y, 30 + HALF);

    // The registry is updated at once, before the death pictures have run, so a second shot cannot
    // hit the same chicken.
    chicken->playDeathAnimation();
    EXPECT_FALSE(isListed(chicken.get()));
    EXPECT_EQ(registry.countStand, 1);
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"Shoot0.mp3"});

    // Samples each picture about midway: three frames in, then six frames apart, which is how long
    // one picture stays.
    stage.frames(3);
    for (const char* frame : {"bigChickenDie1.png", "bigChickenDie2.png", "bigChickenDie3.png"}) {
        EXPECT_EQ(chicken->getSpriteFrameName(), frame);
        EXPECT_EQ(chicken->getPosition(), hitAt) << "no fall, no fade";
        EXPECT_EQ(chicken->getOpacity(), 255);
        stage.frames(6);
    }
    stage.frames(2);
    EXPECT_EQ(chicken->getParent(), nullptr);
    // Its own removal call-back found nothing left.
    EXPECT_EQ(registry.countStand, 1);
    EXPECT_EQ(fixtures::playedEffects().size(), 1u);
}

// No fly() is called, so the idle animation must run from creation. It is sampled at 0, 0.25 and
// 0.45 s.
TEST_F(TargetsStandTest, IdlesBetweenItsTwoFrames) {
    engine::RefPtr<Chicken> picture = Chicken::createChicken(Chicken::STAND, Chicken::FAR);
    stage.landscape()->addChild(picture.get());
    EXPECT_EQ(picture->getSpriteFrameName(), "bigChicken1.png");
    stage.advance(0.25);
    EXPECT_EQ(picture->getSpriteFrameName(), "bigChicken2.png");
    stage.advance(0.2);
    EXPECT_EQ(picture->getSpriteFrameName(), "bigChicken1.png");
}

} // namespace
