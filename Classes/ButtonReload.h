#pragma once
// The reload button of a level. With an empty gun it blinks and clicks, so
// the player's eye goes to it.
#include "engine/core/Action.h"
#include "engine/ui/Button.h"

class ButtonReload : public engine::Button {
public:
    static ButtonReload* create();
    using engine::Button::init;
    bool init() override;

    // The empty-gun signal: three blinks in 0.6 s and the dry click.
    void playOutOfBullet();

    static constexpr const char* NORMAL_IMAGE = "btn_reload.png";
    static constexpr const char* BLINK_IMAGE = "btn_reload2.png";

protected:
    ButtonReload() = default;

private:
    // A blink of its own for every empty shot, even while the last still runs.
    engine::Action* makeBlinking();
};
