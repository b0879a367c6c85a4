// The registry of live targets: hit-test order, what a SHOT and an ESCAPED
// removal do, and the references the lists hold.
#include "Chicken.h"
#include "ChickenManager.h"
#include "fixtures/LandscapeStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the registry singleton through adding, removing and clearing, and checks list order,
// counters, sounds and reference counts after each step. Tests obtain an unlisted target from
// make(), add it themselves, and then compare the snapshots that live() and counters() take. The
// registry is shared by the whole process and the expected counts are absolute, so each test
// relies on starting with empty lists and zero counters.
class TargetsRegistryTest : public ::testing::Test {
protected:
    ChickenManager& registry = *ChickenManager::getInstance();
    fixtures::LandscapeStage stage;

    // A target built but not self-registered (landscape kinds register in
    // init, so they are taken out again here to start from a clean list).
    engine::RefPtr<Chicken> make(Chicken::ChickenType type, Chicken::ChickenLevel level) {
        engine::RefPtr<Chicken> target = Chicken::createChicken(type, level);
        // ESCAPED is the reason that takes a target out without touching the shot counters or
        // playing a sound. For a kind that did not register itself the call finds nothing and has
        // no effect.
        registry.removeChicken(target.get(), ChickenManager::ESCAPED);
        return target;
    }

    // Returns bare pointers taken from a temporary copy of the list. The copy's references end
    // with this call, so a pointer stays valid only while the registry or a RefPtr in the test
    // still holds the target.
    std::vector<Chicken*> live() const {
        engine::RefVector<Chicken> all = registry.getVectorChicken();
        return all.data();
    }

    // Lets one comparison cover five counters. Braced values follow the field order, so {0, 0, 0,
    // 0, 2} means two chickens registered and none shot; the defaulted operator compares field by
    // field.
    struct Counters {
        int stand, near, middle, far, chicken;
        bool operator==(const Counters&) const = default;
    };
    // The first four values rise on a SHOT, the last when a chicken is added. Removal does not
    // lower the last one.
    Counters counters() const {
        return {registry.countStand, registry.countNear, registry.countMiddle, registry.countFar,
                registry.countChicken};
    }
};

// The order decides which of several overlapping targets is tried first. Near and far targets come
// out newest first, while the boat, added before the frog, also stays before it. The final count
// is 6 because the boat and the frog are left out of the 8 added.
TEST_F(TargetsRegistryTest, HitTestOrderIsStandNearMiddleLandscapeFarEachNewestFirst) {
    auto farOld = make(Chicken::FLY, Chicken::FAR);
    auto farNew = make(Chicken::FLY, Chicken::FAR);
    auto middle = make(Chicken::FLY, Chicken::MIDDLE);
    auto nearOld = make(Chicken::FLY, Chicken::NEAR);
    auto nearNew = make(Chicken::FLY, Chicken::NEAR);
    auto stand = make(Chicken::STAND, Chicken::NEAR);
    auto boat = make(Chicken::THUYEN, Chicken::LANDSCAPE);
    auto frog = make(Chicken::ECH, Chicken::LANDSCAPE);

    // Added in a mixed order on purpose, so the expected list cannot arise from plain insertion
    // order.
    for (Chicken* target :
         {farOld.get(), boat.get(), nearOld.get(), middle.get(), farNew.get(), frog.get(), stand.get(), nearNew.get()})
        registry.addChicken(target);

    std::vector<Chicken*> expected = {stand.get(), nearNew.get(), nearOld.get(), middle.get(),
                                      boat.get(),  frog.get(),    farNew.get(),  farOld.get()};
    EXPECT_EQ(live(), expected);
    // Landscape targets are not counted as chickens of the level.
    EXPECT_EQ(registry.countChicken, 6);
}

// The four numbers are the shot counters after a single shot from a cleared registry, so at most
// one of them is 1.
struct ShotCase {
    Chicken::ChickenType type;
    Chicken::ChickenLevel level;
    const char* sound;
    int stand, near, middle, far;
};

// STAND in NEAR raises the stand counter and not the near one. The landscape kinds raise none of
// the four and differ just by their sound.
const ShotCase SHOT_TABLE[] = {
    {Chicken::FLY, Chicken::FAR, "Shoot3.mp3", 0, 0, 0, 1},
    {Chicken::FLY, Chicken::MIDDLE, "Shoot2.mp3", 0, 0, 1, 0},
    {Chicken::FLY, Chicken::NEAR, "Shoot1.mp3", 0, 1, 0, 0},
    {Chicken::STAND, Chicken::NEAR, "Shoot0.mp3", 1, 0, 0, 0},
    {Chicken::ECH, Chicken::LANDSCAPE, "ShootEch.mp3", 0, 0, 0, 0},
    {Chicken::KHO_BAU, Chicken::LANDSCAPE, "ShootKhoBau.mp3", 0, 0, 0, 0},
    {Chicken::BU_NHIN, Chicken::LANDSCAPE, "ShootBuNhin.mp3", 0, 0, 0, 0},
    {Chicken::THUYEN, Chicken::LANDSCAPE, "ShootThuyen.mp3", 0, 0, 0, 0},
};

TEST_F(TargetsRegistryTest, AShotTakesTheTargetOutCountsItAndPlaysItsSoundAndALaterRemovalFindsNothing) {
    for (const ShotCase& c : SHOT_TABLE) {
        SCOPED_TRACE(c.sound);
        // Counters and the sound journal would otherwise add up from row to row, and the expected
        // values are for one shot.
        registry.clearChicken();
        engine::AudioEngine::getInstance()->clearJournal();
        auto target = make(c.type, c.level);
        registry.addChicken(target.get());
        // This is 1 for a chicken and 0 for a landscape target, so reading it here lets one check
        // serve both sorts of row.
        int registered = registry.countChicken;
        // Read after the target was added, so it includes the list's reference; the shot must
        // bring it down by exactly one.
        unsigned refs = target->getReferenceCount();

        registry.removeChicken(target.get(), ChickenManager::SHOT);
        EXPECT_TRUE(live().empty());
        EXPECT_EQ(target->getReferenceCount(), refs - 1);
        EXPECT_EQ(counters(), (Counters{c.stand, c.near, c.middle, c.far, registered}));
        EXPECT_EQ(fixtures::playedEffects(), std::vector<std::string>{c.sound});

        // The removal call-back at the end of the death animation.
        registry.removeChicken(target.get(), ChickenManager::ESCAPED);
        // The target has already left its list, so the second removal must not count again, play
        // again or drop a reference it does not own.
        EXPECT_EQ(counters(), (Counters{c.stand, c.near, c.middle, c.far, registered}));
        EXPECT_EQ(fixtures::playedEffects().size(), 1u);
        EXPECT_EQ(target->getReferenceCount(), refs - 1);
    }
}

// Both targets share a list, so the test also shows that removal picks the given one. The chicken
// count stays at 2, because escaping does not undo the registration.
TEST_F(TargetsRegistryTest, AnEscapedTargetOnlyLeavesItsList) {
    auto chicken = make(Chicken::FLY, Chicken::MIDDLE);
    auto other = make(Chicken::FLY, Chicken::MIDDLE);
    registry.addChicken(chicken.get());
    registry.addChicken(other.get());
    registry.removeChicken(chicken.get(), ChickenManager::ESCAPED);
    EXPECT_EQ(live(), std::vector<Chicken*>{other.get()});
    EXPECT_EQ(counters(), (Counters{0, 0, 0, 0, 2}));
    EXPECT_TRUE(fixtures::playedEffects().empty());
}

// The reverse of a landscape kind, which is listed but not counted. Since this target is in no
// list, the SHOT removal finds nothing and so neither counts nor plays a sound.
TEST_F(TargetsRegistryTest, AFlyingChickenOnTheLandscapeLayerCountsButIsNeverListed) {
    auto odd = make(Chicken::FLY, Chicken::LANDSCAPE);
    registry.addChicken(odd.get());
    EXPECT_EQ(registry.countChicken, 1);
    EXPECT_TRUE(live().empty());
    registry.removeChicken(odd.get(), ChickenManager::SHOT);
    EXPECT_EQ(counters(), (Counters{0, 0, 0, 0, 1}));
    EXPECT_TRUE(fixtures::playedEffects().empty());
}

// Follows one target through its owners: first the RefPtr and the list, then the list alone, then
// the copy alone. The raw pointer is used throughout and is valid because one of these still holds
// the target.
TEST_F(TargetsRegistryTest, ListsHoldTheirOwnReference) {
    Chicken* raw = nullptr;
    unsigned unlisted = 0;
    {
        auto chicken = make(Chicken::FLY, Chicken::NEAR);
        raw = chicken.get();
        unlisted = raw->getReferenceCount();
        registry.addChicken(raw);
        EXPECT_EQ(raw->getReferenceCount(), unlisted + 1);
    }
    stage.frames(1); // the autorelease pool drains; only the list keeps it
    ASSERT_EQ(live(), std::vector<Chicken*>{raw});
    // Reads the object through the raw pointer after the RefPtr is gone; this works only if the
    // list took its own reference.
    EXPECT_EQ(raw->getTextChicken(), "+10");
    {
        // The hit-test list is a copy with references of its own.
        engine::RefVector<Chicken> copy = registry.getVectorChicken();
        // The list and the copy both hold the target here. Clearing takes away the list's
        // reference, and the copy keeps the object alive for the next read of its count. Once the
        // copy goes out of scope, raw must not be used again.
        unsigned listed = raw->getReferenceCount();
        registry.clearChicken();
        EXPECT_EQ(raw->getReferenceCount(), listed - 1);
        EXPECT_EQ(copy.size(), 1u);
    }
}

// The chicken has to remain listed after the unknown reason, and null is accepted by both calls.
// The count of 1 comes from the chicken; the ball adds nothing to it.
TEST_F(TargetsRegistryTest, AnUnknownReasonDoesNothingAndTheFireBallIsNeverListed) {
    auto chicken = make(Chicken::FLY, Chicken::FAR);
    auto ball = make(Chicken::ICE_BALL, Chicken::LANDSCAPE);
    registry.addChicken(chicken.get());
    registry.addChicken(ball.get());
    registry.removeChicken(chicken.get(), static_cast<ChickenManager::DeathType>(2));
    registry.removeChicken(nullptr, ChickenManager::SHOT);
    registry.addChicken(nullptr);
    EXPECT_EQ(live(), std::vector<Chicken*>{chicken.get()});
    EXPECT_EQ(counters(), (Counters{0, 0, 0, 0, 1}));
}

// Two shots and one target left in place give the clearing both non-zero counters and a non-empty
// list to reset.
TEST_F(TargetsRegistryTest, ClearingForANewLevelEmptiesEverything) {
    auto far = make(Chicken::FLY, Chicken::FAR);
    auto stand = make(Chicken::STAND, Chicken::NEAR);
    auto boat = make(Chicken::THUYEN, Chicken::LANDSCAPE);
    for (Chicken* t : {far.get(), stand.get(), boat.get()}) registry.addChicken(t);
    registry.removeChicken(far.get(), ChickenManager::SHOT);
    registry.removeChicken(stand.get(), ChickenManager::SHOT);
    registry.clearChicken();
    EXPECT_TRUE(live().empty());
    EXPECT_EQ(counters(), (Counters{0, 0, 0, 0, 0}));
}

} // namespace
