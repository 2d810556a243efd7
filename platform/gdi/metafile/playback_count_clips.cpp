#include "gdi/metafile/playback_count.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/metafile/device_area.h"
#include "gdi/metafile/playback_rates.h"

namespace gdi {

bool PlaybackCount::AffordClip(uint64_t rects)
{
    uint64_t levels = 1;
    while (rects >> levels)
        levels++;
    return Afford(kShape + double(rects) * double(levels) * kClipPart);
}

bool PlaybackCount::AffordJoin(size_t rects)
{
    return Afford(kShape + double(rects) * kRegionRect);
}

// The bands and spans of a region: what operations on it pass over.
double PlaybackCount::Parts(const Region& r)
{
    double parts = 0;
    for (const Band& band : r.bands())
        parts += 1 + double(band.spans.size());
    return parts;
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

}  // namespace gdi
