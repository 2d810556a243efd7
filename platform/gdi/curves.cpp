// Curves drawn on from the current position: arcs, angle arcs and poly
// draws.
#include <algorithm>
#include <cmath>

#include "gdi/curve_geometry.h"
#include "gdi/gdiapi.h"
#include "gdi/objects.h"
#include "gdi/target.h"

using namespace gdi;

namespace {

POINT Rounded(const PointD& p)
{
    const double limit = kCoordLimit;
    return {LONG(std::lround(std::clamp(p.x, -limit, limit))), LONG(std::lround(std::clamp(p.y, -limit, limit)))};
}

void DrawFigure(HDC dc, const std::vector<PointD>& figure)
{
    std::vector<POINT> line;
    for (const PointD& p : figure)
        line.push_back(Rounded(p));
    if (line.size() >= 2)
        Polyline(dc, line.data(), int(line.size()));
}

// A line from the current position through the points, the position left
// at the last.
BOOL DrawOn(HDC dc, const std::vector<PointD>& points)
{
    POINT from{};
    if (!GetCurrentPositionEx(dc, &from))
        return FALSE;
    std::vector<PointD> line{{double(from.x), double(from.y)}};
    line.insert(line.end(), points.begin(), points.end());
    DrawFigure(dc, line);
    const POINT end = Rounded(line.back());
    return MoveToEx(dc, end.x, end.y, nullptr);
}

}  // namespace

BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    ArcSpan span;
    if (!findDc(dc) || !arcBetweenRadials(left, top, right, bottom, {double(xStart), double(yStart)},
                                          {double(xEnd), double(yEnd)}, GetArcDirection(dc) == AD_CLOCKWISE, span))
        return FALSE;
    return DrawOn(dc, arcPoints(span, arcChords(span.rx, span.ry, span.sweep)));
}

BOOL AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle)
{
    if (!findDc(dc) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return FALSE;
    const ArcSpan span = angleArcSpan(x, y, radius, startAngle, sweepAngle);
    return DrawOn(dc, arcPoints(span, arcChords(radius, radius, span.sweep)));
}

// A figure closed where no move began one goes back to where the position
// was.
BOOL PolyDraw(HDC dc, const POINT* points, const BYTE* types, int count)
{
    POINT from{};
    if (count < 0 || (count > 0 && (!points || !types)) || !GetCurrentPositionEx(dc, &from) ||
        !polyDrawTypesKnown(types, size_t(count)))
        return FALSE;
    std::vector<PointD> logical;
    for (int i = 0; i < count; i++)
        logical.push_back({double(points[i].x), double(points[i].y)});
    auto chords = [](const PointD* c) { return bezierChords(c[0], c[1], c[2], c[3]); };
    const PointD position{double(from.x), double(from.y)};
    PointD start = position;
    std::vector<std::vector<PointD>> figures;
    polyDrawFigures(logical.data(), types, size_t(count), position, start, chords, true, figures);
    for (const std::vector<PointD>& figure : figures)
        DrawFigure(dc, figure);
    const POINT end = Rounded(figures.back().back());
    return MoveToEx(dc, end.x, end.y, nullptr);
}
