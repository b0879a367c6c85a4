#pragma once
// The picture that opens every run; after a second it hands over to the menu.
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

class SplashScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static SplashScene* create();

    bool init() override;
    void onEnter() override;
    void finishSplash(float dt);

protected:
    SplashScene() = default;
};
