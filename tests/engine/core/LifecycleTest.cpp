/*
 * Steps scenes frame by frame and checks which lifecycle callbacks, timers and actions still
 * happen after a node is removed, a scene is replaced, a transition runs or the animation stops.
 * Probe layers write their callbacks to the vector behind journal and count themselves in alive,
 * so a test can compare both the order of events and the number of surviving layers. replaceScene
 * only asks for the switch, so tests call step() before they look at its result.
 */
#include "EngineTestSupport.h"

#include "engine/core/src/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/TransitionScene.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

class LifecycleTest : public EngineTest {};

// Points at a vector local to the running test, so it must be null again before that vector goes
// away. While it is null, probes log nothing.
std::vector<std::string>* journal = nullptr;
// Tests expect exact counts, so the probes of one test must be gone before the next one counts.
int alive = 0;

// Writes every lifecycle call as "name.call".
class Probe : public Layer {
public:
    static Probe* create(const std::string& name) {
        auto* p = new Probe();
        p->init();
        p->setName(name);
        p->autorelease();
        return p;
    }
    Probe() { ++alive; }
    // The name can still be read here, since the base parts are destroyed after this body.
    ~Probe() override {
        --alive;
        note("destroyed");
    }
    // As in the other overrides, the base call comes first, so the entry appears once Layer's own
    // part is done.
    void onEnter() override {
        Layer::onEnter();
        note("onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        note("didFinish");
    }
    void onExitTransitionDidStart() override {
        Layer::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Layer::onExit();
        note("onExit");
    }
    void cleanup() override {
        Layer::cleanup();
        note("cleanup");
    }
    void note(const char* what) {
        if (journal) journal->push_back(getName() + "." + what);
    }
};

// The probe is the scene's first child, which lets a test tell scenes apart by the name of
// getChildren().at(0).
Scene* sceneWith(const std::string& name) {
    Scene* s = Scene::create();
    s->addChild(Probe::create(name));
    return s;
}

} // namespace

TEST_F(LifecycleTest, RemovingANodeStopsItsActionsAndTimersRecursively) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, 0.1f, "tick");
    child->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })}));
    parent->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++calls; })})));
    // Five frames at 60 a second are about 0.083 s, less than the shortest wait of 0.1 s, so
    // nothing has fired yet. The 120 frames further down are 2 s, past all three delays.
    step(5);
    RefPtr<Node> keep(parent); // still alive, but out of the graph
    parent->removeFromParent();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    step(120);
    EXPECT_EQ(calls, 0);
}

TEST_F(LifecycleTest, NoCallbackRunsOnANodeRemovedByAnEarlierCallbackOfTheSameFrame) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int bCalls = 0;
    // Both due on frame 30: a's timer comes first and removes b.
    a->scheduleOnce([&](float) { b->removeFromParent(); }, 0.5f, "kill");
    b->scheduleOnce([&](float) { ++bCalls; }, 0.5f, "late");
    b->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++bCalls; })}));
    step(60);
    EXPECT_EQ(bCalls, 0);
}

TEST_F(LifecycleTest, ReplaceWithoutTransitionCallsLifecycleInOrderAndFreesTheOldScene) {
    std::vector<std::string> log;
    journal = &log;
    director().runWithScene(sceneWith("a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a.onEnter", "a.didFinish"}));
    log.clear();
    director().replaceScene(sceneWith("b"));
    EXPECT_TRUE(log.empty()); // the switch happens in the frame
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.onExit", "a.cleanup", "b.onEnter", "b.didFinish",
                                             "a.destroyed"}));
    EXPECT_EQ(alive, 1);
    // b's probe is still alive and will log its destruction later, when log no longer exists.
    journal = nullptr;
}

TEST_F(LifecycleTest, TransitionKeepsTheOldSceneForItsDurationThenHandsOver) {
    std::vector<std::string> log;
    journal = &log;
    director().runWithScene(sceneWith("a"));
    log.clear();
    Scene* b = sceneWith("b");
    TransitionScene* t = TransitionScene::create(0.5f, b);
    bool finished = false;
    t->setFinishCallback([&] { finished = true; });
    director().replaceScene(t);
    step();
    // a has no onExit yet and b no didFinish: those two come when the transition ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "a.cleanup", "b.onEnter"}));
    EXPECT_EQ(director().getRunningScene(), t);
    EXPECT_EQ(alive, 2);
    log.clear();
    // 0.5 s is 30 frames, and the switching frame above adds no progress, so 29 more give 29/30.
    step(29);
    EXPECT_FALSE(finished);
    EXPECT_NEAR(t->getProgress(), 29.0f / 30.0f, 1e-5f);
    step();
    EXPECT_TRUE(finished);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a.onExit", "b.didFinish", "a.destroyed"}));
    EXPECT_EQ(alive, 1);
    journal = nullptr;
}

TEST_F(LifecycleTest, ReplacingDuringATransitionEndsItAndTheNewSceneWins) {
    director().runWithScene(sceneWith("a"));
    director().replaceScene(TransitionScene::create(0.5f, sceneWith("b")));
    step(5);
    director().replaceScene(sceneWith("c"));
    step();
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getRunningScene()->getChildren().at(0)->getName(), "c");
    // Long enough for the abandoned transition to have run out, so a late handover to b would
    // show.
    step(60);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(director().getRunningScene()->getChildren().at(0)->getName(), "c");
}

TEST_F(LifecycleTest, ReplacingTheSceneStopsEveryTimerAndActionOfTheOldOne) {
    Scene* a = runScene();
    Node* n = Node::create();
    a->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.0f, "every-frame");
    n->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    step(10);
    const int before = calls;
    director().replaceScene(Scene::create());
    step(); // timers of this frame still ran; the switch comes after them
    const int atSwitch = calls;
    step(100);
    // Without this the equality below would also hold if nothing had ever fired.
    EXPECT_GT(before, 0);
    EXPECT_EQ(calls, atSwitch);
    // The entries must be gone from the shared scheduler and action manager, not just silent.
    EXPECT_EQ(director().getScheduler()->timerCount(), 0u);
    EXPECT_EQ(director().getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(LifecycleTest, StoppedAnimationRunsNoTimersAndResumesWhereItWas) {
    Scene* scene = runScene();
    std::vector<int> fired;
    scene->scheduleOnce([&](float) { fired.push_back(frame() + 1); }, 1.0f, "splash");
    step(30);
    director().stopAnimation();
    // These steps advance frame() but not the timer, so it fires in frame 30 + 300 + 30 = 360.
    step(300);
    EXPECT_TRUE(fired.empty());
    director().startAnimation();
    step(60);
    EXPECT_EQ(fired, std::vector<int>{360}); // 30 frames before, 30 after
}
