#include "engine/render/SdlRenderer.h"

#include "engine/base/Log.h"
#include "QuadPlacement.h"
#include "SdlCopy.h"
#include "engine/resources/Texture.h"
#include "engine/formats/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

// Whether a quad's window-pixel parallelogram meets the area that can be
// drawn on (the output, or the clip). SDL's software renderer turns a
// rotated atlas picture in full before clipping it, and the landscape's
// strips are mostly off screen: those are not sent at all.
bool touchesArea(const Vec2& origin, const Vec2& rowAxis, const Vec2& columnAxis, const Rect& area) {
    // The test uses the bounding box of the four corners, so a turned quad whose box meets the
    // area but whose shape does not is still sent.
    const Vec2 far = origin + rowAxis + columnAxis;
    const float minX = std::min({origin.x, origin.x + rowAxis.x, origin.x + columnAxis.x, far.x});
    const float maxX = std::max({origin.x, origin.x + rowAxis.x, origin.x + columnAxis.x, far.x});
    const float minY = std::min({origin.y, origin.y + rowAxis.y, origin.y + columnAxis.y, far.y});
    const float maxY = std::max({origin.y, origin.y + rowAxis.y, origin.y + columnAxis.y, far.y});
    // A pixel of slack: what SDL would round onto the edge still goes.
    return maxX > area.getMinX() - 1 && minX < area.getMaxX() + 1 && maxY > area.getMinY() - 1 &&
           minY < area.getMaxY() + 1;
}

} // namespace

// Owns the SDL texture made for one engine texture and destroys it with itself, so it must go
// before the SDL renderer does.
struct SdlRenderer::Record : TextureRecord {
    Record(Renderer& owner, SDL_Texture* made) : TextureRecord(owner), texture(made) {}
    ~Record() override { SDL_DestroyTexture(texture); }
    SDL_Texture* texture;
};

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    result->renderer_ = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!result->renderer_) {
        Log::print("Renderer: SDL has no renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(result->renderer_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
        result->holdsCopies_ = true;
        // A picture the GPU cannot hold is refused when it is read, not drawn wrong.
        if (info.max_texture_width > 0 && info.max_texture_height > 0)
            setLargestPictureSide(std::min(info.max_texture_width, info.max_texture_height));
    }
    result->watchForLostDevice();
    SDL_SetRenderDrawBlendMode(result->renderer_, SDL_BLENDMODE_BLEND);
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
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
    result->watchForLostDevice();
    SDL_SetRenderDrawBlendMode(result->renderer_, SDL_BLENDMODE_BLEND);
    return result;
}

// Names the drawer when frames are made on the CPU, and gives an empty string when that cannot be
// shown. SDL's own software renderer is known by its flag; a software OpenGL driver only by the
// text it reports.
std::string SdlRenderer::softwareDrawer() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "";
    if (info.flags & SDL_RENDERER_SOFTWARE) return std::string("SDL's ") + info.name + " renderer";
    const std::string name = info.name ? info.name : "";
    // A match at position 0 means a prefix test, so "opengles2" goes on as well as "opengl".
    if (name.rfind("opengl", 0) != 0) return "";
    // SDL's OpenGL renderers leave their context current on this thread.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_STRING = 0x1F01;
    // Looked up at run time, so nothing here links against OpenGL; a failed lookup ends in the
    // empty answer.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(GL_RENDERER_STRING) : nullptr;
    if (!text) return "";
    // The lower-case copy is for matching only; the driver's own spelling goes into the result.
    std::string gl(reinterpret_cast<const char*>(text)), lower = gl;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(software) != std::string::npos) return name + " on " + gl;
    return "";
}

int SdlRenderer::onEvent(void* self, SDL_Event* event) {
    if (event->type == SDL_RENDER_DEVICE_RESET) static_cast<SdlRenderer*>(self)->deviceLost_ = true;
    return 0;
}

void SdlRenderer::watchForLostDevice() {
    // A device that lost its textures (a reset GPU, a lost WebGL context)
    // has them made again from the pixels, which their files give back.
    SDL_AddEventWatch(&SdlRenderer::onEvent, this);
    watching_ = true;
}

SdlRenderer::~SdlRenderer() {
    if (watching_) SDL_DelEventWatch(&SdlRenderer::onEvent, this);
    forgetAllTextures(); // SDL textures cannot outlive their SDL renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    if (deviceLost_.exchange(false)) {
        Log::print("Renderer: the GPU lost its textures; they are made again as they are drawn");
        forgetAllTextures();
    }
    frameSize_ = getOutputSize();
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL queues draw calls; flushing carries them out, so an off-screen surface holds the
    // finished picture from here on.
    SDL_RenderFlush(renderer_);
}

// Off screen there is nothing to show. A window's frame has to be read back before this, as SDL
// leaves the back buffer undefined after presenting.
void SdlRenderer::present() {
    if (!surface_) SDL_RenderPresent(renderer_);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

// Fills the image with packed rows of R, G, B, A bytes, 800 by 600 taking 1,920,000 bytes. On
// failure the image is left empty, not half filled.
bool SdlRenderer::readPixels(Image& out) {
    SDL_RenderFlush(renderer_);
    Size size = getOutputSize();
    out.width = int(size.width);
    out.height = int(size.height);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), out.width * 4) != 0) {
        Log::print("Renderer: cannot read the frame back (%s)", SDL_GetError());
        out = Image();
        return false;
    }
    return true;
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    if (auto* held = texture->recordOf<Record>(*this)) return held->texture;
    const Image& image = texture->getImage();
    if (!image.holdsItsPixels()) return nullptr; // its file no longer gives it (said once, when read)
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!made) {
        Log::print("Renderer: cannot make a %dx%d texture for %s (%s)", image.width, image.height,
                   texture->getSourceName().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(made, nullptr, image.pixels.data(), image.width * 4);
    keepRecord(*texture, std::make_unique<Record>(*this, made));
    // A GPU holds its own copy now; SDL's software renderer reads the pixels
    // through it too, but it is what tests and benchmarks hold the engine
    // against, so it keeps them as they are.
    if (holdsCopies_) texture->releasePixels();
    return made;
}

void SdlRenderer::drawQuad(const Quad& quad, const AffineTransform& m) {
    if (!quad.texture || (quad.color.a == 0 && quad.blend != BlendMode::NONE)) return;

    const QuadPlacement placed = placeQuad(quad, m);
    const Vec2 origin = placed.origin, rowAxis = placed.rowAxis, columnAxis = placed.columnAxis;

    const Rect area = clips_.empty() ? Rect(0, 0, frameSize_.width, frameSize_.height) : clips_.back();
    if (!touchesArea(origin, rowAxis, columnAxis, area)) return;

    SDL_Rect src{int(quad.source.origin.x), int(quad.source.origin.y), int(quad.source.size.width),
                 int(quad.source.size.height)};
    SDL_Texture* texture = textureFor(quad.texture);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    SDL_SetTextureBlendMode(texture, toSdlBlendMode(quad.blend));

    SDL_FRect dst;
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (placeAsSdlCopy(origin, rowAxis, columnAxis, dst, angle, flip) ||
        placeNearlyRectangular(origin, rowAxis, columnAxis, dst, angle, flip)) {
        // The software renderer scales a copy with a turn or a flip into a
        // temporary picture of the whole destination before clipping it; a
        // plain copy is clipped first. The stretched sky strips of the
        // landscape are mostly off screen, so this halves a level's draw.
        if (angle == 0.0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, texture, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, flip);
        return;
    }
    // Sheared: two triangles.
    float tw = float(quad.texture->getPixelsWide()), th = float(quad.texture->getPixelsHigh());
    float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
    SDL_Color c{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    Vec2 p00 = origin, p10 = origin + rowAxis, p01 = origin + columnAxis, p11 = origin + rowAxis + columnAxis;
    SDL_Vertex corners[4] = {{{p00.x, p00.y}, c, {u0, v0}},
                             {{p10.x, p10.y}, c, {u1, v0}},
                             {{p01.x, p01.y}, c, {u0, v1}},
                             {{p11.x, p11.y}, c, {u1, v1}}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, texture, corners, 4, indices, 6);
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& m, const Color4B& color, BlendMode blend) {
    if (color.a == 0 && blend != BlendMode::NONE) return;
    SDL_SetRenderDrawBlendMode(renderer_, toSdlBlendMode(blend));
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
    SDL_Vertex corners[4] = {
        {{p0.x, p0.y}, c, {0, 0}}, {{p1.x, p1.y}, c, {0, 0}}, {{p2.x, p2.y}, c, {0, 0}}, {{p3.x, p3.y}, c, {0, 0}}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, indices, 6);
}

// Cuts the new clip to the one around it, so the top of the stack is enough for drawing and
// culling. Inside 0 to 100, a clip of 80 to 150 becomes 80 to 100. A clip wholly outside gets size
// zero but is still pushed, so every push keeps its matching pop.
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

// Brings back the enclosing clip, or none once the stack is empty; popping an empty stack changes
// nothing.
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
    // Edges are rounded, not the width, so clips that share an edge meet without gap or overlap: 0
    // to 10.5 and 10.5 to 20 both use 11.
    int x0 = int(std::floor(c.getMinX() + 0.5f)), y0 = int(std::floor(c.getMinY() + 0.5f));
    int x1 = int(std::floor(c.getMaxX() + 0.5f)), y1 = int(std::floor(c.getMaxY() + 0.5f));
    // An empty clip rectangle means "no clipping" to SDL; clip to a pixel off screen instead.
    SDL_Rect r = (x1 > x0 && y1 > y0) ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

} // namespace engine
