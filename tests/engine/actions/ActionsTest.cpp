/*
 * Runs actions on nodes in a live scene, steps frames of 1/60 s, and compares position, scale,
 * opacity and the number of running actions with worked-out values. Frame counts matter as much as
 * places: a 1 s action must finish on frame 60, and a compound action must not lose or gain a
 * frame between its parts. A table drives the plain motions through one loop; the tests after it
 * cover callbacks, stopping, pausing, reuse, cloning and a custom interval action. An action moves
 * its node only while that node is in the running scene and not paused.
 */
#include "EngineTestSupport.h"

#include "engine/core/src/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Node.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

class ActionsTest : public EngineTest {};

// One action on a fresh node at the origin, stepped frame by frame; at the
// given frames the node is where the table says; the action ends on doneFrame.
struct Checkpoint {
    int frame;
    float x, y;
};
struct MotionCase {
    const char* name;
    // A factory rather than an action, so each case's action is made only after the director has
    // been reset for it.
    std::function<Action*()> make;
    int doneFrame; // 0: never done within the checkpoints
    // Must not be empty and must be in ascending frame order, counted from 1: the last entry sets
    // how long the case runs, and the loop waits on one entry at a time.
    std::vector<Checkpoint> checkpoints;
};

} // namespace

TEST_F(ActionsTest, MotionsEndOnTheExpectedFrameAtTheExpectedPlace) {
    const std::vector<MotionCase> cases = {
        {"move-to 1 s",
         [] { return MoveTo::create(1.0f, Vec2(60, 120)); },
         60,
         {{1, 1, 2}, {30, 30, 60}, {60, 60, 120}}},
        {"move-by 0.5 s", [] { return MoveBy::create(0.5f, Vec2(-30, 15)); }, 30, {{15, -15, 7.5f}, {30, -30, 15}}},
        // 0.11 + 0.21 + 0.28 s = 36 frames only if each step hands its leftover on (37 otherwise).
        {"sequence of three with leftover",
         [] {
             // Rounded up to whole frames separately, the parts would take 7, 13 and 17 frames, 37
             // in all. Together they last 0.60 s, which is 36 frames, and the distances add up to
             // 60.
             return Sequence::create({MoveBy::create(0.11f, Vec2(11, 0)), MoveBy::create(0.21f, Vec2(21, 0)),
                                      MoveBy::create(0.28f, Vec2(28, 0))});
         },
         36,
         {{36, 60, 0}}},
        // 3 x 0.26 s = 46.8 frames: ends on frame 47, not 48 or 51.
        {"repeat 3", [] { return Repeat::create(MoveBy::create(0.26f, Vec2(10, 0)), 3); }, 47, {{47, 30, 0}}},
        // 100 runs of 0.5 s: no drift after 50 s.
        {"repeat-forever",
         [] { return RepeatForever::create(MoveBy::create(0.5f, Vec2(6, 0))); },
         0,
         {{30, 6, 0}, {3000, 600, 0}}},
        {"delay then move",
         [] {
             // The delay uses frames 1 to 30 and the move the next 30 at one unit per frame, hence
             // 15 at frame 45.
             return Sequence::create({DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(30, 0))});
         },
         60,
         {{30, 0, 0}, {45, 15, 0}, {60, 30, 0}}},
        {"ease bounce-out",
         [] { return EaseBounceOut::create(MoveTo::create(1.0f, Vec2(100, 0))); },
         60,
         {{15, 100 * ease::bounceOut(0.25f), 0},
          {30, 76.5625f, 0},
          {45, 100 * ease::bounceOut(0.75f), 0},
          {60, 100, 0}}},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A reset director and a new scene for each case keep earlier actions, such as the endless
        // repeat, out of the next measurement.
        director().reset();
        Scene* scene = runScene();
        Node* node = Node::create();
        scene->addChild(node);
        node->runAction(c.make());
        int last = c.checkpoints.back().frame;
        std::size_t next = 0;
        int doneAt = 0;
        for (int f = 1; f <= last; ++f) {
            step();
            // Only the first frame without running actions is kept. Zero doubles as "still
            // running", which is what the repeat-forever case expects at the end.
            if (!doneAt && node->getNumberOfRunningActions() == 0) doneAt = f;
            while (next < c.checkpoints.size() && c.checkpoints[next].frame == f) {
                EXPECT_NEAR(node->getPositionX(), c.checkpoints[next].x, 1e-3f) << "frame " << f;
                EXPECT_NEAR(node->getPositionY(), c.checkpoints[next].y, 1e-3f) << "frame " << f;
                ++next;
            }
        }
        EXPECT_EQ(doneAt, c.doneFrame);
    }
}

TEST_F(ActionsTest, BounceOutAtKnownProgress) {
    struct Case {
        float t, value;
    };
    // The usual bounce curve is made of parabolas: the first, 7.5625 * t * t, gives 0.47265625 at
    // 0.25. At 1/2.75 and 2/2.75 two arcs meet and the value touches 1, so these inputs check the
    // joins as well as the insides.
    const Case cases[] = {{0.0f, 0.0f},         {0.25f, 0.47265625f}, {1.0f / 2.75f, 1.0f}, {0.5f, 0.765625f},
                          {2.0f / 2.75f, 1.0f}, {0.8f, 0.94f},        {1.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(ease::bounceOut(c.t), c.value, 1e-5f) << c.t;
}

TEST_F(ActionsTest, CallbacksRunInOrderOnTheirFrames) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> calls;
    auto mark = [&](const char* what) {
        // During a step frame() still holds the number of frames finished before it, so one is
        // added to match the numbering from 1 used below.
        return CallFunc::create(
            [&calls, this, what] { calls.push_back(std::string(what) + "@" + std::to_string(frame() + 1)); });
    };
    node->runAction(Sequence::create(
        {mark("a"), DelayTime::create(0.5f), mark("b"), mark("c"), DelayTime::create(1.0f), mark("d")}));
    step(120);
    // Callbacks take no time: the first delay starts in the same frame as "a" and ends on frame
    // 30, where "b" and "c" both run. One more second gives frame 90. The 30 frames stepped after
    // that would reveal a repeated call.
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1", "b@30", "c@30", "d@90"}));
}

TEST_F(ActionsTest, ScaleAndFadeReachTheirValues) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    // Both actions run side by side on one node; after 30 frames the scaling is done while the
    // fade is only halfway.
    node->runAction(ScaleTo::create(0.5f, 2.0f, 3.0f));
    node->runAction(FadeTo::create(1.0f, 0));
    step(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getOpacity(), 127); // 255 - 127.5, truncated
    step(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StopByTagAndStopAll) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    Action* a = MoveBy::create(1.0f, Vec2(60, 0));
    a->setTag(222);
    node->runAction(a);
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(0, 60))));
    step(10);
    EXPECT_EQ(node->getActionByTag(222), a);
    node->stopActionByTag(222);
    EXPECT_EQ(node->getActionByTag(222), nullptr);
    // Stopping leaves the node where it had got to, so x must hold its value while the untagged
    // vertical move carries on.
    const float x = node->getPositionX();
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    const float y = node->getPositionY();
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionY(), y);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsOfAPausedNodeWaitAndResumeWithoutAJump) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    step(20);
    node->pause();
    step(100);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4f);
    node->resume();
    step(1);
    // One unit per frame: 20 frames before the pause plus one after it. Had the 100 paused frames
    // counted, the move would already have ended at 60.
    EXPECT_NEAR(node->getPositionX(), 21, 1e-4f);
    step(39);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-4f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionRunBeforeTheNodeEntersWaitsForIt) {
    Scene* scene = runScene();
    // No parent holds the node while the first frames pass, so the test needs its own reference to
    // keep it alive.
    RefPtr<Node> node(Node::create());
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    scene->addChild(node.get());
    step(30);
    // Progress counts from when the node enters the scene: 30, not the 40 that all the frames
    // since runAction would give.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4f);
}

TEST_F(ActionsTest, CallbackThatStopsItsOwnSequenceEndsIt) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int after = 0;
    node->runAction(Sequence::create(
        {CallFunc::create([node] { node->stopAllActions(); }), CallFunc::create([&after] { ++after; })}));
    step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AKeptSequenceRunsAgainWithTheNewLengthAndEndOfItsMove) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int arrived = 0;
    // Both references are held by the test because the move is changed and the sequence run again
    // after the first run has ended.
    RefPtr<MoveTo> move(MoveTo::create(0.5f, Vec2(30, 0)));
    RefPtr<Sequence> trip(Sequence::create({move.get(), CallFunc::create([&arrived] { ++arrived; })}));
    node->runAction(trip.get());
    step(30);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    // Twice as long now, and somewhere else: the call comes when the new move ends.
    move->setDuration(1.0f);
    move->setEndPosition(Vec2(30, 60));
    node->runAction(trip.get());
    step(30);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3f);
    // A sequence that kept its first length of 0.5 s would have made the second call by now.
    EXPECT_EQ(arrived, 1);
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(30, 60));
    EXPECT_EQ(arrived, 2);
    EXPECT_FLOAT_EQ(trip->getDuration(), 1.0f);
}

TEST_F(ActionsTest, ReverseAndCloneOfAMoveSequence) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    Sequence* go = Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(0, 30))});
    // The clone takes the node to (30, 30) in 60 frames, and the reverse takes 60 more to bring it
    // back to the origin.
    node->runAction(Sequence::create({go->clone(), go->reverse()}));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4f);
    step(30);
    EXPECT_NEAR(node->getPositionY(), 30, 1e-4f);
    step(60);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4f);
    // A move to an absolute place has no reverse and answers null, so callers have to check the
    // result.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
}

// A custom interval action as the game writes one: only update() and clone().
namespace {
class Wobble : public ActionInterval {
public:
    // The result is autoreleased, so a caller that wants to keep it must hold a reference. The
    // list is only borrowed and must outlive the action and its clones.
    static Wobble* create(float d, std::vector<float>* seen) {
        auto* w = new Wobble();
        w->initWithDuration(d);
        w->seen_ = seen;
        w->autorelease();
        return w;
    }
    Wobble* clone() const override { return create(duration_, seen_); }
    Wobble* reverse() const override { return nullptr; }
    void update(float t) override { seen_->push_back(t); }
    void stop() override {
        // Progress runs from 0 to 1, so -1 cannot be mistaken for an update and marks where the
        // stop came.
        seen_->push_back(-1);
        ActionInterval::stop();
    }
    std::vector<float>* seen_ = nullptr;
};
} // namespace

TEST_F(ActionsTest, CustomIntervalActionSeesProgressAndStop) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<float> seen;
    node->runAction(Wobble::create(0.05f, &seen)); // 3 frames
    step(5);
    // Three updates and one stop; the two extra steps must add nothing.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 1.0f / 3, 1e-5f);
    EXPECT_NEAR(seen[1], 2.0f / 3, 1e-5f);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);
    EXPECT_FLOAT_EQ(seen[3], -1.0f);
}
