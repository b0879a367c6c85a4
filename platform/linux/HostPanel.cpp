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

#include <new>

namespace {

constexpr const char* FONT = "BrushScript.ttf";
// The window behind the panel, dimmed.
const engine::Color4B SHADE(10, 10, 20, 150);
const engine::Color4B TITLE_FILL(255, 214, 90, 255);
const engine::Color4B TEXT_FILL(255, 255, 255, 255);
const engine::Color4B ANSWER_FILL(170, 240, 120, 255);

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

} // namespace

HostPanel* HostPanel::create(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> answers) {
    return engine::keepCreated(new (std::nothrow) HostPanel(),
                               [&](HostPanel& panel) { return panel.initWithText(title, lines, std::move(answers)); });
}

engine::Label* HostPanel::makeText(const std::string& text, float size, const engine::Color4B& fill) {
    auto* label = engine::Label::createWithTTF(text, FONT, size);
    if (!label) return nullptr;
    label->setTextColor(fill);
    TextStyle::outline(label, true);
    return label;
}

bool HostPanel::initWithText(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> given) {
    if (!engine::Node::init()) return false;
    answers = std::move(given);
    if (auto* shade = ScreenDim::create(SHADE)) addChild(shade, -1);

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
    if (auto* heading = makeText(title, 64, TITLE_FILL)) {
        heading->setPosition(0, y);
        addChild(heading, 1);
    }
    y -= 78;
    for (const std::string& line : lines) {
        if (auto* text = makeText(line, 44, TEXT_FILL)) {
            text->setPosition(0, y);
            addChild(text, 1);
        }
        y -= 54;
    }
    const float answerY = -size.height / 2 + 62;
    const float spacing = 220.0f;
    const float first = -spacing * float(answers.size() > 0 ? answers.size() - 1 : 0) / 2;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        auto* word = makeText(answers[i].text, 60, ANSWER_FILL);
        answerLabels.push_back(word);
        if (!word) continue;
        word->setPosition(first + spacing * float(i), answerY);
        addChild(word, 1);
    }
    if (answers.empty() && lines.size() < 4) {
        if (auto* hint = makeText("Tap to close", 36, TEXT_FILL)) {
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
    for (std::size_t i = 0; i < answerLabels.size(); ++i) {
        const engine::Label* word = answerLabels[i];
        if (!word) continue;
        // A finger is wider than a word's ink: a margin round each answer.
        engine::Rect box = word->getBoundingBox();
        box.origin = box.origin - engine::Vec2(24, 24);
        box.size = engine::Size(box.size.width + 48, box.size.height + 48);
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
