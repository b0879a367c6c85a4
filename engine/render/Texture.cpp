#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"

namespace engine {

Texture* Texture::createWithImage(Image image) {
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * std::size_t(image.height) * 4) return nullptr;
    auto* texture = new Texture(std::move(image));
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    if (backendOwner_) backendOwner_->forgetTexture(this);
}

} // namespace engine
