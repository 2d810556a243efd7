// Pens, brushes and the shapes drawn with them.
#include <algorithm>
#include <cmath>

#include "gdi/dib.h"
#include "gdi/gdiapi.h"
#include "gdi/raster.h"
#include "gdi/target.h"
#include "gdi/work_meter.h"

using namespace gdi;

HPEN gdi::makePen(DWORD style, int width, COLORREF color, std::vector<double> userStyle,
                  std::shared_ptr<const Brush> brush)
{
    const int s = int(style & PS_STYLE_MASK);
    if (s > PS_ALTERNATE)
        return nullptr;
    auto p = std::make_shared<Pen>();
    p->style = s == PS_INSIDEFRAME ? PS_SOLID : s;
    p->insideFrame = s == PS_INSIDEFRAME;
    p->geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    p->width = std::max(1, std::min(width, 4096));
    p->color = color;
    // Caps and joins of no known kind are GDI's defaults.
    const int cap = int(style & PS_ENDCAP_MASK), join = int(style & PS_JOIN_MASK);
    p->endCap = cap <= PS_ENDCAP_FLAT ? cap : PS_ENDCAP_ROUND;
    p->join = join <= PS_JOIN_MITER ? join : PS_JOIN_ROUND;
    p->userStyle = std::move(userStyle);
    p->brush = std::move(brush);
    return static_cast<HPEN>(add(p));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    return makePen(DWORD(style), width, color);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

namespace {

// The hatched or pattern brush a geometric pen paints with; null for a
// solid one.
bool penBrush(const LOGBRUSH& brush, std::shared_ptr<const Brush>& out)
{
    HBRUSH made = nullptr;
    switch (brush.lbStyle) {
    case BS_HATCHED: made = CreateHatchBrush(int(brush.lbHatch), brush.lbColor); break;
    case BS_PATTERN: made = CreatePatternBrush(reinterpret_cast<HBITMAP>(brush.lbHatch)); break;
    case BS_DIBPATTERNPT:
        made = CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush.lbHatch), UINT(brush.lbColor));
        break;
    default: return true;
    }
    out = findBrush(made);
    DeleteObject(made);  // the pen holds it
    return out != nullptr;
}

}  // namespace

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    if (!brush)
        return nullptr;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const DWORD s = style & PS_STYLE_MASK;
    if (!geometric && width != 1)
        return nullptr;
    if ((s == PS_ALTERNATE && geometric) || (s == PS_USERSTYLE) != (styleCount > 0) || styleCount > kMaxUserStyle ||
        (styleCount > 0 && !styles))
        return nullptr;
    std::shared_ptr<const Brush> pattern;
    if (geometric && !penBrush(*brush, pattern))
        return nullptr;
    COLORREF color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    DWORD made = brush->lbStyle == BS_NULL ? (style & ~PS_STYLE_MASK) | PS_NULL : style;
    return makePen(made, int(std::min<DWORD>(width, 4096)), color,
                   std::vector<double>(styles, styles + (styles ? styleCount : 0)), pattern);
}

namespace {

// The dash cycle of a standard style, in pen widths for a geometric pen
// and in pixels for a cosmetic one.
std::vector<int> standardDashes(const Pen& pen)
{
    if (pen.geometric) {
        switch (pen.style) {
        case PS_DASH: return {3, 1};
        case PS_DOT: return {1, 1};
        case PS_DASHDOT: return {3, 1, 1, 1};
        case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
        default: return {};
        }
    }
    switch (pen.style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// A user's style whose whole cycle is shorter than a pixel draws solid:
// the nearest we can, and no walk of a dash a fraction of a pixel long.
bool drawsSolid(const std::vector<double>& cycle)
{
    double length = 0;
    for (double d : cycle)
        length += d;
    return !(length >= 1);
}

// The dash cycle of a thin pen, in pixels.
std::vector<int> thinPattern(const Pen& pen)
{
    if (pen.style != PS_USERSTYLE)
        return standardDashes(pen);
    if (drawsSolid(pen.userStyle))
        return {};
    std::vector<int> out;
    for (double d : pen.userStyle)
        out.push_back(int(std::lround(std::min(d, 1e6))));
    return out;
}

}  // namespace

// A wide pen of the old kind is always solid, as GDI draws it; a geometric
// pen's dashes are as long as its width makes them.
StrokeStyle gdi::wideStroke(const Pen& pen, double miterLimit)
{
    StrokeStyle style;
    style.width = pen.width;
    style.endCap = pen.endCap;
    style.join = pen.join;
    style.miterLimit = miterLimit;
    if (!pen.geometric)
        return style;
    if (pen.style == PS_USERSTYLE)
        style.dashes = pen.userStyle;
    else
        for (int d : standardDashes(pen))
            style.dashes.push_back(double(d) * pen.width);
    if (drawsSolid(style.dashes))
        style.dashes.clear();
    return style;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_shared<Brush>();
    b->color = color;
    return static_cast<HBRUSH>(add(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    return static_cast<HBRUSH>(add(b));
}

namespace {

// A brush keeps a copy of its bitmap: the bitmap may change or go after.
HBRUSH patternBrush(const Bitmap& source, int style, bool monochrome)
{
    if (source.width > kMaxPatternSide || source.height > kMaxPatternSide ||
        int64_t(source.width) * source.height > kMaxPatternPixels)
        return nullptr;
    std::shared_ptr<Bitmap> copy = makeBitmap(source.width, source.height, source.bpp, true);
    if (!copy)
        return nullptr;
    copy->colors = source.colors;
    std::copy(source.masks, source.masks + 3, copy->masks);
    for (int y = 0; y < source.height; ++y)
        convertRow(source, y, *copy, y);
    workMeter.madePixels += uint64_t(source.width) * uint64_t(source.height);
    auto b = std::make_shared<Brush>();
    b->style = style;
    b->pattern = copy;
    b->monochrome = monochrome;
    return static_cast<HBRUSH>(add(b));
}

}  // namespace

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    std::shared_ptr<Bitmap> b = findBitmap(bitmap);
    if (!b)
        return nullptr;
    return patternBrush(*b, BS_PATTERN, b->bpp == 1 && !b->dibSection);
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage)
{
    const BITMAPINFO* info = static_cast<const BITMAPINFO*>(packed);
    if (!info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << h.biBitCount)
                                                            : size_t(1) << h.biBitCount)
                                            : 0;
    const size_t masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    const uint8_t* bits = static_cast<const uint8_t*>(packed) + h.biSize + masks + colors * sizeof(RGBQUAD);
    std::shared_ptr<Bitmap> view = dibFromInfo(info, usage, nullptr, bits);
    return view ? patternBrush(*view, BS_DIBPATTERNPT, false) : nullptr;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (brush && brush->lbStyle == BS_HATCHED)
        return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = static_cast<int>(brush->lbStyle);
    b->color = brush->lbColor;
    return static_cast<HBRUSH>(add(b));
}

namespace {

// What the pen's ink paints: its brush's pattern, or its colour.
Pattern penPaint(const Target& t, const Pen& pen)
{
    return pen.brush ? Pattern(*pen.brush, t.dc->state, *t.bitmap) : Pattern(t.raw(pen.color));
}

// The device rows a drawing can show on. Regions are combined row by row
// and painted inside the clip, so rows beyond it never matter however wide
// the pen; two rows of margin serve the one-pixel border shifts.
Rows visibleRows(const Target& t)
{
    const int margin = 2;
    return {static_cast<int>(t.bounds.top) - margin, static_cast<int>(t.bounds.bottom) + margin};
}

// The pixels of a thin stroke, kept from stroke to stroke: a page-long
// outline holds thousands of them.
std::vector<POINT>& strokePixels()
{
    const size_t kKept = size_t(1) << 18;
    thread_local std::vector<POINT> pixels;
    if (pixels.capacity() > kKept)
        std::vector<POINT>().swap(pixels);  // what a huge stroke needed is given back
    pixels.clear();
    return pixels;
}

// Device-space pixels a pen covers along a polyline (logical points).
Region strokeRegion(const Target& t, const Pen& pen, std::vector<POINT> points, bool closed)
{
    if (pen.style == PS_NULL || points.empty())
        return Region();
    for (POINT& p : points) {
        p.x = clampCoord(p.x) + t.dx;
        p.y = clampCoord(p.y) + t.dy;
    }
    if (closed)
        points.push_back(points.front());
    if (pen.width > 1)
        return widePolyline(points, wideStroke(pen, t.dc->state.miterLimit), closed, t.bounds);
    std::vector<int> pattern = thinPattern(pen);
    // Thin pens are walked only where they can show.
    std::vector<POINT>& pixels = strokePixels();
    int phase = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        linePixels(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pattern, phase, t.bounds, pixels);
    return pixelsRegion(pixels);
}

// A copied 32-bit pixel the clip holds is stored as it is, without a span
// of its own; the walk keeps to the clip's bounds, all a clip of one
// rectangle holds.
void copyPixels(Target& t, const std::vector<POINT>& pixels, uint32_t raw)
{
    Bitmap& b = *t.bitmap;
    if (b.bpp == 32) {
        const uint32_t value = raw & 0x00FFFFFFu;
        const bool everyPixel = t.clip.size() == 1;
        for (const POINT& p : pixels)
            if (everyPixel || t.visible(int(p.x), int(p.y)))
                reinterpret_cast<uint32_t*>(b.row(int(p.y)))[p.x] = value;
        return;
    }
    for (const POINT& p : pixels)
        t.pixel(int(p.x), int(p.y), raw, R2_COPYPEN);
}

// A plain copy may paint a pixel twice: a thin solid line is painted as it
// is walked, without gathering its pixels into a region first.
bool strokeDirectly(Target& t, const Pen& pen, const std::vector<POINT>& points, int rop2)
{
    if (rop2 != R2_COPYPEN || pen.style != PS_SOLID || pen.width > 1 || pen.brush)
        return false;
    const uint32_t raw = t.raw(pen.color);
    const std::vector<int> solid;
    std::vector<POINT>& pixels = strokePixels();
    int phase = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        pixels.clear();
        linePixels(clampCoord(points[i].x) + t.dx, clampCoord(points[i].y) + t.dy, clampCoord(points[i + 1].x) + t.dx,
                   clampCoord(points[i + 1].y) + t.dy, solid, phase, t.bounds, pixels);
        copyPixels(t, pixels, raw);
    }
    return true;
}

void paint(Target& t, const Region& region, const Pattern& paint, int rop2)
{
    const RECT& bounds = t.bounds;
    uint64_t spans = 0;
    for (const Band& band : region.bands()) {
        int top = std::max<int>(band.top, bounds.top), bottom = std::min<int>(band.bottom, bounds.bottom);
        if (bottom <= top)
            continue;
        // The spans that reach into the clip's bounds.
        auto first = std::upper_bound(band.spans.begin(), band.spans.end(), bounds.left,
                                      [](LONG x, const Span& s) { return x < s.x1; });
        auto last = std::lower_bound(first, band.spans.end(), bounds.right,
                                     [](const Span& s, LONG x) { return s.x0 < x; });
        for (int y = top; y < bottom; ++y)
            for (auto s = first; s != last; ++s)
                t.span(y, s->x0, s->x1, paint, rop2);
        spans += uint64_t(bottom - top) * uint64_t(last - first);
    }
    workMeter.spans += spans;
}

// Fills the interior with the brush (less what the pen covers, so that each
// pixel is painted once) and then strokes the outline.
void drawShape(Target& t, Region interior, const Region& outline)
{
    const DcState& s = t.dc->state;
    int rop2 = s.rop2;
    if (s.brush && s.brush->style != BS_NULL) {
        interior = Region::combine(interior, outline, RGN_DIFF);
        paint(t, interior, brushPattern(t), rop2);
    }
    if (s.pen && s.pen->style != PS_NULL)
        paint(t, outline, penPaint(t, *s.pen), rop2);
}

bool nullPen(const DcState& s) { return !s.pen || s.pen->style == PS_NULL; }

// The frame a pen's centre line follows for its ink to end at the frame's
// edges: the pen's ink reaches width / 2 pixels before its centre pixel
// and (width - 1) / 2 after it. A frame narrower than the pen keeps its
// centre.
RECT insideFrame(RECT r, int width)
{
    r.left += width / 2;
    r.top += width / 2;
    r.right -= (width - 1) / 2;
    r.bottom -= (width - 1) / 2;
    if (r.right <= r.left)
        r.left = r.right = (r.left + r.right) / 2;
    if (r.bottom <= r.top)
        r.top = r.bottom = (r.top + r.bottom) / 2;
    return r;
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    std::shared_ptr<Dc> d = findDc(dc);
    if (!d)
        return FALSE;
    if (old)
        *old = d->state.position;
    d->state.position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT out)
{
    std::shared_ptr<Dc> d = findDc(dc);
    if (!d || !out)
        return FALSE;
    *out = d->state.position;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    std::shared_ptr<Dc> d = findDc(dc);
    if (!d)
        return FALSE;
    POINT from = d->state.position;
    d->state.position = {x, y};
    Target t;
    if (!targetOf(dc, t) || strokeDirectly(t, *d->state.pen, {from, {x, y}}, d->state.rop2))
        return TRUE;
    Region stroke = strokeRegion(t, *d->state.pen, {from, {x, y}}, false);
    paint(t, stroke, penPaint(t, *d->state.pen), d->state.rop2);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!findDc(dc) || !points || count < 2)
        return FALSE;
    Target t;
    std::vector<POINT> path(points, points + count);
    if (!targetOf(dc, t) || strokeDirectly(t, *t.dc->state.pen, path, t.dc->state.rop2))
        return TRUE;
    Region stroke = strokeRegion(t, *t.dc->state.pen, path, false);
    paint(t, stroke, penPaint(t, *t.dc->state.pen), t.dc->state.rop2);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!findDc(dc))
        return FALSE;
    Target t;
    if (!targetOf(dc, t))
        return TRUE;
    RECT r = normalised(left, top, right, bottom);
    OffsetRect(&r, t.dx, t.dy);
    const DcState& s = t.dc->state;
    if (nullPen(s)) {
        drawShape(t, Region::fromRect(r.left, r.top, r.right - 1, r.bottom - 1), Region());
        return TRUE;
    }
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return TRUE;
    RECT l = normalised(left, top, right, bottom);
    const bool inside = s.pen->insideFrame && s.pen->width > 1;
    if (inside)
        l = insideFrame(l, s.pen->width);
    std::vector<POINT> path = {{l.left, l.top}, {l.right - 1, l.top}, {l.right - 1, l.bottom - 1}, {l.left, l.bottom - 1}};
    Region outline = strokeRegion(t, *s.pen, path, true);
    if (inside)
        outline = Region::combine(outline, Region::fromRect(r.left, r.top, r.right, r.bottom), RGN_AND);
    if (r.right - r.left == 1 || r.bottom - r.top == 1)
        outline = Region::combine(outline, Region::fromRect(r.left, r.top, r.right, r.bottom), RGN_OR);
    drawShape(t, Region::fromRect(r.left, r.top, r.right, r.bottom), outline);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!findDc(dc))
        return FALSE;
    Target t;
    if (!targetOf(dc, t))
        return TRUE;
    RECT r = normalised(left, top, right, bottom);
    OffsetRect(&r, t.dx, t.dy);
    const DcState& s = t.dc->state;
    if (nullPen(s)) {
        drawShape(t, ellipseRegion(r.left, r.top, r.right - 1, r.bottom - 1, visibleRows(t)), Region());
        return TRUE;
    }
    Rows rows = visibleRows(t);
    int w = s.pen->width;
    if (s.pen->insideFrame && w > 1) {
        const int shrink = std::min<int>((w - 1) / 2, std::min(r.right - r.left, r.bottom - r.top) / 2);
        InflateRect(&r, -shrink, -shrink);
    }
    Region shape = ellipseRegion(r.left, r.top, r.right, r.bottom, rows);
    Region outline;
    if (w <= 1) {
        outline = innerBorder(shape);
    } else {
        int grow = (w - 1) / 2;
        Region outer = ellipseRegion(r.left - grow, r.top - grow, r.right + grow, r.bottom + grow, rows);
        const RECT in{r.left - grow + w, r.top - grow + w, r.right + grow - w, r.bottom + grow - w};
        // A pen wider than half the ellipse leaves no inside.
        outline = in.right > in.left && in.bottom > in.top
                      ? Region::combine(outer, ellipseRegion(in.left, in.top, in.right, in.bottom, rows), RGN_DIFF)
                      : outer;
        shape = outer;
    }
    drawShape(t, shape, outline);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    std::shared_ptr<Dc> d = findDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    Target t;
    if (!targetOf(dc, t))
        return TRUE;
    std::vector<POINT> pts(points, points + count);
    for (POINT& p : pts)
        p = {clampCoord(p.x), clampCoord(p.y)};
    Rows rows = visibleRows(t);
    Region interior = polygonRegion(pts.data(), count, d->state.polyFillMode, {rows.top - t.dy, rows.bottom - t.dy});
    interior.offset(t.dx, t.dy);
    drawShape(t, interior, strokeRegion(t, *d->state.pen, pts, true));
    return TRUE;
}

namespace {

int fillWithBrush(HDC dc, const RECT* rect, HBRUSH brush)
{
    std::shared_ptr<Brush> b = findBrush(brush);
    if (!findDc(dc) || !rect || !b)
        return 0;
    Target t;
    if (b->style == BS_NULL || IsRectEmpty(rect) || !targetOf(dc, t))
        return 1;
    RECT r = *rect;
    OffsetRect(&r, t.dx, t.dy);
    patternBlt(t, r, Pattern(*b, t.dc->state, *t.bitmap), PATCOPY);
    return 1;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return fillWithBrush(dc, rect, brush);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!rect || !findDc(dc) || !findBrush(brush))
        return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    RECT edges[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                     {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                     {rect->left, rect->top + 1, rect->left + 1, rect->bottom - 1},
                     {rect->right - 1, rect->top + 1, rect->right, rect->bottom - 1}};
    for (const RECT& e : edges)
        if (e.right > e.left && e.bottom > e.top)
            fillWithBrush(dc, &e, brush);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!rect)
        return FALSE;
    return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    // Every other pixel of the border, XORed, so a second call erases it.
    Target t;
    if (!rect || !findDc(dc))
        return FALSE;
    if (!targetOf(dc, t) || rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    RECT r = *rect;
    OffsetRect(&r, t.dx, t.dy);
    std::vector<POINT> pixels;
    for (int x = r.left; x < r.right; ++x) {
        pixels.push_back({x, r.top});
        if (r.bottom - 1 > r.top)
            pixels.push_back({x, r.bottom - 1});
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        pixels.push_back({r.left, y});
        if (r.right - 1 > r.left)
            pixels.push_back({r.right - 1, y});
    }
    uint32_t white = t.raw(RGB(255, 255, 255));
    for (const POINT& p : pixels)
        if (((p.x + p.y) & 1) == 0)
            t.pixel(p.x, p.y, white, R2_XORPEN);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Target t;
    if (!targetOf(dc, t))
        return CLR_INVALID;
    x = clampCoord(x) + t.dx;
    y = clampCoord(y) + t.dy;
    if (!t.visible(x, y))
        return CLR_INVALID;
    uint32_t raw = t.raw(color);
    t.pixel(x, y, raw, R2_COPYPEN);
    return rawToColor(*t.bitmap, raw);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y)
{
    Target t;
    if (!targetOf(dc, t))
        return CLR_INVALID;
    x = clampCoord(x) + t.dx;
    y = clampCoord(y) + t.dy;
    if (!t.visible(x, y))
        return CLR_INVALID;
    return rawToColor(*t.bitmap, readRaw(*t.bitmap, x, y));
}

namespace {

// Paints the region (logical coordinates) on the DC's target, or the frame
// of the given width and height inside it; false when a handle is not of
// its kind.
BOOL paintRegion(HDC dc, HRGN rgn, const Brush* brush, int rop2, int frameWidth = 0, int frameHeight = 0)
{
    std::shared_ptr<RegionObject> r = findRegion(rgn);
    if (!findDc(dc) || !r)
        return FALSE;
    Target t;
    if (!targetOf(dc, t) || (brush && brush->style == BS_NULL))
        return TRUE;
    Region region = frameWidth > 0 ? regionFrame(r->region, frameWidth, frameHeight) : r->region;
    region.offset(t.dx, t.dy);
    paint(t, region, brush ? Pattern(*brush, t.dc->state, *t.bitmap) : Pattern(0), rop2);
    return TRUE;
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush)
{
    std::shared_ptr<Brush> b = findBrush(brush);
    return b && paintRegion(dc, rgn, b.get(), R2_COPYPEN);
}

BOOL PaintRgn(HDC dc, HRGN rgn)
{
    return FillRgn(dc, rgn, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height)
{
    std::shared_ptr<Brush> b = findBrush(brush);
    return b && width > 0 && height > 0 && paintRegion(dc, rgn, b.get(), R2_COPYPEN, width, height);
}

BOOL InvertRgn(HDC dc, HRGN rgn) { return paintRegion(dc, rgn, nullptr, R2_NOT); }
