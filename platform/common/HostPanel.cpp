#include "HostPanel.h"

#include "engine/base/Create.h"
#include "ScreenDim.h"
#include "TextStyle.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/core/Renderer.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char* FONT = "BrushScript.ttf";
// The window behind the panel, dimmed.
const engine::Color4B SHADE(10, 10, 20, 150);
const engine::Color4B TITLE_FILL(255, 214, 90, 255);
// The farm's dark brown ink, as on the help board: lines written on the cream paper.
const engine::Color4B INK(90, 46, 18, 255);
const engine::Color4B HINT_INK(128, 84, 48, 255);
const engine::Color4B ANSWER_FILL(255, 255, 255, 255);
// The pills the answers are written on: go-ahead green, then the way back in orange.
const char* const ANSWER_BUTTON = "btn_Blank_green.png";
const char* const LAST_ANSWER_BUTTON = "btn_Blank_orange.png";
const engine::Color4B PLAIN_BUTTON(63, 174, 58, 255);
const engine::Color4B PLAIN_LAST_BUTTON(242, 122, 30, 255);
constexpr float BUTTON_WIDTH = 196.0f;
constexpr float BUTTON_HEIGHT = 88.0f;
// A finger is wider than the button's edge.
constexpr float TOUCH_MARGIN = 14.0f;

// The board's size in the panel when there is no table picture.
constexpr float BOARD_WIDTH = 560.0f;
constexpr float BOARD_HEIGHT = 340.0f;

// A plain wooden board, for when the atlas has no table picture.
class PlainBoard : public engine::Node {
public:
    static PlainBoard* create() {
        return engine::keepCreated(new (std::nothrow) PlainBoard(), [](PlainBoard& board) {
            if (!board.init()) return false;
            board.setContentSize(engine::Size(BOARD_WIDTH, BOARD_HEIGHT));
            return true;
        });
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
        return engine::keepCreated(new (std::nothrow) PlainButton(), [&](PlainButton& button) {
            if (!button.init()) return false;
            button.colour = colour;
            button.setContentSize(engine::Size(BUTTON_WIDTH, BUTTON_HEIGHT - 12));
            button.setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            return true;
        });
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
    if (engine::Sprite* pill = engine::Sprite::createWithSpriteFrameName(last ? LAST_ANSWER_BUTTON : ANSWER_BUTTON))
        return pill;
    return PlainButton::create(last ? PLAIN_LAST_BUTTON : PLAIN_BUTTON);
}

} // namespace

HostPanel* HostPanel::create(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> answers) {
    return create(title, lines, std::move(answers), Layout());
}

HostPanel* HostPanel::create(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> answers, const Layout& layout) {
    return engine::keepCreated(new (std::nothrow) HostPanel(), [&](HostPanel& panel) {
        return panel.initWithText(title, lines, std::move(answers), layout);
    });
}

engine::Label* HostPanel::makeText(const std::string& text, float size, const engine::Color4B& fill, bool outlined) {
    auto* label = engine::Label::createWithTTF(text, FONT, size);
    if (!label) return nullptr;
    label->setTextColor(fill);
    if (outlined) TextStyle::outline(label, true);
    return label;
}

bool HostPanel::initWithText(const std::string& title, const std::vector<std::string>& lines, std::vector<Answer> given,
                             const Layout& layout) {
    if (!engine::Node::init()) return false;
    answers = std::move(given);
    if (auto* shade = ScreenDim::create(SHADE)) addChild(shade, -1);

    // The table of the game's own panels, at the size the pause panel shows it.
    engine::Node* table = engine::Sprite::createWithSpriteFrameName("Table.png");
    float scale = layout.tableScale;
    if (!table) {
        table = PlainBoard::create();
        scale = 1.0f;
    }
    if (!table) return false;
    table->setScale(scale);
    addChild(table);
    const engine::Size size(table->getContentSize().width * scale, table->getContentSize().height * scale);

    // Text sits on the panel itself (not on the scaled table), in a column
    // down the middle of the board, close enough that two lines and a row of
    // buttons fit with room between them and above the frame.
    float y = size.height / 2 - 58;
    if (auto* heading = makeText(title, 64, TITLE_FILL)) {
        heading->setPosition(0, y);
        addChild(heading, 1);
    }
    y -= 74;
    const float step = layout.lineSize * 50 / 44;
    const std::size_t inColumns = std::min(layout.columnLines, lines.size());
    const std::size_t rows = (inColumns + 1) / 2;
    for (std::size_t i = 0; i < inColumns; ++i) {
        if (auto* text = makeText(lines[i], layout.lineSize, INK, false)) {
            text->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            text->setPosition(i < rows ? -size.width / 2 + 70 : 10, y - step * float(i % rows));
            addChild(text, 1);
        }
    }
    y -= step * float(rows);
    for (std::size_t i = inColumns; i < lines.size(); ++i) {
        if (auto* text = makeText(lines[i], layout.lineSize, INK, false)) {
            text->setPosition(0, y);
            addChild(text, 1);
        }
        y -= step;
    }
    const float answerY = -size.height / 2 + 68;
    const float spacing = 220.0f;
    const float first = -spacing * float(answers.size() > 0 ? answers.size() - 1 : 0) / 2;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // Written on a button of the game's own kind, white on its colour like Resume and Menu.
        engine::Node* button = makeButton(i + 1 == answers.size() && answers.size() > 1);
        answerButtons.push_back(button);
        if (!button) continue;
        button->setPosition(first + spacing * float(i), answerY);
        addChild(button, 1);
        if (auto* word = makeText(answers[i].text, 48, ANSWER_FILL)) {
            // Centred on the pill's face, above the lip under it.
            word->setPosition(first + spacing * float(i), answerY + 4);
            addChild(word, 2);
        }
    }
    if (answers.empty() && lines.size() < 4) {
        if (auto* hint = makeText("Tap to close", 34, HINT_INK, false)) {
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
        box.origin = box.origin - engine::Vec2(TOUCH_MARGIN, TOUCH_MARGIN);
        box.size = engine::Size(box.size.width + 2 * TOUCH_MARGIN, box.size.height + 2 * TOUCH_MARGIN);
        if (box.containsPoint(point)) {
            answer(i);
            return;
        }
    }
    back();
}

void HostPanel::back() {
    engine::RefPtr<HostPanel> keep(this);
    if (answers.empty()) close();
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
    if (!getParent()) return;
    engine::RefPtr<HostPanel> keep(this);
    removeFromParent();
    std::function<void()> closed = std::move(onClosed);
    onClosed = nullptr;
    if (closed) closed();
}
