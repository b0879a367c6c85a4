#include "engine/render/Label.h"

#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Renders one line in white (colour is applied when drawing) into RGBA.
bool renderLine(TTF_Font* font, const std::string& line, Image& out) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), white);
    if (!rendered) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(std::size_t(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateTexture();
    // A missing font leaves an empty label rather than no label: the game
    // goes on without its text.
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateTexture();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlignment_ && v == vAlignment_) return;
    hAlignment_ = h;
    vAlignment_ = v;
    updateTexture();
}

void Label::setDimensions(float width, float height) {
    Size size(width, height);
    if (size == dimensions_) return;
    dimensions_ = size;
    updateTexture();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    updateTexture();
}

void Label::updateTexture() {
    texture_.reset();
    textSize_ = Size::ZERO;
    int pixelSize = std::max(1, int(std::lround(fontSize_)));
    TTF_Font* font = openFont(fontFile_, pixelSize);
    fontOk_ = font != nullptr;
    if (font && !text_.empty()) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (true) {
            std::size_t end = text_.find('\n', start);
            lines.push_back(text_.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        int lineSkip = std::max(1, TTF_FontLineSkip(font));
        std::vector<Image> rendered(lines.size());
        int width = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].empty() && !renderLine(font, lines[i], rendered[i]))
                Log::print("%s: cannot draw the text \"%s\" (%s)", fontFile_.c_str(), lines[i].c_str(), TTF_GetError());
            width = std::max(width, rendered[i].width);
        }
        int height = lineSkip * int(lines.size() - 1) + std::max(TTF_FontHeight(font), 1);
        if (width > 0) {
            Image image;
            image.width = width;
            image.height = height;
            image.pixels.assign(std::size_t(width) * height * 4, 0);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const Image& line = rendered[i];
                int x = hAlignment_ == TextHAlignment::LEFT     ? 0
                        : hAlignment_ == TextHAlignment::CENTER ? (width - line.width) / 2
                                                                : width - line.width;
                int y = int(i) * lineSkip;
                for (int row = 0; row < line.height && y + row < height; ++row)
                    std::memcpy(image.pixelAt(x, y + row), line.pixelAt(0, row), std::size_t(line.width) * 4);
            }
            texture_ = Texture::createWithImage(std::move(image));
            if (texture_) texture_->setSourceName(fontFile_);
        }
        textSize_ = Size(float(width), float(height));
        ++renderCount_;
    }
    bool boxed = dimensions_.width > 0 || dimensions_.height > 0;
    Size content = textSize_;
    if (boxed) {
        if (dimensions_.width > 0) content.width = dimensions_.width;
        if (dimensions_.height > 0) content.height = dimensions_.height;
    }
    setContentSize(content);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    const Size& content = getContentSize();
    float x = hAlignment_ == TextHAlignment::LEFT     ? 0.0f
              : hAlignment_ == TextHAlignment::CENTER ? (content.width - textSize_.width) * 0.5f
                                                      : content.width - textSize_.width;
    float y = vAlignment_ == TextVAlignment::TOP      ? content.height - textSize_.height
              : vAlignment_ == TextVAlignment::CENTER ? (content.height - textSize_.height) * 0.5f
                                                      : 0.0f;
    Quad quad;
    quad.texture = texture_.get();
    quad.source = Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
    quad.destination = Rect(std::round(x), std::round(y), textSize_.width, textSize_.height);
    const Color3B& tint = getColor();
    quad.color = Color4B(std::uint8_t(textColor_.r * tint.r / 255), std::uint8_t(textColor_.g * tint.g / 255),
                         std::uint8_t(textColor_.b * tint.b / 255), std::uint8_t(textColor_.a * opacity / 255));
    renderer.drawQuad(quad, transform);
}

void Label::dumpProperties(JsonWriter& json) const {
    Node::dumpProperties(json);
    json.field("text", text_);
}

} // namespace engine
