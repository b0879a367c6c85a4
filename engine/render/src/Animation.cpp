/*
 * Keeps a list of sprite frames with a delay and a loop count, and the timed action that plays
 * them on a sprite. The action lasts as long as all loops together, so update() only turns
 * progress from 0 to 1 into a frame number. Clones share the animation, while reversing builds a
 * new one.
 */
#include "engine/render/Animation.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include <cmath>
#include <new>

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return keepCreated(new (std::nothrow) Animation(), [&](Animation& animation) {
        for (SpriteFrame* frame : frames)
            if (frame) animation.frames_.pushBack(frame);
        // A negative or NaN delay becomes 0 and zero loops become 1, so update() has at least one
        // pass to index.
        animation.delayPerUnit_ = delayPerUnit > 0.0f ? delayPerUnit : 0.0f;
        animation.loops_ = loops > 0 ? loops : 1;
        return true;
    });
}

const RefVector<SpriteFrame>& Animation::getFrames() const { return frames_; }
float Animation::getDelayPerUnit() const { return delayPerUnit_; }
unsigned Animation::getLoops() const { return loops_; }

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return keepCreated(new (std::nothrow) Animate(), [&](Animate& a) {
        a.initWithDuration(animation->getDuration());
        a.animation_ = animation;
        return true;
    });
}

Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().data().rbegin(), animation_->getFrames().data().rend());
    return create(Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame index is -1, so update(0) shows the first frame at once, also when the action is
    // started again.
    shown_ = -1;
    update(0.0f);
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const long perLoop = static_cast<long>(frames.size());
    const long total = perLoop * static_cast<long>(animation_->getLoops());
    // Rounding guard: a beat reached up to a millionth early still counts.
    long index = static_cast<long>(std::floor(static_cast<double>(t) * static_cast<double>(total) + 1e-6));
    // At t = 1 the product reaches total: 4 frames over 2 loops give 8, held to 7, and 7 % 4 = 3
    // keeps the last frame showing instead of wrapping to the first.
    if (index >= total) index = total - 1;
    if (index < 0) index = 0;
    if (index == shown_) return;
    shown_ = index;
    sprite->setSpriteFrame(frames.at(static_cast<std::size_t>(index % perLoop)));
}

} // namespace engine
