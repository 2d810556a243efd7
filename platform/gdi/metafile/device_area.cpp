#include "gdi/metafile/device_area.h"

#include <algorithm>
#include <cmath>

namespace gdi {

// Coordinates far outside any bitmap are pulled in so that integer
// conversion stays defined; the rasteriser clips the rest.
int ToInt(double v)
{
    const double kLimit = 1 << 20;
    if (!(v > -kLimit))
        return -(1 << 20);
    if (v > kLimit)
        return 1 << 20;
    return int(std::lround(v));
}

uint64_t Area(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return 0;
    return uint64_t(int64_t(r.right) - r.left) * uint64_t(int64_t(r.bottom) - r.top);
}

RECT BoundingBox(const std::vector<POINT>& points)
{
    if (points.empty())
        return {0, 0, 0, 0};
    RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace gdi
