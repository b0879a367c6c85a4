#pragma once
// A frame animation that every target of a kind shows alike (the flapping,
// the fall of a shot chicken, the tumbling shell): put together once and
// shared, instead of a new list of frames for every spawn and every shot.
// It is built again whenever a frame it names is no longer the one in the
// sprite frame cache (an atlas was loaded again); a missing frame is left
// out, and named in the log once for the whole run.
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

namespace engine {
class SpriteFrame;
}

class SharedAnimation {
public:
    SharedAnimation(std::vector<std::string> frameNames, float delayPerUnit, unsigned loops = 1);

    // The animation, ready for an Animate (null only when memory runs out).
    engine::Animation* get();

private:
    bool upToDate() const;

    std::vector<std::string> names_;
    float delay_;
    unsigned loops_;
    engine::RefPtr<engine::Animation> animation_;
    std::vector<engine::SpriteFrame*> builtFrom_; // what each name gave when it was built
};
