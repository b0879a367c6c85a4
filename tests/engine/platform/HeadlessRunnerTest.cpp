/*
 * Plays whole sessions of a small application through the headless runner, with no window and time
 * counted in frames, 60 to the second. A test writes a script or sets run options, lets the runner
 * drive the application, then compares the events it recorded, the director's frame counts and the
 * dump files with exact expectations. Each event carries the frame it arrived on, so a shift of a
 * single frame shows up. The director is shared by all the tests, so those that run several
 * applications in turn reset it between rounds.
 */
#include "EngineTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/render/NullRenderer.h"
#include "engine/base/StateDump.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace engine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

// A tiny application: one layer that records touches (in design units) and keys.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        View* view = View::create("My Game");
        Director::getInstance()->setView(view);
        // EXACT_FIT scales each axis separately to fill the window, so at 1920x1280 both axes come
        // out at exactly 2.
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        layer->setName("input");
        scene->addChild(layer);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t) {
            note("began", t);
            return true;
        };
        touch->onTouchMoved = [this](Touch* t) {
            // Moves are counted and not listed, as a drag sends one for every frame and would bury
            // the other events.
            ++moves;
            last = t->getLocation();
        };
        touch->onTouchEnded = [this](Touch* t) { note("ended", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k) { events.push_back("key " + std::to_string(int(k)) + "@" + now()); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        events.push_back("background@" + now());
        // Stopping the animation doesn't stop the frame count: the script test goes to the
        // background at 180 and comes back at 240.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        events.push_back("foreground@" + now());
        Director::getInstance()->startAnimation();
    }
    // The director's frame count is the time stamp after the "@" in each event.
    static std::string now() { return std::to_string(Director::getInstance()->getTotalFrames()); }
    void note(const char* what, Touch* t) {
        std::ostringstream s;
        s << what << " " << t->getLocation().x << "," << t->getLocation().y << "@" << now();
        events.push_back(s.str());
    }
    std::vector<std::string> events;
    int moves = 0;
    Vec2 last;
};

class HeadlessRunnerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("plovarin-runner-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // runner opens the file.
    void write(const char* name, const std::string& text) const { std::ofstream(path(name)) << text; }
    static std::string read(const std::string& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    RunOptions options() const {
        RunOptions o;
        o.headless = true;
        o.width = 1920; // twice the design size: window pixels halve into design units
        o.height = 1280;
        // Only the path is set and the directory isn't created, which lets a test see whether a
        // run wrote anything there.
        o.dataDir = (dir_ / "data").string();
        return o;
    }
    fs::path dir_;
};

} // namespace

TEST_F(HeadlessRunnerTest, ScriptDrivesInputOnTheRightFramesAndDumps) {
    // Each line starts with its time in seconds, then the action. Positions are window pixels from
    // the top left corner, and a drag gives its start, its end and how long it takes.
    write("s.txt",
          "0.5 tap 960 640\n"
          "1 drag 0 1280 1920 0 0.5\n"
          "2 key back\n"
          "3 background\n"
          "4 foreground\n"
          "4.5 dump " +
              path("mid.json") +
              "\n"
              "5 quit\n");
    RunOptions o = options();
    o.scriptPath = path("s.txt");
    o.dumpPath = path("end.json");
    HeadlessRunner runner(o);
    std::string error;
    ASSERT_TRUE(runner.loadScript(error)) << error;
    RecordingApp app;
    EXPECT_EQ(runner.run(app), 0);
    // Pixels halve and y turns over: the drag from (0, 1280) begins at design (0, 0) and ends at
    // (960, 640). Times become frames at 60 a second, so 0.5 is frame 30 and the half-second drag
    // runs from 60 to 90; a tap is released one frame after it began.
    EXPECT_EQ(app.events,
              (std::vector<std::string>{"began 480,320@30", "ended 480,320@31", "began 0,0@60", "ended 960,640@90",
                                        "key 6@120", "background@180", "foreground@240"}));
    EXPECT_EQ(app.moves, 30);
    EXPECT_EQ(director().getTotalFrames(), 300u);
    const std::string mid = read(path("mid.json"));
    // The dump asked for at 4.5 seconds is taken on frame 270, not at the end of the run.
    EXPECT_NE(mid.find("\"frame\": 270"), std::string::npos);
    EXPECT_NE(mid.find("\"name\": \"input\""), std::string::npos);
    EXPECT_NE(mid.find("\"screen\": ["), std::string::npos);
    const std::string end = read(path("end.json"));
    for (const char* key : {"\"time\"", "\"frame\": 300", "\"scene\"", "\"settings\"", "\"host\"", "\"log\""})
        EXPECT_NE(end.find(key), std::string::npos) << key;
    // Nothing changed the settings: nothing was written to the data directory.
    EXPECT_FALSE(fs::exists(dir_ / "data"));
}

TEST_F(HeadlessRunnerTest, MalformedScriptIsRefusedBeforeTheRunStarts) {
    write("bad.txt", "0 tap 1 2\n1 tap x 2\n");
    RunOptions o = options();
    o.scriptPath = path("bad.txt");
    HeadlessRunner runner(o);
    std::string error;
    EXPECT_FALSE(runner.loadScript(error));
    EXPECT_EQ(error.rfind(path("bad.txt") + ":2: ", 0), 0u) << error;
    EXPECT_EQ(director().getTotalFrames(), 0u);
    EXPECT_EQ(director().getRunningScene(), nullptr);
}

TEST_F(HeadlessRunnerTest, QuitAfterEndsOnTheFirstFrameAtThatTime) {
    RunOptions o = options();
    o.quitAfter = 2.0;
    HeadlessRunner runner(o);
    RecordingApp app;
    EXPECT_EQ(runner.run(app), 0);
    EXPECT_EQ(director().getTotalFrames(), 120u);
}

TEST_F(HeadlessRunnerTest, FramesAreDrawnOnlyWhenTheRunAsksForThem) {
    // A script with input but no screenshot: only --draw-every-frame draws.
    write("s.txt", "0.5 tap 960 640\n1 quit\n");
    for (const bool drawEveryFrame : {false, true}) {
        SCOPED_TRACE(drawEveryFrame ? "--draw-every-frame" : "no screenshot");
        // Both rounds share one director, so its frame counts and view are cleared first;
        // otherwise the second round would start from the first one's 60 frames.
        director().reset();
        director().setView(nullptr);
        RunOptions o = options();
        o.scriptPath = path("s.txt");
        o.drawEveryFrame = drawEveryFrame;
        NullRenderer renderer(Size(float(o.width), float(o.height)));
        HeadlessRunner runner(o, &renderer);
        std::string error;
        ASSERT_TRUE(runner.loadScript(error)) << error;
        RecordingApp app;
        EXPECT_EQ(runner.run(app), 0);
        // The renderer is a local of this round, so the director has to let go of it before it is
        // destroyed.
        director().setRenderer(nullptr);
        const std::uint64_t steps = director().getTotalFrames();
        EXPECT_EQ(steps, 60u);
        // The game takes the same 60 steps either way; only the drawing differs, 60 frames or
        // none.
        const std::uint64_t drawn = drawEveryFrame ? steps : 0;
        EXPECT_EQ(renderer.frames(), drawn);
        EXPECT_EQ(director().getDrawnFrames(), drawn);
    }
}

TEST_F(HeadlessRunnerTest, DumpShowsNodeFieldsAndRegisteredSections) {
    RecordingApp app;
    // Launching by hand gives the director a view and a running scene without any frame being run.
    app.applicationDidFinishLaunching();
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(480, 320);
    n->setTag(123);
    director().getRunningScene()->addChild(n, 7);
    StateDump::registerSection("game", [](JsonWriter& j) { j.beginObject().field("level", 0).endObject(); });
    // Passing false gives the compact form, without spaces after the colons, and the exact match
    // below depends on it; the scripted dumps are spaced.
    const std::string dump = StateDump::build(false);
    // Sections are registered globally, so this one is taken out again before another test builds
    // a dump.
    StateDump::unregisterSection("game");
    // Design (430..530, 295..345) at 1x in a 960x640 window, top-left origin: (430, 295, 100, 50).
    EXPECT_NE(dump.find("\"tag\":123,\"name\":\"\",\"visible\":true,\"z\":7,\"position\":[480,320],\"opacity\":255,"
                        "\"paused\":false,\"screen\":[430,295,100,50]"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"game\":{\"level\":0}"), std::string::npos);
    EXPECT_LT(dump.find("\"game\""), dump.find("\"log\""));
}

TEST_F(HeadlessRunnerTest, InterruptTerminateAndHangupEachEndTheRunWithItsExitWork) {
    // The signal arrives mid-run (raised from frame 30's update): the run
    // stops there and still writes its dump, where the default would kill it.
    class SignalledApp : public RecordingApp {
    public:
        explicit SignalledApp(int signal) : signal_(signal) {}
        bool applicationDidFinishLaunching() override {
            RecordingApp::applicationDidFinishLaunching();
            // The node is never added to the scene; it only serves as the target the callback is
            // scheduled and later unscheduled under, and the app's reference keeps it alive.
            clock_ = Node::create();
            Director::getInstance()->getScheduler()->schedule(
                [this](float) {
                    // The callback runs every frame, and testing for exactly 30 raises the signal
                    // just once.
                    if (Director::getInstance()->getTotalFrames() == 30) std::raise(signal_);
                },
                clock_.get(), "signal", 0.0f);
            return true;
        }
        int signal_;
        RefPtr<Node> clock_;
    };
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        RunOptions o = options();
        // 1000 seconds would be 60000 frames, so a run that ends before frame 40 was ended by the
        // signal.
        o.quitAfter = 1000.0;
        o.dumpPath = path("final.json");
        // The three rounds share one dump path; with the last round's file removed, finding one
        // proves that this run wrote it.
        fs::remove(o.dumpPath);
        HeadlessRunner runner(o);
        SignalledApp app(signal);
        EXPECT_EQ(runner.run(app), 0) << "signal " << signal;
        EXPECT_LT(director().getTotalFrames(), 40u) << "signal " << signal;
        EXPECT_TRUE(fs::exists(o.dumpPath)) << "signal " << signal;
        // The callback captures the app, which is destroyed at the end of the round, so it has to
        // leave the scheduler first.
        director().getScheduler()->unschedule(app.clock_.get(), "signal");
        director().reset();
    }
}
