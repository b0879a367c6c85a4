// The factory turns a (kind, layer) pair into a configured target: the kind
// step first, then the layer step, which wins.
#include "Chicken.h"
#include "ChickenBuNhin.h"
#include "ChickenEch.h"
#include "ChickenFly.h"
#include "ChickenKhoBau.h"
#include "ChickenManager.h"
#include "ChickenStand.h"
#include "IceBall.h"
#include "Thuyen.h"
#include "engine/render/ParticleSystem.h"
#include "fixtures/LandscapeStage.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

using CT = Chicken::ChickenType;
using CL = Chicken::ChickenLevel;

// One row pairs the factory's input (type, level) with what the built target must report. kind can
// be a reference because typeid yields objects that live as long as the program. scale is checked
// against both axes, and text is the score label, empty in the rows where the score is 0.
struct FactoryCase {
    CT type;
    CL level;
    const std::type_info& kind;
    float scale;
    int score;
    int speed;
    const char* text;
};

// Every kind in every layer.
const FactoryCase FACTORY_TABLE[] = {
    {Chicken::FLY, Chicken::FAR, typeid(ChickenFly), 0.25f, 25, 30, "+25"},
    {Chicken::FLY, Chicken::MIDDLE, typeid(ChickenFly), 0.5f, 15, 40, "+15"},
    {Chicken::FLY, Chicken::NEAR, typeid(ChickenFly), 0.8f, 10, 50, "+10"},
    {Chicken::FLY, Chicken::LANDSCAPE, typeid(ChickenFly), 1.0f, 0, 0, ""},
    {Chicken::STAND, Chicken::FAR, typeid(ChickenStand), 0.25f, 25, 30, "+25"},
    {Chicken::STAND, Chicken::MIDDLE, typeid(ChickenStand), 0.5f, 15, 40, "+15"},
    {Chicken::STAND, Chicken::NEAR, typeid(ChickenStand), 0.8f, 3, 50, "+3S"},
    {Chicken::STAND, Chicken::LANDSCAPE, typeid(ChickenStand), 1.0f, 0, 0, ""},
    {Chicken::ECH, Chicken::FAR, typeid(ChickenEch), 0.25f, 25, 30, "+25"},
    {Chicken::ECH, Chicken::MIDDLE, typeid(ChickenEch), 0.5f, 15, 40, "+15"},
    {Chicken::ECH, Chicken::NEAR, typeid(ChickenEch), 0.8f, 10, 50, "+10"},
    {Chicken::ECH, Chicken::LANDSCAPE, typeid(ChickenEch), 1.0f, 50, 0, "+50"},
    {Chicken::KHO_BAU, Chicken::FAR, typeid(ChickenKhoBau), 0.25f, 25, 30, "+25"},
    {Chicken::KHO_BAU, Chicken::MIDDLE, typeid(ChickenKhoBau), 0.5f, 15, 40, "+15"},
    {Chicken::KHO_BAU, Chicken::NEAR, typeid(ChickenKhoBau), 0.8f, 10, 50, "+10"},
    {Chicken::KHO_BAU, Chicken::LANDSCAPE, typeid(ChickenKhoBau), 1.0f, 50, 0, "+50"},
    {Chicken::BU_NHIN, Chicken::FAR, typeid(ChickenBuNhin), 0.25f, 25, 30, "+25"},
    {Chicken::BU_NHIN, Chicken::MIDDLE, typeid(ChickenBuNhin), 0.5f, 15, 40, "+15"},
    {Chicken::BU_NHIN, Chicken::NEAR, typeid(ChickenBuNhin), 0.8f, 10, 50, "+10"},
    {Chicken::BU_NHIN, Chicken::LANDSCAPE, typeid(ChickenBuNhin), 1.0f, -50, 0, "-50"},
    {Chicken::ICE_BALL, Chicken::FAR, typeid(IceBall), 0.25f, 25, 30, "+25"},
    {Chicken::ICE_BALL, Chicken::MIDDLE, typeid(IceBall), 0.5f, 15, 40, "+15"},
    {Chicken::ICE_BALL, Chicken::NEAR, typeid(IceBall), 0.8f, 10, 50, "+10"},
    {Chicken::ICE_BALL, Chicken::LANDSCAPE, typeid(IceBall), 1.0f, 0, 0, ""},
    {Chicken::THUYEN, Chicken::FAR, typeid(Thuyen), 0.25f, 25, 30, "+25"},
    {Chicken::THUYEN, Chicken::MIDDLE, typeid(Thuyen), 0.5f, 15, 40, "+15"},
    {Chicken::THUYEN, Chicken::NEAR, typeid(Thuyen), 0.8f, 10, 50, "+10"},
    {Chicken::THUYEN, Chicken::LANDSCAPE, typeid(Thuyen), 1.0f, -50, 0, "-50"},
};

// The tests go through the real creation path, so they need the stage to exist before a target is
// built. Targets are held in RefPtr, which keeps them alive for the checks even when nothing else
// refers to them.
class TargetsFactoryTest : public ::testing::Test {
protected:
    // As a fixture member it is built anew before each test body and destroyed after it, so
    // children added to the landscape do not carry over.
    fixtures::LandscapeStage stage;
};

// Walks the table and compares each built target field by field. Most NEAR rows give 10 points and
// "+10", but STAND in NEAR gives 3 and "+3S", so the layer step has to look at the kind too.
// LANDSCAPE rows differ by kind as well: 50 for ECH, -50 for THUYEN, 0 for FLY.
TEST_F(TargetsFactoryTest, BuildsEveryKindInEveryLayerAsTabled) {
    for (const FactoryCase& c : FACTORY_TABLE) {
        // Adds the row to any failure message inside the loop; the enums print as their integer
        // values.
        SCOPED_TRACE("type " + std::to_string(c.type) + " level " + std::to_string(c.level));
        engine::RefPtr<Chicken> target = Chicken::createChicken(c.type, c.level);
        // Must be the fatal form: the next line dereferences the target, so a null one has to end
        // the test here.
        ASSERT_TRUE(target);
        // typeid applied to a reference to a polymorphic object gives its dynamic class, so the
        // check tells a ChickenFly from a Thuyen although both are held as Chicken.
        const Chicken& made = *target;
        EXPECT_EQ(typeid(made), c.kind);
        EXPECT_EQ(target->getType(), c.type);
        EXPECT_EQ(target->getLevel(), c.level);
        EXPECT_FLOAT_EQ(target->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(target->getScaleY(), c.scale);
        EXPECT_EQ(target->getScoreChicken(), c.score);
        EXPECT_EQ(target->getSpeedChicken(), c.speed);
        EXPECT_EQ(target->getTextChicken(), c.text);
    }
}

// The layers passed here are valid ones, so the null result can come from the kind value alone.
TEST_F(TargetsFactoryTest, AnUnknownTypeGivesNoTarget) {
    EXPECT_EQ(Chicken::createChicken(static_cast<CT>(7), Chicken::NEAR), nullptr);
    EXPECT_EQ(Chicken::createChicken(static_cast<CT>(-1), Chicken::FAR), nullptr);
}

// Empties the shared frame cache, so a kind's initialisation cannot find its picture. One kind
// that registers itself on creation is included, to show that a failed build leaves no entry
// behind in the registry.
TEST_F(TargetsFactoryTest, AKindWithoutItsPictureGivesNoTarget) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(Chicken::createChicken(Chicken::FLY, Chicken::NEAR), nullptr);
    EXPECT_EQ(Chicken::createChicken(Chicken::THUYEN, Chicken::LANDSCAPE), nullptr);
    EXPECT_TRUE(ChickenManager::getInstance()->getVectorChicken().empty());
    // The cache is a singleton that outlives this test, so the frames go back for the tests after
    // it. The checks above are non-fatal, which means this line is reached even when one of them
    // fails.
    fixtures::addAllFrames();
}

// Layer 9 matches no layer, so the second step changes nothing and what the kind step set stays
// visible: 50, "+50" and scale 1.0, the same values as the ECH row for LANDSCAPE.
TEST_F(TargetsFactoryTest, AnotherLayerValueLeavesTheKindsValues) {
    engine::RefPtr<Chicken> frog = Chicken::createChicken(Chicken::ECH, static_cast<CL>(9));
    ASSERT_TRUE(frog);
    EXPECT_EQ(frog->getScoreChicken(), 50);
    EXPECT_EQ(frog->getTextChicken(), "+50");
    EXPECT_FLOAT_EQ(frog->getScale(), 1.0f);
}

// Calls the kinds' own create(), bypassing the factory's two steps. Speed 0 and an empty text are
// what a ChickenFly holds before a layer is applied; through the factory in NEAR it would have 50
// and "+10".
TEST_F(TargetsFactoryTest, KindsSetTheirOwnTypeAndLayer) {
    engine::RefPtr<Chicken> boat = Thuyen::create();
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->getType(), Chicken::THUYEN);
    EXPECT_EQ(boat->getLevel(), Chicken::LANDSCAPE);
    engine::RefPtr<Chicken> chicken = ChickenFly::create();
    EXPECT_EQ(chicken->getType(), Chicken::FLY);
    EXPECT_EQ(chicken->getSpeedChicken(), 0);
    EXPECT_EQ(chicken->getTextChicken(), "");
}

TEST_F(TargetsFactoryTest, TheFireBallCarriesItsFlames) {
    engine::RefPtr<Chicken> ball = Chicken::createChicken(Chicken::ICE_BALL, Chicken::LANDSCAPE);
    ASSERT_TRUE(ball);
    // Fatal, because at(0) below needs a child to exist.
    ASSERT_EQ(ball->getChildren().size(), 1u);
    // The cast yields null for a child of another class, so the check after it proves the class
    // before the pointer is used.
    auto* flames = dynamic_cast<engine::ParticleSystem*>(ball->getChildren().at(0));
    ASSERT_NE(flames, nullptr);
    EXPECT_EQ(flames->getPositionType(), engine::ParticleSystem::PositionType::GROUPED);
    EXPECT_FLOAT_EQ(flames->getScale(), 0.5f);
    EXPECT_EQ(flames->getPosition(), engine::Vec2(32, 32));
    // Never a target of the registry.
    ChickenManager::getInstance()->addChicken(ball.get());
    EXPECT_TRUE(ChickenManager::getInstance()->getVectorChicken().empty());
}

// Gives the calls three frames to take effect, then checks that positions, action counts and the
// sound journal are unchanged.
TEST_F(TargetsFactoryTest, TheFireBallAndLandscapeTargetsIgnoreFlyAndTheBallIgnoresAHit) {
    engine::RefPtr<Chicken> ball = Chicken::createChicken(Chicken::ICE_BALL, Chicken::LANDSCAPE);
    engine::RefPtr<Chicken> boat = Chicken::createChicken(Chicken::THUYEN, Chicken::LANDSCAPE);
    stage.landscape()->addChild(ball.get());
    stage.landscape()->addChild(boat.get());
    ball->setPosition(100, 100);
    boat->setPosition(730, 360);
    // The boat may already run actions of its own, so its count is compared with this earlier
    // value, while the ball is expected to have none at all.
    std::size_t boatActions = boat->getNumberOfRunningActions();

    ball->fly();
    boat->fly();
    ball->playDeathAnimation();
    stage.frames(3);

    EXPECT_EQ(ball->getPosition(), engine::Vec2(100, 100));
    EXPECT_EQ(ball->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(boat->getPosition(), engine::Vec2(730, 360));
    EXPECT_EQ(boat->getNumberOfRunningActions(), boatActions);
    EXPECT_TRUE(fixtures::playedEffects().empty());
}

// setType() makes the stored type say FLY while the object is still a Thuyen. Both calls must then
// leave it alone: no movement, and no sound, where a shot boat would normally play
// ShootThuyen.mp3.
TEST_F(TargetsFactoryTest, ADispatchToAMismatchedKindDoesNothing) {
    engine::RefPtr<Chicken> boat = Chicken::createChicken(Chicken::THUYEN, Chicken::LANDSCAPE);
    stage.landscape()->addChild(boat.get());
    boat->setType(Chicken::FLY);
    boat->setPosition(730, 360);
    boat->fly();
    boat->playDeathAnimation();
    stage.frames(2);
    EXPECT_EQ(boat->getPosition(), engine::Vec2(730, 360));
    EXPECT_TRUE(fixtures::playedEffects().empty());
}

} // namespace
