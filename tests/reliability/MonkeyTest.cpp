// The monkey: seeded random touches, drags, keys, trips to the background and
// window sizes, for minutes of game time, with the game's invariants checked
// after every frame. A failure names its seed and frame; replay it with
//   PLOVARIN_MONKEY_SEED=N reliability_tests --gtest_filter='Monkey.Replay'
// Long form (30 minutes of game time a seed):
//   PLOVARIN_MONKEY_MINUTES=30 PLOVARIN_MONKEY_SEED=N reliability_tests --gtest_filter='Monkey.Replay'
#include "BulletsManager.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "GameScene.h"
#include "InProcessGame.h"
#include "NodeReport.h"
#include "ScoreManager.h"
#include "engine/core/src/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/core/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

// A registered target as it stood after the previous frame. Score and type are copied because the
// target may be gone by the next check; the pointer is only compared, never followed.
struct LiveTarget {
    const Chicken* target;
    int score;
    Chicken::ChickenType type;
};

// Actions on nodes of the scene graph (and of both sides of a transition).
std::size_t actionsInGraph(const engine::Node* node) {
    if (!node) return 0;
    std::size_t n = node->getNumberOfRunningActions();
    // The two scenes of a transition are added by hand, on top of its children; a scene that was
    // also a child would be counted twice.
    if (const auto* t = dynamic_cast<const engine::TransitionScene*>(node))
        n += actionsInGraph(t->getInScene()) + actionsInGraph(t->getOutScene());
    for (const engine::Node* child : node->getChildren()) n += actionsInGraph(child);
    return n;
}

// Climbs to the topmost ancestor and compares that with the running scene. During a transition the
// root may also be either of its two scenes, so targets on the outgoing or incoming level still
// count as staged.
bool inGraph(const engine::Node* node) {
    while (node && node->getParent()) node = node->getParent();
    const engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (node == running) return true;
    if (const auto* t = dynamic_cast<const engine::TransitionScene*>(running))
        return node == t->getInScene() || node == t->getOutScene();
    return false;
}

// Drives one game from one seed: each frame it makes one random move, steps the game, checks the
// result against the snapshot of the frame before, then takes a new snapshot. The seed feeds both
// this generator and the game's, so adding, removing or reordering a draw changes what a known
// seed replays.
class Monkey {
public:
    explicit Monkey(std::uint64_t seed) : seed_(seed), random_(seed) {}

    // Returns "" or what broke, with the frame.
    std::string run(double minutes, std::uint64_t& framesRun) {
        // Process id and seed in the name keep parallel runs apart, and clearing the folder first
        // means each run starts without saved data.
        const fs::path data =
            fs::temp_directory_path() / ("plovarin-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(seed_));
        fs::remove_all(data);
        reliability::InProcessGame game(seed_, data);
        if (!game.launch()) return "the launch failed";
        // Counts 60 frames to a second: 3 minutes are 10800 frames, 30 minutes 108000.
        const std::uint64_t frames = static_cast<std::uint64_t>(minutes * 60 * 60);
        snapshot();
        for (framesRun = 0; framesRun < frames; ++framesRun) {
            act(game);
            game.step();
            const std::string broken = check();
            if (!broken.empty()) {
                fs::remove_all(data);
                std::ostringstream out;
                out << "seed " << seed_ << ", frame " << framesRun << ": " << broken;
                return out.str();
            }
            if (GameScene::getInstance() && GameScene::getInstance()->isPlaying) playingFrames_++;
            // Compares with the count from the last snapshot, so it must come before snapshot()
            // overwrites hits_.
            if (ScoreManager::getInstance()->getNumOfChicken() > hits_) hitsSeen_++;
            snapshot();
        }
        fs::remove_all(data);
        return "";
    }

    std::uint64_t playingFrames() const { return playingFrames_; }
    int hitsSeen() const { return hitsSeen_; }

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    Vec2 anywhere() {
        const engine::Size f = engine::Director::getInstance()->getFrameSize();
        return {static_cast<float>(uniform(0, f.width)), static_cast<float>(uniform(0, f.height))};
    }

    void act(reliability::InProcessGame& game) {
        engine::FrameLoop& in = game.input();
        // In the background no input is sent, though the game is still stepped. A value of 1
        // brings it back on the very next call.
        if (background_ > 0) {
            if (--background_ == 0) in.enterForeground();
            return;
        }
        // With a finger down, a frame moves it 30% of the time, lifts it 28% (0.7 x 0.4) and
        // otherwise holds it still, so a touch lasts between three and four frames on average.
        // Moves are not clamped, so the finger may wander off the window.
        if (down_) {
            if (chance(0.3)) {
                finger_ = finger_ + Vec2(static_cast<float>(uniform(-60, 60)), static_cast<float>(uniform(-20, 20)));
                in.touchMove(0, finger_);
            } else if (chance(0.4)) {
                down_ = false;
                if (chance(0.05)) in.touchCancel(0, finger_);
                else
                    in.touchUp(0, finger_);
            }
            return;
        }
        // One draw picks the move when no finger is down: 25% touch, 0.3% key, 0.05% background,
        // 0.02% resize, and nothing for the rest. Because of the returns above, keys, background
        // trips and resizes never happen in the middle of a touch.
        const double r = uniform(0, 1);
        if (r < 0.25) {
            down_ = true;
            finger_ = anywhere();
            in.touchDown(0, finger_);
        } else if (r < 0.253) {
            const engine::KeyCode key = chance(0.7) ? engine::KeyCode::BACK : engine::KeyCode::BACKSPACE;
            in.keyPress(key);
            in.keyRelease(key);
        } else if (r < 0.2535) {
            in.enterBackground();
            background_ = static_cast<int>(uniform(1, 300));
        } else if (r < 0.2537) {
            static const engine::Size sizes[] = {{960, 640}, {1136, 640}, {1280, 720}, {800, 600}, {2400, 1080}};
            // The bounds are inclusive indices into sizes, so a new entry needs a higher upper
            // bound.
            const engine::Size s = sizes[std::uniform_int_distribution<int>(0, 4)(random_)];
            engine::Director::getInstance()->getView()->setFrameSize(s.width, s.height);
        }
    }

    // Records what checkScore() compares the next frame with. Without a level the target list
    // stays empty.
    void snapshot() {
        live_.clear();
        if (GameScene::getInstance())
            for (Chicken* c : ChickenManager::getInstance()->getVectorChicken())
                live_.push_back({c, c->getScoreChicken(), c->getType()});
        score_ = ScoreManager::getInstance()->getScore();
        hits_ = ScoreManager::getInstance()->getNumOfChicken();
        GameScene* level = GameScene::getInstance();
        reportShown_ = level && level->nodeReport && level->nodeReport->isVisible();
    }

    // Returns the first broken rule, or "" when all hold. The score comes last, after the shells,
    // the targets and the actions.
    std::string check() {
        GameScene* level = GameScene::getInstance();
        if (level) {
            if (level->numOfBullets < 0 || level->numOfBullets > 8)
                return "the gun holds " + std::to_string(level->numOfBullets) + " shells";
            const int shown = BulletsManager::getInstane()->getNumOfBullets();
            if (shown < 0 || shown > 8) return "the shell row shows " + std::to_string(shown) + " shells";
            for (Chicken* c : ChickenManager::getInstance()->getVectorChicken()) {
                // Tested before inGraph(), which would take a parentless target for its own root
                // and report it less precisely.
                if (!c->getParent()) return "a registered target has no parent";
                if (!inGraph(c)) return "a registered target is not in the running scene";
            }
        }
        // Every action belongs to a node on stage: an action left on a removed
        // node would call back into something that has gone.
        const std::size_t all = engine::Director::getInstance()->getActionManager()->getNumberOfRunningActions();
        const std::size_t staged = actionsInGraph(engine::Director::getInstance()->getRunningScene());
        if (all != staged) return std::to_string(all - staged) + " actions run on nodes that are not in the scene";
        return checkScore(level);
    }

    // The score moves only by what was hit this frame, by the report's bonus,
    // or back to 0 when a game ends.
    std::string checkScore(GameScene* level) {
        const int score = ScoreManager::getInstance()->getScore();
        const int hits = ScoreManager::getInstance()->getNumOfChicken();
        const int dScore = score - score_;
        // Has to come before the differences are looked at: a game that ends on 1200 points and 7
        // hits drops to 0 and 0, which the next branch would report as a change of -1200 on a
        // save.
        if (score == 0 && hits == 0) return ""; // a game ended and saved (or nothing happened)
        if (hits < hits_) {
            // Saved on leaving a won level; the score carries on unchanged.
            return dScore == 0 ? "" : "the score changed by " + std::to_string(dScore) + " on a save";
        }
        const int dHits = hits - hits_;
        if (dHits == 0) {
            if (dScore == 0) return "";
            // The bonus is accepted only in the frame in which the report turns visible; the same
            // 500 points one frame later are an error.
            const bool reportNow = level && level->nodeReport && level->nodeReport->isVisible() && !reportShown_;
            if (reportNow && (dScore == 100 || dScore == 500 || dScore == 1000 || dScore == 2000)) return "";
            return "the score changed by " + std::to_string(dScore) + " without a hit";
        }
        if (dHits > 1) return std::to_string(dHits) + " hits in one frame from one finger";
        // One hit: it is worth one of the targets that just left the registry.
        std::vector<const Chicken*> now;
        if (level)
            for (Chicken* c : ChickenManager::getInstance()->getVectorChicken()) now.push_back(c);
        // Several targets may leave in one frame, for instance one hit and another removed, so it
        // is enough that one of them matches. If targets worth 50 and 100 were live and only the
        // 50 is gone, a change of 50 passes and 100 fails. A STAND target must add 0, whatever
        // score it carries. When the level itself is gone, now is empty and every recorded target
        // counts as having left.
        for (const LiveTarget& t : live_) {
            if (std::find(now.begin(), now.end(), t.target) != now.end()) continue;
            const int worth = t.type == Chicken::STAND ? 0 : t.score;
            if (worth == dScore) return "";
        }
        return "a hit changed the score by " + std::to_string(dScore) + ", which no target that left was worth";
    }

    std::uint64_t seed_;
    std::mt19937_64 random_;
    bool down_ = false;
    Vec2 finger_;
    int background_ = 0;
    std::vector<LiveTarget> live_;
    int score_ = 0;
    int hits_ = 0;
    bool reportShown_ = false;
    std::uint64_t playingFrames_ = 0;
    int hitsSeen_ = 0;
};

// An unset or empty variable gives the fallback. Text that is not a number reads as 0, which as a
// length in minutes means no frames at all.
double envDouble(const char* name, double fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atof(value) : fallback;
}

class MonkeySeed : public ::testing::TestWithParam<int> {};

TEST_P(MonkeySeed, KeepsEveryInvariantFrameAfterFrame) {
    std::uint64_t frames = 0;
    Monkey monkey(static_cast<std::uint64_t>(GetParam()));
    const std::string broken = monkey.run(envDouble("PLOVARIN_MONKEY_MINUTES", 3), frames);
    // Printed before the expectation, so the log shows for passing runs too how much play and how
    // many hits the seed reached.
    std::printf("monkey: seed %d, %llu frames (%llu in play), %d hits\n", GetParam(),
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(monkey.playingFrames()),
                monkey.hitsSeen());
    EXPECT_EQ(broken, "") << "replay: PLOVARIN_MONKEY_SEED=" << GetParam()
                          << " reliability_tests --gtest_filter='Monkey.Replay'";
}

// The generated tests are named by index, not by seed: seed 1 is
// Monkey/MonkeySeed.KeepsEveryInvariantFrameAfterFrame/0.
INSTANTIATE_TEST_SUITE_P(Monkey, MonkeySeed, ::testing::Values(1, 2, 3));

// Runs only when a seed is given, otherwise it is skipped. The length must reach the reported
// frame: a failure at frame 50000 lies beyond the default 10800 and needs PLOVARIN_MONKEY_MINUTES
// of at least 14.
TEST(Monkey, Replay) {
    const char* seed = std::getenv("PLOVARIN_MONKEY_SEED");
    if (!seed || !*seed) GTEST_SKIP() << "set PLOVARIN_MONKEY_SEED to replay a seed";
    std::uint64_t frames = 0;
    Monkey monkey(std::strtoull(seed, nullptr, 10));
    const std::string broken = monkey.run(envDouble("PLOVARIN_MONKEY_MINUTES", 3), frames);
    std::printf("monkey: seed %s, %llu frames (%llu in play), %d hits\n", seed, static_cast<unsigned long long>(frames),
                static_cast<unsigned long long>(monkey.playingFrames()), monkey.hitsSeen());
    EXPECT_EQ(broken, "");
}

} // namespace
