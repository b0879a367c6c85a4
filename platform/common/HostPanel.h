#pragma once
// A panel the host shows over whatever screen runs, in the game's own look:
// the window dimmed, a wooden table with a title and lines of dark text, and
// answers on buttons of the game's kind. While it is open it takes every touch,
// so nothing under it is pressed by mistake.
//
// With no answers a tap anywhere closes it; with answers a tap on one runs
// it (and closes the panel first), a tap elsewhere is the last answer's
// ("No"). Back is handed over by whoever hears it: back() closes the panel
// the way its last answer would. It needs the "Table.png" frame when there
// is one (a plain board otherwise), the blank pill buttons (flat ones
// otherwise) and the game's font. One use: once closed
// it is not shown again; make a new one.
#include "engine/core/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Scene;
} // namespace engine

class HostPanel : public engine::Node {
public:
    struct Answer {
        std::string text;
        std::function<void()> action; // may be empty: only closes
    };

    static constexpr int PANEL_Z = 10000;

    // How the lines sit: a long list (an online board's ten names) takes smaller text, a
    // larger table, and its first lines in two columns, read down the left one first.
    struct Layout {
        float lineSize = 44;
        float tableScale = 0.6f;
        std::size_t columnLines = 0;
    };

    static HostPanel* create(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> answers = {});
    static HostPanel* create(const std::string& title, const std::vector<std::string>& lines,
                             std::vector<Answer> answers, const Layout& layout);
    // Opens it centred over the scene; false when there is no scene.
    bool showOn(engine::Scene* scene);
    // Closes it as Back would: the last answer runs, if there is one.
    void back();
    // Closes it without answering.
    void close();
    bool isOpen() const { return getParent() != nullptr; }
    // Runs once, when close() (or an answer, or Back) takes the panel away.
    void setOnClosed(std::function<void()> closed) { onClosed = std::move(closed); }

protected:
    HostPanel() = default;

private:
    bool initWithText(const std::string& title, const std::vector<std::string>& lines, std::vector<Answer> answers,
                      const Layout& layout);
    static engine::Label* makeText(const std::string& text, float size, const engine::Color4B& fill,
                                   bool outlined = true);
    void answer(std::size_t index);
    void tapped(const engine::Vec2& location);

    std::vector<Answer> answers;
    std::vector<engine::Node*> answerButtons;
    std::function<void()> onClosed;
};
