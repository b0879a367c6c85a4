// The flying chicken's ten paths, its twelve launch patterns, its band and its
// fall, stepped through game time. Random draws are made known by seeding the
// engine's random source and drawing the same sequence ahead of the chicken.
#include "BackgroundManager.h"
#include "Chicken.h"
#include "ChickenFly.h"
#include "ChickenManager.h"
#include "engine/core/Action.h"
#include "fixtures/LandscapeStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Converts seconds to the stage's steps: a leg of 10.44 s is 626 frames.
constexpr double FRAME = 1.0 / 60.0;
constexpr float W = fixtures::CHICKEN_WIDTH;  // unscaled content width
constexpr float H = fixtures::CHICKEN_HEIGHT; // unscaled content height

double distance(engine::Vec2 a, engine::Vec2 b) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Draws `count` numbers from the ranges given, after seeding; then seeds
// again so the chicken draws the same numbers.
std::vector<int> foresee(unsigned seed, const std::vector<std::pair<int, int>>& ranges) {
    engine::Random::seed(seed);
    std::vector<int> draws;
    for (auto [low, high] : ranges) draws.push_back(engine::Random::intInRange(low, high));
    // Seeding again rewinds the sequence. The forecast holds only if the chicken then draws from
    // the same ranges in the same order, with no other draw in between.
    engine::Random::seed(seed);
    return draws;
}

// The first seed whose draws satisfy pred.
unsigned findSeed(const std::vector<std::pair<int, int>>& ranges,
                  const std::function<bool(const std::vector<int>&)>& pred, unsigned limit = 3000000) {
    // Tries seeds from 1 up, so 0 is free to mean "none found", which callers assert against. The
    // ranges include both ends: a wanted pair from 0..500 and 0..250 turns up about once in
    // 126,000 seeds, well inside the default limit. The generator is left rewound to the seed
    // returned.
    for (unsigned seed = 1; seed < limit; ++seed)
        if (pred(foresee(seed, ranges))) return seed;
    return 0;
}

// Flies one chicken at a time over the stage's landscape. launch() puts it both in the registry
// and in the scene, and expectLegs() follows it until it has left both.
class FlightPathsTest : public ::testing::Test {
protected:
    fixtures::LandscapeStage stage;
    ChickenManager& registry = *ChickenManager::getInstance();

    // The band's height depends on the season, and some tests change it, so each test begins again
    // from spring.
    void SetUp() override { BackgroundManager::getInstance()->setBgType(BackgroundManager::SPRING); }

    // A registered near chicken (speed 50) in the landscape at start.
    engine::RefPtr<ChickenFly> launch(engine::Vec2 start, Chicken::ChickenLevel level = Chicken::NEAR) {
        // The cast holds because FLY was asked for. The returned reference keeps the chicken alive
        // once it has left the scene, so tests can still ask for its parent and position.
        engine::RefPtr<ChickenFly> chicken = static_cast<ChickenFly*>(Chicken::createChicken(Chicken::FLY, level));
        registry.addChicken(chicken.get());
        stage.landscape()->addChild(chicken.get(), 5);
        chicken->setPosition(start);
        return chicken;
    }

    bool isListed(Chicken* c) const { return registry.getVectorChicken().contains(c); }

    // Steps through legs that were all timed from `start`, checking where the
    // chicken is at the end of each, then that it leaves the registry and
    // the scene once the last leg is done.
    void expectLegs(ChickenFly* chicken, engine::Vec2 start, const std::vector<engine::Vec2>& targets) {
        const double speed = chicken->getSpeedChicken();
        // Starts from the stage's clock, not from 0, because a test may fly several chickens one
        // after another on the same stage.
        double elapsed = stage.now();
        engine::Vec2 from = start;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE("leg " + std::to_string(i + 1));
            // Every leg's time is its distance from the start point.
            double seconds = distance(start, targets[i]) / speed;
            // The real pace of this leg, which differs from the chicken's speed after the first
            // one: the leg is shorter than the distance it was timed by, so the chicken covers it
            // more slowly.
            double perFrame = distance(from, targets[i]) / seconds * FRAME;
            // Rounds the absolute end time, not each leg's length, so rounding errors do not add
            // up over the legs.
            long endFrame = std::lround((elapsed + seconds) / FRAME);
            long now = std::lround(stage.now() / FRAME);
            // Stops one frame early, because at the end of the last leg the chicken is taken off
            // the scene. The tolerance of two and a half frames' travel covers this frame and the
            // rounding.
            stage.frames(int(endFrame - now) - 1);
            ASSERT_EQ(chicken->getParent(), stage.landscape());
            EXPECT_NEAR(chicken->getPositionX(), targets[i].x, 2.5 * perFrame + 0.01);
            EXPECT_NEAR(chicken->getPositionY(), targets[i].y, 2.5 * perFrame + 0.01);
            elapsed += seconds;
            from = targets[i];
        }
        EXPECT_TRUE(isListed(chicken));
        // Two frames past the rounded end, enough for the removal that follows the last leg.
        stage.frames(3);
        EXPECT_EQ(chicken->getParent(), nullptr);
        EXPECT_FALSE(isListed(chicken));
        EXPECT_EQ(registry.countNear, 0) << "an escape is not a hit";
        EXPECT_TRUE(fixtures::playedEffects().empty());
    }
};

// ---- the ten paths ------------------------------------------------------------

enum class Shape { STRAIGHT, UP, DOWN, TWO_LEGS };

// One row per path: the member function to call, where to start, and the shape that selects both
// the draws to foresee and the targets to expect. The right flag serves as the expected mirroring
// and as the sign of the x movement.
struct PathCase {
    const char* name;
    void (ChickenFly::*path)();
    engine::Vec2 start;
    bool right;
    Shape shape;
};

// The landscape is 2880 wide and 640 high, so the straight paths start 100 outside it and the
// downward ones 100 above its top. A row's index also sets its seed.
const PathCase PATHS[] = {
    {"moveToLeft", &ChickenFly::moveToLeft, {2980, 400}, false, Shape::STRAIGHT},
    {"moveToRight", &ChickenFly::moveToRight, {-100, 400}, true, Shape::STRAIGHT},
    {"moveUpLeft", &ChickenFly::moveUpLeft, {2600, 50}, false, Shape::UP},
    {"moveUpRight", &ChickenFly::moveUpRight, {300, 50}, true, Shape::UP},
    {"moveDownLeft", &ChickenFly::moveDownLeft, {2600, 740}, false, Shape::DOWN},
    {"moveDownRight", &ChickenFly::moveDownRight, {300, 740}, true, Shape::DOWN},
    {"moveUpAndLeft", &ChickenFly::moveUpAndLeft, {2000, 50}, false, Shape::TWO_LEGS},
    {"moveUpAndRight", &ChickenFly::moveUpAndRight, {800, 50}, true, Shape::TWO_LEGS},
    {"moveDownAndLeft", &ChickenFly::moveDownAndLeft, {2000, 740}, false, Shape::TWO_LEGS},
    {"moveDownAndRight", &ChickenFly::moveDownAndRight, {800, 740}, true, Shape::TWO_LEGS},
};

// Where each leg of a path ends, given its draws in order.
std::vector<engine::Vec2> legTargets(const PathCase& c, const std::vector<int>& draws, int minPosY) {
    const engine::Vec2 s = c.start;
    const float sign = c.right ? 1.0f : -1.0f;
    const float offEnd = c.right ? 2880 + W : -W;
    switch (c.shape) {
    // One draw raises the end and the other lowers it: from y 400, draws of 120 and 50 end at 470.
    case Shape::STRAIGHT: return {{offEnd, s.y + float(draws[0] - draws[1])}};
    // Ends half a chicken above the top edge, so it is just out of sight. From x 300 heading
    // right, a draw of 700 gives x 2000.
    case Shape::UP: return {{s.x + sign * float(1000 + draws[0]), 640 + H / 2}};
    case Shape::DOWN: return {{s.x + sign * float(1000 + draws[0]), -H / 2}};
    case Shape::TWO_LEGS: {
        int x1 = int(s.x + sign * (500 + float(draws[0])));
        // The cap applies to the first leg only. In spring a near chicken reaches at most 200 +
        // 250 = 450, but a far one in summer would get 430 + 250 = 680 and is held at 600. The
        // second leg may then end up to 100 higher.
        int y1 = std::min(minPosY + draws[1], 600);
        return {{float(x1), float(y1)}, {offEnd, float(y1 + draws[2])}};
    }
    }
    // Reached only by a value outside the four shapes.
    return {};
}

// The order here is the order in which legTargets() indexes the draws and in which the path must
// make them.
std::vector<std::pair<int, int>> rangesOf(Shape shape) {
    switch (shape) {
    case Shape::STRAIGHT: return {{0, 200}, {0, 200}};
    case Shape::UP:
    case Shape::DOWN: return {{0, 1500}};
    case Shape::TWO_LEGS: return {{0, 500}, {0, 250}, {0, 100}};
    }
    return {};
}

TEST_F(FlightPathsTest, EachPathEndsWhereItShouldWithLegsTimedFromTheStartAndThenLeaves) {
    for (const PathCase& c : PATHS) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<ChickenFly> chicken = launch(c.start);
        // Seeds 100 to 109, one for each row. This comes after launch(), so that only the
        // minPosY() call stands between the seeding and the path's own draws.
        std::vector<int> draws = foresee(100 + unsigned(&c - PATHS), rangesOf(c.shape));
        std::vector<engine::Vec2> targets = legTargets(c, draws, chicken->minPosY());
        (chicken.get()->*c.path)();
        EXPECT_EQ(chicken->isFlippedX(), c.right) << "mirrored when heading right";
        expectLegs(chicken.get(), c.start, targets);
        EXPECT_EQ(chicken->isFlippedX(), c.right) << "no path clears the mirroring";
    }
}

TEST_F(FlightPathsTest, TheSecondLegIsTimedFromTheStartNotFromTheFirstLegsEnd) {
    // p = 0, q = 0: the first leg goes to (1500, 200) in about 10.44 s.
    unsigned seed = findSeed({{0, 500}, {0, 250}}, [](const std::vector<int>& d) { return d[0] == 0 && d[1] == 0; });
    ASSERT_NE(seed, 0u);
    // The search fixed only the first two draws; this reads the third, which lifts the second
    // leg's end, and rewinds the generator once more. launch() follows, so it must not draw any
    // numbers itself.
    int s = foresee(seed, {{0, 500}, {0, 250}, {0, 100}})[2];
    engine::RefPtr<ChickenFly> chicken = launch({2000, 50});
    // The fixed numbers below rest on these two values: the first leg ends at 2000 - 500 = 1500
    // and 200 + 0 = 200, and its time is 522 / 50.
    ASSERT_EQ(chicken->minPosY(), 200);
    ASSERT_EQ(chicken->getSpeedChicken(), 50);
    chicken->moveUpAndLeft();
    EXPECT_NEAR(distance({2000, 50}, {1500, 200}) / 50, 10.44, 0.01);
    expectLegs(chicken.get(), {2000, 50}, {{1500, 200}, {-W, float(200 + s)}});
}

TEST_F(FlightPathsTest, TheFirstLegOfATwoLegPathNeverClimbsAbove600) {
    BackgroundManager::getInstance()->setBgType(BackgroundManager::SUMMER);
    // Only the height draw is pinned, to its maximum; the x draw may be anything and is read back
    // below.
    unsigned seed = findSeed({{0, 500}, {0, 250}}, [](const std::vector<int>& d) { return d[1] == 250; });
    ASSERT_NE(seed, 0u);
    std::vector<int> d = foresee(seed, {{0, 500}, {0, 250}, {0, 100}});
    engine::RefPtr<ChickenFly> chicken = launch({2500, 280}, Chicken::FAR);
    ASSERT_EQ(chicken->minPosY(), 430);
    chicken->moveUpAndLeft();
    // The leg ends at x 2500 - 500 - d[0], and a far chicken's speed is taken as 30. That is half
    // a unit per frame, so the tolerance of 1.0 below allows about two frames.
    long frames = std::lround(distance({2500, 280}, {float(2000 - d[0]), 600}) / 30 / FRAME);
    stage.frames(int(frames));
    EXPECT_NEAR(chicken->getPositionY(), 600, 1.0) << "not 430 + 250 = 680";
}

TEST_F(FlightPathsTest, AnUpwardPathCoversOneThousandToTwoAndAHalfThousand) {
    // Both ends of the range: from x 0 the chicken must leave at x 1000 and at x 2500.
    for (int draw : {0, 1500}) {
        unsigned seed = findSeed({{0, 1500}}, [draw](const std::vector<int>& d) { return d[0] == draw; });
        ASSERT_NE(seed, 0u);
        // Called only to rewind the generator; the draws themselves are not needed.
        foresee(seed, {{0, 1500}});
        engine::RefPtr<ChickenFly> chicken = launch({0, 50});
        chicken->moveUpRight();
        expectLegs(chicken.get(), {0, 50}, {{float(1000 + draw), 640 + H / 2}});
    }
}

TEST_F(FlightPathsTest, AMoveLastsItsDistanceOverTheChickensSpeed) {
    engine::RefPtr<ChickenFly> chicken = launch({1000, 300}, Chicken::MIDDLE);
    ASSERT_EQ(chicken->getSpeedChicken(), 40);
    // The action is created but not run, so the chicken stays at (1000, 300) for both
    // measurements: 400 at speed 40, then a 600 by 800 diagonal of 1000 at speed 100, each 10 s.
    engine::RefPtr<engine::FiniteTimeAction> move = chicken->actionMoveTo(1000, 700);
    EXPECT_FLOAT_EQ(move->getDuration(), 10.0f);
    chicken->setSpeedChicken(40 + 3 * 20);
    move = chicken->actionMoveTo(1600, 1100);
    EXPECT_FLOAT_EQ(move->getDuration(), 10.0f);
}

// ---- band ---------------------------------------------------------------------

struct BandCase {
    Chicken::ChickenLevel level;
    int spring, summer, autumn;
};

TEST_F(FlightPathsTest, TheBandStartsAtTheLayersHeightForTheSeason) {
    const BandCase table[] = {
        {Chicken::FAR, 340, 430, 390},
        {Chicken::MIDDLE, 230, 290, 280},
        {Chicken::NEAR, 200, 200, 200},
        {Chicken::LANDSCAPE, 0, 0, 0},
    };
    for (const BandCase& c : table) {
        engine::RefPtr<ChickenFly> chicken = static_cast<ChickenFly*>(Chicken::createChicken(Chicken::FLY, c.level));
        const int expected[] = {c.spring, c.summer, c.autumn};
        // The season number is cast to BackgroundType, so the expected values must stand in the
        // enum's order.
        for (int season = 0; season < 3; ++season) {
            BackgroundManager::getInstance()->setBgType(BackgroundManager::BackgroundType(season));
            EXPECT_EQ(chicken->minPosY(), expected[season]) << "layer " << c.level << " season " << season;
            // The room between the band's bottom and the height at which the chicken's top touches
            // the landscape's top edge, cut to a whole number.
            EXPECT_EQ(chicken->offsetY(), int(640 - H / 2 - expected[season]));
        }
        // A value outside the three seasons: the near layer keeps its 200, which does not depend
        // on the season, and the others drop to 0.
        BackgroundManager::getInstance()->setBgType(BackgroundManager::BackgroundType(7));
        EXPECT_EQ(chicken->minPosY(), c.level == Chicken::NEAR ? 200 : 0);
    }
}

TEST_F(FlightPathsTest, AnEmptyBandFliesAtItsBottom) {
    // Must be in place before the chicken is created. With a height of 1000 the room is 640 - 500
    // - 200 = -60.
    fixtures::addBlankFrame("SpriteChicken1.png", 200, 1000); // taller than the room above the band
    engine::RefPtr<ChickenFly> tall = static_cast<ChickenFly*>(Chicken::createChicken(Chicken::FLY, Chicken::NEAR));
    fixtures::addTargetFrames();
    ASSERT_LT(tall->offsetY(), 0);
    // Asked five times, since a height picked at random could be 200 once by chance.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tall->bandHeight(), 200);
}

// ---- launch patterns ------------------------------------------------------------

struct LaunchCase {
    int k;
    float minX, maxX; // start x range
    int y;            // 0: in the band; 1: band bottom - 150; 2: above the top (640 + w/2)
    int heading;      // -1 left, 1 right, 0 either
};

TEST_F(FlightPathsTest, TheTwelveLaunchPatternsStartWhereTabled) {
    // The screen scrolled to x 960 .. 1920 of the landscape (S = 960, W = 960).
    stage.scrollView->setInnerContainerPosition(engine::Vec2(-960, 0));
    const LaunchCase table[] = {
        {0, 2880 + W / 2, 2880 + W / 2, 0, -1},
        {1, -W / 2, -W / 2, 0, 1},
        {2, 1920 + W / 2, 1920 + W / 2, 0, 0},
        {3, 960 - W / 2, 960 - W / 2, 0, 0},
        {4, 0, 1500, 1, 1},
        {5, 1500, 3000, 1, -1},
        {6, 1500, 3000, 1, -1},
        {7, 0, 1500, 1, 1},
        {8, 1500, 3000, 2, -1},
        {9, 0, 1500, 2, 1},
        {10, 1500, 3000, 2, -1},
        {11, 0, 1500, 2, 1},
    };
    for (const LaunchCase& c : table) {
        SCOPED_TRACE("pattern " + std::to_string(c.k));
        std::vector<unsigned> seeds;
        // One seed in twelve or so starts with a given pattern, so three are usually found within
        // the first few dozen.
        for (unsigned seed = 1; seeds.size() < 3 && seed < 1000; ++seed)
            if (foresee(seed, {{0, 11}})[0] == c.k) seeds.push_back(seed);
        ASSERT_EQ(seeds.size(), 3u);
        for (unsigned seed : seeds) {
            // With no ranges this only seeds, which makes the pattern the first number fly()
            // draws.
            foresee(seed, {});
            // The position is a placeholder: fly() sets the real start.
            engine::RefPtr<ChickenFly> chicken = launch({0, 0});
            chicken->fly();
            engine::Vec2 start = chicken->getPosition();
            EXPECT_GE(start.x, c.minX);
            EXPECT_LE(start.x, c.maxX);
            const int bottom = chicken->minPosY();
            switch (c.y) {
            case 0:
                EXPECT_GE(start.y, bottom);
                EXPECT_LE(start.y, bottom + chicken->offsetY());
                break;
            case 1: EXPECT_EQ(start.y, bottom - 150); break;
            default: EXPECT_EQ(start.y, 640 + W / 2); break;
            }
            stage.frames(30);
            float moved = chicken->getPositionX() - start.x;
            if (c.heading != 0) {
                EXPECT_EQ(moved > 0 ? 1 : -1, c.heading);
                EXPECT_EQ(chicken->isFlippedX(), c.heading > 0);
            }
            // Holds for patterns 2 and 3 as well, whose heading the table leaves open.
            EXPECT_EQ(chicken->isFlippedX(), moved > 0);
            chicken->removeFromParent();
        }
    }
}

// Patterns 2 and 3 put the chicken at a screen edge; near an end of the
// landscape it always heads for the other end.
TEST_F(FlightPathsTest, AtTheLandscapesEndsPatternsTwoAndThreeHeadInwards) {
    struct EdgeCase {
        int k;
        float scrollX; // container x (-S)
        float startX;
        bool right;
    };
    // Two thirds of the screen's width is 640. In the second row the screen's right edge is at
    // 2580, 300 short of the end; in the fourth its left edge is at 600. Both are within that
    // distance.
    const EdgeCase table[] = {
        {2, -(2880 - 960), 2880 + W / 2, false},       // the screen's right edge on the landscape's right end
        {2, -(2880 - 960 - 300), 2580 + W / 2, false}, // within 2W/3 of it
        {3, 0, -W / 2, true},                          // the screen's left edge on the landscape's left end
        {3, -600, 600 - W / 2, true},                  // within 2W/3 of it
    };
    for (const EdgeCase& c : table) {
        SCOPED_TRACE("pattern " + std::to_string(c.k) + " at " + std::to_string(c.scrollX));
        stage.scrollView->setInnerContainerPosition(engine::Vec2(c.scrollX, 0));
        // Makes sure the scroll view took the position as given and did not clamp it, or the start
        // positions below would be wrong.
        ASSERT_FLOAT_EQ(stage.landscape()->getPositionX(), c.scrollX);
        int launched = 0;
        for (unsigned seed = 1; seed < 4000 && launched < 20; ++seed) {
            if (foresee(seed, {{0, 11}})[0] != c.k) continue;
            ++launched;
            engine::RefPtr<ChickenFly> chicken = launch({0, 0});
            chicken->fly();
            EXPECT_FLOAT_EQ(chicken->getPositionX(), c.startX);
            // If the heading were still a coin toss, twenty launches would agree only about once
            // in a million.
            EXPECT_EQ(chicken->isFlippedX(), c.right) << "seed " << seed;
            chicken->removeFromParent();
        }
        EXPECT_EQ(launched, 20);
    }
}

TEST_F(FlightPathsTest, AwayFromTheEndsPatternsTwoAndThreeGoEitherWay) {
    // The screen now spans 960 to 1920, leaving 960 on both sides, more than the 640 within which
    // the heading is forced.
    stage.scrollView->setInnerContainerPosition(engine::Vec2(-960, 0));
    for (int k : {2, 3}) {
        int right = 0, left = 0;
        // About 330 of these seeds give each pattern, so an even choice yields some 165 each way
        // and the bound of 50 leaves wide room.
        for (unsigned seed = 1; seed < 4000; ++seed) {
            if (foresee(seed, {{0, 11}})[0] != k) continue;
            engine::RefPtr<ChickenFly> chicken = launch({0, 0});
            chicken->fly();
            (chicken->isFlippedX() ? right : left) += 1;
            chicken->removeFromParent();
        }
        EXPECT_GT(right, 50) << "pattern " << k;
        EXPECT_GT(left, 50) << "pattern " << k;
    }
}

// ---- the fall -----------------------------------------------------------------

TEST_F(FlightPathsTest, AChickenHitAt400HangsFallsForTwoSecondsAndFadesOver2Point67) {
    engine::RefPtr<ChickenFly> chicken = launch({1000, 500});
    // The chicken is hit in mid-flight, so the unchanged x further down shows that the hit also
    // stopped the flight.
    chicken->moveToLeft();
    stage.frames(1);
    // Set after the flying frame so that the fall begins at exactly 400, on which the fade time
    // and the fall speed below depend.
    chicken->setPosition(1000, 400);
    chicken->playDeathAnimation();
    // Out of play at once.
    EXPECT_FALSE(isListed(chicken.get()));
    EXPECT_EQ(registry.countNear, 1);
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"Shoot1.mp3"});

    const std::vector<std::string> hanging = {"chickenDie1.png", "chickenDie2.png", "chickenDie3.png",
                                              "chickenDie4.png"};
    // Steps to the middle of the first 0.1 s pose. Moving on by 6 frames then samples the four
    // poses at 0.05, 0.15, 0.25 and 0.35 s, away from their changes, and ends at 0.45 s.
    stage.frames(3);
    for (const std::string& frame : hanging) {
        EXPECT_EQ(chicken->getSpriteFrameName(), frame);
        EXPECT_FLOAT_EQ(chicken->getPositionY(), 400);
        stage.frames(6);
    }
    // 0.45 s: falling, fluttering.
    EXPECT_LT(chicken->getPositionY(), 400);
    EXPECT_FLOAT_EQ(chicken->getPositionX(), 1000);
    std::string flutter = chicken->getSpriteFrameName();
    EXPECT_TRUE(flutter == "chickenDie5.png" || flutter == "chickenDie6.png") << flutter;

    stage.advance(2.0 - 0.45); // 2.0 s after the hit
    // Opacity goes from 255 to 100 over height / 150 seconds, here 2.67. After 2 s three quarters
    // of the 155 are gone, leaving about 139.
    const float fadedAt2s = 255 - 155 * (2.0f / (400.0f / 150.0f));
    EXPECT_NEAR(chicken->getOpacity(), fadedAt2s, 3);
    // The fall (2 s after the 0.4 s hang) ends at -H/2 and the chicken goes.
    const float bottom = -H * 0.8f / 2;
    // Now 2.35 s after the hit, three frames before the fall ends at 2.4 s. The height tolerance
    // below is three and a half frames of falling.
    stage.advance(0.4 - 3 * FRAME);
    EXPECT_EQ(chicken->getParent(), stage.landscape());
    const double fallSpeed = (400 - bottom) / 2.0;
    EXPECT_NEAR(chicken->getPositionY(), bottom, 3.5 * fallSpeed * FRAME);
    // Two frames past the end of the fall. The chicken goes then, although the fade would have run
    // until 2.67 s.
    stage.frames(5);
    EXPECT_EQ(chicken->getParent(), nullptr);
    // Its own removal call-back found nothing left to remove.
    EXPECT_EQ(registry.countNear, 1);
    EXPECT_EQ(fixtures::playedEffects().size(), 1u);
}

TEST_F(FlightPathsTest, AChickenHitBelowTheBottomEdgeFallsAndFadesInNoTime) {
    // Heights at which height / 150 gives a fade time of zero and a negative one.
    for (float y : {0.0f, -30.0f}) {
        SCOPED_TRACE("y " + std::to_string(y));
        engine::RefPtr<ChickenFly> chicken = launch({1000, y}, Chicken::FAR);
        chicken->playDeathAnimation();
        stage.frames(2);
        // Already at the fade's final value after two frames.
        EXPECT_EQ(chicken->getOpacity(), 100);
        // Brings the total to 23 frames, one short of the 0.4 s hang, which lasts in full even
        // when there is no height to fall.
        stage.advance(0.4 - 3 * FRAME);
        EXPECT_EQ(chicken->getParent(), stage.landscape()) << "still hanging";
        stage.frames(4);
        EXPECT_EQ(chicken->getParent(), nullptr);
    }
    EXPECT_EQ(registry.countFar, 2);
}

} // namespace
