#pragma once
// The scene-switch logic of a timed transition. Replacing the running scene
// with a transition keeps the outgoing scene (frozen: its timers and actions
// are stopped as it starts leaving) until the duration has passed, enters the
// incoming scene at once (its timers run during the transition), and at the
// end makes the incoming scene the running one.
//
// Lifecycle order: out.onExitTransitionDidStart, out.cleanup, in.onEnter ...
// (duration) ... out.onExit, in.onEnterTransitionDidFinish, finish callback.
//
// Drawn transitions subclass this and override drawTransition, reading
// getInScene / getOutScene / getProgress. The base draws the outgoing scene
// for the first half and the incoming one for the second.
#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include <functional>

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return inScene_.get(); }
    // Null when there was no scene to leave.
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // Elapsed over duration, 0 to 1 (1 for a zero duration).
    float getProgress() const;
    bool isFinished() const { return finished_; }
    // Runs once when the transition has ended, after in.onEnterTransitionDidFinish.
    void setFinishCallback(std::function<void()> callback) { finishCallback_ = std::move(callback); }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity) override;
    // Draws one frame of the transition; transform maps design units to window pixels.
    virtual void drawTransition(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Called by the director: the transition starts replacing outScene.
    void start(Scene* outScene);
    // Ends the transition now (the director does this when time is up or when
    // another scene replaces the transition early).
    void finish();

protected:
    TransitionScene() = default;
    // Called every frame with the new progress, before drawing.
    virtual void onProgress(float progress) { (void)progress; }

private:
    void step(float dt);

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool started_ = false;
    bool finished_ = false;
    std::function<void()> finishCallback_;
};

} // namespace engine
