#pragma once
// One shell icon of the ammunition row. When its shell is fired it flies off
// down and to the right, fading through its frames, then waits hidden in its
// slot until a reload brings it back.
#include "engine/render/Sprite.h"

class Bullet : public engine::Sprite {
public:
    static Bullet* create();
    bool init() override;

    // The spent-shell animation; a second request while it runs is ignored.
    void playDeathAnimate();
    bool getIsDying() const { return isDying; }

    static constexpr const char* IDLE_FRAME = "Dan1.png";

protected:
    Bullet() = default;

private:
    bool isDying = false;
    engine::Vec2 home; // where the icon sits between shots
};
