/*
 * Builds a large random scene from a seed, runs it for thousands of frames and reduces the final
 * tree to one hash, so that two runs can be compared with a single number. Setup, actions and
 * timer callbacks draw from the same random generator, so one callback out of order shifts the
 * draws that follow it and shows up in the hash. The hashes are compared only with each other, and
 * no expected value is stored. The director and the generator are shared state, so a run resets
 * the one and seeds the other before it creates anything.
 */
#include "EngineTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/RefVector.h"
#include "engine/core/Node.h"

#include <cstdint>
#include <cstring>

using namespace engine;
using enginetest::EngineTest;

namespace {

class DeterminismTest : public EngineTest {
protected:
    // A soup of nodes with random actions and timers; the timers add, remove,
    // pause and re-animate nodes. Returns a hash of the whole tree after the frames.
    std::uint64_t runSoup(std::uint64_t seed, int nodes, int frames) {
        // The order matters: leftovers of the previous run go first, then the seed is set, and
        // only then are nodes made, since spawn already draws numbers. The scene enters the live
        // list first and so sits at index 0.
        director().reset();
        Random::seed(seed);
        Scene* scene = runScene();
        live_.clear();
        live_.pushBack(scene);
        firings_ = 0;
        for (int i = 0; i < nodes; ++i) spawn();
        step(frames);
        std::uint64_t hash = 1469598103934665603ull;
        mixTree(hash, scene);
        mix(hash, firings_);
        director().reset();
        live_.clear();
        return hash;
    }

private:
    // Takes the value byte by byte from the lowest, with an exclusive or followed by a
    // multiplication, as FNV-1a does. Shifting instead of reading memory makes the result
    // independent of the machine's byte order.
    static void mix(std::uint64_t& h, std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    // Hashes the bits and not a rounded value, so a difference in the last place counts, and so
    // does 0.0 against -0.0.
    static void mixFloat(std::uint64_t& h, float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(h, bits);
    }
    // Goes from parent to children in list order. The number of children is mixed in before them,
    // so the same nodes nested differently feed the hash differently.
    void mixTree(std::uint64_t& h, Node* n) {
        mixFloat(h, n->getPositionX());
        mixFloat(h, n->getPositionY());
        mixFloat(h, n->getScaleX());
        mixFloat(h, n->getRotation());
        mix(h, n->getOpacity());
        mix(h, n->getNumberOfRunningActions());
        mix(h, n->getChildren().size());
        for (Node* c : n->getChildren()) mixTree(h, c);
    }

    Vec2 randomPoint() { return {Random::floatInRange(-200, 200), Random::floatInRange(-200, 200)}; }
    float randomTime() { return Random::intInRange(1, 120) / 60.0f + Random::float01() * 0.01f; }

    // Nested kinds are drawn only while depth is above 0, and each nesting lowers it, so the
    // recursion ends. Starting from 2, a sequence of three sequences holds at most nine leaf
    // actions.
    FiniteTimeAction* randomAction(int depth) {
        switch (Random::intInRange(0, depth > 0 ? 8 : 4)) {
        case 0: return MoveBy::create(randomTime(), randomPoint());
        case 1: return MoveTo::create(randomTime(), randomPoint());
        case 2: return ScaleTo::create(randomTime(), Random::floatInRange(0.1f, 3));
        case 3: return FadeTo::create(randomTime(), static_cast<std::uint8_t>(Random::intInRange(0, 255)));
        case 4: return DelayTime::create(randomTime());
        case 5: return Sequence::create({randomAction(depth - 1), randomAction(depth - 1), randomAction(depth - 1)});
        case 6: return Repeat::create(randomAction(depth - 1), static_cast<unsigned>(Random::intInRange(1, 4)));
        case 7: return EaseBounceOut::create(MoveBy::create(randomTime(), randomPoint()));
        default: {
            Node* who = live_.at(static_cast<std::size_t>(Random::intInRange(0, int(live_.size()) - 1)));
            // The target is chosen now but turned later, when it may have left the tree, so the
            // callback holds a reference to it. The angle is drawn at that later moment, which
            // ties it to the order in which callbacks run.
            RefPtr<Node> target(who);
            return Sequence::create({DelayTime::create(randomTime()), CallFunc::create([this, target] {
                                         ++firings_;
                                         target->setRotation(Random::floatInRange(0, 360));
                                     })});
        }
        }
    }

    void spawn() {
        // The parent is picked before the new node joins the list, so a node cannot become its own
        // parent.
        Node* parent = live_.at(static_cast<std::size_t>(Random::intInRange(0, int(live_.size()) - 1)));
        Node* n = Node::create();
        n->setPosition(randomPoint());
        parent->addChild(n, Random::intInRange(-3, 3));
        live_.pushBack(n);
        if (Random::intInRange(0, 3) == 0)
            n->runAction(RepeatForever::create(MoveBy::create(randomTime(), randomPoint())));
        else
            n->runAction(randomAction(2));
        if (Random::intInRange(0, 4) == 0) {
            n->schedule([this, n](float) { onTimer(n); }, randomTime(), "soup");
        }
    }

    void onTimer(Node* n) {
        ++firings_;
        switch (Random::intInRange(0, 5)) {
        case 0:
            // The cap bounds growth over the 10000 frames; removals make room for new nodes again.
            if (live_.size() < 6000) spawn();
            break;
        case 1: {
            // Remove some other node (never the scene); its subtree leaves the live list.
            if (live_.size() < 2) break;
            Node* victim = live_.at(static_cast<std::size_t>(Random::intInRange(1, int(live_.size()) - 1)));
            // Only the node whose timer is running is spared. Its ancestors are not, so a node can
            // leave the tree in the middle of its own callback.
            if (victim == n) break;
            // The list is cleaned first, while the subtree still hangs together and the parent
            // still holds the victim. After the removal the victim may no longer exist.
            forget(victim);
            victim->removeFromParent();
            break;
        }
        case 2: n->runAction(randomAction(1)); break;
        case 3:
            n->pause();
            n->scheduleOnce([](float) {}, 0.1f, "noop");
            break;
        case 4: n->resume(); break;
        default: n->setLocalZOrder(Random::intInRange(-3, 3)); break;
        }
    }

    void forget(Node* n) {
        for (Node* c : n->getChildren()) forget(c);
        live_.eraseObject(n);
    }

    RefVector<Node> live_;
    // Counts timer calls and action callbacks. It goes into the hash, so runs that end in equal
    // trees after different numbers of callbacks still differ.
    std::uint64_t firings_ = 0;
};

} // namespace

// The third run, with another seed, guards the test itself: a hash that ignored the tree would
// pass the first comparison but not the second.
TEST_F(DeterminismTest, SameSeedSameHashOtherSeedOtherHash) {
    const std::uint64_t first = runSoup(7, 3000, 10000);
    const std::uint64_t again = runSoup(7, 3000, 10000);
    const std::uint64_t other = runSoup(8, 3000, 10000);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}
