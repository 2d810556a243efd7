// GradientFill: rectangles shaded from one edge to the other and triangles
// shaded between their corners, in the vertices' 16-bit colours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gdi/gdiapi.h"
#include "gdi/raster.h"
#include "gdi/target.h"
#include "gdi/work_meter.h"

using namespace gdi;

namespace {

// A channel shaded linearly from `from` at 0 to `to` at length, at offset:
// its 16-bit value, floored, as 8 bits.
uint32_t shaded(int64_t from, int64_t to, int64_t offset, int64_t length)
{
    const int64_t num = (to - from) * offset;
    const int64_t step = num >= 0 ? num / length : -((-num + length - 1) / length);
    return uint32_t(std::clamp<int64_t>(from + step, 0, 0xFFFF) >> 8);
}

uint32_t rawShade(const Bitmap& b, const TRIVERTEX& a, const TRIVERTEX& c, int64_t offset, int64_t length)
{
    return colorToRaw(b, RGB(shaded(a.Red, c.Red, offset, length), shaded(a.Green, c.Green, offset, length),
                             shaded(a.Blue, c.Blue, offset, length)));
}

void putRaws(Bitmap& b, int y, int x0, int x1, const uint32_t* raws)
{
    if (b.bpp == 32) {
        std::copy(raws, raws + (x1 - x0), reinterpret_cast<uint32_t*>(b.row(y)) + x0);
        return;
    }
    for (int x = x0; x < x1; ++x)
        writeRaw(b, x, y, raws[x - x0]);
}

// Each column (horizontal) or row (vertical) in the colour its offset
// from the first vertex gives, the first vertex's colour on its own
// column or row.
void fillRectangle(Target& t, const TRIVERTEX& a, const TRIVERTEX& c, bool vertical)
{
    const int ax = clampCoord((long long)a.x + t.dx), ay = clampCoord((long long)a.y + t.dy);
    const int cx = clampCoord((long long)c.x + t.dx), cy = clampCoord((long long)c.y + t.dy);
    RECT area = normalised(ax, ay, cx, cy);
    if (!IntersectRect(&area, &area, &t.bounds))
        return;
    Bitmap& b = *t.bitmap;
    const uint32_t mask = b.bpp == 32 ? 0x00FFFFFFu : rawMask(b.bpp);
    workMeter.shadedRows += uint64_t(area.bottom - area.top);
    if (vertical) {
        for (int y = area.top; y < area.bottom; ++y)
            t.span(y, area.left, area.right, rawShade(b, a, c, y - ay, int64_t(cy) - ay) & mask, R2_COPYPEN);
        return;
    }
    std::vector<uint32_t> raws(size_t(area.right - area.left));
    for (int x = area.left; x < area.right; ++x)
        raws[size_t(x - area.left)] = rawShade(b, a, c, x - ax, int64_t(cx) - ax) & mask;
    for (int y = area.top; y < area.bottom; ++y)
        t.eachVisible(y, area.left, area.right, [&](int x0, int x1) {
            workMeter.shadedPixels += uint64_t(x1 - x0);
            putRaws(b, y, x0, x1, raws.data() + (x0 - area.left));
        });
}

// A channel over the plane through the three corners' values, kept within
// them.
struct Plane {
    double at0, perX, perY;
    double low, high;
    double row(int y) const { return at0 + perY * y + 1e-7; }
    // Its 8 bits at x along a row, the 16-bit value floored.
    uint32_t at(double row, int x) const { return uint32_t(std::clamp(row + perX * x, low, high)) >> 8; }
};

Plane planeOf(const double p[3][2], const double v[3], double det)
{
    const double dx1 = p[1][0] - p[0][0], dy1 = p[1][1] - p[0][1], dx2 = p[2][0] - p[0][0], dy2 = p[2][1] - p[0][1];
    const double perX = ((v[1] - v[0]) * dy2 - (v[2] - v[0]) * dy1) / det;
    const double perY = ((v[2] - v[0]) * dx1 - (v[1] - v[0]) * dx2) / det;
    return {v[0] - perX * p[0][0] - perY * p[0][1], perX, perY, std::min({v[0], v[1], v[2]}),
            std::max({v[0], v[1], v[2]})};
}

// The pixels whose centres the triangle holds, each in the colour the
// corners' colours give at its own coordinates.
void fillTriangle(Target& t, const TRIVERTEX* corner[3])
{
    double p[3][2];
    double red[3], green[3], blue[3];
    for (int i = 0; i < 3; ++i) {
        p[i][0] = double(corner[i]->x) + t.dx;
        p[i][1] = double(corner[i]->y) + t.dy;
        red[i] = corner[i]->Red;
        green[i] = corner[i]->Green;
        blue[i] = corner[i]->Blue;
    }
    const double det = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
    if (det == 0)
        return;
    const Plane r = planeOf(p, red, det), g = planeOf(p, green, det), bl = planeOf(p, blue, det);
    Bitmap& b = *t.bitmap;
    const uint32_t mask = b.bpp == 32 ? 0x00FFFFFFu : rawMask(b.bpp);
    std::vector<uint32_t> raws;
    const std::vector<PointD> outline = {{p[0][0], p[0][1]}, {p[1][0], p[1][1]}, {p[2][0], p[2][1]}};
    polygonSpans(outline, ALTERNATE, Rows{int(t.bounds.top), int(t.bounds.bottom)}, [&](int y, int x0, int x1) {
        x0 = std::max<int>(x0, t.bounds.left);
        x1 = std::min<int>(x1, t.bounds.right);
        if (x0 >= x1)
            return;
        raws.resize(size_t(x1 - x0));
        const double rRow = r.row(y), gRow = g.row(y), bRow = bl.row(y);
        for (int x = x0; x < x1; ++x) {
            const uint32_t red = r.at(rRow, x), green = g.at(gRow, x), blue = bl.at(bRow, x);
            raws[size_t(x - x0)] = b.bpp == 32 ? red << 16 | green << 8 | blue : colorToRaw(b, RGB(red, green, blue)) & mask;
        }
        t.eachVisible(y, x0, x1, [&](int a, int e) {
            workMeter.triangleShadedPixels += uint64_t(e - a);
            putRaws(b, y, a, e, raws.data() + (a - x0));
        });
    });
}

}  // namespace

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount, ULONG mode)
{
    if (!findDc(dc) || !vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE)
        return FALSE;
    const ULONG corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    const ULONG* indices = static_cast<const ULONG*>(mesh);
    for (size_t i = 0; i < size_t(meshCount) * corners; ++i)
        if (indices[i] >= vertexCount)
            return FALSE;
    Target t;
    if (!targetOf(dc, t))
        return TRUE;
    for (size_t m = 0; m < meshCount; ++m) {
        workMeter.gradientShapes++;
        const ULONG* at = indices + m * corners;
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const TRIVERTEX* triangle[3] = {&vertices[at[0]], &vertices[at[1]], &vertices[at[2]]};
            fillTriangle(t, triangle);
        } else {
            fillRectangle(t, vertices[at[0]], vertices[at[1]], mode == GRADIENT_FILL_RECT_V);
        }
    }
    return TRUE;
}
