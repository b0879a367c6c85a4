#pragma once
// A button showing a normal, pressed and disabled picture (any may be
// empty). Without a pressed picture a pressed button shows its normal one a
// little larger. Touch is on from creation.
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"
#include <string>

namespace engine {

class SpriteFrame;

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::PLIST);
    bool init() override;
    // A missing picture is logged and left empty; only a failing base
    // initialisation returns false.
    virtual bool init(const std::string& normalImage, const std::string& pressedImage = "",
                      const std::string& disabledImage = "", TextureResType type = TextureResType::PLIST);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::PLIST);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::PLIST);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::PLIST);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::PLIST);
    // The name the normal picture was given by ("" when none).
    const std::string& getNormalImageName() const { return normalName_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;
    void dumpProperties(JsonWriter& json) const override;

protected:
    Button();
    ~Button() override;

private:
    RefPtr<SpriteFrame> normal_, pressed_, disabled_;
    std::string normalName_;
};

// Loads a widget picture by name: a sprite frame (PLIST) or an image file
// (LOCAL). Null for an empty name; null and one log line when missing.
SpriteFrame* loadWidgetPicture(const std::string& name, Widget::TextureResType type);

} // namespace engine
