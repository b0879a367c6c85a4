// A picture missing from the atlases is logged by the frame cache; the menus
// and panels are still built and still work without it.
#include "ChickenManager.h"
#include "HelpScene.h"
#include "MenuScene.h"
#include "NodePause.h"
#include "NodeReport.h"
#include "ScoreManager.h"
#include "fixtures/LandscapeStage.h"
#include "fixtures/PlayFrames.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empties the shared frame cache before each test and fills it again afterwards, because the cache
// outlives the fixture and later tests need their pictures. The stage member is constructed before
// the constructor body runs, so the frames are removed with the stage already set up.
class MissingPicturesTest : public ::testing::Test {
protected:
    MissingPicturesTest() { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }
    ~MissingPicturesTest() override {
        // The score lives in a singleton too, so the 600 set by the report test would otherwise
        // carry over into the next test.
        ScoreManager::getInstance()->setScore(0);
        fixtures::addAllFrames();
        fixtures::addPlayFrames();
    }

    template <class T>
    static int childrenOf(engine::Node* node) {
        int n = 0;
        // Counts direct children only. The cast also accepts classes derived from T, and a child
        // of another type adds 0.
        for (engine::Node* child : node->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }

    fixtures::LandscapeStage stage;
};

TEST_F(MissingPicturesTest, TheMenuAndTheHelpScreenAreBuiltWithoutTheirPictures) {
    MenuScene* menu = MenuScene::create();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(childrenOf<engine::Button>(menu), 5) << "Play, Help, more games, high score, sound";
    EXPECT_NE(HelpScene::create(), nullptr);
}

TEST_F(MissingPicturesTest, ThePausePanelIsBuiltAndDropsInWithoutItsPictures) {
    NodePause* panel = NodePause::create();
    ASSERT_NE(panel, nullptr);
    stage.levelLayer->addChild(panel, 20);
    engine::Node* table = panel->getChildByTag(NodePause::TableTag);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(childrenOf<engine::Button>(table), 2) << "Resume and Menu";
    panel->moveIn();
    stage.advance(1.0);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(MissingPicturesTest, TheReportFillsItsLinesAndShowsAVictoryWithoutTheDefeatPicture) {
    // Only the victory frame is put back, so the defeat picture is still missing when the report
    // is created.
    fixtures::addBlankFrame("Victory.png", 400, 160);
    ChickenManager::getInstance()->countNear = 3;
    ChickenManager::getInstance()->countChicken = 5;
    // Level 0 asks for 500, so 600 is a win before any bonus is added.
    ScoreManager::getInstance()->setScore(600);
    NodeReport* report = NodeReport::create();
    ASSERT_NE(report, nullptr);
    stage.levelLayer->addChild(report, 20);
    report->moveIn(0, 4);
    engine::Node* table = report->getChildByTag(NodeReport::TableTag);
    ASSERT_NE(table, nullptr);
    // Four hit counts, then total, accuracy, bonus, target and total score: 4 + 5 = 9 lines.
    EXPECT_EQ(childrenOf<engine::Label>(table), 9);
    EXPECT_EQ(report->getSpriteResult()->getSpriteFrameName(), "Victory.png");
    EXPECT_EQ(report->getSpriteResult()->getPositionY(), 510);
}

} // namespace
