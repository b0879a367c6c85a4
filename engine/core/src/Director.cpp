/*
 * Advances the game in fixed steps and carries out the switch from one scene to the next. A step
 * updates timers, then actions, then applies a pending scene, and afterwards drains the
 * autorelease pool and moves the clock. With a scene running, replaceScene and finishTransition
 * merely record what comes next; switchTo and applyPendingScene call the enter and exit hooks.
 * Drawing is separate: it visits the running scene without stepping it.
 */
#include "engine/core/Director.h"

#include "ActionManager.h"
#include "NodeDump.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/StateDump.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionScene.h"
#include "engine/core/Renderer.h"

namespace engine {
namespace {

const Size DEFAULT_DESIGN_SIZE{960, 640};

} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), eventDispatcher_(new EventDispatcher()) {
    StateDump::registerSection(
        "time", [](JsonWriter& json) { json.value(GameClock::seconds()); }, 10);
    StateDump::registerSection(
        "frame", [](JsonWriter& json) { json.value(static_cast<long long>(GameClock::frames())); }, 11);
    // The callback captures this, which stays valid because getInstance never destroys the object.
    StateDump::registerSection(
        "scene",
        [this](JsonWriter& json) {
            if (runningScene_) writeNodeDump(json, *runningScene_);
            else
                json.valueNull();
        },
        12);
}

void Director::setView(View* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getWinSize() : DEFAULT_DESIGN_SIZE; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : DEFAULT_DESIGN_SIZE; }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : DEFAULT_DESIGN_SIZE; }

Vec2 Director::convertToDesign(const Vec2& p) const {
    // Without a view the window is taken as 960x640 with y pointing down, so (100, 40) becomes
    // (100, 600).
    return view_ ? view_->convertToDesign(p) : Vec2(p.x, DEFAULT_DESIGN_SIZE.height - p.y);
}

Vec2 Director::convertToWindow(const Vec2& p) const { return getDesignToWindowTransform().apply(p); }

// Also the root transform of drawFrame, so convertToWindow agrees with what is drawn. The fallback
// maps design y 600 to -600 + 640 = 40, undoing convertToDesign.
AffineTransform Director::getDesignToWindowTransform() const {
    if (view_) return view_->getDesignToWindowTransform();
    AffineTransform t;
    t.d = -1.0f;
    t.ty = DEFAULT_DESIGN_SIZE.height;
    return t;
}

void Director::setAnimationInterval(float seconds) {
    // Zero, negative and NaN values fail this test and leave the interval as it was.
    if (seconds > 0.0f) animationInterval_ = seconds;
}

// Halts timers and actions; mainLoopStep still applies scenes, drains the pool and advances the
// clock.
void Director::stopAnimation() { animationStopped_ = true; }

void Director::startAnimation() { animationStopped_ = false; }

// --- scenes ----------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        Log::assertFailed("Director::runWithScene: scene is null");
        return;
    }
    if (runningScene_) {
        Log::assertFailed("Director::runWithScene: a scene is running already; replacing it");
        replaceScene(scene);
        return;
    }
    // switchTo works on a raw pointer, so its caller holds a reference for the whole switch.
    RefPtr<Scene> keep(scene);
    switchTo(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        Log::assertFailed("Director::replaceScene: scene is null");
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Applied at the end of the step, so a scene's own callback can ask for its replacement
    // without being torn down while it runs. A later call in the same step overrides this one.
    nextScene_ = scene;
    // Clears the mark of a finished transition this call may have overridden; otherwise the new
    // scene would take over without being entered.
    nextIsTransitionEnd_ = false;
}

void Director::finishTransition(Scene* inScene) {
    if (switching_ || nextScene_) return; // a newer replaceScene wins; it takes the in-scene down
    nextScene_ = inScene;
    nextIsTransitionEnd_ = true;
}

void Director::applyPendingScene() {
    if (!nextScene_) return;
    // The slot is emptied before hooks run, so a replaceScene made inside them is kept for the
    // next step.
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_.reset();
    const bool transitionEnd = nextIsTransitionEnd_;
    nextIsTransitionEnd_ = false;
    if (transitionEnd) {
        // The in-scene entered when the transition started; it only takes over.
        RefPtr<Scene> transition = std::move(runningScene_);
        // The in-scene is already the running one when the transition's exit hooks run.
        runningScene_ = next;
        transition->onExit();
        transition->cleanup();
        return;
    }
    switchTo(next.get());
}

void Director::switchTo(Scene* next) {
    switching_ = true;
    RefPtr<Scene> old = runningScene_;
    // A transition still running is finished at once; its in-scene is what leaves.
    if (auto* transition = dynamic_cast<TransitionScene*>(old.get())) {
        // switching_ is set, so a finishTransition call made from here returns without queueing
        // the in-scene.
        if (!transition->isFinished()) transition->finish();
        RefPtr<Scene> in(transition->getInScene());
        runningScene_ = in;
        transition->onExit();
        transition->cleanup();
        // From here the in-scene is treated like an ordinary old scene, and this drops the
        // transition's reference.
        old = in;
    }
    // Must come before the old scene exits: dispatchTouch skips nodes that are not running, so
    // they would miss the cancel.
    eventDispatcher_->cancelAllTouches();
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        eventDispatcher_->setEnabled(false);
        runningScene_ = next;
        // The old scene is not exited here, just handed over; it is null when nothing was running.
        transition->start(old.get());
    } else {
        // Without a transition the old scene is exited and cleaned up completely before the new
        // one enters.
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        runningScene_ = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    switching_ = false;
}

// --- the frame -------------------------------------------------------------

void Director::mainLoopStep() {
    // The step is the configured interval, not measured time, so equal numbers of steps give equal
    // game time.
    const float dt = animationInterval_;
    if (!animationStopped_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    applyPendingScene();
    AutoreleasePool::instance().drain();
    Lifecycle::endOfFrame(static_cast<double>(dt));
    // Moved last, so everything in the step, Lifecycle's end of frame included, sees the same game
    // time.
    GameClock::advance(static_cast<double>(dt));
}

void Director::drawFrame() {
    renderer_->beginFrame(Color4B::BLACK);
    if (runningScene_) runningScene_->visit(*renderer_, getDesignToWindowTransform(), 255);
    renderer_->endFrame();
    ++drawnFrames_;
}

void Director::drawScene() {
    if (!renderer_) return;
    drawFrame();
    renderer_->present();
}

bool Director::saveScreenshot(const std::string& path) {
    if (!renderer_) {
        Log::print("screenshot: this run draws nothing (no renderer); %s not written", path.c_str());
        return false;
    }
    // Draws a frame of its own, which drawnFrames_ counts, and saves it before it is presented.
    drawFrame();
    const bool saved = renderer_->saveScreenshot(path);
    renderer_->present();
    return saved;
}

void Director::reset() {
    // Held through the teardown so that finishing a transition does not queue its in-scene.
    switching_ = true;
    nextScene_.reset();
    nextIsTransitionEnd_ = false;
    RefPtr<Scene> old = std::move(runningScene_);
    runningScene_.reset();
    if (auto* transition = dynamic_cast<TransitionScene*>(old.get())) {
        if (!transition->isFinished()) transition->finish();
        RefPtr<Scene> in(transition->getInScene());
        transition->onExit();
        transition->cleanup();
        old = in;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Dropped before the managers are emptied: node destructors call into all three of them.
    old.reset();
    eventDispatcher_->cancelAllTouches();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setEnabled(true);
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    AutoreleasePool::instance().drain();
    GameClock::reset();
    drawnFrames_ = 0;
    animationStopped_ = false;
    animationInterval_ = 1.0f / 60.0f;
    switching_ = false;
}

} // namespace engine
