#pragma once
// A node that shows one picture: a sprite frame from the cache, or a whole
// image file. Its content size is the frame's untrimmed size.
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include <string>

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until given a frame).
    static Sprite* create();
    // A whole image file (PNG or .pvr.ccz) through the texture cache.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;
    // False (the frame or file is missing; already logged) leaves an empty sprite.
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithTexture(Texture* texture);

    // A missing name is logged and leaves the current picture.
    void setSpriteFrame(const std::string& frameName);
    virtual void setSpriteFrame(SpriteFrame* frame);
    // The cache name of the frame shown ("" for a plain file or none).
    std::string getSpriteFrameName() const;

    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;
    void dumpProperties(JsonWriter& json) const override;

protected:
    Sprite();
    ~Sprite() override;

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::ALPHA;
    std::string fileName_; // when made from a plain file
};

} // namespace engine
