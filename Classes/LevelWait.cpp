/*
 * Shows a waiting panel and polls LevelFiles once per update, moving the bar until the files are
 * ready, then runs the stored callback a single time. The panel can be added over an existing
 * screen or put in a new scene above the splash picture. Construction stores the callback first,
 * then builds the board with its children and starts the updates last. The layer doesn't remove
 * itself: leaving the screen is up to the callback.
 */
#include "LevelWait.h"

#include "CanhQuat.h"
#include "LevelFiles.h"
#include "LoadingBar.h"
#include "ScreenDim.h"
#include "TextStyle.h"
#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

#include <new>
#include <utility>

namespace {

// The board at the size the pause panel shows it.
constexpr float BOARD_SCALE = 0.6f;
// In the board's unscaled units: at BOARD_SCALE 0.6 the bar measures 360 by 26.4 in the layer.
constexpr float BAR_WIDTH = 600.0f;
constexpr float BAR_HEIGHT = 44.0f;

} // namespace

LevelWait* LevelWait::create(std::function<void()> then) {
    return engine::keepCreated(new (std::nothrow) LevelWait(), [&](LevelWait& wait) {
        wait.then = std::move(then);
        return wait.init();
    });
}

engine::Scene* LevelWait::createScene(std::function<void()> then) {
    auto* scene = engine::Scene::create();
    if (auto* picture = engine::Sprite::create("Splash.png")) {
        picture->setPosition(480, 320);
        scene->addChild(picture, 0);
    }
    // If the layer can't be made, the scene is still returned with the picture alone, and the
    // callback will not run.
    if (auto* wait = LevelWait::create(std::move(then))) scene->addChild(wait, 1);
    return scene;
}

bool LevelWait::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch, which is what lets the swallowing keep it from listeners
    // underneath.
    touches->onTouchBegan = [](engine::Touch*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    if (auto* dim = ScreenDim::create(engine::Color4B(10, 10, 20, 140))) addChild(dim, -1);

    // Without its picture (already in the log) the board is an empty sprite
    // and the bar still shows.
    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("Table.png");
    if (!board) board = engine::Sprite::create();
    if (!board) return false;
    board->setScale(BOARD_SCALE);
    board->setPosition(visible.width / 2, visible.height / 2);
    addChild(board);
    // Everything else sits on the board, in its unscaled units.
    const engine::Size on = board->getContentSize();

    if (auto* sail = CanhQuat::create()) {
        sail->setPosition(on.width / 2, on.height * 0.68f);
        board->addChild(sail);
    }
    if (auto* text = engine::Label::createWithTTF("Loading the farm...", "BrushScript.ttf", 80)) {
        TextStyle::onBoard(text);
        text->setPosition(on.width / 2, on.height * 0.38f);
        board->addChild(text);
    }
    bar = LoadingBar::create(engine::Size(BAR_WIDTH, BAR_HEIGHT));
    if (bar) {
        bar->setPosition(on.width / 2, on.height * 0.2f);
        // Set here too, so that a bar made halfway through the loading doesn't start out empty.
        bar->setFraction(LevelFiles::progress());
        board->addChild(bar);
    }
    scheduleUpdate();
    return true;
}

void LevelWait::update(float /*dt*/) {
    if (bar) bar->setFraction(LevelFiles::progress());
    // An empty callback leaves the panel up with its bar still following the progress.
    if (!then || !LevelFiles::ready()) return;
    // Taken first: what it runs may replace this screen and everything on it.
    auto go = std::move(then);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
    // check above to hold.
    then = nullptr;
    // This has to come before the call, since the layer may no longer exist once go() returns.
    unscheduleUpdate();
    go();
}
