#pragma once
// A picture in memory. The pixels are kept (straight-alpha RGBA), and a
// renderer makes its own copy (an SDL texture) the first time it draws one,
// so textures can be loaded before any renderer exists, on any thread.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/resources/Image.h"
#include <string>

namespace engine {

class Renderer;

class Texture : public Ref {
public:
    // Takes the pixels. Null when the image is empty.
    static Texture* createWithImage(Image image);
    ~Texture() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& getImage() const { return image_; }

    // Where the picture came from, for messages ("" if made in memory).
    void setSourceName(const std::string& name) { sourceName_ = name; }
    const std::string& getSourceName() const { return sourceName_; }

    // Backend bookkeeping: the one renderer holding a copy of this texture,
    // and its handle. Only renderers touch these.
    Renderer* backendOwner() const { return backendOwner_; }
    void* backendHandle() const { return backendHandle_; }
    void setBackend(Renderer* owner, void* handle) const { backendOwner_ = owner; backendHandle_ = handle; }

private:
    explicit Texture(Image image) : image_(std::move(image)) {}
    Image image_;
    std::string sourceName_;
    mutable Renderer* backendOwner_ = nullptr;
    mutable void* backendHandle_ = nullptr;
};

} // namespace engine
