/*
 * Follows one touch through its start, previous and current points, which setTouchInfo moves along
 * with every report.
 */
#include "engine/core/Touch.h"

#include "engine/base/Create.h"
#include <new>

namespace engine {

Touch* Touch::create(int id) {
    return keepCreated(new (std::nothrow) Touch(), [id](Touch& touch) {
        touch.id_ = id;
        return true;
    });
}

Vec2 Touch::getLocation() const { return location_; }
Vec2 Touch::getPreviousLocation() const { return previous_; }
Vec2 Touch::getStartLocation() const { return start_; }
Vec2 Touch::getDelta() const { return location_ - previous_; }

// Clearing started_ makes the next report a first one, so start and previous both equal location
// and getDelta is zero.
void Touch::begin(int id, const Vec2& location) {
    started_ = false;
    setTouchInfo(id, location);
}

void Touch::setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    previous_ = started_ ? location_ : location;
    location_ = location;
    if (!started_) {
        start_ = location;
        started_ = true;
    }
}

} // namespace engine
