#pragma once
// What the player sees while a level's files are still on their way (the web
// page fetches them behind the splash and the menu): a board over the dimmed
// screen with the windmill turning and a bar that fills as they come. It
// takes every touch, so nothing under it is pressed meanwhile, and when
// everything is in it goes on by itself with what was asked for (Play, or a
// level started directly).
#include "engine/core/Layer.h"

#include <functional>

namespace engine {
class Scene;
}
class LoadingBar;

class LevelWait : public engine::Layer {
public:
    // Over the screen it is added to; then runs once, when the files are in.
    static LevelWait* create(std::function<void()> then);
    // A screen of its own over the splash picture, for a level started at launch.
    static engine::Scene* createScene(std::function<void()> then);

    bool init() override;
    void update(float dt) override;

protected:
    LevelWait() = default;

private:
    std::function<void()> then;
    LoadingBar* bar = nullptr;
};
