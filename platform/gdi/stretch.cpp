#include "gdi/stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/gdiapi.h"
#include "gdi/raster.h"
#include "gdi/work_meter.h"

namespace gdi {

namespace {

struct Axis {
    int start;
    int extent;
    bool mirror;
};

Axis axis(int start, int extent)
{
    if (extent < 0)
        return {start + extent, -extent, true};
    return {start, extent, false};
}

// Turns source pixels into destination raw values.
class Converter {
public:
    Converter(const Bitmap& src, const Bitmap& dst, const BlitSource& source, const DcState& dstState)
        : src_(src), dst_(dst), source_(source)
    {
        monoSource_ = src.bpp == 1 && !src.dibSection;
        if (src.bpp <= 8) {
            lutMode_ = true;
            for (uint32_t i = 0; i < (1u << src.bpp); ++i)
                lut_[i] = convertIndex(i, dstState);
        } else {
            direct_ = src.bpp >= 24 && dst.bpp >= 24;
        }
    }

    bool lutMode() const { return lutMode_; }
    bool direct() const { return direct_; }
    const uint32_t* lut() const { return lut_; }

    uint32_t operator()(uint32_t raw) const
    {
        if (lutMode_)
            return lut_[raw & 0xFF];
        if (direct_)
            return raw & 0x00FFFFFF;
        return fromColor(rawToColor(src_, raw));
    }

    // The colour a source pixel shows, for averaging.
    COLORREF color(uint32_t raw, const DcState& dstState) const
    {
        if (monoSource_)
            return raw ? dstState.bkColor : dstState.textColor;
        return rawToColor(src_, raw);
    }

private:
    uint32_t fromColor(COLORREF c) const
    {
        if (dst_.bpp == 1 && source_.hasBkColor)
            return (c & 0x00FFFFFF) == (source_.bkColor & 0x00FFFFFF) ? 1 : 0;
        return colorToRaw(dst_, c);
    }

    uint32_t convertIndex(uint32_t i, const DcState& dstState) const
    {
        if (src_.bpp == 1 && dst_.bpp == 1 && monoSource_)
            return i;
        if (monoSource_)
            return colorToRaw(dst_, i ? dstState.bkColor : dstState.textColor);
        return fromColor(rawToColor(src_, i));
    }

    const Bitmap& src_;
    const Bitmap& dst_;
    const BlitSource& source_;
    bool monoSource_ = false;
    bool lutMode_ = false;
    bool direct_ = false;
    uint32_t lut_[256] = {};
};

// Source index of each destination pixel (nearest pixel), -1 outside the source.
std::vector<int> nearestMap(const Axis& d, const Axis& s, int from, int to, int limit)
{
    std::vector<int> map(static_cast<size_t>(to - from));
    bool mirror = d.mirror != s.mirror;
    for (int v = from; v < to; ++v) {
        long long i = v - d.start;
        long long j = mirror ? d.extent - 1 - i : i;
        long long k = s.start + j * s.extent / d.extent;
        map[v - from] = k < 0 || k >= limit ? -1 : static_cast<int>(k);
    }
    return map;
}

// Area-average taps: destination pixel v takes count source pixels from
// first on, with 15-bit weights that sum to 32768 (so that the vertical
// pass accumulates in 32 bits).
constexpr uint32_t kOne = 1u << 15;

struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<uint32_t> weight;  // maxTaps per destination pixel
    int maxTaps = 0;
};

Taps areaTaps(const Axis& d, const Axis& s, int from, int to)
{
    Taps t;
    bool mirror = d.mirror != s.mirror;
    long long D = d.extent, S = s.extent;
    t.maxTaps = static_cast<int>((S + D - 1) / D + 1);
    size_t n = static_cast<size_t>(to - from);
    t.first.resize(n);
    t.count.resize(n);
    t.weight.assign(n * t.maxTaps, 0);
    for (int v = from; v < to; ++v) {
        long long i = v - d.start;
        long long j = mirror ? D - 1 - i : i;
        long long lo = j * S, hi = (j + 1) * S;  // in units of 1/D source pixel
        long long k0 = lo / D, k1 = (hi + D - 1) / D;
        size_t at = static_cast<size_t>(v - from);
        int taps = static_cast<int>(std::min<long long>(k1 - k0, t.maxTaps));
        uint32_t sum = 0;
        int biggest = 0;
        for (int q = 0; q < taps; ++q) {
            long long k = k0 + q;
            long long overlap = std::min(hi, (k + 1) * D) - std::max(lo, k * D);
            uint32_t w = static_cast<uint32_t>((overlap * kOne + S / 2) / S);
            t.weight[at * t.maxTaps + q] = w;
            sum += w;
            if (w > t.weight[at * t.maxTaps + biggest])
                biggest = q;
        }
        t.weight[at * t.maxTaps + biggest] += kOne - sum;
        long long firstPixel = s.start + k0;
        t.first[at] = static_cast<int>(std::clamp<long long>(firstPixel, -(1LL << 30), 1LL << 30));
        t.count[at] = taps;
    }
    return t;
}

// The brush's value along one destination row of a blit.
class BrushRow {
public:
    BrushRow(const Pattern& pattern, int y) : raw_(pattern.raw()), tiled_(!pattern.solid())
    {
        if (tiled_)
            row_ = pattern.row(y);
    }
    bool paints(int x) const { return !tiled_ || row_.paints(x); }
    uint32_t at(int x) const { return tiled_ ? row_.at(x) : raw_; }

private:
    uint32_t raw_;
    bool tiled_;
    Pattern::Row row_{};
};

inline int clampIndex(int k, int limit) { return k < 0 ? 0 : (k >= limit ? limit - 1 : k); }

void nearestRows(Target& t, const RECT& area, const std::vector<int>& xmap,
                 const std::vector<int>& ymap, int mapLeft, int mapTop, const Bitmap& src, const Converter& conv,
                 DWORD rop, const Pattern& pattern)
{
    Bitmap& dst = *t.bitmap;
    uint32_t mask = dst.bpp == 32 ? 0x00FFFFFFu : rawMask(dst.bpp);
    for (int y = area.top; y < area.bottom; ++y) {
        int sy = ymap[y - mapTop];
        if (sy < 0)
            continue;
        const int* xm = xmap.data() + (area.left - mapLeft);
        int n = area.right - area.left;
        workMeter.stretchedPixels += uint64_t(n);
        workMeter.brushedPixels += ropUsesPattern(rop) ? uint64_t(n) : 0;
        if (dst.bpp == 32 && rop == SRCCOPY) {
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(y)) + area.left;
            const uint8_t* in = src.row(sy);
            if (src.bpp == 8) {
                const uint32_t* lut = conv.lut();
                for (int i = 0; i < n; ++i)
                    if (xm[i] >= 0)
                        out[i] = lut[in[xm[i]]] & mask;
                continue;
            }
            if (src.bpp == 24 || src.bpp == 32) {
                int step = src.bpp / 8;
                for (int i = 0; i < n; ++i)
                    if (xm[i] >= 0) {
                        const uint8_t* p = in + xm[i] * step;
                        out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
                    }
                continue;
            }
        }
        const BrushRow brush(pattern, y);
        for (int i = 0; i < n; ++i) {
            int x = area.left + i;
            if (xm[i] < 0 || !brush.paints(x))
                continue;
            uint32_t s = conv(readRaw(src, xm[i], sy));
            uint32_t d = rop == SRCCOPY ? 0 : readRaw(dst, x, y);
            writeRaw(dst, x, y, applyRop3(rop, brush.at(x), s, d) & mask);
        }
    }
}

// Source row colours as 1 (grey) or 3 channels for the averaging path.
class ColourRows {
public:
    ColourRows(const Bitmap& src, const Converter& conv, const DcState& dstState) : src_(src)
    {
        if (src.bpp <= 8) {
            grey_ = true;
            for (uint32_t i = 0; i < (1u << src.bpp); ++i) {
                COLORREF c = conv.color(i, dstState);
                table_[i] = c;
                if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c))
                    grey_ = false;
            }
            for (int i = 0; i < 256; ++i)
                greyTable_[i] = GetRValue(table_[i]);
        }
    }
    int channels() const { return grey_ ? 1 : 3; }

    // Channel values of pixels [x0, x1) of row y, interleaved.
    void read(int y, int x0, int x1, std::vector<uint16_t>& out) const
    {
        out.resize(static_cast<size_t>(x1 - x0) * channels());
        const uint8_t* in = src_.row(y);
        uint16_t* o = out.data();
        if (grey_ && src_.bpp == 8) {
            for (int x = x0; x < x1; ++x)
                *o++ = greyTable_[in[x]];
            return;
        }
        if (src_.bpp == 24 || src_.bpp == 32) {
            int step = src_.bpp / 8;
            for (const uint8_t* p = in + x0 * step; p < in + x1 * step; p += step) {
                *o++ = p[2];
                *o++ = p[1];
                *o++ = p[0];
            }
            return;
        }
        for (int x = x0; x < x1; ++x) {
            COLORREF c = src_.bpp <= 8 ? table_[readRaw(src_, x, y)] : rawToColor(src_, readRaw(src_, x, y));
            *o++ = GetRValue(c);
            if (!grey_) {
                *o++ = GetGValue(c);
                *o++ = GetBValue(c);
            }
        }
    }

private:
    const Bitmap& src_;
    bool grey_ = false;
    COLORREF table_[256] = {};
    uint16_t greyTable_[256] = {};
};

// Horizontal pass of one source row: each destination column's weighted sum
// in 8.8 fixed point. Taps is the tap count when known at compile time.
template <int Channels, int Taps>
void filterRowFixed(const uint16_t* pixels, const int* offsets, const uint32_t* weights, int maxTaps, int n,
                    uint16_t* __restrict out)
{
    const int taps = Taps > 0 ? Taps : maxTaps;
    for (int i = 0; i < n; ++i, offsets += taps, weights += taps, out += Channels) {
        uint32_t a0 = 0, a1 = 0, a2 = 0;
        for (int q = 0; q < taps; ++q) {
            const uint16_t* p = pixels + offsets[q] * Channels;
            a0 += weights[q] * p[0];
            if (Channels == 3) {
                a1 += weights[q] * p[1];
                a2 += weights[q] * p[2];
            }
        }
        out[0] = static_cast<uint16_t>((a0 + 64) >> 7);
        if (Channels == 3) {
            out[1] = static_cast<uint16_t>((a1 + 64) >> 7);
            out[2] = static_cast<uint16_t>((a2 + 64) >> 7);
        }
    }
}

template <int Channels>
void filterRow(const std::vector<uint16_t>& pixels, const std::vector<int>& offsets, const std::vector<uint32_t>& weights,
               int maxTaps, int n, uint16_t* out)
{
    switch (maxTaps) {
    case 2: filterRowFixed<Channels, 2>(pixels.data(), offsets.data(), weights.data(), 2, n, out); break;
    case 3: filterRowFixed<Channels, 3>(pixels.data(), offsets.data(), weights.data(), 3, n, out); break;
    default: filterRowFixed<Channels, 0>(pixels.data(), offsets.data(), weights.data(), maxTaps, n, out); break;
    }
}

// Vertical pass: the weighted sum of the filtered rows, back to 8 bits.
// Blocks of fixed length let the compiler vectorise the inner loop.
void combineRows(const uint16_t* const* rows, const uint32_t* weights, int taps, size_t count,
                 uint8_t* __restrict out)
{
    constexpr size_t kBlock = 16;
    constexpr uint32_t kRound = 1u << 22;
    size_t k = 0;
    if (taps == 2) {
        const uint16_t* r0 = rows[0];
        const uint16_t* r1 = rows[1];
        uint32_t w0 = weights[0], w1 = weights[1];
        for (; k + kBlock <= count; k += kBlock)
            for (size_t j = 0; j < kBlock; ++j)
                out[k + j] = static_cast<uint8_t>((w0 * r0[k + j] + w1 * r1[k + j] + kRound) >> 23);
        for (; k < count; ++k)
            out[k] = static_cast<uint8_t>((w0 * r0[k] + w1 * r1[k] + kRound) >> 23);
        return;
    }
    for (; k < count; ++k) {
        uint32_t acc = kRound;
        for (int q = 0; q < taps; ++q)
            acc += weights[q] * rows[q][k];
        out[k] = static_cast<uint8_t>(acc >> 23);
    }
}

void halftoneRows(Target& t, const RECT& area, const Taps& xt, const Taps& yt, int mapLeft, int mapTop,
                  const Bitmap& src, const ColourRows& colours, DWORD rop, const Pattern& pattern)
{
    Bitmap& dst = *t.bitmap;
    uint32_t mask = dst.bpp == 32 ? 0x00FFFFFFu : rawMask(dst.bpp);
    const int ch = colours.channels();
    const int n = area.right - area.left;
    // Columns of the source this area reads.
    int sx0 = src.width, sx1 = 0;
    for (int i = 0; i < n; ++i) {
        int at = area.left - mapLeft + i;
        sx0 = std::min(sx0, clampIndex(xt.first[at], src.width));
        sx1 = std::max(sx1, clampIndex(xt.first[at] + xt.count[at] - 1, src.width) + 1);
    }
    if (sx1 <= sx0)
        return;
    // Every column gets maxTaps taps (unused ones weigh 0) at clamped offsets.
    std::vector<int> offsets(static_cast<size_t>(n) * xt.maxTaps);
    std::vector<uint32_t> weights(static_cast<size_t>(n) * xt.maxTaps);
    for (int i = 0; i < n; ++i) {
        int at = area.left - mapLeft + i;
        for (int q = 0; q < xt.maxTaps; ++q) {
            size_t k = static_cast<size_t>(i) * xt.maxTaps + q;
            bool used = q < xt.count[at];
            offsets[k] = clampIndex(xt.first[at] + (used ? q : 0), src.width) - sx0;
            weights[k] = used ? xt.weight[static_cast<size_t>(at) * xt.maxTaps + q] : 0;
        }
    }
    // Horizontally filtered source rows, cached while consecutive rows reuse them.
    struct Filtered {
        int row = -1;
        std::vector<uint16_t> values;
    };
    std::vector<Filtered> cache(static_cast<size_t>(yt.maxTaps + 1));
    size_t nextSlot = 0;
    std::vector<uint16_t> pixels;
    auto filtered = [&](int sy) -> const std::vector<uint16_t>& {
        for (Filtered& f : cache)
            if (f.row == sy)
                return f.values;
        Filtered& f = cache[nextSlot];
        nextSlot = (nextSlot + 1) % cache.size();
        f.row = sy;
        colours.read(sy, sx0, sx1, pixels);
        f.values.resize(static_cast<size_t>(n) * ch);
        if (ch == 1)
            filterRow<1>(pixels, offsets, weights, xt.maxTaps, n, f.values.data());
        else
            filterRow<3>(pixels, offsets, weights, xt.maxTaps, n, f.values.data());
        return f.values;
    };
    std::vector<uint8_t> averaged(static_cast<size_t>(n) * ch);
    std::vector<const uint16_t*> rows(static_cast<size_t>(yt.maxTaps));
    for (int y = area.top; y < area.bottom; ++y) {
        int at = y - mapTop;
        int taps = std::max(1, yt.count[at]);
        // Filter first, then take the pointers: a later fill may evict an
        // earlier row only when the cache is smaller than the tap count.
        for (int q = 0; q < taps; ++q)
            filtered(clampIndex(yt.first[at] + q, src.height));
        for (int q = 0; q < taps; ++q)
            rows[q] = filtered(clampIndex(yt.first[at] + q, src.height)).data();
        combineRows(rows.data(), &yt.weight[static_cast<size_t>(at) * yt.maxTaps], taps, averaged.size(),
                    averaged.data());
        const uint8_t* v = averaged.data();
        workMeter.stretchedPixels += uint64_t(n);
        workMeter.brushedPixels += ropUsesPattern(rop) ? uint64_t(n) : 0;
        if (dst.bpp == 32 && rop == SRCCOPY) {
            uint32_t* out32 = reinterpret_cast<uint32_t*>(dst.row(y)) + area.left;
            if (ch == 1) {
                for (int i = 0; i < n; ++i)
                    out32[i] = v[i] * 0x010101u;
            } else {
                for (int i = 0; i < n; ++i, v += 3)
                    out32[i] = (uint32_t(v[0]) << 16) | (uint32_t(v[1]) << 8) | v[2];
            }
            continue;
        }
        const BrushRow brush(pattern, y);
        for (int i = 0; i < n; ++i) {
            uint32_t r = v[i * ch], g = v[i * ch + (ch == 3 ? 1 : 0)], b = v[i * ch + (ch == 3 ? 2 : 0)];
            int x = area.left + i;
            if (!brush.paints(x))
                continue;
            uint32_t sv = colorToRaw(dst, RGB(r, g, b));
            uint32_t d = rop == SRCCOPY ? 0 : readRaw(dst, x, y);
            writeRaw(dst, x, y, applyRop3(rop, brush.at(x), sv, d) & mask);
        }
    }
}

std::shared_ptr<Bitmap> copyOf(const Bitmap& b)
{
    auto c = std::make_shared<Bitmap>();
    c->width = b.width;
    c->height = b.height;
    c->bpp = b.bpp;
    c->stride = b.stride;
    c->topDown = b.topDown;
    c->dibSection = b.dibSection;
    c->storage.assign(b.data, b.data + b.byteSize());
    c->data = c->storage.data();
    c->colors = b.colors;
    std::memcpy(c->masks, b.masks, sizeof(c->masks));
    return c;
}

// The part of a destination the clip shows.
RECT visibleOf(const Target& t, const Axis& dx, const Axis& dy)
{
    RECT dest{dx.start, dy.start, static_cast<LONG>(std::min<long long>(INT32_MAX, (long long)dx.start + dx.extent)),
              static_cast<LONG>(std::min<long long>(INT32_MAX, (long long)dy.start + dy.extent))};
    RECT visible{0, 0, 0, 0};
    for (const RECT& c : t.clip) {
        RECT a;
        if (IntersectRect(&a, &dest, &c))
            UnionRect(&visible, &visible, &a);
    }
    return visible;
}

}  // namespace

bool blit(Target& t, int x, int y, int width, int height, const BlitSource& source, DWORD rop, int stretchMode)
{
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0 || !source.bitmap)
        return false;
    Axis dx = axis(x, width), dy = axis(y, height);
    Axis sx = axis(source.x, source.width), sy = axis(source.y, source.height);
    // The visible part of the destination bounds every table below.
    const RECT visible = visibleOf(t, dx, dy);
    if (IsRectEmpty(&visible))
        return true;
    std::shared_ptr<Bitmap> overlapCopy;
    const Bitmap* src = source.bitmap;
    if (src == t.bitmap.get()) {
        overlapCopy = copyOf(*src);
        src = overlapCopy.get();
    }
    const DcState& state = t.dc->state;
    const Pattern pattern = ropUsesPattern(rop) ? brushPattern(t) : Pattern(0);
    Converter conv(*src, *t.bitmap, source, state);
    bool average = stretchMode == HALFTONE && (dx.extent != sx.extent || dy.extent != sy.extent) &&
                   t.bitmap->bpp >= 16 && src->bpp != 1 && sx.extent / dx.extent < 64 && sy.extent / dy.extent < 64;
    if (average) {
        Taps xt = areaTaps(dx, sx, visible.left, visible.right);
        Taps yt = areaTaps(dy, sy, visible.top, visible.bottom);
        ColourRows colours(*src, conv, state);
        for (const RECT& c : t.clip) {
            RECT a;
            if (IntersectRect(&a, &visible, &c))
                halftoneRows(t, a, xt, yt, visible.left, visible.top, *src, colours, rop, pattern);
        }
        return true;
    }
    std::vector<int> xmap = nearestMap(dx, sx, visible.left, visible.right, src->width);
    std::vector<int> ymap = nearestMap(dy, sy, visible.top, visible.bottom, src->height);
    for (const RECT& c : t.clip) {
        RECT a;
        if (IntersectRect(&a, &visible, &c))
            nearestRows(t, a, xmap, ymap, visible.left, visible.top, *src, conv, rop, pattern);
    }
    return true;
}

namespace {

// Where a stretch by the nearest pixel takes each visible destination pixel
// from: its source column and row, -1 outside the source.
struct NearestPixels {
    RECT visible{0, 0, 0, 0};
    Axis source[2]{};
    std::vector<int> columns;
    std::vector<int> rows;
};

// False when the blit draws nothing.
bool nearestPixels(const Target& t, int x, int y, int width, int height, const BlitSource& source, NearestPixels& out)
{
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0 || !source.bitmap)
        return false;
    const Axis dx = axis(x, width), dy = axis(y, height);
    out.source[0] = axis(source.x, source.width);
    out.source[1] = axis(source.y, source.height);
    out.visible = visibleOf(t, dx, dy);
    if (IsRectEmpty(&out.visible))
        return false;
    out.columns = nearestMap(dx, out.source[0], out.visible.left, out.visible.right, source.bitmap->width);
    out.rows = nearestMap(dy, out.source[1], out.visible.top, out.visible.bottom, source.bitmap->height);
    return true;
}

// Calls paint(y, sy, x0, x1, columns) for each visible run [x0, x1) of a
// row whose source row sy exists, columns[i] the source column of x0 + i.
template <class PaintRow>
void eachNearestRow(const Target& t, const NearestPixels& map, PaintRow paint)
{
    for (const RECT& c : t.clip) {
        RECT a;
        if (!IntersectRect(&a, &map.visible, &c))
            continue;
        for (int y = a.top; y < a.bottom; ++y) {
            const int sy = map.rows[size_t(y - map.visible.top)];
            if (sy >= 0)
                paint(y, sy, int(a.left), int(a.right), map.columns.data() + (a.left - map.visible.left));
        }
    }
}

// The source values one run of a destination row takes, converted once
// and kept while the rows below take the same source row.
template <class Value>
class SourceRun {
public:
    template <class Convert>
    const Value* values(int sy, int x0, int x1, const int* columns, Convert convert)
    {
        if (sy != sy_ || x0 != x0_ || x1 != x1_) {
            sy_ = sy;
            x0_ = x0;
            x1_ = x1;
            values_.resize(size_t(x1 - x0));
            for (int i = 0; i < x1 - x0; ++i)
                values_[size_t(i)] = columns[i] < 0 ? Value{} : convert(columns[i], sy);
        }
        return values_.data();
    }

private:
    int sy_ = -1, x0_ = 0, x1_ = 0;
    std::vector<Value> values_;
};

// Each 16-bit lane of v (red and blue, or green alone), at most 255 * 255,
// divided by 255 and rounded to the nearest.
inline uint32_t div255Lanes(uint32_t v)
{
    v += 0x00800080u;
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Lanes of at most 510 held to 255.
inline uint32_t saturatedLanes(uint32_t v)
{
    const uint32_t over = v & 0x01000100u;
    return (v | ((over >> 8) * 0xFF)) & 0x00FF00FFu;
}

// A source pixel as 0xAARRGGBB; formats without alpha are opaque.
class SourceColours {
public:
    explicit SourceColours(const Bitmap& src) : src_(src)
    {
        if (src.bpp <= 8)
            for (uint32_t i = 0; i < (1u << src.bpp); ++i)
                table_[i] = packed(rawToColor(src, i));
    }
    uint32_t at(int x, int y) const
    {
        const uint8_t* p = src_.row(y);
        switch (src_.bpp) {
        case 32: return uint32_t(p[4 * x]) | uint32_t(p[4 * x + 1]) << 8 | uint32_t(p[4 * x + 2]) << 16 | uint32_t(p[4 * x + 3]) << 24;
        case 24: return 0xFF000000u | p[3 * x] | uint32_t(p[3 * x + 1]) << 8 | uint32_t(p[3 * x + 2]) << 16;
        case 16: return packed(rawToColor(src_, readRaw(src_, x, y)));
        default: return table_[readRaw(src_, x, y) & 0xFF];
        }
    }

private:
    static uint32_t packed(COLORREF c) { return 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }
    const Bitmap& src_;
    uint32_t table_[256] = {};
};

// A destination pixel as 0x00RRGGBB, read and written.
uint32_t destColour(const Bitmap& b, int x, int y)
{
    if (b.bpp == 32 || b.bpp == 24)
        return readRaw(b, x, y) & 0x00FFFFFFu;
    const COLORREF c = rawToColor(b, readRaw(b, x, y));
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

void putColour(Bitmap& b, int x, int y, uint32_t rgb)
{
    if (b.bpp == 32 || b.bpp == 24)
        writeRaw(b, x, y, rgb);
    else
        writeRaw(b, x, y, colorToRaw(b, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)));
}

// The source over the destination: its colours, premultiplied, plus what
// its alpha leaves of the destination, each weight divided by 255 and
// rounded on its own.
inline uint32_t overPremultiplied(uint32_t s, uint32_t d)
{
    const uint32_t rest = 255 - (s >> 24);
    const uint32_t redBlue = saturatedLanes((s & 0x00FF00FFu) + div255Lanes((d & 0x00FF00FFu) * rest));
    const uint32_t green = saturatedLanes(((s >> 8) & 0xFFu) + div255Lanes(((d >> 8) & 0xFFu) * rest));
    return redBlue | green << 8;
}

// The source and destination weighed by a constant alpha and its rest,
// their sum divided by 255 and rounded once.
inline uint32_t weighedByConstant(uint32_t s, uint32_t d, uint32_t k)
{
    const uint32_t redBlue = div255Lanes((s & 0x00FF00FFu) * k + (d & 0x00FF00FFu) * (255 - k));
    const uint32_t green = div255Lanes(((s >> 8) & 0xFFu) * k + ((d >> 8) & 0xFFu) * (255 - k));
    return redBlue | green << 8;
}

// A premultiplied source, its alpha too, scaled by a constant alpha.
inline uint32_t scaled(uint32_t s, uint32_t k)
{
    return div255Lanes((s & 0x00FF00FFu) * k) | div255Lanes(((s >> 8) & 0x00FF00FFu) * k) << 8;
}

// Whether a source pixel has the key colour: through its colour table at 8
// bits and fewer, or in its own format.
class KeyColour {
public:
    KeyColour(const Bitmap& src, COLORREF key) : indexed_(src.bpp <= 8)
    {
        key &= 0x00FFFFFF;
        if (indexed_) {
            for (uint32_t i = 0; i < (1u << src.bpp); ++i)
                keyed_[i] = (rawToColor(src, i) & 0x00FFFFFF) == key;
        } else {
            raw_ = colorToRaw(src, key);
        }
    }
    bool matches(uint32_t raw) const { return indexed_ ? keyed_[raw & 0xFF] : (raw & 0x00FFFFFF) == raw_; }

private:
    bool indexed_;
    bool keyed_[256] = {};
    uint32_t raw_ = 0;
};

// A mask's bits as 0 or 1: a DIB's through its colours, white 1 and black
// 0 as a monochrome bitmap made from it holds them; a bitmap's as they are.
class MaskBits {
public:
    MaskBits(const BlitMask& mask, const Axis source[2]) : mask_(mask), left_(source[0].start), top_(source[1].start)
    {
        const Bitmap* b = mask.bitmap;
        if (b && b->colors.size() >= 2) {
            const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
            for (int i = 0; i < 2; ++i)
                ones_[i] = nearestIndex(blackWhite, 2, rawToColor(*b, uint32_t(i))) == 1;
        }
    }
    // The bit over source pixel (sx, sy).
    bool at(int sx, int sy) const
    {
        const Bitmap* b = mask_.bitmap;
        if (!b)
            return true;
        const long long x = (long long)mask_.x + sx - left_, y = (long long)mask_.y + sy - top_;
        if (x < 0 || y < 0 || x >= b->width || y >= b->height)
            return false;
        return ones_[readRaw(*b, int(x), int(y)) & 1];
    }

private:
    const BlitMask& mask_;
    int left_, top_;
    bool ones_[2] = {false, true};
};

// A raster operation named by its truth table alone, as a ROP4 holds its
// background one, with the full code of the common ones.
DWORD fullRop(DWORD table)
{
    for (DWORD rop : {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, PATCOPY, DSTINVERT, BLACKNESS, WHITENESS})
        if ((rop & 0x00FF0000u) == table)
            return rop;
    return table;
}

const DWORD kKeepDestination = 0x00AA0000u;

// Marks a converted value the destination does not take.
const uint32_t kLeft = 0x80000000u;

}  // namespace

bool alphaBlit(Target& t, int x, int y, int width, int height, const BlitSource& source, const Blend& blend)
{
    NearestPixels map;
    if (!nearestPixels(t, x, y, width, height, source, map))
        return source.bitmap != nullptr;
    const Bitmap& src = *source.bitmap;
    if (blend.perPixel && src.bpp != 32)
        return false;
    const SourceColours colours(src);
    Bitmap& dst = *t.bitmap;
    const uint32_t k = blend.constantAlpha;
    const bool premultiplied = blend.perPixel, scaling = premultiplied && k != 255;
    SourceRun<uint32_t> run;
    auto convert = [&](int sx, int sy) {
        const uint32_t c = src.bpp == 32 ? reinterpret_cast<const uint32_t*>(src.row(sy))[sx] : colours.at(sx, sy);
        return scaling ? scaled(c, k) : c;
    };
    auto over = [&](uint32_t s, uint32_t d) { return premultiplied ? overPremultiplied(s, d) : weighedByConstant(s, d, k); };
    eachNearestRow(t, map, [&](int row, int sy, int x0, int x1, const int* columns) {
        workMeter.blendedPixels += uint64_t(x1 - x0);
        const uint32_t* s = run.values(sy, x0, x1, columns, convert);
        if (dst.bpp == 32) {
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(row)) + x0;
            for (int i = 0; i < x1 - x0; ++i)
                if (columns[i] >= 0)
                    out[i] = over(s[i], out[i] & 0x00FFFFFFu);
            return;
        }
        for (int i = 0; i < x1 - x0; ++i)
            if (columns[i] >= 0)
                putColour(dst, x0 + i, row, over(s[i], destColour(dst, x0 + i, row)));
    });
    return true;
}

bool transparentBlit(Target& t, int x, int y, int width, int height, const BlitSource& source, COLORREF key)
{
    NearestPixels map;
    if (!nearestPixels(t, x, y, width, height, source, map))
        return source.bitmap != nullptr;
    const Bitmap& src = *source.bitmap;
    Bitmap& dst = *t.bitmap;
    const KeyColour keyed(src, key);
    const Converter conv(src, dst, source, t.dc->state);
    const uint32_t mask = dst.bpp == 32 ? 0x00FFFFFFu : rawMask(dst.bpp);
    SourceRun<uint32_t> run;
    auto convert = [&](int sx, int sy) {
        const uint32_t raw = readRaw(src, sx, sy);
        return keyed.matches(raw) ? kLeft : (conv.direct() ? raw : conv(raw)) & mask;
    };
    eachNearestRow(t, map, [&](int row, int sy, int x0, int x1, const int* columns) {
        workMeter.keyedPixels += uint64_t(x1 - x0);
        const uint32_t* s = run.values(sy, x0, x1, columns, convert);
        if (dst.bpp == 32) {
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(row)) + x0;
            for (int i = 0; i < x1 - x0; ++i)
                if (columns[i] >= 0 && !(s[i] & kLeft))
                    out[i] = s[i];
            return;
        }
        for (int i = 0; i < x1 - x0; ++i)
            if (columns[i] >= 0 && !(s[i] & kLeft))
                writeRaw(dst, x0 + i, row, s[i]);
    });
    return true;
}

bool maskBlit(Target& t, int x, int y, int width, int height, const BlitSource& source, const BlitMask& mask,
              DWORD rop4)
{
    NearestPixels map;
    if (!nearestPixels(t, x, y, width, height, source, map))
        return source.bitmap != nullptr;
    const Bitmap& src = *source.bitmap;
    Bitmap& dst = *t.bitmap;
    // MAKEROP4: the background operation's truth table in the high byte.
    const DWORD fore = rop4 & 0x00FFFFFFu, back = fullRop((rop4 >> 8) & 0x00FF0000u);
    const Pattern pattern = ropUsesPattern(fore) || ropUsesPattern(back) ? brushPattern(t) : Pattern(0);
    const Converter conv(src, dst, source, t.dc->state);
    const MaskBits bits(mask, map.source);
    const uint32_t rawLimit = dst.bpp == 32 ? 0x00FFFFFFu : rawMask(dst.bpp);
    // Each source pixel converted, its mask bit in the top bit.
    SourceRun<uint32_t> run;
    auto convert = [&](int sx, int sy) { return (conv(readRaw(src, sx, sy)) & rawLimit) | (bits.at(sx, sy) ? kLeft : 0); };
    eachNearestRow(t, map, [&](int row, int sy, int x0, int x1, const int* columns) {
        workMeter.maskedPixels += uint64_t(x1 - x0);
        const uint32_t* s = run.values(sy, x0, x1, columns, convert);
        const BrushRow brush(pattern, row);
        if (dst.bpp == 32 && pattern.solid()) {
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(row)) + x0;
            for (int i = 0; i < x1 - x0; ++i) {
                const DWORD rop = s[i] & kLeft ? fore : back;
                if (columns[i] >= 0 && (rop & 0x00FF0000u) != kKeepDestination)
                    out[i] = applyRop3(rop, pattern.raw(), s[i] & ~kLeft, out[i]) & rawLimit;
            }
            return;
        }
        for (int i = 0; i < x1 - x0; ++i) {
            const int dx = x0 + i;
            if (columns[i] < 0)
                continue;
            const DWORD rop = s[i] & kLeft ? fore : back;
            if ((rop & 0x00FF0000u) == kKeepDestination || (ropUsesPattern(rop) && !brush.paints(dx)))
                continue;
            writeRaw(dst, dx, row, applyRop3(rop, brush.at(dx), s[i] & ~kLeft, readRaw(dst, dx, row)) & rawLimit);
        }
    });
    return true;
}

bool parallelogramBlit(Target& t, const double corners[3][2], const BlitSource& source, const BlitMask& mask)
{
    if (!source.bitmap || source.width <= 0 || source.height <= 0)
        return false;
    const double x0 = corners[0][0], y0 = corners[0][1];
    const double ex = corners[1][0] - x0, ey = corners[1][1] - y0, fx = corners[2][0] - x0, fy = corners[2][1] - y0;
    const double det = ex * fy - fx * ey;
    if (!std::isfinite(det) || std::fabs(det) < 1e-9)
        return true;
    const Bitmap& src = *source.bitmap;
    Bitmap& dst = *t.bitmap;
    const Converter conv(src, dst, source, t.dc->state);
    const Axis axes[2] = {axis(source.x, source.width), axis(source.y, source.height)};
    const MaskBits bits(mask, axes);
    const uint32_t rawLimit = dst.bpp == 32 ? 0x00FFFFFFu : rawMask(dst.bpp);
    const std::vector<PointD> outline = {{x0, y0}, {x0 + ex, y0 + ey}, {x0 + ex + fx, y0 + ey + fy}, {x0 + fx, y0 + fy}};
    // A pixel's centre in source pixels along the parallelogram's sides
    // picks the source pixel it shows; a centre inside lies within them.
    const double uPerX = fy / det * source.width, uPerY = -fx / det * source.width;
    const double vPerX = -ey / det * source.height, vPerY = ex / det * source.height;
    auto sourceAt = [](double along, int extent) { return int(std::clamp(along, 0.0, extent - 1.0)); };
    polygonSpans(outline, ALTERNATE, Rows{int(t.bounds.top), int(t.bounds.bottom)}, [&](int row, int a, int e) {
        a = std::max<int>(a, t.bounds.left);
        e = std::min<int>(e, t.bounds.right);
        if (a >= e)
            return;
        const double cy = row + 0.5 - y0;
        t.eachVisible(row, a, e, [&](int from, int to) {
            workMeter.parallelogramPixels += uint64_t(to - from);
            const double uRow = cy * uPerY, vRow = cy * vPerY;
            for (int x = from; x < to; ++x) {
                const double cx = x + 0.5 - x0;
                const int sx = source.x + sourceAt(cx * uPerX + uRow, source.width);
                const int sy = source.y + sourceAt(cx * vPerX + vRow, source.height);
                if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height || !bits.at(sx, sy))
                    continue;
                const uint32_t raw = readRaw(src, sx, sy);
                writeRaw(dst, x, row, (conv.direct() ? raw : conv(raw)) & rawLimit);
            }
        });
    });
    return true;
}

}  // namespace gdi
