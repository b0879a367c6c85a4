#include "engine/core/Renderer.h"

#include "engine/formats/Image.h"

namespace engine {

bool Renderer::saveScreenshot(const std::string& path) {
    Image image;
    return readPixels(image) && saveImagePng(image, path);
}

} // namespace engine
