/*
 * Draws labelled thumbnails of atlas frames and plain pictures into one opaque image. The input is
 * first gathered into sections of tiles, one section per atlas and one for the plain pictures if
 * there are some. The sheet's full height is then worked out from the font's line heights and the
 * row counts, which is why the fonts are opened before anything else. Drawing walks the sections
 * with the same row and header heights, so the measuring and the drawing must change together.
 * Every picture and every piece of text reaches the sheet through blendOver, which relies on the
 * background having been filled first.
 */
#include "ContactSheet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace atlaspack {
namespace {

using engine::Image;

struct Colour {
    std::uint8_t r, g, b;
};

// Clips the rectangle to dst, so callers may pass one that runs over the edge. Alpha is set to
// 255, which gives blendOver the opaque ground it needs.
void fill(Image& dst, int x, int y, int w, int h, Colour c) {
    for (int yy = std::max(0, y); yy < std::min(dst.height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(dst.width, x + w); ++xx) {
            std::uint8_t* p = dst.pixelAt(xx, yy);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
}

void checkerboard(Image& dst, int x, int y, int w, int h) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Squares are 8 pixels wide and counted from the cell's own corner, so each cell
            // starts with a light one wherever it lies on the sheet.
            const bool dark = ((xx / 8) + (yy / 8)) % 2;
            fill(dst, x + xx, y + yy, 1, 1, dark ? Colour{200, 200, 200} : Colour{236, 236, 236});
        }
}

// Draws src (straight alpha) over the opaque dst.
void blendOver(const Image& src, Image& dst, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            const std::uint8_t* s = src.pixelAt(sx, sy);
            std::uint8_t* d = dst.pixelAt(dx, dy);
            // Adding 127 before the division rounds to the nearest value: 200 at alpha 128 over
            // 100 gives (25600 + 12700 + 127) / 255 = 150. The alpha of dst is left alone.
            for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
        }
    }
}

// Area-averaged shrink (in premultiplied form, so transparent pixels do not
// darken the edges).
Image shrink(const Image& src, int w, int h) {
    Image out = engine::blankImage(w, h);
    for (int y = 0; y < h; ++y) {
        // Each output pixel averages a block of source pixels. Going from 10 to 4, the blocks are
        // 0-1, 2-4, 5-6 and 7-9, with no gap or overlap; the max keeps a block at least one pixel
        // thick.
        const int y0 = int(std::floor(double(y) * src.height / h));
        const int y1 = std::max(y0 + 1, int(std::floor(double(y + 1) * src.height / h)));
        for (int x = 0; x < w; ++x) {
            const int x0 = int(std::floor(double(x) * src.width / w));
            const int x1 = std::max(x0 + 1, int(std::floor(double(x + 1) * src.width / w)));
            double r = 0, g = 0, b = 0, a = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const std::uint8_t* p = src.pixelAt(xx, yy);
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                    a += p[3];
                }
            std::uint8_t* q = out.pixelAt(x, y);
            // Alpha is averaged over all pixels of the block, but colour only over their summed
            // alpha. One opaque red pixel among three clear ones gives alpha 64 and still full
            // red.
            const double n = double(x1 - x0) * (y1 - y0);
            q[3] = std::uint8_t(std::lround(a / n));
            // A wholly transparent block has no colour to average, and dividing by its zero alpha
            // must be avoided.
            if (a > 0) {
                q[0] = std::uint8_t(std::lround(r / a));
                q[1] = std::uint8_t(std::lround(g / a));
                q[2] = std::uint8_t(std::lround(b / a));
            }
        }
    }
    return out;
}

// Repeats a thin strip across its short side until it is at least `to`
// pixels thick there.
Image widenStrip(const Image& src, int to) {
    // Only the short side grows; the long side is copied one to one. Widening 2 pixels to 66
    // repeats the first column for x 0 to 32 and the second for 33 to 65.
    const bool tall = src.height > src.width;
    const int w = tall ? std::max(src.width, to) : src.width, h = tall ? src.height : std::max(src.height, to);
    Image out = engine::blankImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy_n(src.pixelAt(tall ? x * src.width / w : x, tall ? y : y * src.height / h), 4, out.pixelAt(x, y));
    return out;
}

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

// Holds one font file at two sizes, the larger use being names and headings, the other the detail
// line. open must have succeeded before draw or lineHeight is called, since both use the fonts
// unchecked.
class TextPainter {
public:
    bool open(const std::string& path, int nameSize, int detailSize, std::string& error) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return false;
        }
        // If only one size opens, the pointer still closes it when the painter goes away.
        name_.reset(TTF_OpenFont(path.c_str(), nameSize));
        detail_.reset(TTF_OpenFont(path.c_str(), detailSize));
        if (!name_ || !detail_) {
            error = "cannot open font " + path + ": " + TTF_GetError();
            return false;
        }
        return true;
    }
    // Draws text centred on cx (or left-aligned at x when cx < 0), clipped to maxWidth.
    int draw(Image& dst, const std::string& text, bool detail, int x, int y, int maxWidth, Colour c) {
        // The text is centred in the box that starts at x and is maxWidth wide; longer text starts
        // at x and loses its right end. Returns the height drawn, or 0 when the text could not be
        // rendered.
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(detail ? detail_.get() : name_.get(), text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (!rendered) return 0;
        // RGBA32 puts the bytes in the order r, g, b, a on any machine, which is the order
        // blendOver reads.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) return 0;
        Image glyphs = engine::blankImage(std::min(rgba->w, maxWidth), rgba->h);
        // Copied row by row because a surface's pitch may be larger than its width times four.
        for (int yy = 0; yy < glyphs.height; ++yy)
            std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + yy * rgba->pitch, glyphs.width * 4,
                        glyphs.pixelAt(0, yy));
        SDL_FreeSurface(rgba);
        blendOver(glyphs, dst, x + (maxWidth - glyphs.width) / 2, y);
        return glyphs.height;
    }
    int lineHeight(bool detail) const { return TTF_FontLineSkip(detail ? detail_.get() : name_.get()); }

private:
    FontPtr name_, detail_;
};

std::string mebibytes(std::size_t bytes) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f MiB", double(bytes) / (1024.0 * 1024.0));
    return buffer;
}

} // namespace

namespace {

struct Tile {
    std::string name;
    Image picture; // untrimmed and upright
    bool rotated = false;
};

struct Section {
    std::string title;
    std::vector<Tile> tiles;
};

} // namespace

bool renderContactSheet(const std::vector<Atlas>& atlases, const std::vector<PlainPicture>& pictures,
                        const std::string& fontPath, const ContactSheetStyle& style, Image& out, std::string& error) {
    TextPainter text;
    if (!text.open(fontPath, style.nameSize, style.detailSize, error)) return false;

    std::vector<Section> sections;
    std::size_t totalBytes = 0, totalFrames = 0;
    // The totals cover the atlases only; plain pictures are shown but not counted in the line on
    // top.
    for (const Atlas& a : atlases) {
        const std::size_t bytes = engine::pvrPixelBytes(a.texture.width, a.texture.height, a.format);
        totalBytes += bytes;
        totalFrames += a.frames.size();
        Section section{a.name + "  —  " + std::to_string(a.texture.width) + "x" + std::to_string(a.texture.height) +
                            " " + engine::pvrFormatName(a.format) + ", " + mebibytes(bytes) + ", " +
                            std::to_string(a.frames.size()) + " frames",
                        {}};
        for (const AtlasFrame& f : a.frames) section.tiles.push_back({f.name, extractFrame(a.texture, f), f.rotated});
        sections.push_back(std::move(section));
    }
    if (!pictures.empty()) {
        Section section{"Plain pictures, in no atlas", {}};
        for (const PlainPicture& p : pictures) section.tiles.push_back({p.name, p.picture, false});
        sections.push_back(std::move(section));
    }

    const int margin = 12, gap = 10;
    const int labelHeight = text.lineHeight(false) + text.lineHeight(true) + 4;
    const int headerHeight = text.lineHeight(false) + 16;
    const int rowHeight = style.cellHeight + labelHeight + gap;
    const int width = margin * 2 + style.columns * style.cellWidth + (style.columns - 1) * gap;
    // Rounds up, so 17 tiles in 8 columns take 3 rows. The column count must be above zero.
    auto rowsOf = [&](const Section& s) { return (int(s.tiles.size()) + style.columns - 1) / style.columns; };
    int height = margin + headerHeight; // the totals line on top
    for (const Section& s : sections) height += headerHeight + rowsOf(s) * rowHeight;
    height += margin;

    Image sheet = engine::blankImage(width, height);
    fill(sheet, 0, 0, width, height, {250, 248, 240});
    int y = margin;
    text.draw(sheet,
              std::to_string(totalFrames) + " frames in " + std::to_string(atlases.size()) + " atlases, " +
                  mebibytes(totalBytes) + " of texture memory when decoded",
              false, margin, y, width - 2 * margin, {40, 40, 40});
    y += headerHeight;

    // Not const, because each tile's picture is moved out as it is drawn.
    for (Section& section : sections) {
        fill(sheet, margin, y, width - 2 * margin, headerHeight - 6, {60, 90, 140});
        text.draw(sheet, section.title, false, margin, y + 4, width - 2 * margin, {255, 255, 255});
        y += headerHeight;
        for (std::size_t i = 0; i < section.tiles.size(); ++i) {
            Tile& tile = section.tiles[i];
            const int x = margin + int(i % style.columns) * (style.cellWidth + gap);
            const int top = y + int(i / style.columns) * rowHeight;
            checkerboard(sheet, x, top, style.cellWidth, style.cellHeight);
            // Read before the picture is moved out and perhaps widened, so the label gives the
            // frame's real size.
            const int sourceWidth = tile.picture.width, sourceHeight = tile.picture.height;
            Image picture = std::move(tile.picture);
            // A sky strip a pixel or two wide would vanish; show it widened.
            const bool strip = picture.width * 16 <= picture.height || picture.height * 16 <= picture.width;
            // Widening comes before scaling, so the percentage in the label is that of the widened
            // picture.
            if (strip) picture = widenStrip(picture, style.cellWidth / 3);
            // Never above 1, so small pictures keep their size. A 400x200 picture in a 200x150
            // cell gets min(1, 0.5, 0.75) = 0.5 and is drawn at 200x100.
            const double scale =
                std::min({1.0, double(style.cellWidth) / picture.width, double(style.cellHeight) / picture.height});
            if (scale < 1.0)
                picture =
                    shrink(picture, std::max(1, int(picture.width * scale)), std::max(1, int(picture.height * scale)));
            blendOver(picture, sheet, x + (style.cellWidth - picture.width) / 2,
                      top + (style.cellHeight - picture.height) / 2);
            const int nameY = top + style.cellHeight + 2;
            text.draw(sheet, tile.name, false, x, nameY, style.cellWidth, {20, 20, 20});
            std::string detail = std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight);
            if (tile.rotated) detail += " turned";
            if (strip) detail += " widened";
            if (scale < 1.0) detail += " at " + std::to_string(int(scale * 100 + 0.5)) + "%";
            text.draw(sheet, detail, true, x, nameY + text.lineHeight(false), style.cellWidth, {90, 90, 90});
        }
        // Must advance by just what the height sum above allowed for this section, or the later
        // ones would run off the sheet.
        y += rowsOf(section) * rowHeight;
    }
    out = std::move(sheet);
    return true;
}

} // namespace atlaspack
