#pragma once
// The main menu: Play, Help, more games, the leaderboard and the sound
// switch. It starts the background music, which plays on through the game.
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class Scene;
} // namespace engine
class LevelWait;

class MenuScene : public engine::Layer {
public:
    static engine::Scene* createMenuScene();
    static MenuScene* create();
    bool init() override;
    ~MenuScene() override = default;

    void onEnterTransitionDidFinish() override;
    virtual void onKeyReleased(engine::KeyCode keyCode);

    void loadTextureForButtonSound();
    void clickButtonPlay(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonHelp(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonMoreGame(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonScore(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonSound(engine::Ref* sender, engine::Widget::TouchEventType phase);

    static constexpr const char* MORE_GAMES_URL = "market://search?q=pub:Pildrax";

protected:
    MenuScene() = default;

private:
    engine::Button* buttonSound = nullptr;
    // Play pressed before the first level's files were in (a child of the menu).
    LevelWait* waiting = nullptr;
};
