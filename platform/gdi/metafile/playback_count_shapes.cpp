#include "gdi/metafile/playback_count.h"

#include <algorithm>
#include <cmath>

#include "gdi/clip_segment.h"
#include "gdi/metafile/device_area.h"
#include "gdi/metafile/playback_rates.h"
#include "gdi/objects.h"
#include "gdi/pattern.h"

namespace gdi {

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

bool PlaybackCount::AffordCurvePoints(double points)
{
    return Afford(points * kCurvePoint);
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

}  // namespace gdi
