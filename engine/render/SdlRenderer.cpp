#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/RasterOpacity.h"
#include "engine/render/RasterWorkers.h"
#include "engine/render/Texture.h"
#include "engine/resources/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float RADIANS_TO_DEGREES = 57.29577951308232f;

SDL_BlendMode toSdl(BlendMode blend) {
    switch (blend) {
    case BlendMode::ADDITIVE: return SDL_BLENDMODE_ADD;
    case BlendMode::NONE: return SDL_BLENDMODE_NONE;
    case BlendMode::ALPHA: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Turns the three corners of a picture (its top left corner in window
// pixels and the directions of its rows and columns) into the rectangle,
// angle and flip of one SDL_RenderCopyExF. False when the map shears, which
// only triangles can draw.
bool decompose(Vec2 origin, Vec2 rowAxis, Vec2 columnAxis, SDL_FRect& dst, double& angle, SDL_RendererFlip& flip) {
    float w = rowAxis.length();
    float h = columnAxis.length();
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    float dot = rowAxis.x * columnAxis.x + rowAxis.y * columnAxis.y;
    if (std::fabs(dot) > 1e-3f * w * h) return false;
    Vec2 centre = origin + rowAxis * 0.5f + columnAxis * 0.5f;
    int flags = SDL_FLIP_NONE;
    // A mirror image is cheaper as a flip than as a half turn.
    if (rowAxis.x < 0 && std::fabs(rowAxis.y) <= 1e-4f * w) {
        rowAxis = -rowAxis;
        flags |= SDL_FLIP_HORIZONTAL;
    }
    float cross = rowAxis.x * columnAxis.y - rowAxis.y * columnAxis.x;
    if (cross < 0) flags |= SDL_FLIP_VERTICAL;
    flip = SDL_RendererFlip(flags);
    angle = std::fabs(rowAxis.y) <= 1e-4f * w ? 0.0 : double(std::atan2(rowAxis.y, rowAxis.x) * RADIANS_TO_DEGREES);
    dst = SDL_FRect{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    return true;
}

// A quad sheared so little that squaring it moves no corner by more than a
// pixel (a turned particle in a system stretched along x: the rain) is drawn
// as a copy: on the software renderer geometry costs ten times as much.
bool nearlyRectangular(Vec2 origin, Vec2 rowAxis, Vec2 columnAxis, SDL_FRect& dst, double& angle,
                       SDL_RendererFlip& flip) {
    constexpr float MAX_CORNER_SHIFT = 1.0f; // pixels
    const float w = rowAxis.length(), h = columnAxis.length();
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    const float side = rowAxis.x * columnAxis.y - rowAxis.y * columnAxis.x >= 0 ? 1.0f : -1.0f;
    const float rowAngle = std::atan2(rowAxis.y, rowAxis.x);
    float skew = std::atan2(columnAxis.y, columnAxis.x) - (rowAngle + side * float(M_PI / 2));
    skew = std::remainder(skew, float(2 * M_PI));
    // Each axis turns by half the skew; a far corner moves by about that times the longer side.
    if (std::fabs(skew) * 0.5f * std::max(w, h) > MAX_CORNER_SHIFT) return false;
    const float mid = rowAngle + skew * 0.5f;
    const Vec2 centre = origin + rowAxis * 0.5f + columnAxis * 0.5f;
    const Vec2 u(w * std::cos(mid), w * std::sin(mid));
    const Vec2 v(-side * h * std::sin(mid), side * h * std::cos(mid));
    return decompose(centre - u * 0.5f - v * 0.5f, u, v, dst, angle, flip);
}

// The 32-bit layouts the rasterizer writes: 0xAARRGGBB and 0xXXRRGGBB.
bool rasterizerCanDrawOn(const SDL_Surface* surface) {
    if (!surface || SDL_MUSTLOCK(surface)) return false;
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

RasterDraw recordedDraw(RasterDraw::Kind kind, BlendMode blend, const Color4B& color, const RasterPlacement& placement,
                        const RasterClip& clip) {
    RasterDraw draw;
    draw.kind = kind;
    draw.blend = blend;
    draw.color = color;
    draw.placement = placement;
    draw.clip = clip;
    return draw;
}

// Narrows a picture to the part of its texels that shows, moving its
// corner and shortening its sides to match, so that every texel keeps its
// place on the screen. False when none of it shows.
bool trimToShown(const RasterOpacity& opacity, RasterSource& source, RasterPlacement& p) {
    RasterOpacity::Area shown;
    if (!opacity.shown(RasterOpacity::Area{source.x, source.y, source.x + source.w, source.y + source.h}, shown))
        return false;
    const int left = shown.x0 - source.x, top = shown.y0 - source.y;
    const int w = shown.x1 - shown.x0, h = shown.y1 - shown.y0;
    if (left == 0 && top == 0 && w == source.w && h == source.h) return true;
    int x = 0, y = 0;
    if (raster::pixelAligned(p, source, x, y)) {
        // Texel for pixel it stays: moved by whole texels.
        p.origin = p.origin + Vec2(float(left), float(top));
        p.rowAxis = Vec2(float(w), 0);
        p.columnAxis = Vec2(0, float(h));
    } else {
        p.origin = p.origin + p.rowAxis * (float(left) / float(source.w)) + p.columnAxis * (float(top) / float(source.h));
        p.rowAxis = p.rowAxis * (float(w) / float(source.w));
        p.columnAxis = p.columnAxis * (float(h) / float(source.h));
    }
    source = RasterSource{shown.x0, shown.y0, w, h};
    return true;
}

} // namespace

struct SdlRenderer::RasterTexture {
    std::uint64_t id = 0;              // never reused, unlike addresses
    std::vector<std::uint8_t> storage; // the texture's own bytes, packed where they lie
    std::uint32_t* pixels = nullptr;   // 0xAARRGGBB, straight alpha
    RasterOpacity opacity;
    int width = 0;
    int height = 0;
    SDL_Texture* sdl = nullptr; // made only when triangles need it
};

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    result->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!result->renderer_) {
        Log::print("Renderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        result->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        result->software_ = true;
    }
    if (!result->renderer_) {
        Log::print("Renderer: cannot create a renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(result->renderer_, &info) == 0) {
        if (info.flags & SDL_RENDERER_SOFTWARE) result->software_ = true;
        // A picture the GPU cannot hold is refused when it is read, not drawn wrong.
        if (!result->software_ && info.max_texture_width > 0 && info.max_texture_height > 0)
            setLargestPictureSide(std::min(info.max_texture_width, info.max_texture_height));
    }
    result->window_ = window;
    result->raster_ = result->software_ && rasterizerCanDrawOn(SDL_GetWindowSurface(window));
    if (result->raster_) {
        Log::print("Renderer: no GPU; the window is drawn by the engine's rasterizer");
        result->frame_.setHelpers(RasterWorkers::helpersFor(RasterWorkers::usableCores()));
    }
    SDL_SetRenderDrawBlendMode(result->renderer_, SDL_BLENDMODE_BLEND);
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height, bool useRasterizer) {
    if (width <= 0 || height <= 0) {
        Log::print("Renderer: bad off-screen size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    result->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!result->surface_) {
        Log::print("Renderer: cannot make a %dx%d off-screen surface (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    result->renderer_ = SDL_CreateSoftwareRenderer(result->surface_);
    if (!result->renderer_) {
        Log::print("Renderer: cannot create the software renderer (%s)", SDL_GetError());
        return nullptr;
    }
    result->software_ = true;
    result->raster_ = useRasterizer && rasterizerCanDrawOn(result->surface_);
    if (result->raster_) result->frame_.setHelpers(RasterWorkers::helpersFor(RasterWorkers::usableCores()));
    SDL_SetRenderDrawBlendMode(result->renderer_, SDL_BLENDMODE_BLEND);
    return result;
}

SdlRenderer::~SdlRenderer() {
    while (!uploaded_.empty()) dropTexture(*uploaded_.begin());
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlRenderer::touchesDrawArea(const Vec2& origin, const Vec2& rowAxis, const Vec2& columnAxis) const {
    const Vec2 far = origin + rowAxis + columnAxis;
    const float minX = std::min({origin.x, origin.x + rowAxis.x, origin.x + columnAxis.x, far.x});
    const float maxX = std::max({origin.x, origin.x + rowAxis.x, origin.x + columnAxis.x, far.x});
    const float minY = std::min({origin.y, origin.y + rowAxis.y, origin.y + columnAxis.y, far.y});
    const float maxY = std::max({origin.y, origin.y + rowAxis.y, origin.y + columnAxis.y, far.y});
    const Size out = inFrame_ ? frameSize_ : getOutputSize();
    float x0 = 0, y0 = 0, x1 = out.width, y1 = out.height;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        x0 = std::max(x0, c.getMinX());
        y0 = std::max(y0, c.getMinY());
        x1 = std::min(x1, c.getMaxX());
        y1 = std::min(y1, c.getMaxY());
    }
    // A pixel of slack: what SDL would round onto the edge still goes.
    return maxX > x0 - 1 && minX < x1 + 1 && maxY > y0 - 1 && minY < y1 + 1;
}

bool SdlRenderer::acquireTarget() {
    SDL_Surface* surface = surface_ ? surface_ : SDL_GetWindowSurface(window_);
    if (!rasterizerCanDrawOn(surface)) {
        target_ = RasterTarget();
        return false;
    }
    target_ = RasterTarget{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    return true;
}

RasterClip SdlRenderer::currentClip() const {
    if (clips_.empty()) return RasterClip{0, 0, target_.width, target_.height};
    const Rect& c = clips_.back();
    // Rounded as the SDL clip rectangle is, so both paths clip alike.
    return RasterClip{int(std::floor(c.getMinX() + 0.5f)), int(std::floor(c.getMinY() + 0.5f)),
                      int(std::floor(c.getMaxX() + 0.5f)), int(std::floor(c.getMaxY() + 0.5f))};
}

void SdlRenderer::flushSdl() {
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    frameSize_ = getOutputSize();
    inFrame_ = true;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (raster_) {
        flushSdl();
        if (acquireTarget()) {
            frame_.begin(target_, clear);
            return;
        }
        frame_.forget();
        Log::print("Renderer: the window's pixels cannot be drawn on directly; this frame stays empty");
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    if (raster_) frame_.finish();
    flushSdl();
    inFrame_ = false;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!pendingScreenshot_.empty()) {
        std::string path;
        path.swap(pendingScreenshot_);
        Image image;
        if (readPixels(image)) saveImagePng(image, path);
    }
    if (surface_) SDL_RenderFlush(renderer_);
    else SDL_RenderPresent(renderer_);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

bool SdlRenderer::readPixels(Image& out) {
    SDL_RenderFlush(renderer_);
    Size size = getOutputSize();
    out.width = int(size.width);
    out.height = int(size.height);
    out.pixels.assign(std::size_t(out.width) * out.height * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), out.width * 4) != 0) {
        Log::print("Renderer: cannot read the frame back (%s)", SDL_GetError());
        out = Image();
        return false;
    }
    return true;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!surface_) {
        // A window's back buffer is undefined after presenting: take the next frame.
        pendingScreenshot_ = path;
        return true;
    }
    Image image;
    return readPixels(image) && saveImagePng(image, path);
}

const Image* SdlRenderer::takeOver(const Texture* texture) {
    if (texture->backendOwner()) texture->backendOwner()->forgetTexture(texture);
    if (!texture->hasPixels()) {
        // Its pixels went with an earlier renderer's copy; nothing to draw from.
        Log::print("Renderer: %s has no pixels left to upload", texture->getSourceName().c_str());
        return nullptr;
    }
    return &texture->getImage();
}

SdlRenderer::RasterTexture* SdlRenderer::rasterTextureFor(const Texture* texture) {
    if (texture->backendOwner() == this) return static_cast<RasterTexture*>(texture->backendHandle());
    if (!takeOver(texture)) return nullptr;
    static std::uint64_t lastId = 0;
    auto made = std::make_unique<RasterTexture>();
    made->id = ++lastId;
    made->width = texture->getPixelsWide();
    made->height = texture->getPixelsHigh();
    made->storage = texture->handOverPixels();
    // Allocated storage holds 32-bit words as well as bytes: each texel is
    // packed in place, and nothing is copied when the texture lets go of it.
    made->pixels = reinterpret_cast<std::uint32_t*>(made->storage.data());
    // A level's first frame takes the atlases over: each row of blocks is
    // packed and looked at for opacity on the drawing threads.
    RasterTexture& held = *made;
    held.opacity.begin(held.width, held.height);
    auto packBlockRow = [&](int by) {
        const int y0 = by * RasterOpacity::BLOCK, y1 = std::min(held.height, y0 + RasterOpacity::BLOCK);
        std::uint32_t* rows = held.pixels + std::size_t(y0) * std::size_t(held.width);
        raster::packRgba(reinterpret_cast<const std::uint8_t*>(rows), rows, std::size_t(y1 - y0) * std::size_t(held.width));
        held.opacity.markBlockRow(held.pixels, by);
    };
    runPieces(frame_.workers(), held.opacity.blockRows(), packBlockRow);
    held.opacity.sum();
    texture->setBackend(this, made.release());
    uploaded_.insert(texture);
    return static_cast<RasterTexture*>(texture->backendHandle());
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    if (raster_) {
        RasterTexture* held = rasterTextureFor(texture);
        if (!held) return nullptr;
        if (!held->sdl) {
            held->sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, held->width,
                                          held->height);
            if (!held->sdl) {
                Log::print("Renderer: cannot make a %dx%d texture for %s (%s)", held->width, held->height,
                           texture->getSourceName().c_str(), SDL_GetError());
                return nullptr;
            }
            SDL_UpdateTexture(held->sdl, nullptr, held->pixels, held->width * 4);
        }
        return held->sdl;
    }
    if (texture->backendOwner() == this) return static_cast<SDL_Texture*>(texture->backendHandle());
    const Image* pixels = takeOver(texture);
    if (!pixels) return nullptr;
    const Image& image = *pixels;
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!made) {
        Log::print("Renderer: cannot make a %dx%d texture for %s (%s)", image.width, image.height,
                   texture->getSourceName().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(made, nullptr, image.pixels.data(), image.width * 4);
    texture->setBackend(this, made);
    texture->uploaded();
    uploaded_.insert(texture);
    return made;
}

void SdlRenderer::forgetTexture(const Texture* texture) {
    if (texture->backendOwner() == this) dropTexture(texture);
}

void SdlRenderer::dropTexture(const Texture* texture) {
    if (raster_) {
        // The frame being recorded may still read its pixels.
        frame_.drawNow();
        std::unique_ptr<RasterTexture> held(static_cast<RasterTexture*>(texture->backendHandle()));
        if (held && held->sdl) SDL_DestroyTexture(held->sdl);
    } else {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(texture->backendHandle()));
    }
    texture->setBackend(nullptr, nullptr);
    uploaded_.erase(texture);
}

void SdlRenderer::drawQuad(const Quad& quad, const AffineTransform& m) {
    if (!quad.texture || (quad.color.a == 0 && quad.blend != BlendMode::NONE)) return;

    // The picture's top left corner and the directions of its rows (u) and
    // columns (v, downwards) in window pixels; node space has y up.
    const Rect& d = quad.destination;
    Vec2 u(m.a * d.size.width, m.b * d.size.width);
    Vec2 v(-m.c * d.size.height, -m.d * d.size.height);
    Vec2 topLeft = m.apply(Vec2(d.origin.x, d.origin.y + d.size.height));
    if (quad.flipX) { topLeft += u; u = -u; }
    if (quad.flipY) { topLeft += v; v = -v; }
    // A picture stored turned clockwise: its stored rows run down the
    // picture's columns from the bottom, its stored columns along its rows.
    Vec2 origin = topLeft, rowAxis = u, columnAxis = v;
    if (quad.sourceRotated) {
        origin = topLeft + v;
        rowAxis = -v;
        columnAxis = u;
    }

    // Off the screen (or the clip) it is not sent at all: the software
    // renderer turns a rotated atlas picture in full before clipping, and the
    // landscape's strips are stored turned and mostly off screen.
    if (!touchesDrawArea(origin, rowAxis, columnAxis)) return;

    SDL_Rect src{int(quad.source.origin.x), int(quad.source.origin.y), int(quad.source.size.width),
                 int(quad.source.size.height)};
    if (raster_) {
        const RasterTexture* held = rasterTextureFor(quad.texture);
        if (!held) return;
        const RasterImage image{held->pixels, held->width, held->height, &held->opacity};
        RasterSource source{src.x, src.y, src.w, src.h};
        RasterPlacement placement{origin, rowAxis, columnAxis};
        // Clear texels change nothing when blended: a picture is laid out
        // only over the part of it that shows (a rain drop is a streak down
        // the middle of its square). Replacing, they would clear what is under.
        if (trimsClearTexels_ && quad.blend != BlendMode::NONE && !trimToShown(held->opacity, source, placement))
            return;
        if (frame_.isRecording()) {
            RasterDraw draw = recordedDraw(RasterDraw::Kind::IMAGE, quad.blend, quad.color, placement, currentClip());
            draw.imageId = held->id;
            draw.image = image;
            draw.source = source;
            frame_.add(draw);
            return;
        }
        flushSdl();
        raster::drawImage(target_, currentClip(), image, source, placement, quad.color, quad.blend);
        return;
    }
    SDL_Texture* texture = textureFor(quad.texture);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    SDL_SetTextureBlendMode(texture, toSdl(quad.blend));

    SDL_FRect dst;
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (decompose(origin, rowAxis, columnAxis, dst, angle, flip) ||
        nearlyRectangular(origin, rowAxis, columnAxis, dst, angle, flip)) {
        // The software renderer scales a copy with a turn or a flip into a
        // temporary picture of the whole destination before clipping it; a
        // plain copy is clipped first. The stretched sky strips of the
        // landscape are mostly off screen, so this halves a level's draw.
        if (angle == 0.0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, texture, &src, &dst);
        else SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, flip);
        return;
    }
    // Sheared: two triangles.
    float tw = float(quad.texture->getPixelsWide()), th = float(quad.texture->getPixelsHigh());
    float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
    SDL_Color c{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    Vec2 p00 = origin, p10 = origin + rowAxis, p01 = origin + columnAxis, p11 = origin + rowAxis + columnAxis;
    SDL_Vertex corners[4] = {{{p00.x, p00.y}, c, {u0, v0}}, {{p10.x, p10.y}, c, {u1, v0}},
                             {{p01.x, p01.y}, c, {u0, v1}}, {{p11.x, p11.y}, c, {u1, v1}}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, texture, corners, 4, indices, 6);
    ++geometryDraws_;
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& m, const Color4B& color, BlendMode blend) {
    if (color.a == 0 && blend != BlendMode::NONE) return;
    if (raster_) {
        // The rectangle's top left corner in window pixels is its top in node space (y up).
        const Vec2 topLeft = m.apply(Vec2(rect.origin.x, rect.getMaxY()));
        const Vec2 topRight = m.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
        const Vec2 bottomLeft = m.apply(rect.origin);
        const RasterPlacement placement{topLeft, topRight - topLeft, bottomLeft - topLeft};
        if (frame_.isRecording()) {
            frame_.add(recordedDraw(RasterDraw::Kind::FILL, blend, color, placement, currentClip()));
            return;
        }
        flushSdl();
        raster::fill(target_, currentClip(), placement, color, blend);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    Vec2 p0 = m.apply(rect.origin);
    Vec2 p1 = m.apply(Vec2(rect.getMaxX(), rect.origin.y));
    Vec2 p2 = m.apply(Vec2(rect.origin.x, rect.getMaxY()));
    Vec2 p3 = m.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    if (m.b == 0.0f && m.c == 0.0f) {
        float x0 = std::min(p0.x, p3.x), y0 = std::min(p0.y, p3.y);
        SDL_FRect r{x0, y0, std::fabs(p3.x - p0.x), std::fabs(p3.y - p0.y)};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex corners[4] = {{{p0.x, p0.y}, c, {0, 0}}, {{p1.x, p1.y}, c, {0, 0}},
                             {{p2.x, p2.y}, c, {0, 0}}, {{p3.x, p3.y}, c, {0, 0}}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, indices, 6);
    ++geometryDraws_;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count, const AffineTransform& m,
                                BlendMode blend) {
    if (!vertices || count < 3) return;
    // SDL draws these in between: what was recorded must be on the pixels first.
    if (raster_) frame_.drawNow();
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    if (sdlTexture) {
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
        SDL_SetTextureBlendMode(sdlTexture, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    }
    count -= count % 3;
    // Drawn in small batches from a stack buffer: nothing is allocated per frame.
    SDL_Vertex batch[96];
    for (int start = 0; start < count; start += 96) {
        int n = std::min(96, count - start);
        for (int i = 0; i < n; ++i) {
            const Vertex& in = vertices[start + i];
            Vec2 p = m.apply(in.position);
            batch[i] = SDL_Vertex{{p.x, p.y}, {in.color.r, in.color.g, in.color.b, in.color.a},
                                  {in.texCoord.x, in.texCoord.y}};
        }
        SDL_RenderGeometry(renderer_, sdlTexture, batch, n, nullptr, 0);
    }
    sdlPending_ = true;
    ++geometryDraws_;
}

void SdlRenderer::pushClip(const Rect& windowRect) {
    Rect clip = windowRect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float x0 = std::max(clip.getMinX(), outer.getMinX()), y0 = std::max(clip.getMinY(), outer.getMinY());
        float x1 = std::min(clip.getMaxX(), outer.getMaxX()), y1 = std::min(clip.getMaxY(), outer.getMaxY());
        clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(clip);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    int x0 = int(std::floor(c.getMinX() + 0.5f)), y0 = int(std::floor(c.getMinY() + 0.5f));
    int x1 = int(std::floor(c.getMaxX() + 0.5f)), y1 = int(std::floor(c.getMaxY() + 0.5f));
    // An empty clip rectangle means "no clipping" to SDL; clip to a pixel off screen instead.
    SDL_Rect r = (x1 > x0 && y1 > y0) ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

} // namespace engine
