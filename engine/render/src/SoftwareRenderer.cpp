#include "engine/render/SoftwareRenderer.h"

#include "engine/base/Log.h"
#include "FrameSplit.h"
#include "engine/render/PictureWriter.h"
#include "QuadPlacement.h"
#include "Rasterizer.h"
#include "engine/resources/Texture.h"
#include "engine/formats/Image.h"
#include "engine/formats/PngEncoder.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

static_assert(std::endian::native == std::endian::little,
              "the rasterizer reads a texture's RGBA bytes as little-endian words");

namespace {

// RGBA bytes (0xAABBGGRR words) to 0xAARRGGBB words, the layout of most
// window surfaces: red and blue change places.
void swapRedBlue(const std::uint32_t* in, std::uint32_t* out, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i greenAlpha = _mm_set1_epi32(int(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_and_si128(p, greenAlpha), _mm_or_si128(red, blue)));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t p = in[i];
        out[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
}

// Atlas pages are larger than this: their frames are trimmed to what shows
// by the packer already, and looking through their texels is what costs.
constexpr int MAX_TEXELS_LOOKED_THROUGH = 512 * 512;

// The smallest rectangle of texels outside of which every texel is clear
// (for a small texture; a larger one counts as showing all over).
RasterSource shownPart(const Image& image) {
    if (image.width * image.height > MAX_TEXELS_LOOKED_THROUGH) return RasterSource{0, 0, image.width, image.height};
    int x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixelAt(0, y);
        for (int x = 0; x < image.width; ++x) {
            if (row[std::size_t(x) * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    return x1 > x0 ? RasterSource{x0, y0, x1 - x0, y1 - y0} : RasterSource{};
}

// Narrows a picture to the part of its texels that shows, moving its corner
// and shortening its sides to match, so that every texel keeps its place on
// the screen. False when none of it shows.
bool trimToShown(const RasterSource& shown, RasterSource& source, RasterPlacement& p) {
    const int x0 = std::max(source.x, shown.x), y0 = std::max(source.y, shown.y);
    const int x1 = std::min(source.x + source.w, shown.x + shown.w);
    const int y1 = std::min(source.y + source.h, shown.y + shown.h);
    if (x1 <= x0 || y1 <= y0) return false;
    const int left = x0 - source.x, top = y0 - source.y, w = x1 - x0, h = y1 - y0;
    if (left == 0 && top == 0 && w == source.w && h == source.h) return true;
    int x = 0, y = 0;
    if (raster::pixelAligned(p, source, x, y)) {
        // Texel for pixel it stays: moved by whole texels.
        p.origin = p.origin + Vec2(float(left), float(top));
        p.rowAxis = Vec2(float(w), 0);
        p.columnAxis = Vec2(0, float(h));
    } else {
        p.origin =
            p.origin + p.rowAxis * (float(left) / float(source.w)) + p.columnAxis * (float(top) / float(source.h));
        p.rowAxis = p.rowAxis * (float(w) / float(source.w));
        p.columnAxis = p.columnAxis * (float(h) / float(source.h));
    }
    source = RasterSource{x0, y0, w, h};
    return true;
}

} // namespace

struct SoftwareRenderer::Record : TextureRecord {
    Record(Renderer& owner, const RasterSource& part) : TextureRecord(owner), shown(part) {}
    RasterSource shown;
};

// One thing a split frame draws, as the rasterizer is asked for it.
struct SoftwareRenderer::Command {
    enum Kind : std::uint8_t { CLEAR, IMAGE, FILL } kind;
    BlendMode blend = BlendMode::ALPHA;
    Color4B color;
    RasterClip clip;
    RasterImage texels;
    RasterSource source;
    RasterPlacement placement;
    const Texture* texture = nullptr; // kept alive until the frame is drawn
};

namespace {

// Bands of rows a split frame is drawn in, taken by whichever thread is free.
constexpr int FRAME_PIECES = 16;

// The first row of band `piece` of `pieces`; band piece+1 starts where it ends.
int bandStart(int height, int piece, int pieces) { return int(long(height) * piece / pieces); }

RasterClip rowsOf(const RasterClip& clip, int y0, int y1) {
    return RasterClip{clip.x0, std::max(clip.y0, y0), clip.x1, std::min(clip.y1, y1)};
}

} // namespace

SoftwareRenderer::SoftwareRenderer() = default;

SoftwareRenderer::~SoftwareRenderer() {
    for (const Command& command : commands_)
        if (command.texture) const_cast<Texture*>(command.texture)->release();
    forgetAllTextures();
}

const SoftwareRenderer::Record& SoftwareRenderer::recordFor(const Texture& texture) {
    if (const Record* held = texture.recordOf<Record>(*this)) return *held;
    keepRecord(texture, std::make_unique<Record>(*this, shownPart(texture.getImage())));
    return *texture.recordOf<Record>(*this);
}

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::print("Renderer: bad off-screen size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<SoftwareRenderer> result(new SoftwareRenderer());
    result->width_ = width;
    result->height_ = height;
    result->pixels_.assign(std::size_t(width) * std::size_t(height), 0);
    return result;
}

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::createForWindow(SDL_Window* window) {
    // Shown straight through the windowing system (X11's shared memory),
    // never through a GPU texture that SDL would otherwise put behind the
    // window's surface: without a GPU that texture is drawn by a software GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        Log::print("Renderer: the window has no surface to draw on (%s)", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SoftwareRenderer> result(new SoftwareRenderer());
    result->window_ = window;
    result->width_ = surface->w;
    result->height_ = surface->h;
    result->pixels_.assign(std::size_t(surface->w) * std::size_t(surface->h), 0);
    return result;
}

RasterTarget SoftwareRenderer::target() { return RasterTarget{pixels_.data(), width_, height_, width_}; }

RasterClip SoftwareRenderer::currentClip() const {
    return clips_.empty() ? RasterClip{0, 0, width_, height_} : clips_.back();
}

void SoftwareRenderer::beginFrame(const Color4B& clear) {
    clips_.clear();
    if (window_) {
        // A window that changed size has a new surface, of its new size.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface && (surface->w != width_ || surface->h != height_)) {
            width_ = surface->w;
            height_ = surface->h;
            pixels_.clear();
        }
    }
    // Made again after a resize, or after a picture off screen took them.
    if (pixels_.size() != std::size_t(width_) * std::size_t(height_))
        pixels_.assign(std::size_t(width_) * std::size_t(height_), 0);
    splitting_ = false;
    if (long(width_) * long(height_) >= splitFrom_) {
        if (!splitTried_) {
            split_ = FrameSplit::createIfUseful();
            splitTried_ = true;
        }
        splitting_ = split_ != nullptr;
    }
    if (splitting_) {
        commands_.push_back(Command{Command::CLEAR, BlendMode::NONE, clear, currentClip(), {}, {}, {}, nullptr});
        return;
    }
    clearOwed_ = true;
    clearColor_ = clear;
}

void SoftwareRenderer::clearIfOwed() {
    if (!clearOwed_) return;
    clearOwed_ = false;
    raster::clear(target(), RasterClip{0, 0, width_, height_}, clearColor_);
}

void SoftwareRenderer::drawRows(int piece, int pieces) {
    const int y0 = bandStart(height_, piece, pieces), y1 = bandStart(height_, piece + 1, pieces);
    const RasterTarget out = target();
    for (const Command& c : commands_) {
        const RasterClip clip = rowsOf(c.clip, y0, y1);
        if (clip.y0 >= clip.y1) continue;
        switch (c.kind) {
        case Command::CLEAR: raster::clear(out, clip, c.color); break;
        case Command::IMAGE: raster::drawImage(out, clip, c.texels, c.source, c.placement, c.color, c.blend); break;
        case Command::FILL: raster::fill(out, clip, c.placement, c.color, c.blend); break;
        }
    }
}

namespace {

// Whether the window surface's layout is one of the common four that
// copyRows writes itself; any other goes through SDL_ConvertPixels.
bool copiesRows(const SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ||
           format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888;
}

// The frame's rows [y0, y1) in the window surface's layout; false for a
// layout other than the common four.
bool copyRows(const std::uint32_t* pixels, int width, SDL_Surface* surface, int y0, int y1) {
    if (!copiesRows(surface)) return false;
    const Uint32 format = surface->format->format;
    auto* out = static_cast<std::uint8_t*>(surface->pixels);
    const bool swap = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* in = pixels + std::size_t(y) * std::size_t(width);
        auto* to = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * std::size_t(surface->pitch));
        if (swap) swapRedBlue(in, to, width);
        else
            std::memcpy(to, in, std::size_t(width) * 4);
    }
    return true;
}

// Whether a fill paints every pixel of the clip with one opaque colour, so
// that whatever was there before cannot show: the centres of the clip's
// corner pixels lie inside the fill's parallelogram (then, as it is convex,
// every centre between them does), by more than any rounding of the
// rasterizer's own test of each pixel.
bool paintsOver(const RasterClip& clip, const RasterPlacement& p, const Color4B& color, BlendMode blend) {
    if (!(blend == BlendMode::NONE || (blend == BlendMode::ALPHA && color.a == 255))) return false;
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return false;
    const double ux = p.rowAxis.x, uy = p.rowAxis.y, vx = p.columnAxis.x, vy = p.columnAxis.y;
    const double det = ux * vy - uy * vx;
    if (!(std::fabs(det) > 1e-9)) return false;
    constexpr double MARGIN = 1e-6;
    for (const double x : {clip.x0 + 0.5, clip.x1 - 0.5})
        for (const double y : {clip.y0 + 0.5, clip.y1 - 0.5}) {
            const double dx = x - p.origin.x, dy = y - p.origin.y;
            const double s = (dx * vy - dy * vx) / det, t = (ux * dy - uy * dx) / det;
            if (!(s > MARGIN && s < 1 - MARGIN && t > MARGIN && t < 1 - MARGIN)) return false;
        }
    return true;
}

bool contains(const RasterClip& outer, const RasterClip& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

} // namespace

void SoftwareRenderer::endFrame() {
    clips_.clear();
    if (!splitting_) {
        clearIfOwed(); // nothing was drawn
        return;
    }
    // A background filled over the whole frame hides the clear under it.
    if (commands_.size() >= 2 && commands_[0].kind == Command::CLEAR && commands_[1].kind == Command::FILL &&
        contains(commands_[1].clip, commands_[0].clip) &&
        paintsOver(commands_[0].clip, commands_[1].placement, commands_[1].color, commands_[1].blend))
        commands_.erase(commands_.begin());
    // Each band goes to the window's surface as soon as it is drawn, while
    // its pixels are still in the cache; present() then only shows it.
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (surface && (surface->w != width_ || surface->h != height_ || !copiesRows(surface) ||
                    (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)))
        surface = nullptr;
    split_->run(FRAME_PIECES, [this, surface](int piece) {
        drawRows(piece, FRAME_PIECES);
        if (surface)
            copyRows(pixels_.data(), width_, surface, bandStart(height_, piece, FRAME_PIECES),
                     bandStart(height_, piece + 1, FRAME_PIECES));
    });
    if (surface) {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        shownRows_ = true;
    }
    for (const Command& command : commands_)
        if (command.texture) const_cast<Texture*>(command.texture)->release();
    commands_.clear();
}

void SoftwareRenderer::present() {
    if (!window_) return;
    if (shownRows_) {
        shownRows_ = false; // copied band by band as the frame was drawn
        SDL_UpdateWindowSurface(window_);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w != width_ || surface->h != height_) return; // resized: the next frame fits
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (!copyRows(pixels_.data(), width_, surface, 0, height_))
        SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ABGR8888, pixels_.data(), width_ * 4,
                          surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

Size SoftwareRenderer::getOutputSize() const { return Size(float(width_), float(height_)); }

bool SoftwareRenderer::readPixels(Image& out) {
    if (pixels_.empty()) {
        Log::print("Renderer: no frame drawn since the last picture was taken");
        out = Image();
        return false;
    }
    out.width = width_;
    out.height = height_;
    out.pixels.resize(pixels_.size() * 4);
    std::memcpy(out.pixels.data(), pixels_.data(), out.pixels.size());
    return true;
}

bool SoftwareRenderer::saveScreenshot(const std::string& path) {
    if (pixels_.empty()) {
        Log::print("Renderer: no frame drawn since the last picture was taken; %s not written", path.c_str());
        return false;
    }
    if (window_) {
        PictureWriter::write(pixels_, width_, height_, path); // a copy: the window is shown the frame next
        return true;
    }
    // Off screen nobody is shown the frame: its pixels themselves go, and
    // the next frame drawn has new ones.
    PictureWriter::write(std::move(pixels_), width_, height_, path);
    pixels_.clear();
    return true;
}

void SoftwareRenderer::drawQuad(const Quad& quad, const AffineTransform& m) {
    if (!quad.texture || (quad.color.a == 0 && quad.blend != BlendMode::NONE)) return;
    const Image& image = quad.texture->getImage();
    if (!image.holdsItsPixels()) return; // its file no longer gives it (said once, when read)
    const QuadPlacement placed = placeQuad(quad, m);
    // The texture's RGBA bytes, allocated as any heap block is: aligned for words.
    const RasterImage texels{reinterpret_cast<const std::uint32_t*>(image.pixels.data()), image.width, image.height};
    RasterSource source{int(quad.source.origin.x), int(quad.source.origin.y), int(quad.source.size.width),
                        int(quad.source.size.height)};
    RasterPlacement placement{placed.origin, placed.rowAxis, placed.columnAxis};
    if (source.w <= 0 || source.h <= 0 || source.x < 0 || source.y < 0 || source.x + source.w > image.width ||
        source.y + source.h > image.height)
        return; // reaches outside the texture: a broken frame draws nothing
    // Clear texels change nothing when blended; replacing, they would clear what is under.
    if (trimsClearTexels_ && quad.blend != BlendMode::NONE &&
        !trimToShown(recordFor(*quad.texture).shown, source, placement))
        return;
    if (splitting_) {
        // A glyph atlas may be made again later in this frame: its last texture lives until it is drawn.
        const_cast<Texture*>(quad.texture)->retain();
        commands_.push_back(
            Command{Command::IMAGE, quad.blend, quad.color, currentClip(), texels, source, placement, quad.texture});
        return;
    }
    clearIfOwed();
    raster::drawImage(target(), currentClip(), texels, source, placement, quad.color, quad.blend);
}

void SoftwareRenderer::fillRect(const Rect& rect, const AffineTransform& m, const Color4B& color, BlendMode blend) {
    if (color.a == 0 && blend != BlendMode::NONE) return;
    // The rectangle's top left corner in window pixels is its top in node space (y up).
    const Vec2 topLeft = m.apply(Vec2(rect.origin.x, rect.getMaxY()));
    const Vec2 topRight = m.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    const Vec2 bottomLeft = m.apply(rect.origin);
    const RasterPlacement placement{topLeft, topRight - topLeft, bottomLeft - topLeft};
    if (splitting_) {
        commands_.push_back(Command{Command::FILL, blend, color, currentClip(), {}, {}, placement, nullptr});
        return;
    }
    // A background filled over the whole frame first hides the clear under it.
    const RasterClip frame{0, 0, width_, height_};
    if (clearOwed_ && contains(currentClip(), frame) && paintsOver(frame, placement, color, blend)) clearOwed_ = false;
    clearIfOwed();
    raster::fill(target(), currentClip(), placement, color, blend);
}

void SoftwareRenderer::pushClip(const Rect& windowRect) {
    // Rounded as SDL rounds its clip rectangle, so both backends clip alike.
    RasterClip clip{int(std::floor(windowRect.getMinX() + 0.5f)), int(std::floor(windowRect.getMinY() + 0.5f)),
                    int(std::floor(windowRect.getMaxX() + 0.5f)), int(std::floor(windowRect.getMaxY() + 0.5f))};
    const RasterClip outer = currentClip();
    clip = RasterClip{std::max(clip.x0, outer.x0), std::max(clip.y0, outer.y0), std::min(clip.x1, outer.x1),
                      std::min(clip.y1, outer.y1)};
    clip.x1 = std::max(clip.x0, clip.x1);
    clip.y1 = std::max(clip.y0, clip.y1);
    clips_.push_back(clip);
}

void SoftwareRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

} // namespace engine
