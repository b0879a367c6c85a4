#pragma once
// A full-window node that screens put their content in.
#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

} // namespace engine
