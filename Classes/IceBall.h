#pragma once
// The fire ball: a kind the factory can build although no part of the game
// asks for one, so it is never seen in play.
#include "Chicken.h"

class IceBall : public Chicken {
public:
    static IceBall* create();
    bool init() override;
};
