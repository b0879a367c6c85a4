// The banner and the level report on their own: their texts, the accuracy
// bonus table, the outcome and the banner's 1.8 s motion.
#include "ChickenManager.h"
#include "NodeReport.h"
#include "NodeStart.h"
#include "ScoreManager.h"
#include "fixtures/LandscapeStage.h"
#include "fixtures/PlayFrames.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shows the panels without a running level. What they print comes from the ChickenManager and
// ScoreManager singletons, so the tests fill these first and empty them afterwards.
class PlayPanelsTest : public ::testing::Test {
protected:
    PlayPanelsTest() { fixtures::addPlayFrames(); }
    ~PlayPanelsTest() override { ScoreManager::getInstance()->setScore(0); }

    // The texts of the report's labels, in the order they sit on the table.
    static std::vector<std::string> reportTexts(NodeReport* report) {
        std::vector<std::string> texts;
        // Children of the table that are not labels give null in the cast and are skipped. The
        // tests rely on the positions in the result: [4] is the total and [5] the accuracy.
        for (engine::Node* child : report->getChildByTag(NodeReport::TableTag)->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        return texts;
    }

    fixtures::LandscapeStage stage;
};

TEST_F(PlayPanelsTest, TheBannerShowsTheLevelFromOneAndItsTarget) {
    struct Case {
        int level;
        const char* levelText;
        const char* targetText;
    };
    // Levels count from 0 in the code and from 1 on the banner, so setLevel(7) has to read
    // Level:8.
    for (const Case& c :
         {Case{0, "Level:1", "Target:500"}, Case{1, "Level:2", "Target:1500"}, Case{7, "Level:8", "Target:16000"}}) {
        NodeStart* banner = NodeStart::create();
        banner->setLevel(c.level);
        EXPECT_EQ(banner->getLabelLevel()->getString(), c.levelText);
        EXPECT_EQ(banner->getLabelTarget()->getString(), c.targetText);
    }
}

TEST_F(PlayPanelsTest, TheBannerFallsRestsAndDropsOutIn1Point8SecondsThenHidesAboveTheScreen) {
    NodeStart* banner = NodeStart::create();
    stage.levelLayer->addChild(banner, 20);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->getPosition(), engine::Vec2(480, 720));
    EXPECT_EQ(banner->getLabelLevel()->getPosition(), engine::Vec2(0, 100));

    banner->setLevel(0);
    banner->runActionMove();
    EXPECT_TRUE(banner->isVisible());
    // The three waits add up to 1.2, 1.65 and 1.85 s: at rest, on the way out, and just past the
    // end at 1.8 s. The banner then has to be back at its start above the screen, ready to be
    // shown again.
    stage.advance(1.2);
    EXPECT_EQ(banner->getPosition(), engine::Vec2(480, 270)) << "resting";
    stage.advance(0.45);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_LT(banner->getPositionY(), 270) << "dropping out";
    stage.advance(0.2);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->getPosition(), engine::Vec2(480, 720));
}

TEST_F(PlayPanelsTest, TheBonusTableFollowsAccuracyAndHits) {
    struct Case {
        int total, shots, bonus;
    };
    // The bonus does not simply rise with accuracy, so keep these pairs when changing the table.
    // 70 of 72 is about 97 percent and earns 1000, yet 70 of 70 and 150 of 151 earn nothing, while
    // 85 of 85 earns 2000. 95, 90, 89, 80 and 79 of 100 check the steps below.
    const Case cases[] = {
        {64, 64, 0},    {85, 85, 2000}, {70, 70, 0},    {70, 72, 1000}, {150, 151, 0}, {95, 100, 1000},
        {90, 100, 500}, {89, 100, 100}, {80, 100, 100}, {79, 100, 0},   {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " of " + std::to_string(c.shots));
        EXPECT_EQ(NodeReport::bonusFor(c.total, NodeReport::accuracyOf(c.total, c.shots)), c.bonus);
    }
    EXPECT_EQ(NodeReport::accuracyOf(3, 0), 0.0f) << "no shots, no division";
}

TEST_F(PlayPanelsTest, TheReportShowsItsLinesAndADefeatKeepsTheGameOverPicture) {
    auto& registry = *ChickenManager::getInstance();
    // The hits add up to 2 + 3 + 4 + 1 = 10. The report shows one less than countChicken, so 21
    // reads as 10/20. The four counts differ so that a swapped line would be noticed: near is
    // listed before middle.
    registry.countFar = 2;
    registry.countMiddle = 3;
    registry.countNear = 4;
    registry.countStand = 1;
    registry.countChicken = 21;
    ScoreManager::getInstance()->setScore(120);
    NodeReport* report = NodeReport::create();
    stage.levelLayer->addChild(report, 20);
    EXPECT_FALSE(report->isVisible());
    EXPECT_GT(report->getPositionY(), 640) << "waits above the screen";

    engine::AudioEngine::getInstance()->clearJournal();
    // Level 0 with 16 shots: 10 / 16 is 62.5 percent, printed as 62, which earns no bonus. The
    // score stays at 120 against a target of 500, so the level is lost.
    report->moveIn(0, 16);
    EXPECT_EQ(reportTexts(report), (std::vector<std::string>{"x 2", "x 4", "x 3", "x 1", "Total 10/20", "Accuracy 62%",
                                                             "Bonus 0", "Target 500", "Total Score 120"}));
    EXPECT_EQ(report->getSpriteResult()->getSpriteFrameName(), "GameOver.png");
    EXPECT_EQ(report->getButtonReplay()->getNormalImageName(), "btn_RePlay.png");
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"GameOver.mp3"});
    stage.advance(1.0);
    engine::Node* table = report->getChildByTag(NodeReport::TableTag);
    EXPECT_FLOAT_EQ(report->getPositionY(), table->getBoundingBox().size.height / 2 + 70);
    registry.clearChicken();
}

TEST_F(PlayPanelsTest, ABonusThatLiftsTheScoreOverTheTargetIsAVictory) {
    auto& registry = *ChickenManager::getInstance();
    registry.countNear = 70;
    registry.countChicken = 80;
    // The score starts at 200, and the bonus has to be added before the outcome is decided: 200 +
    // 1000 = 1200 passes the 500 of level 0.
    ScoreManager::getInstance()->setScore(500 - 300); // 300 short; 70 of 72 earns 1000
    NodeReport* report = NodeReport::create();
    stage.levelLayer->addChild(report, 20);
    engine::AudioEngine::getInstance()->clearJournal();
    // setInfo() is called without moveIn(), so the texts, the pictures and the sound checked below
    // must all come from it and not from the panel's movement.
    report->setInfo(0, 72);
    EXPECT_EQ(ScoreManager::getInstance()->getScore(), 1200);
    EXPECT_EQ(reportTexts(report)[5], "Accuracy 97%");
    EXPECT_EQ(report->getSpriteResult()->getSpriteFrameName(), "Victory.png");
    EXPECT_EQ(report->getSpriteResult()->getPositionY(), 510);
    EXPECT_EQ(report->getButtonReplay()->getNormalImageName(), "btn_Next.png");
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"Complete.mp3"});
    registry.clearChicken();
}

TEST_F(PlayPanelsTest, NoShotsShowAnAccuracyOfZeroPaddedToTwoCharacters) {
    // Clears the counts so that targets registered earlier cannot show in the report.
    ChickenManager::getInstance()->clearChicken();
    NodeReport* report = NodeReport::create();
    report->setInfo(0, 0);
    EXPECT_EQ(reportTexts(report)[5], "Accuracy  0%");
    EXPECT_EQ(reportTexts(report)[4], "Total 0/-1");
}

} // namespace
