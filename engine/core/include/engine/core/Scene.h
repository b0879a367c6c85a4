#pragma once
// The root of what the director shows. Its content size is the window size.
#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
