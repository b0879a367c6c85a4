/*
 * Creates textures from loaded images and tells a record's owner before the record is replaced or
 * the texture dies.
 */
#include "engine/resources/Texture.h"


namespace engine {

Texture* Texture::createWithImage(Image image) {
    if (!image.holdsItsPixels()) return nullptr;
    auto* texture = new Texture(std::move(image));
    texture->autorelease();
    return texture;
}

void Texture::attachRecord(std::unique_ptr<TextureRecord> record) const {
    // Told while record_ is still in place, so the owner can still reach it.
    if (record_ && record_->owner()) record_->owner()->forgetTexture(this);
    record_ = std::move(record);
}

Texture::~Texture() {
    if (record_ && record_->owner()) record_->owner()->forgetTexture(this);
}

} // namespace engine
