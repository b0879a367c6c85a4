/*
 * Implements a button that picks one of three pictures each time it is drawn, from its enabled and
 * highlighted state. Loading goes through a shared helper that turns a name into a sprite frame.
 * Only the normal picture sets the button's content size; the others are centred within it.
 */
#include "engine/ui/Button.h"

#include "engine/base/Create.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameDrawing.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {
namespace {

// How much larger the picture is drawn while the button is held.
constexpr float PRESSED_ZOOM = 0.1f;

} // namespace

// A null result means either an empty name or a failed load, so the loaders below test the name as
// well to tell "clear the picture" from "keep the old one".
SpriteFrame* loadWidgetPicture(const std::string& name, Widget::TextureResType type) {
    if (name.empty()) return nullptr;
    if (type == Widget::TextureResType::PLIST) return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    Texture* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    // Wraps the whole image in a frame, so callers handle both source types alike; the name is set
    // by hand to the file's.
    frame->setName(name);
    return frame;
}

Button::Button() = default;
Button::~Button() = default;

Button* Button::create() { return keepCreated(new (std::nothrow) Button()); }

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    return keepCreated(new (std::nothrow) Button(),
                       [&](Button& button) { return button.init(normalImage, pressedImage, disabledImage, type); });
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
                  TextureResType type) {
    // The qualified call runs this class's own init even if a subclass overrides it, and it turns
    // touch on before the pictures load.
    if (!Button::init()) return false;
    loadTextures(normalImage, pressedImage, disabledImage, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    SpriteFrame* frame = loadWidgetPicture(name, type);
    // A missing picture keeps the button where it was: its size stays.
    if (!frame && !name.empty()) return;
    // Reached with a loaded frame or an empty name. An empty name clears the picture and its name
    // together but leaves the content size, and so the touch area, as it was.
    normal_ = frame;
    normalName_ = name;
    if (frame) setContentSize(frame->getOriginalSize());
}

// Leaves the content size alone, so pressing the button does not change the area it occupies.
void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    SpriteFrame* frame = loadWidgetPicture(name, type);
    if (!frame && !name.empty()) return;
    pressed_ = frame;
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    SpriteFrame* frame = loadWidgetPicture(name, type);
    if (!frame && !name.empty()) return;
    disabled_ = frame;
}

void Button::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    SpriteFrame* picture = normal_.get();
    bool zoom = false;
    // The order matters: the disabled picture wins over the pressed one. A disabled button without
    // a disabled picture falls through, and the isEnabled test on the last branch keeps it from
    // being enlarged.
    if (!isEnabled() && disabled_) picture = disabled_.get();
    else if (isHighlighted() && pressed_)
        picture = pressed_.get();
    else if (isHighlighted() && isEnabled())
        zoom = true;
    // With no normal picture, a state that lacks its own picture draws nothing.
    if (!picture || opacity == 0) return;
    const Color3B& tint = getColor();
    Color4B color(tint.r, tint.g, tint.b, opacity);
    const Size& size = getContentSize();
    // Centre the picture in the button (pressed and disabled pictures may differ in size).
    Size pictureSize = picture->getOriginalSize();
    float scale = zoom ? 1.0f + PRESSED_ZOOM : 1.0f;
    float cx = size.width * 0.5f, cy = size.height * 0.5f;
    // The offset takes the scale into account so that growth is even on all sides. For a 100 by 40
    // button and picture at scale 1.1 it is (-5, -2), so the picture overhangs by 5 at left and
    // right and by 2 at top and bottom. The content size is unchanged.
    AffineTransform place{
        scale, 0, 0, scale, cx - pictureSize.width * 0.5f * scale, cy - pictureSize.height * 0.5f * scale};
    drawSpriteFrame(renderer, *picture, transform.concat(place), color);
}

void Button::dumpProperties(JsonWriter& json) const {
    Widget::dumpProperties(json);
    // This is the normal picture's name, even while the pressed or disabled one is showing.
    json.field("frame", normalName_);
    json.field("enabled", isEnabled());
}

} // namespace engine
