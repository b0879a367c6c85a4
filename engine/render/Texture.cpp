/*
 * Holds a picture's pixels until a renderer has its copy, when one process-wide switch decides
 * whether they are freed or kept.
 */
#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"
#include <cstdint>
#include <vector>

namespace engine {

namespace {
bool releasePixelsAfterUpload = false;
} // namespace

void Texture::setReleasePixelsAfterUpload(bool release) { releasePixelsAfterUpload = release; }
bool Texture::releasesPixelsAfterUpload() { return releasePixelsAfterUpload; }

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
void Texture::uploaded() const {
    // The size stays: sprites and frames keep asking for it.
    if (releasePixelsAfterUpload) std::vector<std::uint8_t>().swap(image_.pixels);
}

std::vector<std::uint8_t> Texture::handOverPixels() const {
    if (!releasePixelsAfterUpload) return image_.pixels;
    std::vector<std::uint8_t> pixels;
    pixels.swap(image_.pixels);
    return pixels;
}

Texture* Texture::createWithImage(Image image) {
    // Four bytes a pixel, so 2 x 2 needs at least 16; a longer buffer passes.
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * std::size_t(image.height) * 4) return nullptr;
    auto* texture = new Texture(std::move(image));
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    // The owner may track textures by address, so it is told before this one goes.
    if (backendOwner_) backendOwner_->forgetTexture(this);
}

} // namespace engine
