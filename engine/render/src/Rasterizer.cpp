#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {
namespace {

// x / 255, rounded, for the two 8-bit fields of 0x00FF00FF at once. Each
// field holds at most 255 * 255, so neither carries into the other.
inline std::uint32_t divide255Pair(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline std::uint32_t divide255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// src over dst with the effective alpha a (1..254); the source's own alpha
// field is replaced by 255 so the result's alpha is a + dst.a * (1 - a).
inline std::uint32_t over(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    const std::uint32_t ia = 255 - a;
    const std::uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia;
    const std::uint32_t ag = (((src >> 8) & 0xFFu) | 0x00FF0000u) * a + ((dst >> 8) & 0x00FF00FFu) * ia;
    return divide255Pair(rb) | (divide255Pair(ag) << 8);
}

inline std::uint32_t addSaturated(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
    const std::uint32_t rb = divide255Pair((src & 0x00FF00FFu) * a);
    const std::uint32_t g = divide255(((src >> 8) & 0xFFu) * a);
    std::uint32_t r = ((dst >> 16) & 0xFFu) + (rb >> 16);
    std::uint32_t gg = ((dst >> 8) & 0xFFu) + g;
    std::uint32_t b = (dst & 0xFFu) + (rb & 0xFFu);
    r = std::min(r, 255u);
    gg = std::min(gg, 255u);
    b = std::min(b, 255u);
    return (dst & 0xFF000000u) | (r << 16) | (gg << 8) | b;
}

// The colour modulation applied to one texel (red in the low byte).
struct Modulation {
    std::uint32_t r = 255, g = 255, b = 255, a = 255;
    bool tintsColour() const { return (r & g & b) != 255; }

    std::uint32_t apply(std::uint32_t texel) const {
        std::uint32_t alpha = divide255((texel >> 24) * a);
        if (!tintsColour()) return (alpha << 24) | (texel & 0x00FFFFFFu);
        const std::uint32_t tb = divide255(((texel >> 16) & 0xFFu) * b);
        const std::uint32_t tg = divide255(((texel >> 8) & 0xFFu) * g);
        const std::uint32_t tr = divide255((texel & 0xFFu) * r);
        return (alpha << 24) | (tb << 16) | (tg << 8) | tr;
    }
};

#if defined(__SSE2__)
// over() for two pixels widened to 16 bits a channel.
inline __m128i overWide(__m128i src, __m128i dst) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i a = _mm_shufflelo_epi16(src, 0xFF);
    a = _mm_shufflehi_epi16(a, 0xFF);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // The source alpha counts as 255 so that the result's is a + dst.a * (1 - a).
    src = _mm_or_si128(_mm_andnot_si128(alphaLanes, src), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, ia));
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

// Straight-alpha "over" for a run of texels, four at a time where the
// machine can: most of a frame is large pictures drawn this way.
void overRow(std::uint32_t* out, const std::uint32_t* in, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i alphas = _mm_and_si128(src, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
        __m128i* to = reinterpret_cast<__m128i*>(out + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(to, src);
            continue;
        }
        const __m128i dst = _mm_loadu_si128(to);
        const __m128i low = overWide(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
        const __m128i high = overWide(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(to, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t src = in[i], a = src >> 24;
        if (a == 0) continue;
        out[i] = a == 255 ? src : over(out[i], src, a);
    }
}

// "Over" for a run of texels each first multiplied by the modulation (a
// tinted, faded picture: a rain drop, a fading score), four at a time where
// the machine can. Multiplying by 255 changes nothing, so every channel is
// multiplied alike; the result is the one-by-one rule's to the bit.
void modulatedOverRow(std::uint32_t* out, const std::uint32_t* in, int n, const Modulation& m) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors =
        _mm_set_epi16(short(m.a), short(m.b), short(m.g), short(m.r), short(m.a), short(m.b), short(m.g), short(m.r));
    const __m128i half = _mm_set1_epi16(128);
    auto modulate = [&](__m128i texels) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(texels, factors), half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), zero)) == 0xFFFF) continue;
        __m128i* to = reinterpret_cast<__m128i*>(out + i);
        const __m128i dst = _mm_loadu_si128(to);
        const __m128i low = overWide(modulate(_mm_unpacklo_epi8(src, zero)), _mm_unpacklo_epi8(dst, zero));
        const __m128i high = overWide(modulate(_mm_unpackhi_epi8(src, zero)), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(to, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t src = m.apply(in[i]), a = src >> 24;
        if (a == 0) continue;
        out[i] = a == 255 ? src : over(out[i], src, a);
    }
}

// What happens to a run of target pixels given as many texels; MODULATED
// says whether each texel is first multiplied by the modulation.
template <BlendMode BLEND, bool MODULATED>
struct RowOp {
    Modulation modulation;

    void operator()(std::uint32_t* out, const std::uint32_t* texels, int n) const {
        if constexpr (BLEND == BlendMode::ALPHA && !MODULATED) {
            overRow(out, texels, n);
        } else if constexpr (BLEND == BlendMode::ALPHA) {
            modulatedOverRow(out, texels, n, modulation);
        } else {
            for (int i = 0; i < n; ++i) pixel(out[i], texels[i]);
        }
    }

    // The same texel all along the run: a picture stretched from a single
    // column of texels, like a sky's gradient.
    void constant(std::uint32_t* out, std::uint32_t texel, int n) const {
        if constexpr (BLEND == BlendMode::ALPHA && !MODULATED) {
            if (texel >> 24 == 255) {
                std::fill(out, out + n, texel);
                return;
            }
        }
        for (int i = 0; i < n; ++i) pixel(out[i], texel);
    }

    inline void pixel(std::uint32_t& dst, std::uint32_t texel) const {
        const std::uint32_t src = MODULATED ? modulation.apply(texel) : texel;
        if constexpr (BLEND == BlendMode::NONE) {
            dst = src;
        } else {
            const std::uint32_t a = src >> 24;
            if (a == 0) return;
            if constexpr (BLEND == BlendMode::ALPHA) {
                dst = a == 255 ? src : over(dst, src, a);
            } else {
                dst = addSaturated(dst, src, a);
            }
        }
    }
};

// s and t (0..1 across the picture's rows and columns) as linear functions
// of a window point: s = s0 + sx * x + sy * y, and so on.
struct InverseMap {
    double s0, sx, sy, t0, tx, ty;
};

bool invert(const RasterPlacement& p, InverseMap& m) {
    const double ux = p.rowAxis.x, uy = p.rowAxis.y, vx = p.columnAxis.x, vy = p.columnAxis.y;
    const double ox = p.origin.x, oy = p.origin.y;
    const double det = ux * vy - uy * vx;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return false;
    m.sx = vy / det;
    m.sy = -vx / det;
    m.s0 = -(ox * vy - oy * vx) / det;
    m.tx = -uy / det;
    m.ty = ux / det;
    m.t0 = -(ux * oy - uy * ox) / det;
    return std::isfinite(m.s0) && std::isfinite(m.t0);
}

// Narrows [lo, hi) to the x where a + b * x lies in [0, 1).
bool narrow(double a, double b, double& lo, double& hi) {
    if (std::fabs(b) < 1e-12) return a >= 0.0 && a < 1.0;
    const double x0 = -a / b, x1 = (1.0 - a) / b;
    lo = std::max(lo, std::min(x0, x1));
    hi = std::min(hi, std::max(x0, x1));
    return lo < hi;
}

// The rows of the clip the placement may reach.
void rowsReached(const RasterClip& clip, const RasterPlacement& p, int& yBegin, int& yEnd) {
    const Vec2 corners[4] = {p.origin, p.origin + p.rowAxis, p.origin + p.columnAxis,
                             p.origin + p.rowAxis + p.columnAxis};
    float minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Clamped while still floating: a picture far off screen must not overflow an int.
    yBegin = std::max(clip.y0, int(std::floor(std::clamp(minY, float(clip.y0), float(clip.y1)))));
    yEnd = std::min(clip.y1, int(std::ceil(std::clamp(maxY, float(clip.y0), float(clip.y1)))) + 1);
}

// Calls span(y, xBegin, xEnd) for every row of the clip the placement
// covers, with the pixels whose centres lie inside it.
template <class Span>
void forEachSpan(const RasterClip& clip, const RasterPlacement& p, const InverseMap& m, Span&& span) {
    int yBegin = 0, yEnd = 0;
    rowsReached(clip, p, yBegin, yEnd);
    for (int y = yBegin; y < yEnd; ++y) {
        const double py = y + 0.5;
        double lo = clip.x0 + 0.5, hi = clip.x1 - 0.5 + 1e-9;
        if (!narrow(m.s0 + m.sy * py, m.sx, lo, hi)) continue;
        if (!narrow(m.t0 + m.ty * py, m.tx, lo, hi)) continue;
        // Centres x + 0.5 in [lo, hi).
        const int xBegin = std::max(clip.x0, int(std::ceil(lo - 0.5)));
        const int xEnd = std::min(clip.x1, int(std::ceil(hi - 0.5)));
        if (xBegin < xEnd) span(y, xBegin, xEnd);
    }
}

RasterClip clipToTarget(const RasterTarget& target, const RasterClip& clip) {
    return RasterClip{std::max(0, clip.x0), std::max(0, clip.y0), std::min(target.width, clip.x1),
                      std::min(target.height, clip.y1)};
}

bool texelRuns = true;

// Pixel i of a span takes the texel at column (fu + i * su) >> 16 and row
// (fv + i * sv) >> 16. When the column steps by nearly a whole texel (one,
// or none) and the row by nearly none, as in a picture barely turned or
// stretched from one column, the texels come in runs along one row: side by
// side, or the same texel. Each run is handed over whole instead of texel
// by texel; the texels are exactly the ones stepping would pick. False when
// the steps are not like that.
template <class Op>
bool drawRuns(std::uint32_t* out, int n, std::int64_t fu, std::int64_t fv, std::int64_t su, std::int64_t sv,
              const RasterImage& image, const RasterSource& src, const Op& op) {
    constexpr std::int64_t UNIT = 65536, NEAR = UNIT / 32; // runs of 32 texels at the least
    const std::int64_t whole = su > UNIT / 2 ? UNIT : 0;
    const std::int64_t eu = su - whole; // columns = i * whole / UNIT + (fu + i * eu) >> 16
    if (!texelRuns || eu > NEAR || eu < -NEAR || sv > NEAR || sv < -NEAR) return false;
    // Pixels from i on that keep (a + i * e) >> 16 at k.
    auto runFrom = [](std::int64_t a, std::int64_t e, std::int64_t k) -> std::int64_t {
        if (e > 0) return ((k + 1) * UNIT - a + e - 1) / e;
        if (e < 0) return (a - k * UNIT) / -e + 1;
        return std::numeric_limits<std::int64_t>::max();
    };
    const int lastX = src.x + src.w - 1, lastY = src.y + src.h - 1;
    for (int i = 0; i < n;) {
        const std::int64_t au = fu + i * eu, av = fv + i * sv;
        const std::int64_t ku = au >> 16, kv = av >> 16;
        const int length = int(std::min<std::int64_t>({n - i, runFrom(au, eu, ku), runFrom(av, sv, kv)}));
        const std::int64_t first = ku + (whole ? i : 0), last = first + (whole ? length - 1 : 0);
        if (kv >= src.y && kv <= lastY && first >= src.x && last <= lastX) {
            const std::uint32_t* texels = image.pixels + kv * image.width + first;
            if (whole) op(out + i, texels, length);
            else
                op.constant(out + i, *texels, length);
        } else {
            // At the picture's edge a step may reach past it: the edge texel is taken.
            const std::uint32_t* row = image.pixels + std::clamp<std::int64_t>(kv, src.y, lastY) * image.width;
            for (int j = 0; j < length; ++j)
                op(out + i + j, row + std::clamp<std::int64_t>(first + (whole ? j : 0), src.x, lastX), 1);
        }
        i += length;
    }
    return true;
}

// The texels at columns at >> 16, at + step >> 16, ... of one row, kept
// within the picture's columns. Where the first and the last lie within
// them, so do all between, and nothing is clamped.
inline void gatherRow(std::uint32_t* out, const std::uint32_t* texels, int n, std::int64_t at, std::int64_t step,
                      int firstX, int lastX) {
    const std::int64_t end = at + step * (n - 1);
    if (std::min(at, end) >> 16 >= firstX && std::max(at, end) >> 16 <= lastX) {
        for (int i = 0; i < n; ++i, at += step) out[i] = texels[at >> 16];
        return;
    }
    for (int i = 0; i < n; ++i, at += step) out[i] = texels[std::clamp(int(at >> 16), firstX, lastX)];
}

// An upright picture that is not sheared: every row it covers spans the
// same pixels with the same columns of texels, so all of that is worked out
// once, as forEachSpan and drawWith work it out for each row, and only the
// row of texels changes from row to row.
template <class Op>
void drawUpright(const RasterTarget& target, const RasterClip& clip, const RasterImage& image, const RasterSource& src,
                 const RasterPlacement& placement, const InverseMap& m, const Op& op) {
    constexpr double ONE = 65536.0;
    const int lastX = src.x + src.w - 1, lastY = src.y + src.h - 1;
    double lo = clip.x0 + 0.5, hi = clip.x1 - 0.5 + 1e-9;
    // Unsheared, s does not change down the picture (m.sy is 0).
    if (!narrow(m.s0, m.sx, lo, hi)) return;
    const int xBegin = std::max(clip.x0, int(std::ceil(lo - 0.5)));
    const int xEnd = std::min(clip.x1, int(std::ceil(hi - 0.5)));
    if (xBegin >= xEnd) return;
    const int n = xEnd - xBegin;
    const double px = xBegin + 0.5;
    const double u = src.x + (m.s0 + m.sx * px) * src.w;
    const double du = m.sx * src.w;
    const int first = int(std::floor(u + 1e-6));
    enum class Way { DIRECT, CONSTANT, RUNS, GATHERED } way = Way::GATHERED;
    std::int64_t fu = std::llround(u * ONE);
    const std::int64_t step = std::llround(du * ONE);
    int firstTexel = 0;
    if (std::fabs(du - 1.0) < 1e-9 && first >= src.x && first + (xEnd - xBegin) - 1 <= lastX) {
        way = Way::DIRECT;
    } else {
        firstTexel = std::clamp(int(fu >> 16), src.x, lastX);
        if (firstTexel == std::clamp(int((fu + step * (xEnd - xBegin - 1)) >> 16), src.x, lastX)) way = Way::CONSTANT;
    }
    constexpr int GATHERED = 128;
    std::uint32_t gathered[GATHERED];
    // Each drawing thread keeps its own row, grown once to the widest screen.
    constexpr int MAX_ROW_KEPT = 8192;
    thread_local std::vector<std::uint32_t> kept;
    int keptRow = -1;
    // Magnified: one row of texels lasts more than one row of pixels.
    const bool rowsRepeat = std::fabs(m.ty * src.h) < 1.0;
    int yBegin = 0, yEnd = 0;
    rowsReached(clip, placement, yBegin, yEnd);
    for (int y = yBegin; y < yEnd; ++y) {
        const double py = y + 0.5;
        const double t = m.t0 + m.ty * py;
        if (!(t >= 0.0 && t < 1.0)) continue;
        std::uint32_t* out = target.pixels + std::ptrdiff_t(y) * target.pitch + xBegin;
        const double v = src.y + (m.t0 + m.tx * px + m.ty * py) * src.h;
        const int row = std::clamp(int(std::floor(v)), src.y, lastY);
        const std::uint32_t* texels = image.pixels + std::ptrdiff_t(row) * image.width;
        switch (way) {
        case Way::DIRECT: op(out, texels + first, n); continue;
        case Way::CONSTANT: op.constant(out, texels[firstTexel], n); continue;
        case Way::RUNS: drawRuns(out, n, fu, std::int64_t(row) << 16, step, 0, image, src, op); continue;
        case Way::GATHERED: break;
        }
        if (drawRuns(out, n, fu, std::int64_t(row) << 16, step, 0, image, src, op)) {
            way = Way::RUNS; // the steps decide it, and they are the same on every row
            continue;
        }
        if (rowsRepeat && n <= MAX_ROW_KEPT) {
            // A magnified picture takes each row of texels for several rows of
            // pixels, with the same columns: they are gathered once for all of them.
            if (row != keptRow) {
                if (kept.size() < std::size_t(n)) kept.resize(MAX_ROW_KEPT);
                gatherRow(kept.data(), texels, n, fu, step, src.x, lastX);
                keptRow = row;
            }
            op(out, kept.data(), n);
            continue;
        }
        for (int x = 0; x < n; x += GATHERED) {
            const int count = std::min(GATHERED, n - x);
            gatherRow(gathered, texels, count, fu + std::int64_t(x) * step, step, src.x, lastX);
            op(out + x, gathered, count);
        }
    }
}

// A turned or sheared picture, texels stepped along each row's span.
template <class Op>
void drawWith(const RasterTarget& target, const RasterClip& clip, const RasterImage& image, const RasterSource& src,
              const RasterPlacement& placement, const InverseMap& m, const Op& op) {
    constexpr double ONE = 65536.0;
    const int lastX = src.x + src.w - 1, lastY = src.y + src.h - 1;
    // Texels that do not lie side by side in the image are gathered first.
    constexpr int GATHERED = 128;
    std::uint32_t gathered[GATHERED];
    forEachSpan(clip, placement, m, [&](int y, int xBegin, int xEnd) {
        std::uint32_t* out = target.pixels + std::ptrdiff_t(y) * target.pitch;
        const double px = xBegin + 0.5, py = y + 0.5;
        const double u = src.x + (m.s0 + m.sx * px + m.sy * py) * src.w;
        const double v = src.y + (m.t0 + m.tx * px + m.ty * py) * src.h;
        const double du = m.sx * src.w, dv = m.tx * src.h;
        const std::int64_t stepU = std::llround(du * ONE), stepV = std::llround(dv * ONE);
        std::int64_t fu = std::llround(u * ONE), fv = std::llround(v * ONE);
        if (drawRuns(out + xBegin, xEnd - xBegin, fu, fv, stepU, stepV, image, src, op)) return;
        for (int x = xBegin; x < xEnd; x += GATHERED) {
            const int n = std::min(GATHERED, xEnd - x);
            for (int i = 0; i < n; ++i, fu += stepU, fv += stepV) {
                const int tx = std::clamp(int(fu >> 16), src.x, lastX);
                const int ty = std::clamp(int(fv >> 16), src.y, lastY);
                gathered[i] = image.pixels[std::ptrdiff_t(ty) * image.width + tx];
            }
            op(out + x, gathered, n);
        }
    });
}

// A picture laid out texel for pixel from the pixel (x, y): a plain copy
// of rows, with nothing to solve per row.
template <class Op>
void drawAlignedWith(const RasterTarget& target, const RasterClip& clip, const RasterImage& image,
                     const RasterSource& src, int x, int y, const Op& op) {
    const int x0 = std::max(clip.x0, x), x1 = std::min(clip.x1, x + src.w);
    const int y0 = std::max(clip.y0, y), y1 = std::min(clip.y1, y + src.h);
    if (x0 >= x1) return;
    constexpr int AHEAD = 4; // rows of texels asked for before they are needed
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* texels = image.pixels + std::ptrdiff_t(src.y + row - y) * image.width + (src.x + x0 - x);
#if defined(__GNUC__)
        if (row + AHEAD < y1) {
            // A tile's rows of texels lie an atlas's width apart, too far for
            // the processor to guess: each is fetched a few rows ahead.
            const std::uint32_t* later = texels + std::ptrdiff_t(AHEAD) * image.width;
            for (int i = 0; i < x1 - x0; i += 16) __builtin_prefetch(later + i);
            __builtin_prefetch(later + (x1 - x0 - 1));
        }
#endif
        op(target.pixels + std::ptrdiff_t(row) * target.pitch + x0, texels, x1 - x0);
    }
}

template <class Op>
void drawPlaced(const RasterTarget& target, const RasterClip& clip, const RasterImage& image, const RasterSource& src,
                const RasterPlacement& placement, const Op& op) {
    int x = 0, y = 0;
    if (pixelAligned(placement, src, x, y)) {
        drawAlignedWith(target, clip, image, src, x, y, op);
        return;
    }
    InverseMap m;
    if (!invert(placement, m)) return;
    if (m.sy == 0.0 && m.tx == 0.0) drawUpright(target, clip, image, src, placement, m, op);
    else
        drawWith(target, clip, image, src, placement, m, op);
}

template <BlendMode BLEND>
void drawBlended(const RasterTarget& target, const RasterClip& clip, const RasterImage& image,
                 const RasterSource& source, const RasterPlacement& placement, const Modulation& modulation) {
    if (modulation.a == 255 && !modulation.tintsColour())
        drawPlaced(target, clip, image, source, placement, RowOp<BLEND, false>{modulation});
    else
        drawPlaced(target, clip, image, source, placement, RowOp<BLEND, true>{modulation});
}

std::uint32_t pack(const Color4B& c) {
    return (std::uint32_t(c.a) << 24) | (std::uint32_t(c.b) << 16) | (std::uint32_t(c.g) << 8) | c.r;
}

} // namespace

void useTexelRuns(bool on) { texelRuns = on; }

bool pixelAligned(const RasterPlacement& p, const RasterSource& source, int& x, int& y) {
    if (p.rowAxis.x != float(source.w) || p.rowAxis.y != 0.0f || p.columnAxis.x != 0.0f ||
        p.columnAxis.y != float(source.h))
        return false;
    // Far off, a float holds too few bits below the point for the rule to be exact.
    constexpr float LIMIT = 1 << 22;
    if (!(std::fabs(p.origin.x) < LIMIT) || !(std::fabs(p.origin.y) < LIMIT)) return false;
    // Pixel x is covered when its centre x + 0.5 lies at or past the origin;
    // in doubles both sides are exact.
    x = int(std::ceil(double(p.origin.x) - 0.5));
    y = int(std::ceil(double(p.origin.y) - 0.5));
    return true;
}

void clear(const RasterTarget& target, const RasterClip& clip, const Color4B& color) {
    const RasterClip c = clipToTarget(target, clip);
    const std::uint32_t value = pack(color);
    for (int y = c.y0; y < c.y1; ++y) {
        std::uint32_t* row = target.pixels + std::ptrdiff_t(y) * target.pitch;
        std::fill(row + c.x0, row + c.x1, value);
    }
}

void drawImage(const RasterTarget& target, const RasterClip& clip, const RasterImage& image, const RasterSource& source,
               const RasterPlacement& placement, const Color4B& modulation, BlendMode blend) {
    if (!target.pixels || !image.pixels || source.w <= 0 || source.h <= 0 || source.x < 0 || source.y < 0 ||
        source.x + source.w > image.width || source.y + source.h > image.height)
        return;
    if (modulation.a == 0 && blend != BlendMode::NONE) return;
    const RasterClip c = clipToTarget(target, clip);
    const Modulation mod{modulation.r, modulation.g, modulation.b, modulation.a};
    switch (blend) {
    case BlendMode::ALPHA: drawBlended<BlendMode::ALPHA>(target, c, image, source, placement, mod); break;
    case BlendMode::ADDITIVE: drawBlended<BlendMode::ADDITIVE>(target, c, image, source, placement, mod); break;
    case BlendMode::NONE: drawBlended<BlendMode::NONE>(target, c, image, source, placement, mod); break;
    }
}

void fill(const RasterTarget& target, const RasterClip& clip, const RasterPlacement& placement, const Color4B& color,
          BlendMode blend) {
    if (!target.pixels || (color.a == 0 && blend != BlendMode::NONE)) return;
    InverseMap m;
    if (!invert(placement, m)) return;
    const RasterClip c = clipToTarget(target, clip);
    const std::uint32_t value = pack(color);
    const std::uint32_t a = color.a;
    auto rows = [&](auto&& span) {
        forEachSpan(c, placement, m, [&](int y, int xBegin, int xEnd) {
            span(target.pixels + std::ptrdiff_t(y) * target.pitch + xBegin, xEnd - xBegin);
        });
    };
    if (blend == BlendMode::NONE || (blend == BlendMode::ALPHA && a == 255)) {
        rows([value](std::uint32_t* out, int n) { std::fill(out, out + n, value); });
    } else if (blend == BlendMode::ALPHA) {
        // The source's share of each pixel is the same everywhere: work it out once.
        const std::uint32_t ia = 255 - a;
        const std::uint32_t rbSrc = (value & 0x00FF00FFu) * a;
        const std::uint32_t agSrc = (((value >> 8) & 0xFFu) | 0x00FF0000u) * a;
        // A veil over the whole sky blends every pixel of the screen: four at a time.
        rows([=](std::uint32_t* out, int n) {
            int i = 0;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int(value)), zero);
            for (; i + 4 <= n; i += 4) {
                __m128i* to = reinterpret_cast<__m128i*>(out + i);
                const __m128i dst = _mm_loadu_si128(to);
                const __m128i low = overWide(source, _mm_unpacklo_epi8(dst, zero));
                const __m128i high = overWide(source, _mm_unpackhi_epi8(dst, zero));
                _mm_storeu_si128(to, _mm_packus_epi16(low, high));
            }
#endif
            for (; i < n; ++i) {
                const std::uint32_t rb = rbSrc + (out[i] & 0x00FF00FFu) * ia;
                const std::uint32_t ag = agSrc + ((out[i] >> 8) & 0x00FF00FFu) * ia;
                out[i] = divide255Pair(rb) | (divide255Pair(ag) << 8);
            }
        });
    } else {
        rows([value, a](std::uint32_t* out, int n) {
            for (int i = 0; i < n; ++i) out[i] = addSaturated(out[i], value, a);
        });
    }
}

} // namespace engine::raster
