/*
 * Checks node geometry, child order and opacity, touch and key dispatch, calls to the host, and
 * the JSON writer against exact results. The event tests bind listeners to nodes of a running
 * scene and feed the dispatcher directly, without stepping frames, because listeners answer within
 * the dispatch call. Each listener appends to a local list, so the list shows who heard an event
 * and in what order. The finger id passed to dispatchTouch ties a press to its later moves and its
 * release.
 */
#include "EngineTestSupport.h"

#include "engine/base/JsonWriter.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/host/InProcessHost.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class NodeAndEventsTest : public EngineTest {};

// With the anchor in the middle, the position is the centre of the box, and scaling and rotation
// leave that centre in place.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return n;
}
} // namespace

TEST_F(NodeAndEventsTest, BoundingBoxInParentSpace) {
    struct Case {
        float scaleX, scaleY, rotation;
        Rect box;
    };
    // All cases share a 20 x 40 box centred on (100, 200), so the plain one starts at (90, 180).
    // Scaled by 0.5 and 2 it is 10 x 80 and starts at (95, 160); turned by 90 degrees its sides
    // swap to 40 x 20 and it starts at (80, 190).
    const Case cases[] = {
        {1, 1, 0, Rect(90, 180, 20, 40)},
        {0.5f, 2, 0, Rect(95, 160, 10, 80)},
        {1, 1, 90, Rect(80, 190, 40, 20)},
        {-1, 1, 0, Rect(90, 180, 20, 40)}, // a mirrored box covers the same place
    };
    for (const Case& c : cases) {
        Node* n = box(20, 40);
        n->setPosition(100, 200);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        const Rect r = n->getBoundingBox();
        EXPECT_NEAR(r.origin.x, c.box.origin.x, 1e-3f);
        EXPECT_NEAR(r.origin.y, c.box.origin.y, 1e-3f);
        EXPECT_NEAR(r.size.width, c.box.size.width, 1e-3f);
        EXPECT_NEAR(r.size.height, c.box.size.height, 1e-3f);
    }
    // Clockwise: the point right of the centre goes below it.
    Node* n = box(20, 20);
    // The node has no parent and sits at the origin, so its centre, local (10, 10), lands on world
    // (0, 0). Local (20, 10) is 10 to the right of that centre, and a clockwise quarter turn takes
    // it to (0, -10).
    n->setRotation(90);
    const Vec2 p = n->convertToWorldSpace(Vec2(20, 10));
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, -10, 1e-4f);
}

TEST_F(NodeAndEventsTest, ZOrderIsStableAndOpacityCascades) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // a and c share an order of 1 and keep the sequence they were added in; b comes first with its
    // lower order.
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    scene->addChild(c, 1);
    const auto& kids = scene->getChildren();
    EXPECT_EQ(kids.at(0), b);
    EXPECT_EQ(kids.at(1), a);
    EXPECT_EQ(kids.at(2), c);
    // a was added before b, so sorting by first arrival would put it in front. Changing the order
    // counts as a new arrival instead.
    a->setLocalZOrder(0); // re-sorted as if added now: after b
    EXPECT_EQ(kids.at(0), b);
    EXPECT_EQ(kids.at(1), a);
    scene->setOpacity(128);
    a->setOpacity(128);
    // The parent's opacity scales the child's: 128 * 128 / 255 is about 64.3, shown as 64. With
    // cascading off, the child shows its own 128 again.
    EXPECT_EQ(a->getDisplayedOpacity(), 64);
    scene->setCascadeOpacityEnabled(false);
    EXPECT_EQ(a->getDisplayedOpacity(), 128);
    // No child was given a tag, so this search matches the first child in sorted order.
    EXPECT_EQ(scene->getChildByTag(Node::INVALID_TAG), b);
    EXPECT_EQ(a->getClassName(), "Node");
}

TEST_F(NodeAndEventsTest, TouchesGoTopmostFirstAndSwallowingStopsThem) {
    Scene* scene = runScene();
    Node* bottom = Node::create();
    Node* top = Node::create();
    // top is added first but has the higher order, so hearing the touch first can't come from the
    // order of adding.
    scene->addChild(top, 5);
    scene->addChild(bottom, 1);
    std::vector<std::string> seen;
    // The inner lambdas outlive this call, so they copy name and claim and take only seen by
    // reference. The claim returned from onTouchBegan decides whether the listener gets the rest
    // of that touch.
    auto listen = [&](Node* n, const char* name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [&seen, name, claim](Touch*) {
            seen.push_back(std::string(name) + ".began");
            return claim;
        };
        l->onTouchEnded = [&seen, name](Touch*) { seen.push_back(std::string(name) + ".ended"); };
        director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return l;
    };
    auto* topListener = listen(top, "top", true, true);
    listen(bottom, "bottom", true, false);
    EventDispatcher& events = *director().getEventDispatcher();
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(1, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"top.began", "top.ended"}));
    seen.clear();
    // Swallowing is turned off as well, so what follows depends on the pause alone.
    topListener->setSwallowTouches(false);
    top->pause(); // a paused node hears nothing
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(1, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"bottom.began", "bottom.ended"}));
    seen.clear();
    top->resume();
    top->removeFromParent(); // listeners of a node that left are silent
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"bottom.began"}));
}

TEST_F(NodeAndEventsTest, ANodePausedUnderAFingerHearsItCancelledOnceAndNothingMore) {
    Scene* scene = runScene();
    Node* held = Node::create();
    scene->addChild(held);
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        seen.push_back("began");
        return true;
    };
    l->onTouchMoved = [&](Touch*) { seen.push_back("moved"); };
    l->onTouchEnded = [&](Touch*) { seen.push_back("ended"); };
    l->onTouchCancelled = [&](Touch*) { seen.push_back("cancelled"); };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, held);
    EventDispatcher& events = *director().getEventDispatcher();
    // Lifted while paused: cancelled, not ended.
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    // The test doesn't fix whether the pause or the next touch event delivers the cancel, only
    // that it arrives once and replaces the ended call.
    held->pause();
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(9, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "cancelled"}));
    // Moved while paused, then resumed: the rest of that touch is not the node's.
    seen.clear();
    held->resume();
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    held->pause();
    events.dispatchTouch(TouchPhase::MOVED, 0, Vec2(5, 1));
    events.dispatchTouch(TouchPhase::MOVED, 0, Vec2(6, 1));
    // Resuming in the middle of a touch doesn't give it back: the cancel closed it for this
    // listener, and only a new press opens another.
    held->resume();
    events.dispatchTouch(TouchPhase::MOVED, 0, Vec2(7, 1));
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(8, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "cancelled"}));
    // The next touch is heard whole.
    seen.clear();
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(1, 1));
    events.dispatchTouch(TouchPhase::MOVED, 0, Vec2(2, 1));
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(3, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(NodeAndEventsTest, EachPressStartsAFreshTouchAndAKeptTouchStaysAsItWas) {
    Scene* scene = runScene();
    std::vector<RefPtr<Touch>> began;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        began.emplace_back(t); // keeps the touch past its end
        return true;
    };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    EventDispatcher& events = *director().getEventDispatcher();
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(10, 10));
    // Both fingers are down at once, so each needs a touch of its own; mixing them up would spoil
    // the locations checked below.
    events.dispatchTouch(TouchPhase::BEGAN, 1, Vec2(50, 50)); // a second finger
    events.dispatchTouch(TouchPhase::MOVED, 0, Vec2(20, 10));
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(30, 10));
    events.dispatchTouch(TouchPhase::ENDED, 1, Vec2(60, 50));
    // Finger 0 presses again while began still holds its first touch. Reusing that object would
    // overwrite the (10, 10) start and the (30, 10) end that the test reads back.
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(100, 100));
    ASSERT_EQ(began.size(), 3u);
    EXPECT_EQ(began[0]->getLocation(), Vec2(30, 10));
    EXPECT_EQ(began[0]->getStartLocation(), Vec2(10, 10));
    EXPECT_EQ(began[1]->getLocation(), Vec2(60, 50));
    EXPECT_NE(began[2].get(), began[0].get());
    EXPECT_EQ(began[2]->getStartLocation(), Vec2(100, 100));
    // The previous location starts at the press point as well; carrying over the old end at (30,
    // 10) would give a delta of (70, 90).
    EXPECT_EQ(began[2]->getDelta(), Vec2(0, 0));
    // A touch nobody kept is used again, and starts afresh.
    began.clear();
    events.dispatchTouch(TouchPhase::ENDED, 0, Vec2(100, 100));
    events.dispatchTouch(TouchPhase::BEGAN, 0, Vec2(5, 5));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0]->getStartLocation(), Vec2(5, 5));
    EXPECT_EQ(began[0]->getPreviousLocation(), Vec2(5, 5));
}

TEST_F(NodeAndEventsTest, BackAndBackspaceReachKeyListenersOnRelease) {
    Scene* scene = runScene();
    std::vector<int> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k) { released.push_back(int(k)); };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    director().getEventDispatcher()->dispatchKey(KeyCode::BACK, true);
    director().getEventDispatcher()->dispatchKey(KeyCode::BACK, false);
    // No press came before this release, and it is still reported. The BACK press above adds
    // nothing, since only releases are listened for.
    director().getEventDispatcher()->dispatchKey(KeyCode::BACKSPACE, false);
    // Pins the numeric values of the two key codes as well as their order.
    EXPECT_EQ(released, (std::vector<int>{6, 7}));
}

TEST_F(NodeAndEventsTest, HostCallsAreMatchedByNameAndSignatureAndJournalled) {
    InProcessHost host;
    std::vector<int> got;
    // The signature is a JNI descriptor: two ints in, nothing returned.
    host.registerMethod("updateTopScoreLeaderboard", "(II)V", [&](const std::vector<int>& a) { got = a; });
    // The -1 would show up in got if a call with the wrong signature were matched by name alone.
    host.registerMethod("showBanner", "()V", [&](const std::vector<int>&) { got.push_back(-1); });
    HostBridge::setCurrent(&host);
    const char* cls = "org/cocos2dx/cpp/AppActivity";
    HostBridge::callStaticVoid(cls, "updateTopScoreLeaderboard", "(II)V", {1500, 0});
    EXPECT_EQ(got, (std::vector<int>{1500, 0}));
    HostBridge::callStaticVoid(cls, "showBanner", "(I)V", {1}); // wrong signature: skipped
    HostBridge::callStaticVoid(cls, "hideBanner", "()V");       // unknown: skipped
    EXPECT_EQ(got, (std::vector<int>{1500, 0}));
    // Skipped calls are journalled too, with handled left false. The assert protects the indexing
    // below.
    ASSERT_EQ(HostBridge::journal().size(), 3u);
    EXPECT_TRUE(HostBridge::journal()[0].handled);
    EXPECT_FALSE(HostBridge::journal()[1].handled);
    EXPECT_EQ(HostBridge::journal()[2].method, "hideBanner");
    // One line for each of the two skipped calls, none for the handled one.
    EXPECT_EQ(Log::lines().size(), 2u);
    // host is a local variable, so the bridge must let go of it before the test returns.
    HostBridge::setCurrent(nullptr);
}

TEST_F(NodeAndEventsTest, JsonWriterEscapesAndNests) {
    JsonWriter j;
    j.beginObject()
        .field("text", std::string("a\"b\\c\n\x01 \xC3\xA9 \xFF"))
        .field("n", -3)
        .field("f", 0.1f)
        .key("list")
        .beginArray()
        .value(true)
        .valueNull()
        .beginObject()
        .endObject()
        .endArray()
        .field("nan", std::nan(""))
        .endObject();
    EXPECT_EQ(j.str(),
              "{\"text\":\"a\\\"b\\\\c\\n\\u0001 \xC3\xA9 \xEF\xBF\xBD\",\"n\":-3,\"f\":0.1,"
              "\"list\":[true,null,{}],\"nan\":null}");
}
