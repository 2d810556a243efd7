#include "gdi/metafile/playback_count.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/metafile/device_area.h"
#include "gdi/metafile/playback_rates.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

namespace gdi {

// Each glyph costs its cell, however little of it shows.
bool PlaybackCount::AffordText(const TextLine& line)
{
    const SIZE turned = line.cell;
    const uint64_t cell = uint64_t(std::max<LONG>(1, turned.cx)) * uint64_t(std::max<LONG>(1, turned.cy));
    const double cells = double(line.glyphs) * double(std::min(cell, Area(m_dest) + 1));
    const double glyphs = GlyphsCost(line, cell, cells);
    const TextFrame& frame = line.frame;
    const double length = double(line.length);
    const double beyond =
        frame.upright() ? LineBeyondCells(line.reach, length - double(line.cellsWide), line.metrics, line.font) : 0;
    const double areas = frame.upright()
                             ? FillCost(line.rect, PixelRate(true, true)) + beyond * PixelRate(true, true)
                             : TurnedAreasCost(frame, line.position, std::min(line.typical, length), line.metrics,
                                               line.font, line.box, line.options);
    return Afford(kShape + areas + glyphs + PieceCost(line.reach, cells + beyond));
}

double PlaybackCount::GlyphsCost(const TextLine& line, uint64_t cell, double cells)
{
    const SIZE turned = line.cell;
    const double rowRate = kGlyphRow + (double(Area(m_dest)) * 4 > kCacheBytes ? kFarGlyphRow : 0);
    // Rows or columns, the more of them: a glyph on its side paints its
    // columns as rows.
    const LONG side = std::max(m_dest.right - m_dest.left, m_dest.bottom - m_dest.top) + 1;
    const double rows = double(std::min(std::max<LONG>({1, turned.cx, turned.cy}), side));
    return double(line.glyphs) * (kGlyph + rows * rowRate) + cells * kGlyphPixel +
           RenderCost(line.font, line.chars, line.frame.glyphs, cell, std::max<LONG>(1, turned.cy));
}

// How far the DC's character extra and justification can carry text drawn
// without a spacing array past its glyphs, in pixels.
uint64_t PlaybackCount::AddedReach(const std::u32string& chars) const
{
    std::shared_ptr<Dc> dc = findDc(m_dc);
    if (!dc)
        return 0;
    const DcState& s = dc->state;
    const uint64_t breaks = uint64_t(std::count(chars.begin(), chars.end(), U' '));
    const uint64_t share = s.breakCount > 0 ? (uint64_t(std::abs(int64_t(s.breakExtra))) + uint64_t(s.breakCount) - 1) /
                                                  uint64_t(s.breakCount)
                                            : 0;
    return uint64_t(chars.size()) * uint64_t(std::abs(int64_t(s.charExtra))) + breaks * share;
}

// An upright line spaced wider than its glyphs' cells fills its
// background, underline and strike-out beyond them as well: the pixels of
// that width, as many as the picture shows of its reach.
double PlaybackCount::LineBeyondCells(RECT reach, double width, const FontMetrics& metrics, const LOGFONT& font) const
{
    const double height = std::max(1, metrics.ascent + metrics.descent), line = std::max(1.0, height / 20);
    const double rows = (GetBkMode(m_dc) == OPAQUE ? height : 0) + (font.lfUnderline ? line : 0) +
                        (font.lfStrikeOut ? line : 0);
    if (!(width > 0) || rows == 0 || !IntersectRect(&reach, &reach, &m_dest))
        return 0;
    return std::min(double(Area(reach)), width * rows);
}

// A turned line's background, underline, strike-out and box are filled as
// polygons, row by row: their pixels and every row they cross. The line is
// taken at the font's average width a byte.
double PlaybackCount::TurnedAreasCost(const TextFrame& frame, POINT p, double length, const FontMetrics& metrics,
                                       const LOGFONT& font, const std::vector<POINT>& box, UINT options) const
{
    const double* f = frame.line;
    const double stretch = std::fabs(f[0] * f[3] - f[1] * f[2]);
    auto area = [&](double down0, double down1) {
        std::vector<POINT> outline;
        for (const PointD& c : {PointD{0, down0}, {length, down0}, {length, down1}, {0, down1}})
            outline.push_back({ToInt(p.x + f[0] * c.x + f[1] * c.y), ToInt(p.y + f[2] * c.x + f[3] * c.y)});
        RECT reach = BoundingBox(outline);
        IntersectRect(&reach, &reach, &m_dest);
        const double pixels = std::min(double(Area(reach)), stretch * length * (down1 - down0));
        return pixels * PixelRate(true, true) + RowCost(reach, kShapeRow) + PieceCost(reach, pixels);
    };
    const double height = std::max(1, metrics.ascent + metrics.descent);
    double cost = 0;
    if (GetBkMode(m_dc) == OPAQUE)
        cost += area(-height, height);
    const double line = std::max(1.0, height / 20);
    cost += (font.lfUnderline ? area(0, line) : 0) + (font.lfStrikeOut ? area(0, line) : 0);
    if (!box.empty() && (options & ETO_OPAQUE))
        cost += FillCost(box);
    return cost;
}

// Fonts and glyphs are opened and rendered the first time they are drawn
// with, then cached: whatever was drawn before, this drawing pays for each
// font and glyph it draws with once, and again for each its own drawing
// would have made the cache drop since.
double PlaybackCount::RenderCost(const LOGFONT& font, const std::u32string& chars, const GlyphTransform& turn,
                                  uint64_t cell, long height)
{
    const FontCacheModel::Work work = m_fontCache.Draw(font, chars, cell, height, turn);
    return work.fontsOpened * kFontOpened + work.namesResolved * kNameResolved + work.renderedPixels * kRenderedPixel;
}

}  // namespace gdi
