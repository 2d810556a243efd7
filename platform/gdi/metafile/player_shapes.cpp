#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/curve_geometry.h"
#include "gdi/metafile/device_area.h"
#include "gdi/objects.h"

namespace gdi {

void MetafilePlayer::DrawPolygon(const std::vector<PointD>& points)
{
    std::vector<POINT> device = ToDevicePoints(points);
    if (device.size() >= 2 && m_count.AffordPolygon(device))
        Polygon(m_dc, device.data(), int(device.size()));
}

void MetafilePlayer::DrawPolyline(const std::vector<PointD>& points)
{
    std::vector<POINT> device = ToDevicePoints(points);
    if (device.size() >= 2 && m_count.AffordPolyline(device))
        Polyline(m_dc, device.data(), int(device.size()));
}

void MetafilePlayer::DrawPolyPolygon(const std::vector<std::vector<PointD>>& rings)
{
    std::vector<std::vector<POINT>> devices;
    for (const std::vector<PointD>& ring : rings)
        devices.push_back(ToDevicePoints(ring));
    if (!m_count.AffordPolyPolygon(devices))
        return;
    // Winding counts across the rings: a ring turning against the one
    // around it leaves a hole.
    int mode = GetPolyFillMode(m_dc);
    HRGN area = mode == WINDING ? RegionObjectOf(polyPolygonRegion(devices, WINDING)) : CreateRectRgn(0, 0, 0, 0);
    for (const std::vector<POINT>& device : devices) {
        if (device.size() < 3 || mode == WINDING)
            continue;
        HRGN part = CreatePolygonRgn(device.data(), int(device.size()), mode);
        CombineRgn(area, area, part, RGN_XOR);
        DeleteObject(part);
    }
    FillRgn(m_dc, area, HBRUSH(GetCurrentObject(m_dc, OBJ_BRUSH)));
    DeleteObject(area);
    const bool round = RoundPen();
    HGDIOBJ brush = round ? nullptr : SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    for (std::vector<POINT>& device : devices) {
        if (device.size() < 2)
            continue;
        if (!round) {
            Polygon(m_dc, device.data(), int(device.size()));
            continue;
        }
        device.push_back(device.front());
        Polyline(m_dc, device.data(), int(device.size()));
    }
    if (brush)
        SelectObject(m_dc, brush);
}

void MetafilePlayer::DrawOutline(const std::vector<PointD>& figure)
{
    HGDIOBJ brush = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    DrawPolygon(std::vector<PointD>(figure.begin(), figure.end() - (figure.size() > 1 ? 1 : 0)));
    SelectObject(m_dc, brush);
}

bool MetafilePlayer::RoundPen() const
{
    std::shared_ptr<Pen> pen = findPen(GetCurrentObject(m_dc, OBJ_PEN));
    return !pen || pen->width <= 1 || (pen->endCap == PS_ENDCAP_ROUND && pen->join == PS_JOIN_ROUND);
}

PointD MetafilePlayer::FrameInset() const
{
    std::shared_ptr<Pen> pen = findPen(GetCurrentObject(m_dc, OBJ_PEN));
    if (!pen || !pen->insideFrame || pen->width <= 1 || pen->style == PS_NULL)
        return {0, 0};
    double m[4];
    LinearPart(m);
    const double alongX = std::hypot(m[0], m[2]), alongY = std::hypot(m[1], m[3]), half = pen->width / 2.0;
    return {alongX > 0 ? half / alongX : 0, alongY > 0 ? half / alongY : 0};
}

namespace {

// A frame shrunk by the inset on every side, to its middle at most.
void Shrink(double& low, double& high, double inset)
{
    if (low > high)
        std::swap(low, high);
    const double mid = (low + high) / 2;
    low = std::min(low + inset, mid);
    high = std::max(high - inset, mid);
}

}  // namespace

void MetafilePlayer::DrawRectangle(int left, int top, int right, int bottom)
{
    if (Turns()) {
        const PointD inset = FrameInset();
        double l = left, r = right, t = top, b = bottom;
        if (inset.x > 0 || inset.y > 0) {
            Shrink(l, r, inset.x);
            Shrink(t, b, inset.y);
        }
        DrawPolygon({{l, t}, {r, t}, {r, b}, {l, b}});
        return;
    }
    RECT r = ToDeviceRect(left, top, right, bottom);
    if (m_count.AffordRectangle(r))
        Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
}

// The dashes of an extended pen follow an ellipse's outline as they follow
// any other; the old cosmetic dashes draw solid on it, as they always have.
bool MetafilePlayer::DashesEllipses() const
{
    std::shared_ptr<Pen> pen = findPen(GetCurrentObject(m_dc, OBJ_PEN));
    return pen && (pen->style == PS_USERSTYLE || pen->style == PS_ALTERNATE ||
                   (pen->geometric && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT));
}

void MetafilePlayer::DrawEllipse(int left, int top, int right, int bottom)
{
    if (Turns() || DashesEllipses()) {
        DrawPolygon(EllipseOutline(left, top, right, bottom, FrameInset()));
        return;
    }
    RECT r = ToDeviceRect(left, top, right, bottom);
    if (m_count.AffordEllipse(r))
        Ellipse(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::DrawRoundRect(int left, int top, int right, int bottom, int width, int height)
{
    DrawPolygon(RoundRectOutline(left, top, right, bottom, width, height, FrameInset()));
}

// As many sides as the ellipse's outline needs on the device, its radii
// less the inset.
std::vector<PointD> MetafilePlayer::EllipseOutline(int left, int top, int right, int bottom, PointD inset) const
{
    const double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
    const double rx = std::max(0.0, std::fabs(double(right) - left) / 2 - inset.x);
    const double ry = std::max(0.0, std::fabs(double(bottom) - top) / 2 - inset.y);
    const int steps = arcChords(ScaleLength(rx), ScaleLength(ry), 2 * M_PI);
    std::vector<PointD> points;
    for (int i = 0; i < steps; i++) {
        const double a = 2 * M_PI * i / steps;
        points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return points;
}

std::vector<PointD> MetafilePlayer::RoundRectOutline(int left, int top, int right, int bottom, int width, int height,
                                                     PointD inset) const
{
    double l = left, r = right, t = top, b = bottom;
    Shrink(l, r, inset.x);
    Shrink(t, b, inset.y);
    double rx = std::min(std::fabs(double(width)) / 2, (r - l) / 2);
    double ry = std::min(std::fabs(double(height)) / 2, (b - t) / 2);
    // Corner centres, in the order the outline visits them.
    const double corners[4][2] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
    std::vector<PointD> points;
    int steps = arcChords(rx, ry, M_PI / 2);
    for (int c = 0; c < 4; c++)
        for (int i = 0; i <= steps; i++) {
            double a = (c + double(i) / steps) * M_PI / 2;
            points.push_back({corners[c][0] + rx * std::cos(a), corners[c][1] - ry * std::sin(a)});
        }
    return points;
}

void MetafilePlayer::DrawArc(ArcKind kind, int left, int top, int right, int bottom, int xStart,
                             int yStart, int xEnd, int yEnd)
{
    // An inside-frame pen keeps the ink of closed arcs within the frame.
    const PointD inset = kind == ArcKind::Arc ? PointD{0, 0} : FrameInset();
    std::vector<PointD> points = ArcPoints(left, top, right, bottom, xStart, yStart, xEnd, yEnd, inset);
    if (points.empty())
        return;
    if (kind == ArcKind::Pie)
        points.insert(points.begin(), {(double(left) + right) / 2, (double(top) + bottom) / 2});
    if (kind == ArcKind::Arc)
        DrawPolyline(points);
    else
        DrawPolygon(points);
}

// Arcs turn counter-clockwise as the logical coordinates lie, y down, unless
// the DC's direction is clockwise: a transform that mirrors them mirrors the
// arc on the device.
std::vector<PointD> MetafilePlayer::ArcPoints(int left, int top, int right, int bottom, int xStart, int yStart,
                                              int xEnd, int yEnd, PointD inset) const
{
    ArcSpan span;
    if (!arcBetweenRadials(left, top, right, bottom, {double(xStart), double(yStart)}, {double(xEnd), double(yEnd)},
                           GetArcDirection(m_dc) == AD_CLOCKWISE, span))
        return {};
    span.rx = std::max(0.0, span.rx - inset.x);
    span.ry = std::max(0.0, span.ry - inset.y);
    return arcPoints(span, arcChords(span.rx, span.ry, span.sweep));
}

void MetafilePlayer::PaintPixel(POINT p, COLORREF color)
{
    if (m_count.AffordCall())
        SetPixelV(m_dc, p.x, p.y, color);
}

void MetafilePlayer::MoveTo(int x, int y)
{
    POINT p = ToDevice(x, y);
    MoveToEx(m_dc, p.x, p.y, nullptr);
}

void MetafilePlayer::LineTo(int x, int y)
{
    POINT p = ToDevice(x, y);
    POINT from{};
    GetCurrentPositionEx(m_dc, &from);
    if (m_count.AffordPolyline({from, p}))
        ::LineTo(m_dc, p.x, p.y);
    else
        MoveToEx(m_dc, p.x, p.y, nullptr);
}

// As many chords as the circle needs on the device.
std::vector<PointD> MetafilePlayer::AngleArcPoints(double cx, double cy, double radius, double startDegrees,
                                                   double sweepDegrees) const
{
    const ArcSpan span = angleArcSpan(cx, cy, radius, startDegrees, sweepDegrees);
    const double deviceRadius = ScaleLength(radius);
    return arcPoints(span, arcChords(deviceRadius, deviceRadius, span.sweep));
}

// The transform is affine: a curve flattened in logical units with the
// chords its device image needs is that image flattened.
int MetafilePlayer::BezierChords(const PointD* controls) const
{
    PointD device[4];
    for (int i = 0; i < 4; i++)
        device[i] = ToDeviceExact(controls[i].x, controls[i].y);
    return bezierChords(device[0], device[1], device[2], device[3]);
}

std::vector<PointD> MetafilePlayer::Beziers(const PointD& start, const std::vector<PointD>& controls)
{
    const size_t curves = controls.size() / 3;
    std::vector<int> chords(curves);
    double points = 1;
    for (size_t i = 0; i < curves; i++) {
        const PointD curve[4] = {i ? controls[3 * i - 1] : start, controls[3 * i], controls[3 * i + 1],
                                 controls[3 * i + 2]};
        chords[i] = BezierChords(curve);
        points += chords[i];
    }
    if (!m_count.AffordCurvePoints(points))
        return {};
    std::vector<PointD> out{start};
    out.reserve(size_t(points));
    for (size_t i = 0; i < curves; i++)
        appendBezier(i ? controls[3 * i - 1] : start, controls[3 * i], controls[3 * i + 1], controls[3 * i + 2],
                     chords[i], out);
    return out;
}

}  // namespace gdi
