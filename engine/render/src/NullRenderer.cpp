/*
 * Answers a request for pixels with an emptied image, a log line and false.
 */
#include "engine/render/NullRenderer.h"

#include "engine/base/Log.h"
#include "engine/formats/Image.h"

namespace engine {

bool NullRenderer::readPixels(Image& out) {
    out = Image();
    Log::print("Renderer: this run draws no pixels; there is no picture to read");
    return false;
}

} // namespace engine
