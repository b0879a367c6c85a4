#include "engine/resources/Texture.h"

#include "engine/base/Create.h"

namespace engine {

Texture* Texture::createWithImage(Image image) {
    if (!image.holdsItsPixels()) return nullptr;
    return keepCreated(new (std::nothrow) Texture(std::move(image)), [](Texture&) { return true; });
}

void Texture::attachRecord(std::unique_ptr<TextureRecord> record) const {
    if (record_ && record_->owner()) record_->owner()->forgetTexture(this);
    record_ = std::move(record);
}

Texture::~Texture() {
    if (record_ && record_->owner()) record_->owner()->forgetTexture(this);
}

} // namespace engine
