/*
 * Implements a widget that shows a single picture, loaded by name with the same helper the button
 * uses. Loading stores the frame and its name and takes on the picture's size; drawing tints it
 * with the node's colour and applies the horizontal flip.
 */
#include "engine/ui/ImageView.h"

#include "engine/base/Create.h"
#include "engine/base/JsonWriter.h"
#include "engine/render/SpriteFrameDrawing.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/ui/Button.h"

namespace engine {

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

ImageView* ImageView::create() { return keepCreated(new (std::nothrow) ImageView()); }

ImageView* ImageView::create(const std::string& image, TextureResType type) {
    return keepCreated(new (std::nothrow) ImageView(), [&](ImageView& view) { return view.init(image, type); });
}

bool ImageView::init() { return Widget::init(); }

bool ImageView::init(const std::string& image, TextureResType type) {
    // Touch is not switched on here, unlike in the button.
    if (!Widget::init()) return false;
    loadTexture(image, type);
    return true;
}

void ImageView::loadTexture(const std::string& image, TextureResType type) {
    SpriteFrame* frame = loadWidgetPicture(image, type);
    // A failed load keeps the previous picture, name and size. An empty name passes this test and
    // clears the first two, while the size stays.
    if (!frame && !image.empty()) return;
    frame_ = frame;
    name_ = image;
    if (frame) setContentSize(frame->getOriginalSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (!frame_ || opacity == 0) return;
    const Color3B& tint = getColor();
    drawSpriteFrame(renderer, *frame_, transform, Color4B(tint.r, tint.g, tint.b, opacity), isFlippedX());
}

void ImageView::dumpProperties(JsonWriter& json) const {
    Widget::dumpProperties(json);
    json.field("frame", name_);
}

} // namespace engine
