// The shell row and the reload button, stepped through game time: shells fly
// off right to left, a reload brings them back (also mid-flight), and the
// empty-gun blink always ends on the normal picture.
#include "Bullet.h"
#include "BulletsManager.h"
#include "ButtonReload.h"
#include "fixtures/LandscapeStage.h"
#include "fixtures/PlayFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Puts eight shells on the level layer and hands the same row to the BulletsManager singleton, so
// the tests change the shells through the manager and read the result from row.
class PlayAmmunitionTest : public ::testing::Test {
protected:
    PlayAmmunitionTest() {
        fixtures::addPlayFrames();
        for (int i = 0; i < 8; ++i) {
            Bullet* bullet = Bullet::create();
            // The first shell sits at (960 - 215) / 2 = 372.5 and the eighth at 372.5 + 30 * 7 =
            // 582.5, the two positions the first test checks.
            bullet->setPosition((960 - 215) / 2.0f + 30 * i, 610);
            stage.levelLayer->addChild(bullet, 20);
            row.pushBack(bullet);
        }
        BulletsManager::getInstane()->setVectorBullets(row);
        BulletsManager::getInstane()->setNumOfBullets(8);
    }
    // The manager outlives the test, so its row is emptied here to keep these shells out of the
    // next one.
    ~PlayAmmunitionTest() override { BulletsManager::getInstane()->setVectorBullets({}); }

    // As the level layer does after a shot.
    void fire(int left) {
        // The count goes in first because playDeadth() takes no argument: the shell it sends off
        // is the one at the new count, so fire(7) spends row.at(7).
        BulletsManager::getInstane()->setNumOfBullets(left);
        BulletsManager::getInstane()->playDeadth();
    }
    // Gives one character per slot from left to right, '|' for a visible shell and '.' for a
    // hidden one.
    std::string shown() const {
        std::string marks;
        for (Bullet* bullet : row) marks += bullet->isVisible() ? '|' : '.';
        return marks;
    }

    fixtures::LandscapeStage stage;
    engine::RefVector<Bullet> row;
};

TEST_F(PlayAmmunitionTest, EachShotSendsTheRightmostShellOffAndItIsGoneAfterItsFrames) {
    EXPECT_EQ(row.at(0)->getPositionX(), 372.5f);
    EXPECT_EQ(row.at(7)->getPositionX(), 582.5f);
    fire(7);
    Bullet* spent = row.at(7);
    EXPECT_TRUE(spent->getIsDying());
    // 0.3 s is still inside the flight; the further 0.4 s below takes it past the end, when the
    // shell is hidden and put back in its slot.
    stage.advance(0.3);
    EXPECT_GT(spent->getPositionX(), 582.5f) << "it flies off to the right";
    EXPECT_LT(spent->getPositionY(), 610.0f) << "and down";
    EXPECT_LT(spent->getOpacity(), 255);
    EXPECT_EQ(shown(), "||||||||") << "visible while it flies";
    stage.advance(0.4);
    EXPECT_EQ(shown(), "|||||||.");
    EXPECT_FALSE(spent->getIsDying());
    EXPECT_EQ(spent->getPosition(), engine::Vec2(582.5f, 610)) << "back home, hidden, for the next reload";
    EXPECT_EQ(spent->getOpacity(), 255);
    EXPECT_EQ(spent->getSpriteFrameName(), "Dan1.png");

    // No frame passes between these seven shots, so their flights overlap and each must still end
    // hidden in its own slot.
    for (int left = 6; left >= 0; --left) fire(left);
    stage.advance(0.7);
    EXPECT_EQ(shown(), "........");
    BulletsManager::getInstane()->setNumOfBullets(8);
    EXPECT_EQ(shown(), "||||||||");
}

TEST_F(PlayAmmunitionTest, AReloadDuringTheFlightLeavesTheShellInItsSlotWhenTheFlightEnds) {
    fire(7);
    stage.advance(0.2);
    // The reload comes 0.2 s into the flight. The end of that flight must then not hide the shell,
    // unlike the unreloaded shell in the test above.
    BulletsManager::getInstane()->setNumOfBullets(8);
    stage.advance(0.6);
    EXPECT_EQ(shown(), "||||||||");
    EXPECT_EQ(row.at(7)->getPosition(), engine::Vec2(582.5f, 610));
}

TEST_F(PlayAmmunitionTest, ASecondShotOfAStillFlyingSlotIsIgnoredAndTheSlotStaysEmpty) {
    fire(7);
    stage.advance(0.2);
    BulletsManager::getInstane()->setNumOfBullets(8);
    // This shot is the only difference from the test before, and it turns the last mark from '|'
    // to '.'. Although no second flight starts, the slot must end up empty, as the count is 7.
    fire(7); // the same slot, still dying
    stage.advance(0.6);
    EXPECT_EQ(shown(), "|||||||.");
}

TEST_F(PlayAmmunitionTest, TheEmptyGunBlinksThreeTimesWithOneClickAndAlwaysEndsOnTheNormalPicture) {
    ButtonReload* button = ButtonReload::create();
    ASSERT_NE(button, nullptr);
    stage.levelLayer->addChild(button, 20);
    EXPECT_EQ(button->getScale(), 1.3f);
    EXPECT_EQ(button->getNormalImageName(), "btn_reload.png");

    engine::AudioEngine::getInstance()->clearJournal();
    button->playOutOfBullet();
    std::vector<std::string> pictures;
    // Only changes of picture are recorded, so the list does not depend on how many frames each
    // one lasts. Three blinks give six entries, starting with the blink picture and ending on the
    // normal one.
    for (int frame = 0; frame < 40; ++frame) {
        stage.frames(1);
        if (pictures.empty() || pictures.back() != button->getNormalImageName())
            pictures.push_back(button->getNormalImageName());
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"btn_reload2.png", "btn_reload.png", "btn_reload2.png",
                                                  "btn_reload.png", "btn_reload2.png", "btn_reload.png"}));
    EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{"ShootEmpty.mp3"});

    // Two overlapping blinks (a tap's touch-down and lift) still end on normal.
    button->playOutOfBullet();
    stage.advance(0.15);
    // This starts 0.15 s into the blink before it. The journal has not been cleared since the
    // first blink, so the three clicks counted below are 1 + 2.
    button->playOutOfBullet();
    stage.advance(1.0);
    EXPECT_EQ(button->getNormalImageName(), "btn_reload.png");
    EXPECT_EQ(fixtures::playedEffects().size(), 3u);
}

TEST_F(PlayAmmunitionTest, WithSoundOffTheButtonStillBlinksSilently) {
    // The sound switch is static and shared by the tests, so it is turned on again at the end; a
    // failed EXPECT does not leave the test before that.
    SoundManager::setIsSound(0);
    ButtonReload* button = ButtonReload::create();
    stage.levelLayer->addChild(button, 20);
    engine::AudioEngine::getInstance()->clearJournal();
    button->playOutOfBullet();
    stage.frames(2);
    EXPECT_EQ(button->getNormalImageName(), "btn_reload2.png");
    EXPECT_TRUE(fixtures::playedEffects().empty());
    SoundManager::setIsSound(1);
}

} // namespace
