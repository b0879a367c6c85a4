#pragma once
// One finger on the screen. Locations are in design units, origin bottom left.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class TouchPhase { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

class Touch : public Ref {
public:
    static Touch* create(int id);
    int getId() const { return id_; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;

    // Set by the dispatcher. begin() starts a new finger's touch afresh, so
    // the dispatcher can use one Touch for many presses.
    void begin(int id, const Vec2& location);
    void setTouchInfo(int id, const Vec2& location);

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
    bool started_ = false;
};

} // namespace engine
