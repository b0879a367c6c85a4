#pragma once
// A picture in memory. The pixels are kept (straight-alpha RGBA), and a
// renderer makes its own copy (an SDL texture) the first time it draws one,
// so textures can be loaded before any renderer exists, on any thread.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/resources/Image.h"
#include <cstddef>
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

    // A game with one renderer for its whole run can let each texture free
    // its pixels once the renderer holds its own copy, halving the memory the
    // atlases take. Off by default: tests and tools read pixels back.
    static void setReleasePixelsAfterUpload(bool release);
    static bool releasesPixelsAfterUpload();
    // Called by the renderer once it holds its copy.
    void uploaded() const;
    // For a renderer that keeps the pixels in memory itself: the pixels,
    // handed over when textures free theirs after upload (the texture keeps
    // none, as after uploaded()), else a copy.
    std::vector<std::uint8_t> handOverPixels() const;
    bool hasPixels() const { return image_.pixels.size() >= std::size_t(image_.width) * std::size_t(image_.height) * 4; }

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
    // Mutable only so that the renderer may free the pixels after upload.
    mutable Image image_;
    std::string sourceName_;
    mutable Renderer* backendOwner_ = nullptr;
    mutable void* backendHandle_ = nullptr;
};

} // namespace engine
