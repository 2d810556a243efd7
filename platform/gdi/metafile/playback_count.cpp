#include "gdi/metafile/playback_count.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/clip_segment.h"
#include "gdi/metafile/device_area.h"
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

// The bands and spans of a region: what operations on it pass over.
double PlaybackCount::Parts(const Region& r)
{
    double parts = 0;
    for (const Band& band : r.bands())
        parts += 1 + double(band.spans.size());
    return parts;
}

bool PlaybackCount::PatternedBrush() const
{
    std::shared_ptr<Brush> brush = findBrush(GetCurrentObject(m_dc, OBJ_BRUSH));
    return brush && brush->style != BS_SOLID && brush->style != BS_NULL;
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

bool PlaybackCount::AffordPolygon(const std::vector<POINT>& device)
{
    return Afford(kShape + FillCost(device) + StrokeCost(device, true));
}

bool PlaybackCount::AffordPolyline(const std::vector<POINT>& device)
{
    return Afford(kShape + StrokeCost(device, false));
}

// Each ring is combined into the area so far: its rows once more.
bool PlaybackCount::AffordPolyPolygon(const std::vector<std::vector<POINT>>& rings)
{
    std::vector<POINT> all;
    double cost = kShape;
    for (const std::vector<POINT>& device : rings) {
        cost += FillCost(device) + StrokeCost(device, true) + RegionRows(BoundingBox(device)) * kRegionRow;
        all.insert(all.end(), device.begin(), device.end());
    }
    cost += double(rings.size()) * RowCost(BoundingBox(all), kCombinedRow);
    return Afford(cost);
}

bool PlaybackCount::AffordRectangle(RECT box)
{
    const std::vector<POINT> corners = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom},
                                        {box.left, box.bottom}};
    return Afford(kShape + BrushFillCost(box) + StrokeCost(corners, true));
}

// An ellipse's region is built and painted over the box widened by the
// pen, and its border cut out of it row by row.
bool PlaybackCount::AffordEllipse(RECT box)
{
    const int width = PenWidth();
    const RECT outer = {box.left - width, box.top - width, box.right + width, box.bottom + width};
    const double rows = RowCost(outer, kShapeRow + (width ? kBorderRow : 0));
    return Afford(kShape + BrushFillCost(outer) + rows);
}

// A raster operation that reads the pattern paints the selected brush's
// over the box as well.
double PlaybackCount::BrushUnderCost(RECT box, bool ropUsesBrush) const
{
    const bool patterned = ropUsesBrush && PatternedBrush();
    return patterned ? FillCost(box, kCombinedPatternPixel) + PatternCost(box) : 0;
}

bool PlaybackCount::AffordDib(RECT box, bool ropUsesBrush, double madePixels)
{
    const double pattern = BrushUnderCost(box, ropUsesBrush);
    return Afford(kShape + madePixels * kPatternMade + FillCost(box, kDibPixel) + pattern);
}

bool PlaybackCount::AffordBlend(RECT box)
{
    return Afford(kShape + FillCost(box, BlitRate(kBlendPixel)));
}

bool PlaybackCount::AffordKeyed(RECT box)
{
    return Afford(kShape + FillCost(box, BlitRate(kKeyedPixel)));
}

bool PlaybackCount::AffordMasked(RECT box, bool ropUsesBrush)
{
    const double pattern = BrushUnderCost(box, ropUsesBrush);
    return Afford(kShape + FillCost(box, kMaskedPixel) + pattern);
}

// The pixels a parallelogram covers, and at most its edges besides: each
// found as it is painted.
bool PlaybackCount::AffordParallelogram(const double device[3][2])
{
    std::vector<POINT> outline;
    for (const PointD& c : {PointD{device[0][0], device[0][1]}, PointD{device[1][0], device[1][1]},
                            PointD{device[1][0] + device[2][0] - device[0][0], device[1][1] + device[2][1] - device[0][1]},
                            PointD{device[2][0], device[2][1]}})
        outline.push_back({ToInt(c.x), ToInt(c.y)});
    RECT reach = BoundingBox(outline);
    IntersectRect(&reach, &reach, &m_dest);
    const double area = std::fabs((device[1][0] - device[0][0]) * (device[2][1] - device[0][1]) -
                                  (device[2][0] - device[0][0]) * (device[1][1] - device[0][1]));
    const double pixels = std::min(double(Area(reach)), area + double(reach.right - reach.left + reach.bottom - reach.top));
    return Afford(kShape + pixels * BlitRate(kParallelogramPixel) + RowCost(reach, kShapeRow) + PieceCost(reach, pixels));
}

// A rectangle copies its rows' or columns' colours over its box; a
// triangle shades the pixels it covers, and at most its edges besides.
bool PlaybackCount::AffordGradient(const std::vector<POINT>& device, const std::vector<ULONG>& mesh, bool triangles)
{
    const size_t corners = triangles ? 3 : 2;
    double cost = kShape + double(device.size()) * kGradientVertex;
    for (size_t m = 0; m + corners <= mesh.size(); m += corners) {
        std::vector<POINT> outline;
        for (size_t c = 0; c < corners; c++)
            outline.push_back(device[mesh[m + c]]);
        RECT box = BoundingBox(outline);
        cost += kGradientMesh;
        if (!triangles) {
            cost += FillCost(box, BlitRate(kShadedPixel)) + RowCost(box, kGradientRow);
            continue;
        }
        IntersectRect(&box, &box, &m_dest);
        const double area = std::fabs(double(outline[1].x - outline[0].x) * (outline[2].y - outline[0].y) -
                                      double(outline[2].x - outline[0].x) * (outline[1].y - outline[0].y)) / 2;
        const double pixels = std::min(double(Area(box)), area + double(box.right - box.left + box.bottom - box.top));
        cost += pixels * BlitRate(kGradientPixel) + RowCost(box, kGradientRow) + PieceCost(box, pixels);
    }
    return Afford(cost);
}

bool PlaybackCount::AffordPatternFill(RECT box, bool plainCopy)
{
    return Afford(kShape + FillCost(box, BrushRate(plainCopy, false)) + PatternCost(box));
}

bool PlaybackCount::AffordPatternMade(double pixels)
{
    return Afford(kShape + pixels * kPatternMade);
}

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

// A region's parts are all passed, its frame shrunk from it; inverted, it
// paints no brush.
bool PlaybackCount::AffordRegion(const Region& device, bool inverted, const SIZE* frame)
{
    const double rate = inverted ? PixelRate(false, true) : BrushRate(true, true);
    return Afford(kShape + RegionPaintCost(device, rate) + (inverted ? 0 : PatternCost(device.box())) +
                  (frame ? FrameCost(device, *frame) : 0));
}

bool PlaybackCount::AffordOutlineRegions(const std::vector<std::vector<POINT>>& outlines)
{
    double cost = 0;
    for (const std::vector<POINT>& outline : outlines)
        cost += OutlineCost(outline);
    return Afford(cost);
}

bool PlaybackCount::AffordSelectedClip(const Region& device)
{
    return Afford(kShape + Parts(device) * kSelectedPart);
}

// Each figure is scanned and combined into the area so far.
bool PlaybackCount::AffordClipFigures(const std::vector<std::vector<POINT>>& figures)
{
    double cost = kShape;
    for (const std::vector<POINT>& figure : figures)
        cost += OutlineCost(figure) + RowCost(BoundingBox(figure), kCombinedRow);
    return Afford(cost);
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

bool PlaybackCount::AffordClip(uint64_t rects)
{
    uint64_t levels = 1;
    while (rects >> levels)
        levels++;
    return Afford(kShape + double(rects) * double(levels) * kClipPart);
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

int PlaybackCount::PenWidth(LOGPEN* logical) const
{
    LOGPEN pen{};
    if (!GetObject(GetCurrentObject(m_dc, OBJ_PEN), sizeof(pen), &pen) || pen.lopnStyle == PS_NULL)
        return 0;
    if (logical)
        *logical = pen;
    return std::max<int>(1, pen.lopnWidth.x);
}

// A pen is walked only where it can show: inside the picture widened by
// the pen. An open path of a thin solid pen copied onto the picture is
// painted as it is walked; any other stroke is gathered row by row first,
// each row's spans sorted among themselves.
double PlaybackCount::StrokeCost(const std::vector<POINT>& path, bool closed) const
{
    LOGPEN log{};
    const int width = PenWidth(&log);
    const std::shared_ptr<Pen> pen = findPen(GetCurrentObject(m_dc, OBJ_PEN));
    if (width == 0 || path.empty() || !pen)
        return 0;
    // Dashes are walked as far out as their caps and joins reach.
    FLOAT limit = 10;
    GetMiterLimit(m_dc, &limit);
    const StrokeStyle style = wideStroke(*pen, limit);
    const double reach = (width > 1 && !style.dashes.empty() ? strokeReach(style) : width / 2.0) + 2;
    const BoxD showing{m_dest.left - reach, m_dest.top - reach, m_dest.right + reach, m_dest.bottom + reach};
    const size_t segments = path.size() - 1 + (closed ? 1 : 0);
    double steps = 0, rows = 0, length = 0;
    for (size_t i = 0; i < segments; i++) {
        const POINT& a = path[i];
        const POINT& b = path[(i + 1) % path.size()];
        double t0 = 0, t1 = 1;
        if (!clipSegment(a.x, a.y, b.x, b.y, showing, t0, t1))
            continue;
        const double dx = std::fabs(double(b.x) - a.x) * (t1 - t0), dy = std::fabs(double(b.y) - a.y) * (t1 - t0);
        steps += std::max(dx, dy) + 1;
        rows += dy + width;
        length += std::hypot(dx, dy);
    }
    const double perSegment = double(segments) * kSegment;
    const bool farPicture = double(Area(m_dest)) * 4 > kCacheBytes;
    if (!closed && width == 1 && (log.lopnStyle & PS_STYLE_MASK) == PS_SOLID && GetROP2(m_dc) == R2_COPYPEN &&
        !pen->brush)
        return perSegment + steps * (farPicture ? kFarWalkedStep : kWalkedStep);
    RECT box = BoundingBox(path);
    InflateRect(&box, int(reach), int(reach));
    const double spansPerRow = rows / std::max(1.0, RowCost(m_dest, 1));
    const double perPixel = pen->brush ? kCombinedPatternPixel : PaintRate();
    const double perStep = kStrokeStep + kSortedSpan * std::log2(1 + spansPerRow / 1024) + width * perPixel;
    const double wide = width > 1 ? WidePenCost(path, closed, length, *pen) : 0;
    const double perRow = kStrokeRow + (pen->brush && farPicture ? kFarPatternRow : 0);
    return perSegment + steps * perStep + rows * perRow + wide + PieceCost(box, steps * width) +
           PenPatternCost(*pen, box);
}

// A wide pen's joins, each as dear as the round one's disc or as its
// miter is long, and its dashes, each stroked on its own with its caps.
double PlaybackCount::WidePenCost(const std::vector<POINT>& path, bool closed, double length, const Pen& pen) const
{
    FLOAT limit = 10;
    GetMiterLimit(m_dc, &limit);
    const StrokeStyle style = wideStroke(pen, limit);
    const double perJoin = style.width * kPenPoint;
    double joins = double(path.size()) * perJoin;
    if (style.join == PS_JOIN_MITER)
        for (size_t i = 0; i < path.size(); i++) {
            if (!closed && (i == 0 || i + 1 == path.size()))
                continue;
            const POINT& a = path[(i + path.size() - 1) % path.size()];
            const POINT& v = path[i];
            const POINT& b = path[(i + 1) % path.size()];
            const double inX = double(v.x) - a.x, inY = double(v.y) - a.y;
            const double outX = double(b.x) - v.x, outY = double(b.y) - v.y;
            const double in = std::hypot(inX, inY), out = std::hypot(outX, outY);
            if (in == 0 || out == 0)
                continue;
            const double cosine = (inX * outX + inY * outY) / (in * out);
            const double ratio = 1 / std::sqrt(std::max(1e-12, (1 + cosine) / 2));
            // A miter is scanned only over the rows the picture shows.
            if (ratio <= style.miterLimit)
                joins += (std::min(ratio * style.width, RegionRows(m_dest) + style.width) - style.width) * kCrossing;
        }
    if (style.dashes.empty())
        return joins;
    double cycle = 0;
    for (double d : style.dashes)
        cycle += d;
    const double dashes = (length / cycle + 1) * double((style.dashes.size() + 1) / 2) + double(path.size());
    const double caps = style.endCap == PS_ENDCAP_ROUND ? 2 : style.endCap == PS_ENDCAP_SQUARE ? 1 : 0;
    return joins + dashes * (kSegment + style.width * (kStrokeRow + caps * kPenPoint));
}

// A pen painting with a bitmap's pattern converts each row of it the
// stroke reaches once.
double PlaybackCount::PenPatternCost(const Pen& pen, RECT box) const
{
    if (!pen.brush || !pen.brush->pattern || !IntersectRect(&box, &box, &m_dest))
        return 0;
    const double rows = std::min<double>(double(int64_t(box.bottom) - box.top), pen.brush->pattern->height);
    return rows * pen.brush->pattern->width * kPatternConverted;
}

double PlaybackCount::FillCost(const std::vector<POINT>& outline) const
{
    if (outline.size() < 3)
        return 0;
    return BrushFillCost(BoundingBox(outline)) + OutlineCost(outline);
}

// Each row an edge crosses is a crossing to find and sort.
double PlaybackCount::OutlineCost(const std::vector<POINT>& outline) const
{
    double crossings = 0;
    for (size_t i = 0; i < outline.size(); i++) {
        const POINT& a = outline[i];
        const POINT& b = outline[(i + 1) % outline.size()];
        const LONG top = std::max(std::min(a.y, b.y), m_dest.top);
        const LONG bottom = std::min(std::max(a.y, b.y), m_dest.bottom);
        if (bottom > top)
            crossings += double(int64_t(bottom) - top);
    }
    return RowCost(BoundingBox(outline), kShapeRow) + crossings * kCrossing;
}

// Rows of a region built from a whole outline, within the rasteriser's
// reach.
double PlaybackCount::RegionRows(RECT box)
{
    const int64_t top = std::max<int64_t>(box.top, -(1 << 17)), bottom = std::min<int64_t>(box.bottom, 1 << 17);
    return bottom > top ? double(bottom - top) : 0;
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

// A blit's pixel on the picture: its own work on a 32-bit picture, read
// and written through the format on any other.
double PlaybackCount::BlitRate(double perPixel32) const
{
    return PixelRate(true, true) == kCopiedPixel ? perPixel32 : perPixel32 + kCombinedPixel;
}

bool PlaybackCount::AffordCurvePoints(double points)
{
    return Afford(points * kCurvePoint);
}

bool PlaybackCount::AffordJoin(size_t rects)
{
    return Afford(kShape + double(rects) * kRegionRect);
}

namespace {

size_t MostSpans(const Region& r)
{
    size_t most = 0;
    for (const Band& band : r.bands())
        most = std::max(most, band.spans.size());
    return most;
}

}  // namespace

// A join passes over the parts of both regions and makes those of the
// result: work charged as it shows, in sums dear enough to weigh. One that
// could pass the budget by itself is not begun: it makes at most a band
// for each band edge of either, each with the spans of both.
bool PlaybackCount::JoinInto(Region& area, const Region& part, int mode, double& owed)
{
    const double given = Parts(area) + Parts(part);
    const double most =
        2 * double(area.bands().size() + part.bands().size()) * double(MostSpans(area) + MostSpans(part));
    const double dearest = (given + most) * kJoinedPart;
    if (dearest > kPlaybackBudget - m_spent) {
        Afford(dearest);
        return false;
    }
    area = Region::combine(area, part, mode);
    owed += (given + Parts(area)) * kJoinedPart;
    const double kDearRecord = 1e6;
    return owed < kDearRecord || Afford(std::exchange(owed, 0));
}

bool PlaybackCount::JoinRects(std::vector<Region> parts, Region& out)
{
    double owed = 0;
    for (size_t step = 1; step < parts.size(); step *= 2)
        for (size_t i = 0; i + step < parts.size(); i += 2 * step) {
            if (!JoinInto(parts[i], parts[i + step], RGN_OR, owed))
                return false;
            parts[i + step] = Region();
        }
    if (owed > 0 && !Afford(owed))
        return false;
    out = parts.empty() ? Region() : std::move(parts[0]);
    return true;
}

// Shrinking the region to its frame passes over its parts a few times and
// once more for each doubling of the frame's height.
double PlaybackCount::FrameCost(const Region& device, SIZE frame)
{
    const RECT box = device.box();
    const double rows = std::min<double>(frame.cy, double(int64_t(box.bottom) - box.top));
    return Parts(device) * (4 + 2 * std::log2(2 * rows + 1)) * kFramePart;
}

// Only what lands on the picture is painted, but every part is passed.
double PlaybackCount::RegionPaintCost(const Region& device, double perPixel) const
{
    double pixels = 0, spans = 0;
    for (const Band& band : device.bands()) {
        const LONG top = std::max<LONG>(band.top, m_dest.top), bottom = std::min<LONG>(band.bottom, m_dest.bottom);
        if (bottom <= top)
            continue;
        for (const Span& s : band.spans) {
            const LONG left = std::max<LONG>(s.x0, m_dest.left), right = std::min<LONG>(s.x1, m_dest.right);
            if (right > left) {
                pixels += double(right - left) * double(bottom - top);
                spans += double(bottom - top);
            }
        }
    }
    return Parts(device) * kRegionPart + pixels * perPixel + spans * kRegionSpan + PieceCost(device.box(), pixels);
}

}  // namespace gdi
