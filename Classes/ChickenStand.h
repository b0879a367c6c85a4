#pragma once
// The big chicken that pops up from behind the ground line, stands for a
// second and ducks away again. A hit gives seconds, not points (the play
// layer reads its score as seconds).
#include "Chicken.h"

namespace engine {
class FiniteTimeAction;
}

class ChickenStand : public Chicken {
public:
    static ChickenStand* create();
    bool init() override;

    // Places the chicken below the landscape and runs rise, wait, sink, leave.
    void fly();
    void playDeathAnimation();

    engine::FiniteTimeAction* moveUp();
    engine::FiniteTimeAction* moveDown();
    engine::FiniteTimeAction* actionRemoveChicken();
    // The season's ground line the chicken rises from.
    int minPosWithMap() const;

    static constexpr float MOVE_SECONDS = 0.3f;
    static constexpr float STAND_SECONDS = 1.0f;
};
