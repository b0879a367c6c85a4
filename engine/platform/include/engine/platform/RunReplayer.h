#pragma once
// Plays a run record's input back into a frame loop: before each update, the
// inputs stamped with the number of updates run since the run began, in their
// order, through the same frame loop calls a window makes (so they are
// recorded again, as the first time). A new window size is given to the view.
// The caller starts the run (InputRecorder::setNextRunStart, then the
// application's own start), then alternates feedDue() and one step.
#include "engine/formats/RunRecord.h"
#include "engine/platform/FrameLoop.h"

#include <cstddef>

namespace engine {

class RunReplayer {
public:
    RunReplayer(FrameLoop& loop, const RunRecord& record);

    // Feeds every input due at the recorder's update count.
    void feedDue();
    // Every input has been fed and the record's last update has run.
    bool atEnd() const;

private:
    FrameLoop& loop_;
    const RunRecord& record_;
    std::size_t next_ = 0;
};

} // namespace engine
