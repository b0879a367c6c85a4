#pragma once
// One shell icon of the ammunition row. When its shell is fired it flies off
// down and to the right, fading through its frames, then waits hidden in its
// slot until a reload brings it back.
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

namespace engine {
class Action;
class Animation;
}

class Bullet : public engine::Sprite {
public:
    static Bullet* create();
    bool init() override;

    // The spent-shell animation; a second request while it runs is ignored.
    void playDeathAnimate();
    bool getIsDying() const { return isDying; }

    static constexpr const char* kIdleFrame = "Dan1.png";

protected:
    Bullet() = default;

private:
    // The flight of a shell, made with the icon and run again by every shot
    // (each has ended by then), so that firing allocates nothing.
    void makeFlight(engine::Animation* animation);

    bool isDying = false;
    engine::Vec2 home;
    engine::RefPtr<engine::Action> fade;
    engine::RefPtr<engine::Action> drift;
    engine::RefPtr<engine::Action> tumble;
    engine::Animation* tumbleFrames = nullptr; // what tumble shows
};
