#pragma once
// The level report: what was shot, the accuracy and its bonus, the target and
// the score; it decides the outcome of the level and leads on from it.
#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class Label;
class Sprite;
} // namespace engine

class NodeReport : public engine::Node {
public:
    static constexpr int TableTag = 123;

    static NodeReport* create();
    bool init() override;
    ~NodeReport() override = default;

    void moveIn(int level, int shots);
    void setInfo(int level, int shots);
    void clickButtonMenu(engine::Ref* sender, engine::Widget::TouchEventType phase);
    void clickButtonReplay(engine::Ref* sender, engine::Widget::TouchEventType phase);

    // The accuracy of a level in percent, in single precision as shown.
    static float accuracyOf(int total, int shots);
    // The accuracy bonus: only a level with more than 64 hits earns one.
    static int bonusFor(int total, float accuracy);

    engine::Sprite* getSpriteResult() const { return spriteResult; }
    engine::Button* getButtonReplay() const { return buttonReplay; }

protected:
    NodeReport() = default;

private:
    float tableHeight() const;

    engine::Size winSize;
    engine::Sprite* spriteResult = nullptr;
    engine::Button* buttonReplay = nullptr;
    engine::Label* labelFar = nullptr;
    engine::Label* labelMiddle = nullptr;
    engine::Label* labelNear = nullptr;
    engine::Label* labelStand = nullptr;
    engine::Label* labelTotal = nullptr;
    engine::Label* labelAccuracy = nullptr;
    engine::Label* labelBonus = nullptr;
    engine::Label* labelTarget = nullptr;
    engine::Label* labelTotalScore = nullptr;
};
