/*
 * Builds frames over one rectangle of a texture, whose rect_ holds the picture's upright size, so
 * that getStoredRect swaps the sides when the frame is stored rotated.
 */
#include "engine/resources/SpriteFrame.h"

#include "engine/base/Create.h"
#include "engine/resources/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return keepCreated(new (std::nothrow) SpriteFrame(), [&](SpriteFrame& frame) {
        frame.texture_ = texture;
        frame.rect_ = rect;
        frame.rotated_ = rotated;
        frame.offset_ = offset;
        frame.originalSize_ = originalSize;
        return true;
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    Size size = texture ? texture->getContentSize() : Size::ZERO;
    return create(texture, Rect(Vec2::ZERO, size), false, Vec2::ZERO, size);
}

Rect SpriteFrame::getStoredRect() const {
    if (!rotated_) return rect_;
    return Rect(rect_.origin, Size(rect_.size.height, rect_.size.width));
}

// offset_ moves the picture's centre away from the centre of the original: 60x40 trimmed from
// 100x80 with offset (5,-10) starts at (20+5, 20-10) = (25,10).
Rect SpriteFrame::getTrimmedRectInOriginal() const {
    float x = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    float y = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    return Rect(x, y, rect_.size.width, rect_.size.height);
}

} // namespace engine
