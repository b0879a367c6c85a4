/*
 * Plays the game by itself with a simulated finger and Back key, one step() per frame. A step
 * first plays out the due part of the current gesture and counts hits; then, if no finger is down
 * and the thinking delay has passed, it hands over to the handler for the screen now showing. The
 * handlers read the live scene, queue a tap or drag, and usually set the next delay. The gesture
 * queue doubles as the "finger is down" state, so a new press has to wait until it is empty.
 */
#include "Autoplay.h"

#include "ButtonReload.h"
#include "Chicken.h"
#include "ChickenManager.h"
#include "GameScene.h"
#include "HelpScene.h"
#include "MenuScene.h"
#include "NodePause.h"
#include "NodeReport.h"
#include "ScoreManager.h"
#include "SplashScene.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionScene.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace {

const char* TIMER_KEY = "autoplay";
// How long a finger rests on the glass for a tap, in frames.
constexpr int TAP_FRAMES_MIN = 2;
constexpr int TAP_FRAMES_MAX = 5;

} // namespace

// Mixing in a constant gives this generator a different start from one seeded directly with the
// same number, while equal seeds still repeat the same choices.
Autoplay::Autoplay(std::uint64_t seed) : random_(seed ^ 0x9e3779b97f4a7c15ULL) {}

// The timer's lambda holds a raw this, so it has to be unscheduled before the object goes.
Autoplay::~Autoplay() { stop(); }

void Autoplay::start() {
    if (started_) return;
    started_ = true;
    clock_ = engine::Node::create();
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { step(); }, clock_.get(), TIMER_KEY, 0.0f);
    engine::Log::info("autoplay: the built-in player is playing");
}

void Autoplay::stop() {
    if (!started_) return;
    started_ = false;
    // Lifts a finger that is still down, so the game is not left with a touch that never ends.
    // This must come before the clear, because pressing() looks at the queue.
    if (pressing()) input_.touchUp(0, fingerAt_);
    gesture_.clear();
    engine::Director::getInstance()->getScheduler()->unschedule(clock_.get(), TIMER_KEY);
    clock_ = nullptr;
}

bool Autoplay::chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }

double Autoplay::uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }

void Autoplay::think(double lo, double hi) { readyAt_ = input_.time() + uniform(lo, hi); }

bool Autoplay::thinking() const { return input_.time() < readyAt_; }

// Null gives an empty rectangle, which onScreen() rejects, so callers can pass the result of
// findButton() without checking it.
engine::Rect Autoplay::windowRect(const engine::Node* node) {
    if (!node) return {};
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return {};
    const engine::Size size = node->getContentSize();
    // The node's own transform to world space applies first, then the one from design space to
    // window pixels.
    const engine::AffineTransform toWindow =
        engine::Director::getInstance()->getDesignToWindowTransform().concat(node->getNodeToWorldTransform());
    return toWindow.applyToRect(engine::Rect(0, 0, size.width, size.height));
}

// Tests the centre, not the whole rectangle, so something partly cut off still counts if its
// middle can be pressed. In a frame 800 pixels wide the centre must lie strictly between 8 and
// 792.
bool Autoplay::onScreen(const engine::Rect& r) {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    const float cx = r.origin.x + r.size.width / 2, cy = r.origin.y + r.size.height / 2;
    return cx > 8 && cy > 8 && cx < frame.width - 8 && cy < frame.height - 8;
}

// Searches depth first and returns the first button whose normal image matches, or null.
// Visibility is not looked at here; callers get that from windowRect().
engine::Node* Autoplay::findButton(engine::Node* root, const std::string& image) const {
    if (!root) return nullptr;
    if (auto* button = dynamic_cast<engine::Button*>(root))
        if (button->getNormalImageName() == image) return button;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findButton(child, image)) return found;
    return nullptr;
}

void Autoplay::tap(const engine::Vec2& p) {
    if (pressing()) return;
    fingerAt_ = p;
    input_.touchDown(0, p);
    const int hold = std::uniform_int_distribution<int>(TAP_FRAMES_MIN, TAP_FRAMES_MAX)(random_);
    // The queued lift is what makes pressing() true. Pressed at frame 100 with a hold of 3, the
    // finger comes up at frame 103.
    gesture_.push_back({input_.frame() + static_cast<std::uint64_t>(hold), true, p});
}

void Autoplay::drag(const engine::Vec2& a, const engine::Vec2& b, double seconds) {
    if (pressing()) return;
    fingerAt_ = a;
    input_.touchDown(0, a);
    // Converts at 60 frames a second, with at least two moves. A drag of 0.25 seconds gives 15
    // moves, on the 15 frames after the press, and the lift on the 16th.
    const int frames = std::max(2, static_cast<int>(std::lround(seconds * 60.0)));
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        gesture_.push_back({input_.frame() + static_cast<std::uint64_t>(i), false, a + (b - a) * t});
    }
    gesture_.push_back({input_.frame() + static_cast<std::uint64_t>(frames + 1), true, b});
}

// Entries are queued in frame order, so the due ones form a prefix; if several frames have passed,
// they are all played now. The lift is the last entry, so the queue empties with it and the next
// press becomes possible.
void Autoplay::continueGesture() {
    const std::uint64_t now = input_.frame();
    std::size_t done = 0;
    for (; done < gesture_.size() && gesture_[done].frame <= now; ++done) {
        fingerAt_ = gesture_[done].point;
        if (gesture_[done].up) input_.touchUp(0, fingerAt_);
        else
            input_.touchMove(0, fingerAt_);
    }
    gesture_.erase(gesture_.begin(), gesture_.begin() + static_cast<std::ptrdiff_t>(done));
}

// With nothing in view, the player looks along the landscape: a swipe toward
// the nearest target out of sight, or a look around now and then.
bool Autoplay::scrollTowardTargets() {
    const double now = input_.time();
    if (now < nextScrollAt_) return false;
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    float nearest = 0.0f;
    for (Chicken* c : ChickenManager::getInstance()->getVectorChicken()) {
        const engine::Rect r = windowRect(c);
        if (r.size.width <= 0) continue;
        const bool costly = c->getType() == Chicken::THUYEN || c->getType() == Chicken::BU_NHIN;
        if (costly) continue;
        const float cx = r.origin.x + r.size.width / 2 - frame.width / 2;
        // Zero means no target found yet; otherwise the smaller distance wins and keeps its sign.
        // Of targets at -500 and 900, the one at -500 is kept.
        if (nearest == 0.0f || std::fabs(cx) < std::fabs(nearest)) nearest = cx;
    }
    if (nearest == 0.0f) {
        // With no target to head for, seven times in ten the player waits a second; otherwise it
        // looks a full screen width to a random side.
        if (!chance(0.3)) {
            nextScrollAt_ = now + 1.0;
            return false;
        }
        nearest = chance(0.5) ? frame.width : -frame.width;
    }
    // Content moves with the finger: to see what lies right, swipe left.
    const float length = std::min(std::fabs(nearest), frame.width * 0.6f) * (nearest > 0 ? -1.0f : 1.0f);
    const float y = frame.height * static_cast<float>(uniform(0.5, 0.65));
    // Centres the stroke on the screen. With a frame 1000 wide and a target 900 to the right,
    // length is -600, so the finger goes from 800 to 200. The cap of 0.6 keeps both ends inside
    // the frame.
    const float x0 = frame.width / 2 - length / 2;
    drag({x0, y}, {x0 + length, y}, uniform(0.25, 0.45));
    nextScrollAt_ = now + uniform(0.8, 1.6);
    return true;
}

Autoplay::Screen Autoplay::currentScreen() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return Screen::OTHER;
    // Tested before the children, so the player presses nothing while a transition runs.
    if (dynamic_cast<engine::TransitionScene*>(scene)) return Screen::TRANSITION;
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<GameScene*>(child)) return Screen::LEVEL;
        if (dynamic_cast<MenuScene*>(child)) return Screen::MENU;
        if (dynamic_cast<HelpScene*>(child)) return Screen::HELP;
        if (dynamic_cast<SplashScene*>(child)) return Screen::SPLASH;
    }
    return Screen::OTHER;
}

// Runs on every step, even while a finger is down, so that a restarted count is noticed. Going
// from 12 to 15 adds 3; going from 15 to 2 adds 2.
void Autoplay::countHits() {
    const int n = ScoreManager::getInstance()->getNumOfChicken();
    // A save moves the hits into the stored total and starts again from 0.
    stats_.hits += n >= lastNumOfChicken_ ? n - lastNumOfChicken_ : n;
    lastNumOfChicken_ = n;
    lastScore_ = ScoreManager::getInstance()->getScore();
}

void Autoplay::step() {
    continueGesture();
    countHits();
    if (finished_ || pressing()) return;
    const Screen screen = currentScreen();
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        // A new screen takes a moment to read.
        think(0.4, 1.2);
        if (screen == Screen::MENU) {
            helpSeenThisMenu_ = false;
            // The run ends only on arrival at the menu with leaving_ set, not at the moment Menu
            // is pressed.
            if (leaving_) {
                finished_ = true;
                engine::Log::info("autoplay: done after %d levels", stats_.levelsPlayed);
                return;
            }
        }
    }
    if (thinking()) return;
    switch (screen) {
    case Screen::MENU: onMenu(); break;
    case Screen::HELP: onHelp(); break;
    case Screen::LEVEL: onLevel(); break;
    default: break;
    }
}

void Autoplay::onMenu() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    const bool lookAtHelp = !helpSeenThisMenu_ && chance(0.15);
    // Set whichever way the draw goes, so help is considered once per arrival and later steps go
    // for Play. step() clears it each time the menu comes up, including on the way back from help.
    helpSeenThisMenu_ = true;
    engine::Node* button = findButton(scene, lookAtHelp ? "menu_Btn_Help.png" : "menu_Btn_Play.png");
    const engine::Rect r = windowRect(button);
    // Returns without a new delay, so the button is looked for again on the next frame.
    if (!onScreen(r)) return;
    if (lookAtHelp) stats_.helpVisits++;
    tap({r.origin.x + r.size.width * static_cast<float>(uniform(0.3, 0.7)),
         r.origin.y + r.size.height * static_cast<float>(uniform(0.3, 0.7))});
    think(1.0, 2.0);
}

void Autoplay::onHelp() {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    if (chance(0.5)) {
        // A key press queues no gesture, so pressing() stays false; the delay set below is what
        // holds back the next action.
        input_.keyPress(engine::KeyCode::BACK);
        input_.keyRelease(engine::KeyCode::BACK);
    } else {
        tap({static_cast<float>(uniform(0.2, 0.8)) * frame.width,
             static_cast<float>(uniform(0.2, 0.8)) * frame.height});
    }
    think(1.0, 2.0);
}

void Autoplay::onLevel() {
    GameScene* level = GameScene::getInstance();
    if (!level) return;
    // Compares serials rather than pointers, since a new level may be allocated at the address of
    // the old one. A new serial resets everything kept per level, including whether its report was
    // counted.
    if (level->serial != lastLevelSerial_) {
        lastLevelSerial_ = level->serial;
        reportCounted_ = false;
        watched_ = nullptr;
        nextPauseAt_ = input_.time() + uniform(20.0, 70.0);
        stats_.highestLevel = std::max(stats_.highestLevel, level->level);
    }
    // The panels come before the playing state: while a report or the pause panel shows, no shot
    // is attempted.
    if (level->nodeReport && level->nodeReport->isVisible()) {
        onReport();
        return;
    }
    if (level->nodePause && level->nodePause->isVisible()) {
        onPausePanel();
        return;
    }
    if (!level->isViewTarget) {
        // The first touch on the landscape opens the level.
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        tap({static_cast<float>(uniform(0.3, 0.7)) * frame.width,
             static_cast<float>(uniform(0.35, 0.65)) * frame.height});
        think(0.5, 1.0);
        return;
    }
    if (level->isPlaying) onLevelPlaying();
}

void Autoplay::onPausePanel() {
    GameScene* level = GameScene::getInstance();
    // Wait for the panel to come to rest, then a breather.
    if (level->nodePause->getNumberOfRunningActions() > 0) return;
    const bool leave = leaving_ || chance(0.08);
    engine::Node* button = findButton(level->nodePause, leave ? "btn_Menu.png" : "btn_Resume.png");
    const engine::Rect r = windowRect(button);
    if (!onScreen(r)) return;
    if (leave) {
        stats_.bestScore = std::max(stats_.bestScore, ScoreManager::getInstance()->getScore());
        // Leaving from here does not raise levelsPlayed, which counts reports only. The run
        // therefore ends this way only if the limit had already been reached.
        if (levelLimit_ > 0 && stats_.levelsPlayed >= levelLimit_) leaving_ = true;
    }
    tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    think(0.5, 1.0);
}

void Autoplay::onReport() {
    GameScene* level = GameScene::getInstance();
    NodeReport* report = level->nodeReport;
    if (report->getNumberOfRunningActions() > 0) return;
    // The first call after the report settles only records the result and sets a reading delay; a
    // later call presses a button. reportCounted_ stays set until onLevel() sees a new serial.
    if (!reportCounted_) {
        reportCounted_ = true;
        const int score = ScoreManager::getInstance()->getScore();
        stats_.levelsPlayed++;
        // Reaching the target exactly counts as a win.
        if (ScoreManager::targetScore(level->level) <= score) stats_.levelsWon++;
        stats_.bestScore = std::max(stats_.bestScore, score);
        engine::Log::info("autoplay: level %d ended with %d (target %d)", level->level + 1, score,
                          ScoreManager::targetScore(level->level));
        think(1.5, 3.0); // reading the report
        return;
    }
    // With a limit of 3, the third counted report makes this true, Menu is chosen for certain, and
    // step() finishes once the menu shows.
    if (levelLimit_ > 0 && stats_.levelsPlayed >= levelLimit_) leaving_ = true;
    const bool menu = leaving_ || chance(0.1);
    engine::Node* button = menu ? findButton(report, "btn_Menu.png") : report->getButtonReplay();
    const engine::Rect r = windowRect(button);
    if (!onScreen(r)) return;
    tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    think(1.0, 2.0);
}

// Picks the visible target nearest the centre of the screen, or null if there is none. Squared
// distances are enough for comparing, so no root is taken.
Chicken* Autoplay::chooseTarget() {
    Chicken* best = nullptr;
    float bestDistance = 1e9f;
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    for (Chicken* c : ChickenManager::getInstance()->getVectorChicken()) {
        const engine::Rect r = windowRect(c);
        if (!onScreen(r)) continue;
        // The one already in the sights stays there while it is visible.
        if (c == watched_.get()) return c;
        const bool costly = c->getType() == Chicken::THUYEN || c->getType() == Chicken::BU_NHIN;
        // Drawn afresh on each call. The check for the watched target has to stay above it, or a
        // costly target already in the sights would be dropped on most frames.
        if (costly && !chance(0.03)) continue;
        const float dx = r.origin.x + r.size.width / 2 - frame.width / 2;
        const float dy = r.origin.y + r.size.height / 2 - frame.height / 2;
        const float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}

void Autoplay::onLevelPlaying() {
    GameScene* level = GameScene::getInstance();
    const double now = input_.time();
    // An empty gun comes before pausing and aiming; until the reload button can be pressed,
    // nothing else is tried.
    if (level->numOfBullets <= 0) {
        const engine::Rect r = windowRect(level->buttonReload);
        if (!onScreen(r)) return;
        tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
        stats_.reloads++;
        think(0.3, 0.6);
        return;
    }
    if (now >= nextPauseAt_) {
        nextPauseAt_ = now + uniform(30.0, 80.0);
        stats_.pauses++;
        const engine::Rect r = windowRect(level->buttonPause);
        // Uses the Back key half the time, and also whenever the pause button is not on screen.
        if (chance(0.5) || !onScreen(r)) {
            input_.keyPress(engine::KeyCode::BACK);
            input_.keyRelease(engine::KeyCode::BACK);
        } else {
            tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
        }
        think(1.5, 4.0); // a drink, a look out of the window
        return;
    }
    Chicken* target = chooseTarget();
    if (!target) {
        watched_ = nullptr;
        scrollTowardTargets();
        return;
    }
    // A change of target starts a new reaction time, so the shot falls on a later frame at the
    // earliest. If the target slips out of view meanwhile, the wait starts again with the next
    // one.
    if (target != watched_.get()) {
        watched_ = target;
        watchedSince_ = now;
        reaction_ = uniform(0.22, 0.5);
        return;
    }
    if (now - watchedSince_ < reaction_) return;
    const engine::Rect r = windowRect(target);
    // The aim is in fractions of the target's size, with 0.5 as its centre. A shake of 0.1 on a
    // target 80 pixels wide lands 8 pixels right of the middle; an edge is more than four standard
    // deviations away.
    std::normal_distribution<float> shake(0.0f, 0.12f);
    float fx = 0.5f + shake(random_), fy = 0.5f + shake(random_);
    // About one shot in eight is moved sideways to around 1.6 or -0.6, outside the target's span
    // of 0 to 1.
    if (chance(0.12)) {
        // A jerk of the hand: well off the mark.
        fx += chance(0.5) ? 1.1f : -1.1f;
        fy += static_cast<float>(uniform(-0.6, 0.6));
    }
    tap({r.origin.x + r.size.width * fx, r.origin.y + r.size.height * fy});
    stats_.shots++;
    // Forgetting the target makes the next shot wait for a new reaction time, even at the same
    // one.
    watched_ = nullptr;
    think(0.12, 0.3);
}
