/*
 * Plays a timed change from one scene to another. start() retires the leaving scene, enters the
 * transition and then the incoming scene; a timer then drives step(), which adds up elapsed time
 * until finish() hands the incoming scene to the Director. Drawing reads the same elapsed time
 * through getProgress().
 */
#include "engine/core/TransitionScene.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include <new>

namespace engine {
namespace {

const std::string STEP_KEY("\1transition");

} // namespace

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    return keepCreated(new (std::nothrow) TransitionScene(),
                       [&](TransitionScene& t) { return t.initWithDuration(duration, inScene); });
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    // A null inScene fails here because start() and finish() use inScene_ without checking it.
    if (!inScene || !Scene::init()) return false;
    duration_ = duration > 0.0f ? duration : 0.0f;
    inScene_ = inScene;
    return true;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete, which avoids the division and shows the incoming scene
    // from the first draw.
    if (duration_ <= 0.0f) return 1.0f;
    const float p = elapsed_ / duration_;
    return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
}

void TransitionScene::start(Scene* outScene) {
    if (started_) return;
    started_ = true;
    outScene_ = outScene;
    if (outScene_) {
        outScene_->onExitTransitionDidStart();
        // Frozen from here: nothing of the leaving scene runs any more.
        outScene_->cleanup();
    }
    onEnter();
    inScene_->onEnter();
    onProgress(0.0f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    schedule([this](float dt) { step(dt); }, 0.0f, STEP_KEY);
}

void TransitionScene::step(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // Within a millionth of the end counts as the end (sums of 1/60 s round).
    if (elapsed_ + 1e-6f >= duration_) {
        // Set to the exact end so that getProgress() agrees with the 1.0 passed to onProgress.
        elapsed_ = duration_;
        onProgress(1.0f);
        finish();
        return;
    }
    onProgress(getProgress());
}

void TransitionScene::finish() {
    if (finished_) return;
    // Set before the calls below, so a nested finish() or a late step() returns at once.
    finished_ = true;
    unschedule(STEP_KEY);
    if (outScene_) outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    director->finishTransition(inScene_.get());
    if (finishCallback_) {
        // Moved to a local first, so the callback can store a new finishCallback_ without
        // destroying the function that is running.
        auto callback = std::move(finishCallback_);
        finishCallback_ = nullptr;
        callback();
    }
}

void TransitionScene::onExit() { Scene::onExit(); }

void TransitionScene::cleanup() {
    // Only the transition's own timer: the in-scene lives on, the out-scene is done.
    Node::cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity) {
    if (!isVisible()) return;
    drawTransition(renderer, parentTransform, parentOpacity);
}

void TransitionScene::drawTransition(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    // With a duration of 2 s the picture switches at 1 s; without a leaving scene the incoming one
    // shows throughout.
    Scene* shown = (getProgress() < 0.5f && outScene_) ? outScene_.get() : inScene_.get();
    if (shown) shown->visit(renderer, transform, opacity);
}

} // namespace engine
