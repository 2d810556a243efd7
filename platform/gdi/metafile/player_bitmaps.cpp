#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "gdi/dib.h"
#include "gdi/metafile/device_area.h"
#include "gdi/metafile/record_dib.h"
#include "gdi/objects.h"
#include "gdi/pixels.h"
#include "gdi/stretch.h"
#include "gdi/target.h"

namespace gdi {

void MetafilePlayer::DrawDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                             int ySrc, int srcWidth, int srcHeight, const RecordReader& record,
                             size_t infoOffset, size_t infoBytes, size_t bitsOffset,
                             size_t bitsBytes, DWORD rop, bool fromTop)
{
    RecordDib dib;
    if (!dib.Read(record, infoOffset, infoBytes, bitsOffset == kPackedBits, bitsOffset, bitsBytes))
        return;
    const int width = dib.width, rows = dib.rows;
    if (fromTop && !dib.topDown)
        ySrc = int(std::clamp<int64_t>(int64_t(rows) - ySrc - srcHeight, INT_MIN, INT_MAX));
    xSrc = std::clamp(xSrc, 0, width);
    ySrc = std::clamp(ySrc, 0, rows);
    srcWidth = std::clamp(srcWidth, 0, width - xSrc);
    srcHeight = std::clamp(srcHeight, 0, rows - ySrc);
    POINT a = ToDevice(xDest, yDest);
    POINT b = ToDevice(double(xDest) + destWidth, double(yDest) + destHeight);
    const RECT box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!m_count.AffordDib(box, ropUsesPattern(rop)))
        return;
    StretchDIBits(m_dc, a.x, a.y, b.x - a.x, b.y - a.y, xSrc, ySrc, srcWidth, srcHeight,
                  dib.bits.data(), reinterpret_cast<BITMAPINFO*>(dib.header.data()), DIB_RGB_COLORS, rop);
}

namespace {

// A record's DIB as a blit's source: the checked copy and a view of it.
struct DibSource {
    RecordDib dib;
    std::shared_ptr<Bitmap> view;

    bool Read(HDC dc, const RecordReader& record, const DibPlace& place, uint32_t held = 0)
    {
        if (!dib.Read(record, place.infoOffset, place.infoBytes, false, place.bitsOffset, place.bitsBytes, held))
            return false;
        view = dibFromInfo(reinterpret_cast<const BITMAPINFO*>(dib.header.data()), DIB_RGB_COLORS, dc, dib.bits.data());
        return view != nullptr;
    }
    // The source rectangle, top row first, as far as it is whole numbers.
    BlitSource Area(int x, int y, int width, int height) const
    {
        BlitSource source;
        source.bitmap = view.get();
        source.x = clampCoord(x);
        source.y = clampCoord(y);
        source.width = clampCoord(width);
        source.height = clampCoord(height);
        return source;
    }
};

// A record that names no mask has none; one that names a mask it does not
// hold whole, or of more than one bit a pixel, is damaged.
bool ReadMask(HDC dc, const RecordReader& record, const DibPlace& place, DibSource& mask)
{
    if (place.infoBytes == 0 && place.bitsBytes == 0)
        return true;
    return mask.Read(dc, record, place) && mask.dib.bpp == 1;
}

}  // namespace

void MetafilePlayer::BlendDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                              int srcHeight, const RecordReader& record, const DibPlace& place, BYTE constantAlpha,
                              bool perPixel)
{
    DibSource source;
    if (!source.Read(m_dc, record, place) || (perPixel && source.dib.bpp != 32))
        return;
    const DeviceArea d = ToDeviceArea(xDest, yDest, destWidth, destHeight);
    Target t;
    if (m_count.AffordBlend(d.box) && targetOf(m_dc, t))
        alphaBlit(t, d.x + t.dx, d.y + t.dy, d.width, d.height, source.Area(xSrc, ySrc, srcWidth, srcHeight),
                  Blend{constantAlpha, perPixel});
}

void MetafilePlayer::TransparentDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                    int srcWidth, int srcHeight, const RecordReader& record, const DibPlace& place,
                                    COLORREF key)
{
    DibSource source;
    if (!source.Read(m_dc, record, place))
        return;
    const DeviceArea d = ToDeviceArea(xDest, yDest, destWidth, destHeight);
    Target t;
    if (m_count.AffordKeyed(d.box) && targetOf(m_dc, t))
        transparentBlit(t, d.x + t.dx, d.y + t.dy, d.width, d.height, source.Area(xSrc, ySrc, srcWidth, srcHeight),
                        key & 0x00FFFFFF);
}

// The mask lies over the source, which is as large as the destination.
void MetafilePlayer::MaskDib(int xDest, int yDest, int width, int height, int xSrc, int ySrc, const RecordReader& record,
                             const DibPlace& place, int xMask, int yMask, const DibPlace& maskPlace, DWORD rop4)
{
    DibSource source, mask;
    if (!source.Read(m_dc, record, place) || !ReadMask(m_dc, record, maskPlace, mask))
        return;
    const DeviceArea d = ToDeviceArea(xDest, yDest, width, height);
    const DWORD fore = rop4 & 0x00FFFFFF, back = (rop4 >> 8) & 0x00FF0000;
    Target t;
    if (m_count.AffordMasked(d.box, ropUsesPattern(fore) || ropUsesPattern(back)) && targetOf(m_dc, t))
        maskBlit(t, d.x + t.dx, d.y + t.dy, d.width, d.height, source.Area(xSrc, ySrc, width, height),
                 BlitMask{mask.view.get(), xMask, yMask}, rop4);
}

// A parallelogram by nature: its corners follow every transform.
void MetafilePlayer::ParallelogramDib(const PointD corners[3], int xSrc, int ySrc, int srcWidth, int srcHeight,
                                      const RecordReader& record, const DibPlace& place, int xMask, int yMask,
                                      const DibPlace& maskPlace)
{
    DibSource source, mask;
    if (srcWidth <= 0 || srcHeight <= 0 || !source.Read(m_dc, record, place) ||
        !ReadMask(m_dc, record, maskPlace, mask))
        return;
    Target t;
    double device[3][2];
    for (int i = 0; i < 3; i++) {
        const PointD p = ToDeviceExact(corners[i].x, corners[i].y);
        device[i][0] = std::clamp(p.x, -1e6, 1e6);
        device[i][1] = std::clamp(p.y, -1e6, 1e6);
    }
    if (m_count.AffordParallelogram(device) && targetOf(m_dc, t)) {
        for (double* corner : device) {
            corner[0] += t.dx;
            corner[1] += t.dy;
        }
        parallelogramBlit(t, device, source.Area(xSrc, ySrc, srcWidth, srcHeight), BlitMask{mask.view.get(), xMask, yMask});
    }
}

// The bits hold the scans from startScan on, counted from the first row
// the DIB stores; the source rectangle counts its rows from the bottom of
// a bottom-up DIB. A pixel of the source is a logical unit.
void MetafilePlayer::DibToDevice(int xDest, int yDest, int xSrc, int ySrc, int width, int height, uint32_t startScan,
                                 uint32_t scans, const RecordReader& record, const DibPlace& place)
{
    RecordReader info(record.At(std::min(place.infoOffset, record.Size())),
                      record.Has(place.infoOffset, place.infoBytes) ? place.infoBytes : 0);
    const int64_t fullRows = std::abs(int64_t(info.S32(8)));
    const bool bottomUp = info.S32(8) > 0;
    if (scans == 0 || width <= 0 || height <= 0 || startScan >= fullRows)
        return;
    const uint32_t held = uint32_t(std::min<int64_t>(scans, fullRows - startScan));
    DibSource source;
    if (!source.Read(m_dc, record, place, held))
        return;
    const int64_t firstHeld = bottomUp ? fullRows - startScan - held : startScan;
    const int64_t top = bottomUp ? fullRows - int64_t(ySrc) - height : ySrc;
    const DeviceArea d = ToDeviceArea(xDest, yDest, width, height);
    Target t;
    if (m_count.AffordDib(d.box, false) && targetOf(m_dc, t))
        blit(t, d.x + t.dx, d.y + t.dy, d.width, d.height, source.Area(xSrc, int(std::clamp<int64_t>(top - firstHeld, INT32_MIN, INT32_MAX)), width, height),
             SRCCOPY, COLORONCOLOR);
}

namespace {

// A shaded rectangle as two triangles, its corners in the colours the
// shading gives them.
void AddAsTriangles(const TRIVERTEX& a, const TRIVERTEX& b, bool vertical, std::vector<TRIVERTEX>& vertices,
                    std::vector<ULONG>& mesh)
{
    TRIVERTEX across = vertical ? a : b, down = vertical ? b : a;
    across.x = b.x;
    across.y = a.y;
    down.x = a.x;
    down.y = b.y;
    const ULONG first = ULONG(vertices.size());
    vertices.insert(vertices.end(), {a, across, b, down});
    mesh.insert(mesh.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace

// Logical corners in. Rectangles stay upright on the device unless the
// world transform turns them; then they are shaded as turned outlines.
void MetafilePlayer::DrawGradient(std::vector<TRIVERTEX> vertices, std::vector<ULONG> mesh, ULONG mode)
{
    if (mode > GRADIENT_FILL_TRIANGLE || mesh.size() % (mode == GRADIENT_FILL_TRIANGLE ? 3 : 2) ||
        std::any_of(mesh.begin(), mesh.end(), [&](ULONG index) { return index >= vertices.size(); }))
        return;
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        if (Turns()) {
            std::vector<TRIVERTEX> corners;
            std::vector<ULONG> triangles;
            for (size_t m = 0; m + 1 < mesh.size(); m += 2)
                AddAsTriangles(vertices[mesh[m]], vertices[mesh[m + 1]], mode == GRADIENT_FILL_RECT_V, corners, triangles);
            vertices.swap(corners);
            mesh.swap(triangles);
            mode = GRADIENT_FILL_TRIANGLE;
        } else {
            // A quarter turn shades along the other axis of the device.
            double m[4];
            LinearPart(m);
            if (m[0] == 0 && m[3] == 0)
                mode = mode == GRADIENT_FILL_RECT_H ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;
        }
    }
    const bool triangles = mode == GRADIENT_FILL_TRIANGLE;
    const size_t corners = triangles ? 3 : 2;
    std::vector<POINT> device;
    for (TRIVERTEX& v : vertices) {
        device.push_back(ToDevice(v.x, v.y));
        v.x = device.back().x;
        v.y = device.back().y;
    }
    if (m_count.AffordGradient(device, mesh, triangles))
        GradientFill(m_dc, vertices.data(), ULONG(vertices.size()), mesh.data(), ULONG(mesh.size() / corners), mode);
}

// The bitmap through the device context's stretch mode, as a blit from a
// memory device context draws it.
void MetafilePlayer::DrawBitmap16(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                  int srcWidth, int srcHeight, const RecordReader& record, size_t offset, DWORD rop)
{
    const int width = record.S16(offset + 2), height = record.S16(offset + 4), rowBytes = record.S16(offset + 6);
    const int planes = record.U8(offset + 8), bpp = record.U8(offset + 9);
    const bool knownDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (!record.Has(offset, 10) || planes != 1 || !knownDepth || width <= 0 || height <= 0)
        return;
    const size_t stride = (size_t(width) * size_t(bpp) + 15) / 16 * 2;
    if (size_t(std::max(rowBytes, 0)) < stride || !record.Has(offset + 10, size_t(rowBytes) * size_t(height)))
        return;
    const DeviceArea d = ToDeviceArea(xDest, yDest, destWidth, destHeight);
    if (!m_count.AffordDib(d.box, ropUsesPattern(rop), double(width) * height))
        return;
    // Rows a whole number of 16-bit words, as a bitmap's bits are given.
    std::vector<uint8_t> rows(stride * size_t(height));
    for (size_t y = 0; y < size_t(height); y++)
        memcpy(rows.data() + stride * y, record.At(offset + 10 + size_t(rowBytes) * y), stride);
    HBITMAP bitmap = CreateBitmap(width, height, 1, UINT(bpp), rows.data());
    if (!bitmap)
        return;
    HDC source = CreateCompatibleDC(m_dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    StretchBlt(m_dc, d.x, d.y, d.width, d.height, source, xSrc, ySrc, srcWidth, srcHeight, rop);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);
}

void MetafilePlayer::PatternFill(const RECT& rect, DWORD rop)
{
    if (m_count.AffordPatternFill(rect, rop == PATCOPY))
        PatBlt(m_dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rop);
}

}  // namespace gdi
