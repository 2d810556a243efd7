#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gdi/metafile/device_area.h"

namespace gdi {

PointD MetafilePlayer::ToReference(double x, double y) const
{
    const double* w = m_map.world;
    double px = w[0] * x + w[2] * y + w[4];
    double py = w[1] * x + w[3] * y + w[5];
    const Mapping& m = m_map;
    double dx = px - m.windowOrg.x, dy = py - m.windowOrg.y;
    switch (m.mapMode) {
    case MM_ANISOTROPIC:
    case MM_ISOTROPIC: {
        double sx = m.windowExt.cx ? double(m.viewportExt.cx) / m.windowExt.cx : 1.0;
        double sy = m.windowExt.cy ? double(m.viewportExt.cy) / m.windowExt.cy : 1.0;
        return {dx * sx + m.viewportOrg.x, dy * sy + m.viewportOrg.y};
    }
    case MM_LOMETRIC:
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH:
    case MM_TWIPS: {
        static const double kMillimetres[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
        const double unit = kMillimetres[m.mapMode - MM_LOMETRIC];
        return {dx * (unit * m_referenceDpiX / 25.4) + m.viewportOrg.x,
                -dy * (unit * m_referenceDpiY / 25.4) + m.viewportOrg.y};
    }
    default:
        return {dx + m.viewportOrg.x, dy + m.viewportOrg.y};
    }
}

PointD MetafilePlayer::ToDeviceExact(double x, double y) const { return ReferenceToDevice(ToReference(x, y)); }

POINT MetafilePlayer::ToDevice(double x, double y) const
{
    PointD d = ToDeviceExact(x, y);
    return {ToInt(d.x), ToInt(d.y)};
}

namespace {

// An entry a millionth of the largest is the cosine or sine of a quarter
// turn, rounded in a file's floats.
void DropNoise(double* m)
{
    const double largest = std::max({std::fabs(m[0]), std::fabs(m[1]), std::fabs(m[2]), std::fabs(m[3])});
    for (int i = 0; i < 4; i++)
        if (std::fabs(m[i]) <= largest * 1e-6)
            m[i] = 0;
}

}  // namespace

bool MetafilePlayer::Turns() const
{
    double w[4] = {m_map.world[0], m_map.world[1], m_map.world[2], m_map.world[3]};
    DropNoise(w);
    return (w[1] != 0 || w[2] != 0) && (w[0] != 0 || w[3] != 0);
}

void MetafilePlayer::LinearPart(double m[4]) const
{
    const PointD o = ToDeviceExact(0, 0), ex = ToDeviceExact(1, 0), ey = ToDeviceExact(0, 1);
    m[0] = ex.x - o.x;
    m[1] = ey.x - o.x;
    m[2] = ex.y - o.y;
    m[3] = ey.y - o.y;
    DropNoise(m);
}

double MetafilePlayer::ScaleLength(double length) const
{
    PointD o = ReferenceToDevice(ToReference(0, 0));
    PointD a = ReferenceToDevice(ToReference(length, 0));
    PointD b = ReferenceToDevice(ToReference(0, length));
    return (std::hypot(a.x - o.x, a.y - o.y) + std::hypot(b.x - o.x, b.y - o.y)) / 2;
}

RECT MetafilePlayer::ToDeviceRect(int left, int top, int right, int bottom) const
{
    if (Turns())
        return BoundingBox(ToDevicePoints(Corners(left, top, right, bottom)));
    POINT a = ToDevice(left, top), b = ToDevice(right, bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::vector<PointD> MetafilePlayer::Corners(int left, int top, int right, int bottom) const
{
    return {{double(left), double(top)}, {double(right), double(top)}, {double(right), double(bottom)},
            {double(left), double(bottom)}};
}

std::vector<POINT> MetafilePlayer::ToDevicePoints(const std::vector<PointD>& logical) const
{
    std::vector<POINT> out;
    out.reserve(logical.size());
    for (const PointD& p : logical)
        out.push_back(ToDevice(p.x, p.y));
    return out;
}

// The device box a logical rectangle's corners span, its extents signed so
// that a mirroring mapping mirrors the bitmap.
MetafilePlayer::DeviceArea MetafilePlayer::ToDeviceArea(int x, int y, int width, int height) const
{
    const POINT a = ToDevice(x, y), b = ToDevice(double(x) + width, double(y) + height);
    return {a.x, a.y, b.x - a.x, b.y - a.y, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// GDI keeps the viewport's signs and rounds the shrunk extent.
void MetafilePlayer::KeepUnitsSquare()
{
    if (m_map.mapMode != MM_ISOTROPIC)
        return;
    SIZE& viewport = m_map.viewportExt;
    const double alongX = std::fabs(double(viewport.cx) / m_map.windowExt.cx) * m_pixelWidth;
    const double alongY = std::fabs(double(viewport.cy) / m_map.windowExt.cy) * m_pixelHeight;
    auto shrunk = [](LONG extent, double ratio) {
        const LONG length = LONG(std::clamp(std::round(std::fabs(double(extent)) * ratio), 1.0, double(INT32_MAX)));
        return extent < 0 ? -length : length;
    };
    if (alongX > alongY)
        viewport.cx = shrunk(viewport.cx, alongY / alongX);
    else if (alongY > alongX)
        viewport.cy = shrunk(viewport.cy, alongX / alongY);
}

}  // namespace gdi
