// The three seasons' landscapes as built into a level's scroll view, the
// clouds' two crossings, the rain and its repeating sound, the windmill sail.
#include "BackgroundManager.h"
#include "CanhQuat.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "Thuyen.h"
#include "engine/core/Action.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "fixtures/LandscapeStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using BG = BackgroundManager::BackgroundType;
constexpr double FRAME = 1.0 / 60.0;

// One row of a season's table, matched against one child of the scroll view's container. scaleX is
// spelled out only for the stretched sky strips; there is no scaleY because expectLayers wants 1
// for every row.
struct Layer {
    std::string frame; // the sprite frame, or the class for non-picture nodes
    engine::Vec2 anchor;
    engine::Vec2 position;
    int z;
    float scaleX = 1.0f;
};

class LandscapeBackgroundTest : public ::testing::Test {
protected:
    fixtures::LandscapeStage stage;
    BackgroundManager& background = *BackgroundManager::getInstance();

    // A fresh level view in the level layer.
    engine::ScrollView* newScrollView() {
        engine::ScrollView* view = engine::ScrollView::create();
        view->setContentSize(engine::Size(960, 640));
        view->setInnerContainerSize(engine::Size(2880, 640));
        fixtures::LandscapeStage::attachInnerContainer(view);
        stage.levelLayer->addChild(view, 0);
        return view;
    }

    // Looks only at direct children and tells rain by its type, so null means a dry level. Rain
    // hung inside the scroll view's container would not be found.
    engine::ParticleSystem* rainOn(engine::Node* layer) const {
        for (engine::Node* child : layer->getChildren())
            if (auto* rain = dynamic_cast<engine::ParticleSystem*>(child)) return rain;
        return nullptr;
    }

    // Builds landscapes with successive seeds until one has the season (and
    // rain, or not) asked for; earlier tries are thrown away.
    engine::ScrollView* buildSeason(BG season, bool rain) {
        // Season and rain are drawn during setup, so the loop tries seeds 1 to 499 until both
        // match. A given dry season comes up in about two levels of nine and a given rainy one in
        // one of nine. Null means no seed fitted, which the tests assert against.
        for (unsigned seed = 1; seed < 500; ++seed) {
            stage.levelLayer->removeAllChildren();
            stage.levelLayer->stopAllActions(); // an earlier try's rain sound
            // The registry is a singleton, so a boat or scarecrow from a rejected try would
            // otherwise still be listed when the test counts targets.
            ChickenManager::getInstance()->clearChicken();
            engine::AudioEngine::getInstance()->clearJournal();
            engine::ScrollView* view = newScrollView();
            engine::Random::seed(seed);
            background.setupBackground(view);
            if (background.getBgType() == season && (rainOn(stage.levelLayer) != nullptr) == rain) return view;
        }
        return nullptr;
    }

    // The container's children in the order they were added.
    static std::vector<engine::Node*> inCreationOrder(engine::ScrollView* view) {
        std::vector<engine::Node*> nodes = view->getInnerContainer()->getChildren().data();
        std::sort(nodes.begin(), nodes.end(),
                  [](engine::Node* a, engine::Node* b) { return a->getOrderOfArrival() < b->getOrderOfArrival(); });
        return nodes;
    }

    // The class checks come first because the sail and the targets also have a sprite frame, which
    // changes as they animate; the tables name them by class instead.
    static std::string nameOf(engine::Node* node) {
        if (dynamic_cast<CanhQuat*>(node)) return "CanhQuat";
        if (auto* target = dynamic_cast<Chicken*>(node)) return target->getClassName();
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) return sprite->getSpriteFrameName();
        return node->getClassName();
    }

    static void expectLayers(engine::ScrollView* view, const std::vector<Layer>& expected) {
        std::vector<engine::Node*> nodes = inCreationOrder(view);
        ASSERT_EQ(nodes.size(), expected.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE("layer " + std::to_string(i + 1) + " " + expected[i].frame);
            EXPECT_EQ(nameOf(nodes[i]), expected[i].frame);
            EXPECT_EQ(nodes[i]->getAnchorPoint(), expected[i].anchor);
            EXPECT_EQ(nodes[i]->getPosition(), expected[i].position);
            EXPECT_EQ(nodes[i]->getLocalZOrder(), expected[i].z);
            EXPECT_FLOAT_EQ(nodes[i]->getScaleX(), expected[i].scaleX);
            EXPECT_FLOAT_EQ(nodes[i]->getScaleY(), 1.0f);
        }
    }

    // Back-to-front position of a node among the container's children.
    static std::size_t drawIndex(engine::ScrollView* view, engine::Node* node) {
        // Takes the container's children to be kept back to front, so a larger index is drawn
        // later and lies in front. A node that is not there gives the number of children.
        const auto& drawn = view->getInnerContainer()->getChildren().data();
        return std::size_t(std::find(drawn.begin(), drawn.end(), node) - drawn.begin());
    }
};

// RIGHT puts a picture's right edge on its position and LEFT its left edge. A pair placed at 1440
// and 1439 thus overlaps by one unit in the middle of the 2880 wide landscape, with no gap between
// the halves.
const engine::Vec2 RIGHT(1, 0.5f), LEFT(0, 0.5f), MID(0.5f, 0.5f);

std::vector<Layer> clouds() {
    return {{"sp_may1.png", MID, {400, 550}, 0},
            {"sp_may2.png", MID, {900, 520}, 0},
            {"sp_may3.png", MID, {1500, 600}, 0},
            {"sp_may4.png", MID, {2300, 580}, 0}};
}

TEST_F(LandscapeBackgroundTest, SpringIsBuiltAsTabled) {
    engine::ScrollView* view = buildSeason(BackgroundManager::SPRING, false);
    ASSERT_NE(view, nullptr);
    std::vector<Layer> expected = {
        {"sp_bg_1.png", RIGHT, {1440, 320}, 0}, {"sp_bg_2.png", LEFT, {1439, 320}, 0},
        {"sp1.png", MID, {2880 - 450, 210}, 2}, {"sp2_1.png", RIGHT, {1440, 150}, 4},
        {"sp2_2.png", LEFT, {1439, 150}, 4},    {"sp3_1.png", RIGHT, {1440, 150}, 7},
        {"sp3_2.png", LEFT, {1439, 150}, 7},
    };
    for (const Layer& cloud : clouds()) expected.push_back(cloud);
    expectLayers(view, expected);
    // No fixed target before the bonus second.
    EXPECT_TRUE(ChickenManager::getInstance()->getVectorChicken().empty());
}

TEST_F(LandscapeBackgroundTest, SummerIsBuiltAsTabledWithTheBoatOnTheWater) {
    engine::ScrollView* view = buildSeason(BackgroundManager::SUMMER, false);
    ASSERT_NE(view, nullptr);
    // The boat is anchored at its middle, so 300 plus half its height sets its lower edge at 300,
    // as the bounding box check below confirms.
    std::vector<Layer> expected = {
        {"sm_bg.png", MID, {1440, 320}, 0, 2884}, {"sm1_1.png", RIGHT, {1440, 150}, 2},
        {"sm1_2.png", LEFT, {1439, 150}, 2},      {"sm2_1.png", RIGHT, {1440, 150}, 4},
        {"sm2_2.png", LEFT, {1439, 150}, 4},      {"sm3_1.png", RIGHT, {1440, 150}, 7},
        {"sm3_2.png", LEFT, {1439, 150}, 7},      {"Thuyen", MID, {730, 300 + fixtures::BOAT_HEIGHT / 2}, 2},
    };
    for (const Layer& cloud : clouds()) expected.push_back(cloud);
    expectLayers(view, expected);

    std::vector<engine::Node*> nodes = inCreationOrder(view);
    // The seven pictures take indices 0 to 6, the boat is 7 and the clouds follow. It shares z 2
    // with nodes[2], so only its later arrival puts it in front; nodes[3] has z 4 and covers it.
    engine::Node* boat = nodes[7];
    EXPECT_FLOAT_EQ(boat->getBoundingBox().getMinY(), 300);
    // In front of the far fields, behind the middle ground.
    EXPECT_GT(drawIndex(view, boat), drawIndex(view, nodes[2]));
    EXPECT_LT(drawIndex(view, boat), drawIndex(view, nodes[3]));
    // The sky strip keeps its own height.
    EXPECT_FLOAT_EQ(nodes[0]->getBoundingBox().size.height, 640);
    EXPECT_EQ(ChickenManager::getInstance()->getVectorChicken().data(),
              std::vector<Chicken*>{static_cast<Chicken*>(boat)});
}

TEST_F(LandscapeBackgroundTest, AutumnIsBuiltAsTabledWithSailAndScarecrowAndNoClouds) {
    engine::ScrollView* view = buildSeason(BackgroundManager::AUTUMN, false);
    ASSERT_NE(view, nullptr);
    expectLayers(view, {
                           {"lua_bg.png", MID, {1440, 320}, 0, 2884},
                           {"lua1_1.png", RIGHT, {1440, 150}, 2},
                           {"lua1_2.png", LEFT, {1439, 150}, 2},
                           {"lua2_1.png", RIGHT, {1440, 150}, 4},
                           {"lua2_2.png", LEFT, {1439, 150}, 4},
                           {"lua3_1.png", RIGHT, {1440, 150}, 7},
                           {"lua3_2.png", LEFT, {1439, 150}, 7},
                           {"CanhQuat", MID, {810, 340}, 4},
                           {"ChickenBuNhin", MID, {2100, 265}, 4},
                       });
    std::vector<engine::Node*> nodes = inCreationOrder(view);
    // Both have z 4, so the order in which they were added decides.
    EXPECT_GT(drawIndex(view, nodes[8]), drawIndex(view, nodes[7])) << "scarecrow in front of the sail";
    auto live = ChickenManager::getInstance()->getVectorChicken();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live.at(0)->getType(), Chicken::BU_NHIN);
    EXPECT_EQ(live.at(0)->getScoreChicken(), -50);
}

TEST_F(LandscapeBackgroundTest, TheSailTurnsForEverAndIsNoTarget) {
    engine::RefPtr<CanhQuat> sail = CanhQuat::create();
    ASSERT_TRUE(sail);
    stage.landscape()->addChild(sail.get(), 4);
    std::vector<std::string> seen;
    // Each pass records the picture and then steps 0.2 s, so the seven samples cover 0 to 1.2 s:
    // two full rounds of three pictures and the start of a third.
    for (int beat = 0; beat < 7; ++beat) {
        seen.push_back(sail->getSpriteFrameName());
        stage.advance(0.2);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"canh1.png", "canh2.png", "canh3.png", "canh1.png", "canh2.png",
                                              "canh3.png", "canh1.png"}));
    EXPECT_TRUE(ChickenManager::getInstance()->getVectorChicken().empty());
}

TEST_F(LandscapeBackgroundTest, RainFallsOverTheLevelLayerAndItsSoundRepeatsAtAFixedPeriod) {
    engine::ScrollView* view = buildSeason(BackgroundManager::AUTUMN, true);
    ASSERT_NE(view, nullptr);
    engine::ParticleSystem* rain = rainOn(stage.levelLayer);
    ASSERT_NE(rain, nullptr);
    // Hanging from the level layer keeps the rain in place while the landscape scrolls; z 21 puts
    // it in front of the scroll view at z 0.
    EXPECT_EQ(rain->getParent(), stage.levelLayer);
    EXPECT_EQ(rain->getLocalZOrder(), 21);
    EXPECT_FLOAT_EQ(rain->getPositionX(), 960 * 0.63f);
    EXPECT_FLOAT_EQ(rain->getPositionY(), 680);
    EXPECT_FLOAT_EQ(rain->getScaleX(), 1.2f);
    EXPECT_EQ(rain->getPositionType(), engine::ParticleSystem::PositionType::GROUPED);

    const double start = stage.now();
    // With the longest period, 20 s, the sound plays at 0, 20, 40 and 60 s, so 65 s is enough for
    // the four plays asked for.
    stage.advance(65);
    std::vector<double> times = fixtures::timesOf("aRain.mp3");
    ASSERT_GE(times.size(), 4u);
    EXPECT_NEAR(times[0], start, 2 * FRAME);
    double period = times[1] - times[0];
    EXPECT_GE(period, 15 - 2 * FRAME);
    EXPECT_LE(period, 20 + 2 * FRAME);
    // The period is a whole number of seconds, and the loop below shows that it is kept for the
    // level, not drawn anew for each play.
    EXPECT_NEAR(period, std::round(period), 2 * FRAME);
    for (std::size_t i = 2; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], period, 2 * FRAME);
}

TEST_F(LandscapeBackgroundTest, ADryLevelHasNoRainAndNoRainSound) {
    ASSERT_NE(buildSeason(BackgroundManager::SPRING, false), nullptr);
    // Longer than the longest period of 20 s, so a sound that merely started late would show up
    // too.
    stage.advance(25);
    EXPECT_TRUE(fixtures::timesOf("aRain.mp3").empty());
}

TEST_F(LandscapeBackgroundTest, SeasonsAndRainComeUpAboutAThirdOfTheTimeEach) {
    int seasons[3] = {0, 0, 0};
    int rainy = 0;
    const int levels = 300;
    // Seeded once for the whole run, so the counts are the same every time. A third of 300 is 100,
    // and each count must lie between 66 and 134; the standard deviation to expect from chance is
    // about 8.
    engine::Random::seed(2024);
    for (int i = 0; i < levels; ++i) {
        stage.levelLayer->removeAllChildren();
        ChickenManager::getInstance()->clearChicken();
        background.setupBackground(newScrollView());
        // The season serves as the array index, so its values must stay 0 to 2.
        ++seasons[background.getBgType()];
        if (rainOn(stage.levelLayer)) ++rainy;
    }
    for (int count : seasons) {
        EXPECT_GT(count, levels / 3 - 35);
        EXPECT_LT(count, levels / 3 + 35);
    }
    EXPECT_GT(rainy, levels / 3 - 35);
    EXPECT_LT(rainy, levels / 3 + 35);
}

TEST_F(LandscapeBackgroundTest, ACloudCrossesTwiceThenStaysOffTheLeftEnd) {
    engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("sp_may1.png");
    cloud->setPosition(400, 550);
    stage.landscape()->addChild(cloud);
    const float end = -fixtures::CLOUD_WIDTH / 2 - 10; // -110
    engine::Random::seed(77);
    // Draws the two speeds ahead, then seeds again so that cloudMove draws the same two. This
    // holds only while cloudMove draws nothing else before them.
    int firstSpeed = engine::Random::intInRange(6, 8);
    int secondSpeed = engine::Random::intInRange(6, 8);
    engine::Random::seed(77);

    const double start = stage.now();
    background.cloudMove(cloud);
    // At the end of the first crossing it is put back past the right end.
    double firstEnd = stage.advanceUntil([&] { return cloud->getPositionX() > 2880; }, 90);
    ASSERT_GT(firstEnd, 0);
    // From 400 to -110 is 510 units. The division is between integers, so speed 7 gives 72 s, not
    // 72.86; the slowest, 6, gives 85 s and fits the 90 s limit.
    EXPECT_NEAR(firstEnd - start, 510 / firstSpeed, 2 * FRAME) << "whole seconds: " << 510.0 / firstSpeed;
    EXPECT_NEAR(cloud->getPositionX(), 2980, 1);
    EXPECT_FLOAT_EQ(cloud->getPositionY(), 550);

    double secondEnd = stage.advanceUntil([&] { return cloud->getPositionX() == end; }, 520);
    ASSERT_GT(secondEnd, 0);
    // From 2980 to -110 is 3090 units, at most 515 s at speed 6, within the 520 s allowed above.
    EXPECT_NEAR(secondEnd - firstEnd, 3090 / secondSpeed, 2 * FRAME);

    stage.advance(30);
    EXPECT_FLOAT_EQ(cloud->getPositionX(), end);
    EXPECT_EQ(cloud->getNumberOfRunningActions(), 0u);
}

TEST_F(LandscapeBackgroundTest, ACloudMoveLastsWholeSeconds) {
    engine::Random::seed(5);
    int speed = engine::Random::intInRange(6, 8);
    engine::Random::seed(5);
    engine::RefPtr<engine::FiniteTimeAction> move = background.actionMove(engine::Vec2(-110, 550), 510);
    // Integer division again: at speed 8, 510 units take 63 s, not 63.75.
    EXPECT_FLOAT_EQ(move->getDuration(), float(510 / speed));
}

} // namespace
