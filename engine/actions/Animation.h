#pragma once
// Frame animation: a list of sprite frames shown one after the other with a
// fixed delay, a number of loops; Animate runs it on a Sprite.
#include "engine/actions/Action.h"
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
    // Convenience: frames looked up by name in the SpriteFrameCache; a missing
    // name is logged and skipped.
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           unsigned loops = 1);

    const RefVector<SpriteFrame>& getFrames() const;
    float getDelayPerUnit() const;
    unsigned getLoops() const;
    // frames × delay × loops
    float getDuration() const;
};

// Changes the target sprite's frame on the animation's beats. The first frame
// is shown when it starts.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const;
};

} // namespace engine
