#include "gdi/bezier.h"

#include <algorithm>
#include <cmath>

namespace gdi {

// A chord over a step h of the parameter lies within h^2/8 of the largest
// second derivative, and that is at most six times the larger second
// difference of the control points.
int bezierChords(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3)
{
    const double kTolerance = 0.5;
    const double bend = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                 std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const double chords = std::ceil(std::sqrt(0.75 * bend / kTolerance));
    if (!(chords >= 1))
        return 1;
    return int(std::min<double>(chords, kMostBezierChords));
}

void appendBezier(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int chords,
                  std::vector<PointD>& out)
{
    for (int i = 1; i < chords; i++) {
        const double t = double(i) / chords, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    out.push_back(p3);
}

}  // namespace gdi
