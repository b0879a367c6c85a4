#pragma once
// The two-line banner that opens a level: it falls in with the level's number
// and target score, rests, drops out at the bottom and then starts play.
#include "engine/base/Types.h"
#include "engine/core/Node.h"

namespace engine {
class Label;
}

class NodeStart : public engine::Node {
public:
    static NodeStart* create();
    bool init() override;
    ~NodeStart() override = default;

    // Hidden, just above the top of the screen.
    void setOriginPos();
    void setLevel(int level);
    void runActionMove();

    engine::Label* getLabelLevel() const { return labelLevel; }
    engine::Label* getLabelTarget() const { return labelTarget; }

    static constexpr float HIDDEN_Y = 720.0f;
    static constexpr float REST_Y = 270.0f;

protected:
    NodeStart() = default;

private:
    engine::Size winSize;
    engine::Label* labelLevel = nullptr;
    engine::Label* labelTarget = nullptr;
};
