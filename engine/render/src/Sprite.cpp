/*
 * Draws one picture as a node. Apart from the plain init, each way of starting a sprite narrows
 * down to a sprite frame: a file becomes a texture, a texture becomes a frame covering all of it,
 * and a name is looked up in the frame cache. The frame then decides both the node's content size
 * and what draw passes on to drawSpriteFrame. A sprite with no frame is allowed and draws nothing.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Create.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameDrawing.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
Sprite::~Sprite() = default;

Sprite* Sprite::create() { return keepCreated(new (std::nothrow) Sprite()); }
Sprite* Sprite::create(const std::string& filename) {
    return keepCreated(new (std::nothrow) Sprite(), [&](Sprite& s) { return s.initWithFile(filename); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return keepCreated(new (std::nothrow) Sprite(), [&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}
Sprite* Sprite::createWithTexture(Texture* texture) {
    return keepCreated(new (std::nothrow) Sprite(), [&](Sprite& s) { return s.initWithTexture(texture); });
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!Node::init()) return false;
    // Runs after Node::init has succeeded, so a failed init leaves the sprite without a frame.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    if (!initWithTexture(texture)) return false;
    fileName_ = filename;
    // frame_ was set by initWithTexture just above. Naming the frame after the file lets
    // getSpriteFrameName answer for sprites that came from no atlas.
    frame_->setName(filename);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown name leaves the current picture and size in place.
    if (frame) setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    // The untrimmed size is used, so a 100x100 picture trimmed to 40x30 still makes a 100x100
    // node, and swapping frames of equal original size keeps the layout steady.
    setContentSize(frame->getOriginalSize());
}

std::string Sprite::getSpriteFrameName() const { return frame_ ? frame_->getName() : std::string(); }

void Sprite::setFlippedX(bool flipped) { Node::setFlippedX(flipped); }
void Sprite::setFlippedY(bool flipped) { flippedY_ = flipped; }

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (!frame_ || opacity == 0) return;
    const Color3B& color = getColor();
    // The tint gives the colour and the opacity argument gives the alpha: tint (255, 128, 0) at
    // opacity 128 is drawn as (255, 128, 0, 128).
    drawSpriteFrame(renderer, *frame_, transform, Color4B(color.r, color.g, color.b, opacity), isFlippedX(), flippedY_,
                    blend_);
}

void Sprite::dumpProperties(JsonWriter& json) const {
    Node::dumpProperties(json);
    json.field("frame", getSpriteFrameName());
    if (isFlippedX()) json.field("flippedX", true);
}

} // namespace engine
