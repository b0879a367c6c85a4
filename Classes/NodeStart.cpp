/*
 * Shows the level number and target score on a banner that falls in, waits, drops away and then
 * starts the level. Call setLevel before runActionMove, which only moves whatever text is already
 * set. At the end the banner returns to its hidden place, ready for another showing.
 */
#include "NodeStart.h"

#include "engine/base/Create.h"
#include "GameScene.h"
#include "ScoreManager.h"
#include "TextStyle.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"

#include <cstdio>
#include <new>

namespace {

engine::Label* bannerLine() {
    auto* label = engine::Label::createWithTTF("", "BrushScript.ttf", 100, engine::Size::ZERO,
                                               engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    TextStyle::outline(label, true);
    return label;
}

} // namespace

NodeStart* NodeStart::create() { return engine::keepCreated(new (std::nothrow) NodeStart()); }

bool NodeStart::init() {
    if (!engine::Node::init()) return false;
    labelLevel = bannerLine();
    labelLevel->setPosition(0, 100);
    addChild(labelLevel);
    labelTarget = bannerLine();
    labelTarget->setPosition(0, 0);
    addChild(labelTarget);

    // setOriginPos centres the banner with this size, so it must be read first.
    winSize = engine::Director::getInstance()->getVisibleSize();
    setAnchorPoint(engine::Vec2(0.5f, 0));
    setOriginPos();
    return true;
}

void NodeStart::setOriginPos() {
    setVisible(false);
    setPosition(winSize.width / 2, HIDDEN_Y);
}

void NodeStart::setLevel(int level) {
    char text[256];
    // Players count levels from 1.
    std::snprintf(text, sizeof text, "Level:%d", level + 1);
    labelLevel->setString(text);
    std::snprintf(text, sizeof text, "Target:%d", ScoreManager::targetScore(level));
    labelTarget->setString(text);
}

// Play starts about 1.8 seconds after this call: 1.0 to fall, 0.5 at rest and 0.3 to leave.
void NodeStart::runActionMove() {
    setVisible(true);
    const float x = winSize.width / 2;
    runAction(engine::Sequence::create({
        engine::EaseBounceOut::create(engine::MoveTo::create(1.0f, engine::Vec2(x, REST_Y))),
        engine::DelayTime::create(0.5f),
        engine::MoveTo::create(0.3f, engine::Vec2(x, -100)),
        engine::CallFunc::create([this] {
            // Hides and resets the banner before play begins. Under a parent that is not a
            // GameScene the banner still resets, but no game starts.
            setOriginPos();
            if (auto* layer = dynamic_cast<GameScene*>(getParent())) layer->startGame();
        }),
    }));
}
