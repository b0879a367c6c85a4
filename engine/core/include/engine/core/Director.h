#pragma once
// The director runs the frame loop: it owns the scheduler, the action manager
// and the event dispatcher, holds the drawing view (window size and design
// resolution) and the one running scene. Scenes are replaced, never stacked.
//
// An update (mainLoopStep): timers, then actions, then a pending scene
// change, then the autorelease pool drain, then the end-of-frame work the
// engine's other parts registered (Lifecycle: the settings store's write).
// Input is injected by the runner before the step. No renderer takes part:
// drawing (drawScene) is a call of its own that reads the scene and changes
// none of it, made when a picture is wanted.
#include "engine/base/GameClock.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/core/View.h"
#include <cstdint>
#include <string>

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // --- the view ----------------------------------------------------------
    // Null until the application sets one, at launch (View::create takes the
    // window's size from the run); the runners only resize it.
    View* getView() const { return view_.get(); }
    void setView(View* view);

    // Design-space sizes (see View). Without a view: 960 x 640, origin 0.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window size in pixels.
    Size getFrameSize() const;
    // Maps a window pixel (origin top left) to design units (origin bottom left).
    Vec2 convertToDesign(const Vec2& windowPixelTopLeft) const;
    // Maps a design point to a window pixel (origin top left).
    Vec2 convertToWindow(const Vec2& designPoint) const;
    // The map from design units to window pixels (origin top left, y down).
    AffineTransform getDesignToWindowTransform() const;

    // --- timing ------------------------------------------------------------
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return animationInterval_; }
    // Stopped: updates still pass (the clock runs) but no timers, no actions;
    // runners draw nothing while stopped.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return animationStopped_; }
    // Updates stepped since launch (or reset) and the game time they add up to
    // (frames x the animation interval; this clock also runs while stopped).
    std::uint64_t getTotalFrames() const { return GameClock::frames(); }
    double getTotalTime() const { return GameClock::seconds(); }

    // --- scenes ------------------------------------------------------------
    // Runs the first scene at once (onEnter, onEnterTransitionDidFinish).
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of the current (or next) frame's
    // updates. A TransitionScene keeps the outgoing scene until it ends.
    void replaceScene(Scene* scene);
    // The scene being shown (a TransitionScene while one runs).
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Applies a pending scene change now (the frame loop does this itself).
    void applyPendingScene();

    // --- the frame ---------------------------------------------------------
    // One update of animationInterval seconds.
    void mainLoopStep();
    // Draws the running scene as it stands and shows it (a no-op without a
    // renderer).
    void drawScene();
    // Frames drawn since launch (or reset).
    std::uint64_t getDrawnFrames() const { return drawnFrames_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    // Draws the running scene as it stands and writes it as PNG (the frame is
    // shown too, in a window). False (and a log line) without a renderer.
    bool saveScreenshot(const std::string& path);

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // Ends the running scene (onExit, cleanup), drops pending ones, stops every
    // timer, action and listener, drains the pool, zeroes the clock and starts
    // the animation. Keeps the view and the renderer. For tests and relaunches.
    void reset();

private:
    Director();
    void switchTo(Scene* next);
    void drawFrame();
    friend class TransitionScene;
    // Called by a finishing transition: the in-scene becomes the running scene
    // without a second onEnter.
    void finishTransition(Scene* inScene);

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
    RefPtr<View> view_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool nextIsTransitionEnd_ = false;
    bool switching_ = false;
    Renderer* renderer_ = nullptr;
    float animationInterval_ = 1.0f / 60.0f;
    bool animationStopped_ = false;
    std::uint64_t drawnFrames_ = 0;
};

} // namespace engine
