#pragma once
// The windmill sail of the autumn landscape: scenery that turns for ever and
// cannot be shot.
#include "engine/render/Sprite.h"

class CanhQuat : public engine::Sprite {
public:
    static CanhQuat* create();
    bool init() override;
    ~CanhQuat() override = default;

protected:
    CanhQuat() = default;
};
