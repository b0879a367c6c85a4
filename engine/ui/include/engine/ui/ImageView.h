/*
 * Declares a widget whose size follows the single picture it shows. Creation with a name runs init
 * and then loadTexture, which changes the picture and its name together.
 */
#pragma once
// A widget that shows one picture (a sprite frame or an image file).
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"
#include <string>

namespace engine {

class SpriteFrame;

// Touch stays off until setTouchEnabled(true), unlike a Button.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& image, TextureResType type = TextureResType::LOCAL);

    void loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;
    void dumpProperties(JsonWriter& json) const override;

protected:
    ImageView();
    ~ImageView() override;

private:
    // A counted reference, so the frame stays alive while the view holds it.
    RefPtr<SpriteFrame> frame_;
    std::string name_;
};

} // namespace engine
