#include "gdi/metafile/playback_count.h"

#include <algorithm>

#include "gdi/metafile/device_area.h"
#include "gdi/metafile/playback_rates.h"
#include "gdi/objects.h"
#include "gdi/pattern.h"

namespace gdi {

// The picture's set-up and hand-over count against the deadline at their
// modelled cost: they run outside playback.
PlaybackCount::PlaybackCount(HDC dc, const RECT& dest)
    : m_dc(dc), m_dest(dest), m_spent(double(Area(dest)) * kPicturePixel),
      m_deadline(kPlaybackDeadline - m_spent)
{
}

bool PlaybackCount::Exhausted() const
{
    return m_spent > kPlaybackBudget || m_deadline.HasPassed();
}

bool PlaybackCount::KeepPlaying()
{
    return !Exhausted() && !m_deadline.Passed(m_spent);
}

void PlaybackCount::Refuse()
{
    m_spent = std::max(m_spent, 2 * kPlaybackBudget);
}

// Work dear enough to matter is weighed against the deadline before it
// begins, so that no single record runs far past it.
bool PlaybackCount::Afford(double nanoseconds)
{
    const double cost = nanoseconds + ClipCost();
    m_spent += cost;
    const double kDearRecord = 1e6;
    return !Exhausted() && !(cost >= kDearRecord && m_deadline.WouldPass(cost));
}

bool PlaybackCount::AffordCall()
{
    return Afford(kShape);
}

void PlaybackCount::ChargeSavedState()
{
    Afford(kSavedState);
}

// Clip operations, saved states and every drawing inside a clip cost in
// proportion to the clip's bands and spans.
double PlaybackCount::ClipCost() const
{
    std::shared_ptr<Dc> dc = findDc(m_dc);
    if (!dc || !dc->state.clip)
        return 0;
    uint64_t parts = 0;
    for (const Band& band : dc->state.clip->bands())
        parts += 1 + band.spans.size();
    return double(parts) * kClipPart;
}

// A drawing under a clip of many parts is painted piece by piece, a call
// for every span of the clip it meets in every row, however narrow: the
// pieces of a box are the spans of each band it crosses that meet its
// columns, never more than its pixels.
double PlaybackCount::PieceCost(RECT box, double pixels) const
{
    std::shared_ptr<Dc> dc = findDc(m_dc);
    if (!dc || !dc->state.clip || !IntersectRect(&box, &box, &m_dest))
        return 0;
    double pieces = 0;
    for (const Band& band : dc->state.clip->bands()) {
        const LONG top = std::max<LONG>(band.top, box.top), bottom = std::min<LONG>(band.bottom, box.bottom);
        if (bottom <= top)
            continue;
        auto first = std::upper_bound(band.spans.begin(), band.spans.end(), box.left,
                                      [](LONG x, const Span& s) { return x < s.x1; });
        auto last = std::lower_bound(first, band.spans.end(), box.right, [](const Span& s, LONG x) { return s.x0 < x; });
        pieces += double(bottom - top) * double(last - first);
    }
    return std::min(pieces, pixels) * kClipPiece;
}

// Only what lands on the picture is painted.
double PlaybackCount::FillCost(RECT box, double perPixel) const
{
    IntersectRect(&box, &box, &m_dest);
    const double pixels = double(Area(box));
    return pixels * perPixel + PieceCost(box, pixels);
}

// Plain copies fill 32-bit rows at memory speed and other binary raster
// operations combine them a pixel at a time; any other depth reads and
// writes each pixel through its format.
double PlaybackCount::PixelRate(bool plainCopy, bool binary) const
{
    BITMAP bitmap{};
    HGDIOBJ target = GetCurrentObject(m_dc, OBJ_BITMAP);
    if (!GetObject(target, sizeof(bitmap), &bitmap) || bitmap.bmBitsPixel != 32)
        return kCombinedPixel;
    if (plainCopy)
        return kCopiedPixel;
    return binary ? kCombined32Pixel : kCombinedPixel;
}

double PlaybackCount::PaintRate() const
{
    return PixelRate(GetROP2(m_dc) == R2_COPYPEN, true);
}

// A pattern is read along each row; a hatch drawn transparent, another
// raster operation or another depth combine it a pixel at a time.
double PlaybackCount::BrushRate(bool plainCopy, bool binary) const
{
    if (!PatternedBrush())
        return PixelRate(plainCopy, binary);
    const bool gaps = findBrush(GetCurrentObject(m_dc, OBJ_BRUSH))->style == BS_HATCHED && GetBkMode(m_dc) == TRANSPARENT;
    return plainCopy && !gaps && PixelRate(true, true) == kCopiedPixel ? kPatternPixel : kCombinedPatternPixel;
}

bool PlaybackCount::PatternedBrush() const
{
    std::shared_ptr<Brush> brush = findBrush(GetCurrentObject(m_dc, OBJ_BRUSH));
    return brush && brush->style != BS_SOLID && brush->style != BS_NULL;
}

// A fill converts each row of a bitmap's pattern it reaches once.
double PlaybackCount::PatternCost(RECT box) const
{
    std::shared_ptr<Brush> brush = findBrush(GetCurrentObject(m_dc, OBJ_BRUSH));
    if (!brush || !brush->pattern || !IntersectRect(&box, &box, &m_dest))
        return 0;
    const double rows = std::min<double>(double(int64_t(box.bottom) - box.top), brush->pattern->height);
    return rows * brush->pattern->width * kPatternConverted;
}

double PlaybackCount::BrushFillCost(RECT box) const
{
    return FillCost(box, BrushRate(GetROP2(m_dc) == R2_COPYPEN, true)) + PatternCost(box);
}

// Rows of the box that the picture shows: the rasteriser scans no others.
double PlaybackCount::RowCost(RECT box, double perRow) const
{
    const LONG top = std::max(box.top, m_dest.top), bottom = std::min(box.bottom, m_dest.bottom);
    return bottom > top ? double(int64_t(bottom) - top) * perRow : 0;
}

// A blit's pixel on the picture: its own work on a 32-bit picture, read
// and written through the format on any other.
double PlaybackCount::BlitRate(double perPixel32) const
{
    return PixelRate(true, true) == kCopiedPixel ? perPixel32 : perPixel32 + kCombinedPixel;
}

}  // namespace gdi
