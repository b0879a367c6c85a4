#pragma once
// The pause panel: freezes the level (its layer, the landscape view and every
// live target), dims it, and drops in with Resume and Menu.
#include "engine/core/Action.h"
#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

class NodePause : public engine::Node {
public:
    static constexpr int TableTag = 123;
    static constexpr int DimTag = 124;

    static NodePause* create();
    bool init() override;
    ~NodePause() override = default;

    void moveIn();
    void moveOut();
    void pauseGame();
    void resumeGame();
    void clickButtonResume(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonMenu(engine::Ref* sender, engine::Widget::TouchEventType phase);

protected:
    NodePause() = default;

private:
    // The table's height on screen (after its scale).
    float tableHeight() const;
    engine::Vec2 hiddenPosition() const;
    engine::Action* makeComingIn();
    engine::Action* makeGoingOut();

    engine::Size winSize;
};
