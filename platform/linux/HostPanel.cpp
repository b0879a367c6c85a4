#include "HostPanel.h"

#include "ScreenDim.h"
#include "TextStyle.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/core/Renderer.h"
#include "engine/render/Sprite.h"

#include <new>

namespace {

constexpr const char* kFont = "BrushScript.ttf";
// The window behind the panel, dimmed.
const engine::Color4B kShade(10, 10, 20, 150);
const engine::Color4B kTitleFill(255, 214, 90, 255);
// The farm's dark brown ink, as on the help board: lines written on the cream paper.
const engine::Color4B kInk(90, 46, 18, 255);
const engine::Color4B kHintInk(128, 84, 48, 255);
const engine::Color4B kAnswerFill(255, 255, 255, 255);
// The pills the answers are written on: go-ahead green, then the way back in orange.
const char* const kAnswerButton = "btn_Blank_green.png";
const char* const kLastAnswerButton = "btn_Blank_orange.png";
const engine::Color4B kPlainButton(63, 174, 58, 255);
const engine::Color4B kPlainLastButton(242, 122, 30, 255);
constexpr float kButtonWidth = 196.0f;
constexpr float kButtonHeight = 88.0f;
// A finger is wider than the button's edge.
constexpr float kTouchMargin = 14.0f;

// The board's size in the panel when there is no table picture.
constexpr float kBoardWidth = 560.0f;
constexpr float kBoardHeight = 340.0f;

// A plain wooden board, for when the atlas has no table picture.
class PlainBoard : public engine::Node {
public:
    static PlainBoard* create() {
        auto* board = new (std::nothrow) PlainBoard();
        if (board && board->init()) {
            board->setContentSize(engine::Size(kBoardWidth, kBoardHeight));
            board->autorelease();
            return board;
        }
        delete board;
        return nullptr;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint8_t opacity) override {
        const engine::Size size = getContentSize();
        renderer.fillRect(engine::Rect(0, 0, size.width, size.height), transform,
                          engine::Color4B(150, 90, 40, opacity));
        renderer.fillRect(engine::Rect(14, 14, size.width - 28, size.height - 28), transform,
                          engine::Color4B(250, 238, 210, opacity));
    }
};

// A flat coloured button, for when the atlas has no pill picture.
class PlainButton : public engine::Node {
public:
    static PlainButton* create(const engine::Color4B& colour) {
        auto* button = new (std::nothrow) PlainButton();
        if (button && button->init()) {
            button->colour = colour;
            button->setContentSize(engine::Size(kButtonWidth, kButtonHeight - 12));
            button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            button->autorelease();
            return button;
        }
        delete button;
        return nullptr;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint8_t opacity) override {
        const engine::Size size = getContentSize();
        renderer.fillRect(engine::Rect(0, 0, size.width, size.height), transform, engine::Color4B(40, 24, 12, opacity));
        renderer.fillRect(engine::Rect(4, 4, size.width - 8, size.height - 8), transform,
                          engine::Color4B(colour.r, colour.g, colour.b, opacity));
    }

private:
    engine::Color4B colour;
};

engine::Node* makeButton(bool last) {
    if (engine::Sprite* pill = engine::Sprite::createWithSpriteFrameName(last ? kLastAnswerButton : kAnswerButton))
        return pill;
    return PlainButton::create(last ? kPlainLastButton : kPlainButton);
}

} // namespace

HostPanel* HostPanel::create(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> answers) {
    auto* panel = new (std::nothrow) HostPanel();
    if (panel && panel->initWithText(title, lines, std::move(answers))) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

engine::Label* HostPanel::makeText(const std::string& text, float size, const engine::Color4B& fill, bool outlined) {
    auto* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    label->setTextColor(fill);
    if (outlined) TextStyle::outline(label, true);
    return label;
}

bool HostPanel::initWithText(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> given) {
    if (!engine::Node::init()) return false;
    answers = std::move(given);
    if (auto* shade = ScreenDim::create(kShade)) addChild(shade, -1);

    // The table of the game's own panels, at the size the pause panel shows it.
    engine::Node* table = engine::Sprite::createWithSpriteFrameName("Table.png");
    float scale = 0.6f;
    if (!table) {
        table = PlainBoard::create();
        scale = 1.0f;
    }
    if (!table) return false;
    table->setScale(scale);
    addChild(table);
    const engine::Size size(table->getContentSize().width * scale, table->getContentSize().height * scale);

    // Text sits on the panel itself (not on the scaled table), in a column
    // down the middle of the board.
    float y = size.height / 2 - 62;
    if (auto* heading = makeText(title, 64, kTitleFill)) {
        heading->setPosition(0, y);
        addChild(heading, 1);
    }
    y -= 78;
    for (const std::string& line : lines) {
        if (auto* text = makeText(line, 44, kInk, false)) {
            text->setPosition(0, y);
            addChild(text, 1);
        }
        y -= 54;
    }
    const float answerY = -size.height / 2 + 62;
    const float spacing = 220.0f;
    const float first = -spacing * float(answers.size() > 0 ? answers.size() - 1 : 0) / 2;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Written on a button of the game's own kind, white on its colour like Resume and Menu.
        engine::Node* button = makeButton(i + 1 == answers.size() && answers.size() > 1);
        answerButtons.push_back(button);
        if (!button) continue;
        button->setPosition(first + spacing * float(i), answerY);
        addChild(button, 1);
        if (auto* word = makeText(answers[i].text, 48, kAnswerFill)) {
            // Centred on the pill's face, above the lip under it.
            word->setPosition(first + spacing * float(i), answerY + 4);
            addChild(word, 2);
        }
    }
    if (answers.empty() && lines.size() < 4) {
        if (auto* hint = makeText("Tap to close", 34, kHintInk, false)) {
            hint->setPosition(0, answerY);
            addChild(hint, 1);
        }
    }

    // Every touch is the panel's while it is open; it acts when the finger lifts.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*) { return true; };
    touches->onTouchEnded = [this](engine::Touch* touch) { tapped(touch->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

bool HostPanel::showOn(engine::Scene* scene) {
    if (!scene) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setPosition(visible.width / 2, visible.height / 2);
    scene->addChild(this, PANEL_Z);
    return true;
}

void HostPanel::tapped(const engine::Vec2& location) {
    const engine::Vec2 point = convertToNodeSpace(location);
    for (std::size_t i = 0; i < answerButtons.size(); ++i) {
        const engine::Node* button = answerButtons[i];
        if (!button) continue;
        engine::Rect box = button->getBoundingBox();
        box.origin = box.origin - engine::Vec2(kTouchMargin, kTouchMargin);
        box.size = engine::Size(box.size.width + 2 * kTouchMargin, box.size.height + 2 * kTouchMargin);
        if (box.containsPoint(point)) {
            answer(i);
            return;
        }
    }
    back();
}

void HostPanel::back() {
    engine::RefPtr<HostPanel> keep(this);
    if (answers.empty())
        close();
    else
        answer(answers.size() - 1);
}

void HostPanel::answer(std::size_t index) {
    // The action may end the run or open another panel: the panel is gone first.
    engine::RefPtr<HostPanel> keep(this);
    std::function<void()> action = answers[index].action;
    close();
    if (action) action();
}

void HostPanel::close() {
    if (getParent()) removeFromParent();
}
