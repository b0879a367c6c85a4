/*
 * Keeps recorded_ in step with the textures that carry this renderer's records, so that the
 * destructor can detach those still attached.
 */
#include "engine/core/Renderer.h"

#include "engine/formats/Image.h"

namespace engine {

Renderer::~Renderer() { forgetAllTextures(); }

void Renderer::keepRecord(const Texture& texture, std::unique_ptr<TextureRecord> record) {
    texture.attachRecord(std::move(record));
    recorded_.insert(&texture);
}

void Renderer::forgetTexture(const Texture* texture) {
    if (!texture->recordOf<TextureRecord>(*this)) return;
    texture->detachRecord();
    recorded_.erase(texture);
}

void Renderer::forgetAllTextures() {
    while (!recorded_.empty()) forgetTexture(*recorded_.begin());
}

bool Renderer::saveScreenshot(const std::string& path) {
    Image image;
    return readPixels(image) && saveImagePng(image, path);
}

} // namespace engine
