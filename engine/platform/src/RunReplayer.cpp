/*
 * Feeds a recorded run's inputs back into the frame loop. feedDue has to be called before each
 * update, and it measures progress by the recorder's update count, so the replayed run must itself
 * be recording for that count to advance.
 */
#include "engine/platform/RunReplayer.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/InputRecorder.h"

namespace engine {

RunReplayer::RunReplayer(FrameLoop& loop, const RunRecord& record) : loop_(loop), record_(record) {}

void RunReplayer::feedDue() {
    const std::uint32_t now = InputRecorder::updatesSinceStart();
    // Inputs must be in order of update, as the loop stops at the first one not yet due. With
    // updates 0, 0 and 5, the first two go at count 0.
    while (next_ < record_.inputs.size() && record_.inputs[next_].update <= now) {
        const RunInput& in = record_.inputs[next_++];
        const Vec2 p(in.x, in.y);
        switch (in.kind) {
        case RunInput::Kind::TOUCH_DOWN: loop_.touchDown(in.id, p); break;
        case RunInput::Kind::TOUCH_MOVE: loop_.touchMove(in.id, p); break;
        case RunInput::Kind::TOUCH_UP: loop_.touchUp(in.id, p); break;
        case RunInput::Kind::TOUCH_CANCEL: loop_.touchCancel(in.id, p); break;
        case RunInput::Kind::KEY_PRESS: loop_.keyPress(static_cast<KeyCode>(in.id)); break;
        case RunInput::Kind::KEY_RELEASE: loop_.keyRelease(static_cast<KeyCode>(in.id)); break;
        case RunInput::Kind::BACKGROUND: loop_.enterBackground(); break;
        case RunInput::Kind::FOREGROUND: loop_.enterForeground(); break;
        case RunInput::Kind::RESIZE:
            if (View* view = Director::getInstance()->getOpenGLView()) view->setFrameSize(in.x, in.y);
            break;
        }
    }
}

bool RunReplayer::atEnd() const {
    // Inputs may run out well before the run does, so the recorded number of updates must be
    // reached too.
    return next_ >= record_.inputs.size() && InputRecorder::updatesSinceStart() >= record_.updates;
}

} // namespace engine
