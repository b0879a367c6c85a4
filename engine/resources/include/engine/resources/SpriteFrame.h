#pragma once
// A named picture inside a texture. Atlas packers trim the transparent
// border and may store the picture turned 90 degrees clockwise; the frame
// remembers enough to draw it as the untrimmed, upright original.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include <string>

namespace engine {

class Texture;

class SpriteFrame : public Ref {
public:
    // rect: the trimmed picture in texture pixels (origin top left), with the
    // picture's upright width and height even when stored rotated.
    // offset: from the centre of the original to the centre of the trimmed
    // picture (y up). originalSize: the untrimmed size.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // A whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The region as stored in the texture (width and height swapped when rotated).
    Rect getStoredRect() const;
    // Where the trimmed picture sits inside the original (y up).
    Rect getTrimmedRectInOriginal() const;

    // The name it is known by in the sprite-frame cache ("" if none).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace engine
