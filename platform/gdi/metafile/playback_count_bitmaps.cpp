#include "gdi/metafile/playback_count.h"

#include <algorithm>
#include <cmath>

#include "gdi/metafile/device_area.h"
#include "gdi/metafile/playback_rates.h"
#include "gdi/raster.h"

namespace gdi {

// A raster operation that reads the pattern paints the selected brush
// over the box as well.
double PlaybackCount::BrushUnderCost(RECT box, bool ropUsesBrush) const
{
    const bool patterned = ropUsesBrush && PatternedBrush();
    return patterned ? FillCost(box, kCombinedPatternPixel) + PatternCost(box) : 0;
}

// A raster operation that reads the brush, whatever the brush, combines
// each pixel with it and with the picture's one at a time.
bool PlaybackCount::AffordDib(RECT box, bool ropUsesBrush, double madePixels)
{
    const double perPixel = kDibPixel + (ropUsesBrush ? kBrushedDibPixel : 0);
    const double pattern = ropUsesBrush ? PatternCost(box) : 0;
    return Afford(kShape + madePixels * kPatternMade + FillCost(box, perPixel) + pattern);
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

}  // namespace gdi
