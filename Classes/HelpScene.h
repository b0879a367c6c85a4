#pragma once
// The help screen: one picture of instructions; a tap anywhere or Back
// returns to the main menu.
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

class HelpScene : public engine::Layer {
public:
    static engine::Scene* createHelpScene();
    static HelpScene* create();
    bool init() override;
    ~HelpScene() override = default;

    virtual void onKeyReleased(engine::KeyCode keyCode);
    void tapScene(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void returnMenu();

protected:
    HelpScene() = default;
};
