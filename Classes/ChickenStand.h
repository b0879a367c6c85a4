#pragma once
// The big chicken that pops up from behind the ground line, stands for a
// second and ducks away again. A hit gives seconds, not points (the play
// layer reads its score as seconds).
#include "Chicken.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"

class ChickenStand : public Chicken {
public:
    static ChickenStand* create();
    bool init() override;

    // Places the chicken below the landscape and runs rise, wait, sink, leave.
    void fly();
    void playDeathAnimation();

    // The rise and the sink from where the chicken is now.
    engine::FiniteTimeAction* moveUp();
    engine::FiniteTimeAction* moveDown();
    engine::FiniteTimeAction* actionRemoveChicken();
    // The season's ground line the chicken rises from.
    int minPosWithMap() const;

    static constexpr float MOVE_SECONDS = 0.3f;
    static constexpr float STAND_SECONDS = 1.0f;
};
