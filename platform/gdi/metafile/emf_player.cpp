#include "gdi/metafile/emf_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/metafile/emf_records.h"

namespace gdi {

float F32(const RecordReader& r, size_t offset)
{
    uint32_t bits = r.U32(offset);
    float f;
    memcpy(&f, &bits, 4);
    return std::isfinite(f) ? f : 0.0f;
}

namespace {

const uint32_t kStockObject = 0x80000000;

// The record holds the limit as a whole number; some writers store a
// float's bits there instead, which no whole limit a drawing needs reaches.
float MiterLimit(uint32_t stored)
{
    if (stored < 0x10000)
        return float(stored);
    float f;
    memcpy(&f, &stored, 4);
    return std::isfinite(f) ? f : 0.0f;
}

// The header's fixed part holds the reference device's size in
// micrometres when it reaches 108 bytes before its description and pixel
// format begin.
bool HoldsMicrometres(const ENHMETAHEADER& h)
{
    const DWORD kExtended = 108;
    return h.nSize >= kExtended && (h.nDescription == 0 || h.offDescription >= kExtended) &&
           (h.cbPixelFormat == 0 || h.offPixelFormat >= kExtended);
}

// A device's pixels an inch along one axis, from its pixels and its
// micrometres along it; 0 for sizes no device has.
double DotsPerInch(LONG pixels, double micrometres)
{
    const double kFewest = 10, kMost = 100000;
    if (pixels <= 0 || !(micrometres > 0))
        return 0;
    const double dpi = pixels * 25400.0 / micrometres;
    return dpi >= kFewest && dpi <= kMost ? dpi : 0;
}

}  // namespace

EmfPlayer::EmfPlayer(HDC dc, const RECT& dest, const ENHMETAHEADER& h) : MetafilePlayer(dc, dest)
{
    SetReferenceResolution(h);
    double left = h.rclBounds.left, top = h.rclBounds.top;
    double width = double(h.rclBounds.right) - h.rclBounds.left;
    double height = double(h.rclBounds.bottom) - h.rclBounds.top;
    double frameWidth = double(h.rclFrame.right) - h.rclFrame.left;
    double frameHeight = double(h.rclFrame.bottom) - h.rclFrame.top;
    if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0 && h.szlDevice.cx > 0 &&
        h.szlDevice.cy > 0 && frameWidth > 0 && frameHeight > 0) {
        double px = double(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0);
        double py = double(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0);
        m_pixelWidth = 1 / px;
        m_pixelHeight = 1 / py;
        left = h.rclFrame.left * px;
        top = h.rclFrame.top * py;
        width = frameWidth * px;
        height = frameHeight * py;
    }
    m_frameLeft = left;
    m_frameTop = top;
    m_scaleX = width > 0 ? (dest.right - dest.left) / width : 1.0;
    m_scaleY = height > 0 ? (dest.bottom - dest.top) / height : 1.0;
}

// The micrometres are the finer measure; the millimetres serve where the
// header lacks them, and 96 dots an inch where neither makes sense.
void EmfPlayer::SetReferenceResolution(const ENHMETAHEADER& h)
{
    double x = 0, y = 0;
    if (HoldsMicrometres(h)) {
        x = DotsPerInch(h.szlDevice.cx, h.szlMicrometers.cx);
        y = DotsPerInch(h.szlDevice.cy, h.szlMicrometers.cy);
    }
    if (x == 0 || y == 0) {
        x = DotsPerInch(h.szlDevice.cx, h.szlMillimeters.cx * 1000.0);
        y = DotsPerInch(h.szlDevice.cy, h.szlMillimeters.cy * 1000.0);
    }
    if (x > 0 && y > 0) {
        m_referenceDpiX = x;
        m_referenceDpiY = y;
    }
}

PointD EmfPlayer::ReferenceToDevice(const PointD& p) const
{
    return {m_dest.left + (p.x - m_frameLeft) * m_scaleX, m_dest.top + (p.y - m_frameTop) * m_scaleY};
}

void EmfPlayer::Play(const uint8_t* bytes, size_t size)
{
    RecordReader header(bytes, size);
    m_slots.assign(header.U16(56), nullptr);  // the header's handle count
    size_t pos = 0;
    while (pos + 8 <= size && m_count.KeepPlaying()) {
        RecordReader record(bytes + pos, size - pos);
        uint32_t type = record.U32(0), length = record.U32(4);
        if (length < 8 || length % 4 || length > size - pos || type == kEof)
            return;
        PlayRecord(type, RecordReader(bytes + pos, length));
        pos += length;
    }
}

void EmfPlayer::PlayRecord(uint32_t type, const RecordReader& r)
{
    PlayState(type, r) || PlayMapping(type, r) || PlayObject(type, r) || PlayShape(type, r) ||
        PlayPoly(type, r) || PlayPath(type, r) || PlayTextOrBitmap(type, r) || PlayBlendOrGradient(type, r) ||
        PlayMoreText(type, r) || PlayCurve(type, r) || PlayRegion(type, r);
}

bool EmfPlayer::PlayState(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kSaveDc: SaveState(); return true;
    case kRestoreDc: RestoreState(r.S32(8)); return true;
    case kSetBkMode: SetBkMode(m_dc, int(r.U32(8))); return true;
    case kSetRop2: SetROP2(m_dc, int(r.U32(8))); return true;
    case kSetPolyFillMode: SetPolyFillMode(m_dc, int(r.U32(8))); return true;
    case kSetMiterLimit: SetMiterLimit(m_dc, MiterLimit(r.U32(8)), nullptr); return true;
    case kSetStretchBltMode: SetStretchBltMode(m_dc, int(r.U32(8))); return true;
    case kSetTextAlign: SetTextAlign(m_dc, r.U32(8)); return true;
    case kSetTextColor: SetTextColor(m_dc, r.U32(8) & 0xFFFFFF); return true;
    case kSetBkColor: SetBkColor(m_dc, r.U32(8) & 0xFFFFFF); return true;
    case kSetBrushOrg: SetBrushOrgEx(m_dc, r.S32(8), r.S32(12), nullptr); return true;
    case kRealizePalette: RealizePalette(m_dc); return true;
    case kExcludeClipRect: ExcludeClip(r.S32(8), r.S32(12), r.S32(16), r.S32(20)); return true;
    case kIntersectClipRect: IntersectClip(r.S32(8), r.S32(12), r.S32(16), r.S32(20)); return true;
    case kExtSelectClipRgn: SelectClipRects(r); return true;
    default: return false;
    }
}

// Region rectangles are in the reference device's pixels.
void EmfPlayer::SelectClipRects(const RecordReader& r)
{
    uint32_t dataBytes = r.U32(8);
    int mode = int(r.U32(12));
    if (dataBytes == 0 || !r.Has(16, dataBytes) || dataBytes < 32) {
        if (mode == RGN_COPY)
            SelectClipRgn(m_dc, nullptr);
        return;
    }
    uint32_t count = std::min<uint32_t>(r.U32(24), (dataBytes - 32) / 16);
    if (!m_count.AffordClip(count))
        return;
    std::vector<HRGN> parts;
    for (uint32_t i = 0; i < count; i++) {
        size_t o = 48 + 16 * size_t(i);
        PointD a = ReferenceToDevice({double(r.S32(o)), double(r.S32(o + 4))});
        PointD b = ReferenceToDevice({double(r.S32(o + 8)), double(r.S32(o + 12))});
        parts.push_back(CreateRectRgn(int(std::lround(std::clamp(a.x, -1e6, 1e6))),
                                      int(std::lround(std::clamp(a.y, -1e6, 1e6))),
                                      int(std::lround(std::clamp(b.x, -1e6, 1e6))),
                                      int(std::lround(std::clamp(b.y, -1e6, 1e6)))));
    }
    // Joined in pairs, so that no rectangle is merged into a large area
    // more than a few times.
    for (size_t step = 1; step < parts.size(); step *= 2)
        for (size_t i = 0; i + step < parts.size(); i += 2 * step) {
            CombineRgn(parts[i], parts[i], parts[i + step], RGN_OR);
            DeleteObject(parts[i + step]);
        }
    HRGN area = parts.empty() ? CreateRectRgn(0, 0, 0, 0) : parts[0];
    ExtSelectClipRgn(m_dc, area, mode);
    DeleteObject(area);
}

void EmfPlayer::ModifyWorld(const RecordReader& r, uint32_t mode)
{
    double x[6];
    for (int i = 0; i < 6; i++)
        x[i] = F32(r, 8 + 4 * size_t(i));
    double* w = m_map.world;
    if (mode == 1) {
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::copy(identity, identity + 6, w);
        return;
    }
    if (mode == 4) {
        std::copy(x, x + 6, w);
        return;
    }
    // Left multiplication applies the new transform first.
    const double* a = mode == 2 ? x : w;
    const double* b = mode == 2 ? w : x;
    if (mode != 2 && mode != 3)
        return;
    double m[6] = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
                   a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
                   a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
    std::copy(m, m + 6, w);
}

bool EmfPlayer::PlayMapping(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kSetMapMode: m_map.mapMode = int(r.U32(8)); return true;
    case kSetWindowExt:
        if (r.S32(8) && r.S32(12))
            m_map.windowExt = {r.S32(8), r.S32(12)};
        KeepUnitsSquare();
        return true;
    case kSetWindowOrg: m_map.windowOrg = {r.S32(8), r.S32(12)}; return true;
    case kSetViewportExt:
        if (r.S32(8) && r.S32(12))
            m_map.viewportExt = {r.S32(8), r.S32(12)};
        KeepUnitsSquare();
        return true;
    case kSetViewportOrg: m_map.viewportOrg = {r.S32(8), r.S32(12)}; return true;
    case kScaleViewportExt:
    case kScaleWindowExt: {
        SIZE& ext = type == kScaleWindowExt ? m_map.windowExt : m_map.viewportExt;
        int xNum = r.S32(8), xDenom = r.S32(12), yNum = r.S32(16), yDenom = r.S32(20);
        if (xNum && xDenom && yNum && yDenom) {
            SIZE scaled = {LONG(int64_t(ext.cx) * xNum / xDenom), LONG(int64_t(ext.cy) * yNum / yDenom)};
            if (scaled.cx && scaled.cy)
                ext = scaled;
        }
        KeepUnitsSquare();
        return true;
    }
    case kSetWorldTransform: ModifyWorld(r, 4); return true;
    case kModifyWorldTransform: ModifyWorld(r, r.U32(32)); return true;
    default: return false;
    }
}

bool EmfPlayer::PlayObject(uint32_t type, const RecordReader& r)
{
    uint32_t index = r.U32(8);
    // Indices name slots of the header's table; anything else is ignored.
    bool validSlot = index > 0 && index < m_slots.size();
    switch (type) {
    case kCreatePen:
        if (validSlot)
            SetSlot(index, MakePen(int(r.U32(12)), r.S32(16), r.U32(24)));
        return true;
    case kExtCreatePen:
        if (validSlot)
            SetSlot(index, MakeExtPen(r));
        return true;
    case kCreateBrush:
        if (validSlot)
            SetSlot(index, MakeBrush(r.U32(12), r.U32(16), r.U32(20)));
        return true;
    case kCreateMonoBrush:
    case kCreateDibPatternBrush: {
        // A DIB pattern's colours are its own, in a table of colours.
        const bool monochrome = type == kCreateMonoBrush;
        if (validSlot)
            SetSlot(index, monochrome || r.U32(12) == DIB_RGB_COLORS
                               ? MakeDibBrush(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28), monochrome, r.U32(12))
                               : nullptr);
        return true;
    }
    case kCreateFont: {
        if (!validSlot || !r.Has(12, 92))
            return true;
        LOGFONT font{};
        font.lfHeight = r.S32(12);
        font.lfWidth = r.S32(16);
        font.lfEscapement = r.S32(20);
        font.lfOrientation = r.S32(24);
        font.lfWeight = r.S32(28);
        memcpy(&font.lfItalic, r.At(32), 8);
        std::string face = Utf16ToUtf8(r.At(40), 32);
        strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        SetSlot(index, MakeFont(font));
        return true;
    }
    case kCreatePalette: {
        if (!validSlot)
            return true;
        uint32_t count = std::min<uint32_t>(r.U16(14), uint32_t((r.Size() - std::min<size_t>(r.Size(), 16)) / 4));
        if (count == 0)
            return true;
        std::vector<uint8_t> log(sizeof(LOGPALETTE) + size_t(count) * 4, 0);
        LOGPALETTE* pal = reinterpret_cast<LOGPALETTE*>(log.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = WORD(count);
        memcpy(pal->palPalEntry, r.At(16), size_t(count) * 4);
        HPALETTE palette = CreatePalette(pal);
        if (palette)
            m_created.push_back(palette);
        SetSlot(index, palette);
        return true;
    }
    case kSelectObject:
    case kSelectPalette: {
        HGDIOBJ object = (index & kStockObject) ? GetStockObject(int(index & ~kStockObject)) : Slot(index);
        if (object && type == kSelectPalette)
            SelectPalette(m_dc, HPALETTE(object), FALSE);
        else if (object)
            SelectObject(m_dc, object);
        return true;
    }
    case kDeleteObject:
        if (validSlot)
            DeleteSlot(index);
        return true;
    default: return false;
    }
}

// The index of an object in the table, or of a stock object.
HGDIOBJ EmfPlayer::ObjectAt(uint32_t index) const
{
    return (index & kStockObject) ? GetStockObject(int(index & ~kStockObject)) : Slot(index);
}

// Regions drawn are in logical units; a record whose region does not lie
// whole in it draws nothing.
bool EmfPlayer::PlayRegion(uint32_t type, const RecordReader& r)
{
    std::vector<RECT> rects;
    switch (type) {
    case kSelectClipPath: SelectClipPath(int(r.U32(8))); return true;
    case kOffsetClipRgn: OffsetClip(r.S32(8), r.S32(12)); return true;
    case kFillRgn:
        if (ReadRegionData(r, 32, r.U32(24), rects))
            DrawRegion(RegionDrawing::Fill, rects, ObjectAt(r.U32(28)));
        return true;
    case kFrameRgn:
        if (ReadRegionData(r, 40, r.U32(24), rects))
            DrawRegion(RegionDrawing::Frame, rects, ObjectAt(r.U32(28)), r.S32(32), r.S32(36));
        return true;
    case kInvertRgn:
    case kPaintRgn:
        if (ReadRegionData(r, 28, r.U32(24), rects))
            DrawRegion(type == kInvertRgn ? RegionDrawing::Invert : RegionDrawing::Paint, rects);
        return true;
    default: return false;
    }
}

}  // namespace gdi
