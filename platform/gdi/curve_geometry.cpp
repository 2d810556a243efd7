#include "gdi/curve_geometry.h"

#include <algorithm>
#include <cmath>

#include "gdi/gdidefs.h"
#include "gdi/work_meter.h"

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
    workMeter.curvePoints += uint64_t(std::max(chords, 1));
    for (int i = 1; i < chords; i++) {
        const double t = double(i) / chords, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    out.push_back(p3);
}

int arcChords(double rx, double ry, double sweep)
{
    double perimeter = (std::fabs(rx) + std::fabs(ry)) * std::fabs(sweep);
    return int(std::clamp(perimeter / 2, 4.0, 2048.0));
}

namespace {

// Whether a * b equals c * d, exactly: each product as its rounded value
// and the error the rounding left.
bool EqualProducts(double a, double b, double c, double d)
{
    const double ab = a * b, cd = c * d;
    return ab == cd && std::fma(a, b, -ab) == std::fma(c, d, -cd);
}

// Whether the two offsets from the centre point along one ray. Their
// angles alone may differ by float noise, and the sign of that noise would
// make the whole turn no turn at all.
bool OnOneRadial(double ux, double uy, double vx, double vy)
{
    return EqualProducts(ux, vy, uy, vx) && ux * vx + uy * vy > 0;
}

}  // namespace

// Start and end on one radial go the whole way round.
bool arcBetweenRadials(double left, double top, double right, double bottom, const PointD& from, const PointD& to,
                       bool clockwise, ArcSpan& span)
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    if (rx == 0 || ry == 0)
        return false;
    const double a0 = std::atan2(-(from.y - cy) / ry, (from.x - cx) / rx);
    const double a1 = std::atan2(-(to.y - cy) / ry, (to.x - cx) / rx);
    double sweep = a1 - a0;
    if (OnOneRadial(from.x - cx, from.y - cy, to.x - cx, to.y - cy))
        sweep = 0;
    if (clockwise) {
        if (sweep >= 0)
            sweep -= 2 * M_PI;
    } else if (sweep <= 0) {
        sweep += 2 * M_PI;
    }
    span = {cx, cy, rx, ry, a0, sweep};
    return true;
}

ArcSpan angleArcSpan(double cx, double cy, double radius, double startDegrees, double sweepDegrees)
{
    if (std::fabs(sweepDegrees) > 360)
        sweepDegrees = std::copysign(360 + std::fmod(std::fabs(sweepDegrees), 360.0), sweepDegrees);
    return {cx, cy, radius, radius, std::fmod(startDegrees, 360.0) * M_PI / 180, sweepDegrees * M_PI / 180};
}

std::vector<PointD> arcPoints(const ArcSpan& span, int chords)
{
    std::vector<PointD> points;
    workMeter.curvePoints += uint64_t(std::max(chords + 1, 0));
    for (int i = 0; i <= chords; i++) {
        double a = span.start + span.sweep * i / chords;
        points.push_back({span.cx + span.rx * std::cos(a), span.cy - span.ry * std::sin(a)});
    }
    return points;
}

namespace {

uint8_t Kind(uint8_t type) { return type & ~PT_CLOSEFIGURE; }

}  // namespace

bool polyDrawTypesKnown(const uint8_t* types, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if (Kind(types[i]) == PT_BEZIERTO) {
            if (i + 2 >= count || Kind(types[i + 1]) != PT_BEZIERTO || Kind(types[i + 2]) != PT_BEZIERTO)
                return false;
            i += 2;
        } else if (Kind(types[i]) != PT_LINETO && Kind(types[i]) != PT_MOVETO) {
            return false;
        }
    }
    return true;
}

double polyDrawFigures(const PointD* points, const uint8_t* types, size_t count, const PointD& position,
                       PointD& start, const std::function<int(const PointD*)>& chords, bool build,
                       std::vector<std::vector<PointD>>& figures, std::vector<bool>* closed)
{
    double curvePoints = 0;
    figures = {{position}};
    std::vector<bool> closes{false};
    for (size_t i = 0; i < count; i++) {
        std::vector<PointD>& figure = figures.back();
        if (Kind(types[i]) == PT_MOVETO) {
            figures.push_back({points[i]});
            closes.push_back(false);
            start = points[i];
            continue;
        }
        if (Kind(types[i]) == PT_BEZIERTO) {
            const PointD curve[4] = {figure.back(), points[i], points[i + 1], points[i + 2]};
            const int n = chords(curve);
            curvePoints += n;
            if (build)
                appendBezier(curve[0], curve[1], curve[2], curve[3], n, figure);
            else
                figure.push_back(curve[3]);
            i += 2;
        } else {
            figure.push_back(points[i]);
        }
        if (types[i] & PT_CLOSEFIGURE) {
            figure.push_back(start);
            closes.back() = true;
            figures.push_back({start});
            closes.push_back(false);
        }
    }
    if (closed)
        closed->swap(closes);
    return curvePoints;
}

}  // namespace gdi
