#pragma once
// Frame animation: a list of sprite frames shown one after the other with a
// fixed delay, a number of loops; Animate runs it on a Sprite.
#include "engine/core/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include <string>
#include <vector>

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    // Frames in order; delay in seconds per frame; loops >= 1.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    const RefVector<SpriteFrame>& getFrames() const;
    float getDelayPerUnit() const;
    unsigned getLoops() const;
    // frames × delay × loops
    float getDuration() const;

private:
    Animation() = default;
    RefVector<SpriteFrame> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned loops_ = 1;
};

// Changes the target sprite's frame on the animation's beats: frame k shows
// from k x delay on; the first frame is shown when it starts. On a target that
// is not a Sprite it only takes its time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RefPtr<Animation> animation_;
    long shown_ = -1; // index of the frame on display, over all loops
};

} // namespace engine
