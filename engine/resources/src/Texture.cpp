/*
 * Holds a decoded picture whose pixel bytes can be dropped and read again from its source file on
 * demand. releasePixels drops them only when a source file is known, and getImage brings them
 * back. An attached record lets its owner be told when the texture goes or gets another record.
 */
#include "engine/resources/Texture.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

Texture* Texture::createWithImage(Image image) {
    if (!image.holdsItsPixels()) return nullptr;
    return keepCreated(new (std::nothrow) Texture(std::move(image)), [](Texture&) { return true; });
}

const Image& Texture::getImage() const {
    // Once a re-read has failed, unreadable_ stops further tries, so a lost file is read and
    // logged once and not at every call.
    if (holdsPixels() || sourceFile_.empty() || unreadable_) return image_;
    std::vector<std::uint8_t> data;
    std::string error;
    Image again;
    if (!FileUtils::getInstance()->getDataFromFile(sourceFile_, data, error) ||
        !decodeImage(data.data(), data.size(), again, error)) {
        Log::print("%s: cannot read the picture again (%s)", sourceFile_.c_str(), error.c_str());
    } else if (again.width != width_ || again.height != height_) {
        Log::print("%s: the picture is now %dx%d, not %dx%d as loaded; not used", sourceFile_.c_str(), again.width,
                   again.height, width_, height_);
    } else {
        image_ = std::move(again);
        return image_;
    }
    // Empty, sized as loaded: readers check the bytes before they use them.
    unreadable_ = true;
    image_.pixels.clear();
    return image_;
}

bool Texture::releasePixels() const {
    if (sourceFile_.empty()) return false;
    image_.pixels.clear();
    return true;
}

void Texture::attachRecord(std::unique_ptr<TextureRecord> record) const {
    if (record_ && record_->owner()) record_->owner()->forgetTexture(this);
    record_ = std::move(record);
}

Texture::~Texture() {
    if (record_ && record_->owner()) record_->owner()->forgetTexture(this);
}

} // namespace engine
