#include "gdi/metafile/emf_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/curve_geometry.h"

namespace gdi {

namespace {

enum : uint32_t {
    kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5,
    kPolylineTo = 6, kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10,
    kSetViewportExt = 11, kSetViewportOrg = 12, kSetBrushOrg = 13, kEof = 14, kSetPixelV = 15, kSetMapMode = 17,
    kSetBkMode = 18, kSetPolyFillMode = 19, kSetRop2 = 20, kSetStretchBltMode = 21,
    kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveTo = 27,
    kExcludeClipRect = 29, kIntersectClipRect = 30, kScaleViewportExt = 31,
    kScaleWindowExt = 32, kSaveDc = 33, kRestoreDc = 34, kSetWorldTransform = 35,
    kModifyWorldTransform = 36, kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39,
    kDeleteObject = 40, kEllipse = 42, kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46,
    kPie = 47, kSelectPalette = 48, kCreatePalette = 49, kRealizePalette = 52, kLineTo = 54,
    kArcTo = 55, kSetMiterLimit = 58, kBeginPath = 59, kEndPath = 60, kCloseFigure = 61, kFillPath = 62,
    kStrokeAndFillPath = 63, kStrokePath = 64, kAbortPath = 68, kExtSelectClipRgn = 75,
    kBitBlt = 76, kStretchBlt = 77, kStretchDiBits = 81, kCreateFont = 82, kExtTextOutA = 83,
    kExtTextOutW = 84, kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87,
    kPolyBezierTo16 = 88, kPolylineTo16 = 89, kPolyPolyline16 = 90, kPolyPolygon16 = 91,
    kCreateMonoBrush = 93, kCreateDibPatternBrush = 94, kExtCreatePen = 95,
    kMaskBlt = 78, kPlgBlt = 79, kSetDiBitsToDevice = 80, kAlphaBlend = 114, kTransparentBlt = 116,
    kGradientFill = 118,
    kPolyTextOutA = 96, kPolyTextOutW = 97, kSmallTextOut = 108, kSetTextJustification = 120,
    kAngleArc = 41, kPolyDraw = 56, kSetArcDirection = 57, kPolyDraw16 = 92,
    kOffsetClipRgn = 26, kSelectClipPath = 67, kFillRgn = 71, kFrameRgn = 72, kInvertRgn = 73, kPaintRgn = 74,
};

// A small text out's options: no rectangle before its string, and a byte
// a character.
const uint32_t kNoRect = 0x0100, kSmallChars = 0x0200;
const uint32_t kAdvancedMode = 2;
// A text record's text object: its reference point, string, options,
// rectangle and spacing array.
const size_t kTextObjectBytes = 40;

const uint32_t kStockObject = 0x80000000;

float F32(const RecordReader& r, size_t offset)
{
    uint32_t bits = r.U32(offset);
    float f;
    memcpy(&f, &bits, 4);
    return std::isfinite(f) ? f : 0.0f;
}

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
}  // namespace

EmfPlayer::EmfPlayer(HDC dc, const RECT& dest, const ENHMETAHEADER& h) : MetafilePlayer(dc, dest)
{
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

std::vector<PointD> EmfPlayer::Points(const RecordReader& r, size_t offset, size_t count, bool small) const
{
    size_t step = small ? 4 : 8;
    std::vector<PointD> points;
    for (size_t i = 0; i < count && r.Has(offset + step * i, step); i++) {
        size_t o = offset + step * i;
        points.push_back(small ? PointD{double(r.S16(o)), double(r.S16(o + 2))}
                               : PointD{double(r.S32(o)), double(r.S32(o + 4))});
    }
    return points;
}

bool EmfPlayer::PlayShape(uint32_t type, const RecordReader& r)
{
    int left = r.S32(8), top = r.S32(12), right = r.S32(16), bottom = r.S32(20);
    switch (type) {
    case kMoveTo:
        m_position = {double(r.S32(8)), double(r.S32(12))};
        m_figureStart = m_position;
        if (m_inPath)
            AddToPath({m_position}, true);
        else
            MoveTo(r.S32(8), r.S32(12));
        return true;
    case kLineTo:
        if (m_inPath)
            ContinuePath({{double(r.S32(8)), double(r.S32(12))}});
        else
            LineTo(r.S32(8), r.S32(12));
        m_position = {double(r.S32(8)), double(r.S32(12))};
        return true;
    case kSetPixelV: {
        POINT p = ToDevice(r.S32(8), r.S32(12));
        PaintPixel(p, r.U32(16) & 0xFFFFFF);
        return true;
    }
    case kRectangle:
        if (m_inPath)
            AddClosedFigure({{double(left), double(top)}, {double(right), double(top)},
                             {double(right), double(bottom)}, {double(left), double(bottom)}});
        else
            DrawRectangle(left, top, right, bottom);
        return true;
    case kEllipse:
        if (m_inPath)
            AddClosedFigure(EllipseOutline(left, top, right, bottom, {0, 0}));
        else
            DrawEllipse(left, top, right, bottom);
        return true;
    case kRoundRect:
        if (m_inPath)
            AddClosedFigure(RoundRectOutline(left, top, right, bottom, r.S32(24), r.S32(28), {0, 0}));
        else
            DrawRoundRect(left, top, right, bottom, r.S32(24), r.S32(28));
        return true;
    case kArc:
    case kChord:
    case kPie: {
        ArcKind kind = type == kPie ? ArcKind::Pie : type == kChord ? ArcKind::Chord : ArcKind::Arc;
        if (m_inPath)
            AddArcToPath(kind, left, top, right, bottom, r.S32(24), r.S32(28), r.S32(32), r.S32(36));
        else
            DrawArc(kind, left, top, right, bottom, r.S32(24), r.S32(28), r.S32(32), r.S32(36));
        return true;
    }
    default: return false;
    }
}

bool EmfPlayer::PlayPoly(uint32_t type, const RecordReader& r)
{
    bool small = type >= kPolyBezier16 && type <= kPolyPolygon16;
    uint32_t base = small ? type - kPolyBezier16 + kPolyBezier : type;
    if (type < kPolyBezier || (type > kPolyPolygon && !small))
        return false;
    if (base == kPolyPolyline || base == kPolyPolygon) {
        size_t polygons = std::min<size_t>(r.U32(24), r.Size() / 4);
        size_t offset = 32 + 4 * polygons;
        std::vector<std::vector<PointD>> rings;
        for (size_t i = 0; i < polygons && r.Has(offset, 0); i++) {
            size_t count = std::min<size_t>(r.U32(32 + 4 * i), r.Size());
            rings.push_back(Points(r, offset, count, small));
            offset += count * (small ? 4 : 8);
        }
        if (m_inPath) {
            for (const std::vector<PointD>& ring : rings)
                if (base == kPolyPolygon)
                    AddClosedFigure(ring);
                else
                    AddToPath(ring, true);
        } else if (base == kPolyPolygon) {
            DrawPolyPolygon(rings);
        } else {
            for (const std::vector<PointD>& ring : rings)
                DrawPolyline(ring);
        }
        return true;
    }
    std::vector<PointD> points = Points(r, 28, std::min<size_t>(r.U32(24), r.Size()), small);
    if (points.empty())
        return true;
    switch (base) {
    case kPolygon:
        if (m_inPath)
            AddClosedFigure(points);
        else
            DrawPolygon(points);
        break;
    case kPolyline:
        if (m_inPath)
            AddToPath(points, true);
        else
            DrawPolyline(points);
        break;
    case kPolyBezier: {
        std::vector<PointD> rest(points.begin() + 1, points.end());
        std::vector<PointD> curve = Beziers(points.front(), rest);
        if (curve.empty())
            break;
        if (m_inPath)
            AddToPath(curve, true);
        else
            DrawPolyline(curve);
        break;
    }
    case kPolylineTo:
    case kPolyBezierTo: {
        std::vector<PointD> line = base == kPolylineTo ? points : Beziers(m_position, points);
        if (line.empty())
            break;
        if (base == kPolylineTo)
            line.insert(line.begin(), m_position);
        if (m_inPath)
            ContinuePath(std::vector<PointD>(line.begin() + 1, line.end()));
        else
            DrawPolyline(line);
        m_position = line.back();
        if (!m_inPath)
            MoveTo(int(m_position.x), int(m_position.y));
        break;
    }
    }
    return true;
}

void EmfPlayer::ClearPath()
{
    m_path.clear();
    m_closed.clear();
    m_devicePath.clear();
    m_pathPoints = 0;
}

// A path holds at most so many points: curves and shapes add many points
// for few bytes, and the path is kept until it is drawn. A drawing whose
// path would grow past them is refused.
const size_t kMostPathPoints = size_t(1) << 21;

void EmfPlayer::AddToPath(const std::vector<PointD>& points, bool newFigure)
{
    if (points.size() > kMostPathPoints - m_pathPoints) {
        m_count.Refuse();
        return;
    }
    m_pathPoints += points.size();
    if (newFigure || m_path.empty()) {
        m_path.emplace_back();
        m_closed.push_back(false);
        m_devicePath.emplace_back();
    }
    m_path.back().insert(m_path.back().end(), points.begin(), points.end());
    const std::vector<POINT> device = ToDevicePoints(points);
    m_devicePath.back().insert(m_devicePath.back().end(), device.begin(), device.end());
}

// A closed shape in a path is a figure of its own, closed.
void EmfPlayer::AddClosedFigure(std::vector<PointD> points)
{
    if (points.empty())
        return;
    points.push_back(points.front());
    const size_t figures = m_path.size();
    AddToPath(points, true);
    if (m_path.size() > figures)
        m_closed.back() = true;
}

// An arc in a path starts a figure of its own; a chord's and a pie's are
// closed, the pie's through the centre.
void EmfPlayer::AddArcToPath(ArcKind kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                             int yEnd)
{
    std::vector<PointD> points = ArcPoints(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    if (points.empty())
        return;
    if (kind == ArcKind::Pie)
        points.insert(points.begin(), {(double(left) + right) / 2, (double(top) + bottom) / 2});
    if (kind == ArcKind::Arc)
        AddToPath(points, true);
    else
        AddClosedFigure(std::move(points));
}

void EmfPlayer::FinishPath(bool fill, bool stroke)
{
    if (fill && !stroke) {
        HGDIOBJ pen = SelectObject(m_dc, GetStockObject(NULL_PEN));
        DrawPolyPolygon(m_path);
        SelectObject(m_dc, pen);
    } else if (fill) {
        DrawPolyPolygon(m_path);
    } else {
        for (size_t i = 0; i < m_path.size(); ++i)
            if (m_closed[i] && !RoundPen())
                DrawOutline(m_path[i]);
            else
                DrawPolyline(m_path[i]);
    }
    ClearPath();
}

bool EmfPlayer::PlayPath(uint32_t type, const RecordReader&)
{
    switch (type) {
    case kBeginPath:
        m_inPath = true;
        ClearPath();
        return true;
    case kEndPath: m_inPath = false; return true;
    case kAbortPath:
        m_inPath = false;
        ClearPath();
        return true;
    case kCloseFigure:
        if (!m_path.empty() && !m_path.back().empty()) {
            m_path.back().push_back(m_path.back().front());
            m_closed.back() = true;
        }
        return true;
    case kFillPath: FinishPath(true, false); return true;
    case kStrokePath: FinishPath(false, true); return true;
    case kStrokeAndFillPath: FinishPath(true, true); return true;
    default: return false;
    }
}

bool EmfPlayer::PlayTextOrBitmap(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kExtTextOutA:
    case kExtTextOutW: {
        const size_t at = 36, unit = type == kExtTextOutW ? 2 : 1;
        if (TextObjectFits(r, at, unit))
            DrawTextObject(r, at, at + kTextObjectBytes, unit, r.U32(24) == kAdvancedMode);
        return true;
    }
    case kStretchDiBits:
        DrawDib(r.S32(24), r.S32(28), r.S32(72), r.S32(76), r.S32(32), r.S32(36), r.S32(40),
                r.S32(44), r, r.U32(48), r.U32(52), r.U32(56), r.U32(60), r.U32(68));
        return true;
    case kBitBlt:
    case kStretchBlt: {
        int x = r.S32(24), y = r.S32(28), cx = r.S32(32), cy = r.S32(36);
        if (r.U32(88) == 0) {
            RECT rect = ToDeviceRect(x, y, x + cx, y + cy);
            PatternFill(rect, r.U32(40));
            return true;
        }
        int srcWidth = type == kStretchBlt ? r.S32(100) : cx;
        int srcHeight = type == kStretchBlt ? r.S32(104) : cy;
        DrawDib(x, y, cx, cy, r.S32(44), r.S32(48), srcWidth, srcHeight, r, r.U32(84), r.U32(88),
                r.U32(92), r.U32(96), r.U32(40), true);
        return true;
    }
    default: return false;
    }
}

namespace {

DibPlace PlaceAt(const RecordReader& r, size_t offset)
{
    return {r.U32(offset), r.U32(offset + 4), r.U32(offset + 8), r.U32(offset + 12)};
}

const uint8_t kSourceOver = 0;
const uint8_t kSourceAlpha = 1;

}  // namespace

bool EmfPlayer::PlayBlendOrGradient(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kAlphaBlend:
        // Only the one blend operation there is.
        if (r.U8(40) == kSourceOver)
            BlendDib(r.S32(24), r.S32(28), r.S32(32), r.S32(36), r.S32(44), r.S32(48), r.S32(100), r.S32(104), r,
                     PlaceAt(r, 84), r.U8(42), r.U8(43) & kSourceAlpha);
        return true;
    case kTransparentBlt:
        TransparentDib(r.S32(24), r.S32(28), r.S32(32), r.S32(36), r.S32(44), r.S32(48), r.S32(100), r.S32(104), r,
                       PlaceAt(r, 84), r.U32(40));
        return true;
    case kMaskBlt:
        MaskDib(r.S32(24), r.S32(28), r.S32(32), r.S32(36), r.S32(44), r.S32(48), r, PlaceAt(r, 84), r.S32(100),
                r.S32(104), PlaceAt(r, 112), r.U32(40));
        return true;
    case kPlgBlt: {
        const PointD corners[3] = {{double(r.S32(24)), double(r.S32(28))},
                                   {double(r.S32(32)), double(r.S32(36))},
                                   {double(r.S32(40)), double(r.S32(44))}};
        ParallelogramDib(corners, r.S32(48), r.S32(52), r.S32(56), r.S32(60), r, PlaceAt(r, 96), r.S32(112),
                         r.S32(116), PlaceAt(r, 124));
        return true;
    }
    case kSetDiBitsToDevice:
        DibToDevice(r.S32(24), r.S32(28), r.S32(32), r.S32(36), r.S32(40), r.S32(44), r.U32(68), r.U32(72), r,
                    PlaceAt(r, 48));
        return true;
    case kGradientFill: PlayGradient(r); return true;
    default: return false;
    }
}

// Whether the string of the text object at the offset lies in the record.
bool EmfPlayer::TextObjectFits(const RecordReader& r, size_t at, size_t unit)
{
    return r.Has(r.U32(at + 12), size_t(r.U32(at + 8)) * unit);
}

// The text object at the offset, drawn; its spacing array, where the
// record has one, lies at or after dataStart: an advance a unit, or an
// advance and a rise.
void EmfPlayer::DrawTextObject(const RecordReader& r, size_t at, size_t dataStart, size_t unit, bool advanced)
{
    const uint32_t chars = r.U32(at + 8), offset = r.U32(at + 12), options = r.U32(at + 16);
    const uint32_t spacingOffset = r.U32(at + 36);
    RECT rect = {r.S32(at + 20), r.S32(at + 24), r.S32(at + 28), r.S32(at + 32)};
    const bool pairs = options & ETO_PDY;
    const size_t values = size_t(chars) * (pairs ? 2 : 1);
    std::vector<int32_t> spacing;
    if (spacingOffset >= dataStart && r.Has(spacingOffset, values * 4))
        for (size_t i = 0; i < values; i++)
            spacing.push_back(r.S32(spacingOffset + 4 * i));
    RecordText text = unit == 2 ? Utf16Text(r.At(offset), chars, spacing, pairs)
                                : Latin1Text(r.At(offset), chars, spacing, pairs);
    DrawText(r.S32(at), r.S32(at + 4), options, &rect, text, advanced);
}

bool EmfPlayer::PlayMoreText(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kSmallTextOut: {
        // The rectangle, where there is one, comes before the string.
        const uint32_t chars = r.U32(16), options = r.U32(20);
        const bool hasRect = !(options & kNoRect);
        const size_t at = hasRect ? 52 : 36, unit = options & kSmallChars ? 1 : 2;
        if (!r.Has(at, size_t(chars) * unit))
            return true;
        RECT rect = {r.S32(36), r.S32(40), r.S32(44), r.S32(48)};
        RecordText text = unit == 2 ? Utf16Text(r.At(at), chars, {}, false) : Latin1Text(r.At(at), chars, {}, false);
        DrawText(r.S32(8), r.S32(12), options, hasRect ? &rect : nullptr, text, r.U32(24) == kAdvancedMode);
        return true;
    }
    case kPolyTextOutA:
    case kPolyTextOutW: {
        // Every string must lie in the record before any is drawn: a
        // damaged record draws nothing.
        const size_t count = r.U32(36), first = 40, unit = type == kPolyTextOutW ? 2 : 1;
        if (count > r.Size() / kTextObjectBytes || !r.Has(first, count * kTextObjectBytes))
            return true;
        const size_t dataStart = first + count * kTextObjectBytes;
        for (size_t i = 0; i < count; i++)
            if (!TextObjectFits(r, first + i * kTextObjectBytes, unit))
                return true;
        for (size_t i = 0; i < count && !m_count.Exhausted(); i++)
            DrawTextObject(r, first + i * kTextObjectBytes, dataStart, unit, r.U32(24) == kAdvancedMode);
        return true;
    }
    case kSetTextJustification: SetJustification(r.S32(8), r.S32(12)); return true;
    default: return false;
    }
}

// Vertices of 16 bytes, then rectangles of two indices or triangles of
// three; a record that does not hold them all draws nothing.
void EmfPlayer::PlayGradient(const RecordReader& r)
{
    const size_t kVertices = 36;
    const uint64_t vertexCount = r.U32(24), meshCount = r.U32(28);
    const uint32_t mode = r.U32(32);
    const uint64_t corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    if (mode > GRADIENT_FILL_TRIANGLE || vertexCount * 16 + meshCount * corners * 4 > r.Size() - std::min(r.Size(), kVertices))
        return;
    std::vector<TRIVERTEX> vertices(vertexCount);
    for (size_t i = 0; i < vertexCount; i++) {
        const size_t o = kVertices + 16 * i;
        vertices[i] = {r.S32(o), r.S32(o + 4), r.U16(o + 8), r.U16(o + 10), r.U16(o + 12), r.U16(o + 14)};
    }
    std::vector<ULONG> mesh(meshCount * corners);
    for (size_t i = 0; i < mesh.size(); i++)
        mesh[i] = r.U32(kVertices + 16 * vertexCount + 4 * i);
    DrawGradient(std::move(vertices), std::move(mesh), mode);
}

bool EmfPlayer::PlayCurve(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kSetArcDirection: SetArcDirection(m_dc, int(r.U32(8))); return true;
    case kArcTo:
        if (r.Has(8, 32))
            ContinueWith(ArcPoints(r.S32(8), r.S32(12), r.S32(16), r.S32(20), r.S32(24), r.S32(28), r.S32(32),
                                   r.S32(36)));
        return true;
    case kAngleArc: {
        // Each point is a sine and a cosine.
        if (!r.Has(8, 20))
            return true;
        const std::vector<PointD> arc = AngleArcPoints(r.S32(8), r.S32(12), r.U32(16), F32(r, 20), F32(r, 24));
        if (m_count.AffordCurvePoints(double(arc.size())))
            ContinueWith(arc);
        return true;
    }
    case kPolyDraw:
    case kPolyDraw16: PlayPolyDraw(r, type == kPolyDraw16); return true;
    default: return false;
    }
}

// The index of an object in the table, or of a stock object.
HGDIOBJ EmfPlayer::ObjectAt(uint32_t index) const
{
    return (index & kStockObject) ? GetStockObject(int(index & ~kStockObject)) : Slot(index);
}

// A closed path becomes part of the clip and is then gone.
void EmfPlayer::SelectClipPath(int mode)
{
    if (m_inPath || m_path.empty())
        return;
    SelectClipFigures(m_devicePath, mode);
    ClearPath();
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

// A line from the current position to the first point, then through the
// rest; the current position is left at the last.
void EmfPlayer::ContinueWith(const std::vector<PointD>& points)
{
    if (points.empty())
        return;
    if (m_inPath) {
        ContinuePath(points);
    } else {
        std::vector<PointD> line{m_position};
        line.insert(line.end(), points.begin(), points.end());
        DrawPolyline(line);
    }
    MoveCurrent(points.back());
}

// A path's first figure starts at the current position.
void EmfPlayer::ContinuePath(const std::vector<PointD>& points)
{
    if (m_path.empty() || m_path.back().empty())
        AddToPath({m_position}, true);
    AddToPath(points, false);
}

// A curve's end lies between whole units.
void EmfPlayer::MoveCurrent(const PointD& to)
{
    m_position = to;
    if (m_inPath)
        return;
    const POINT device = ToDevice(to.x, to.y);
    MoveToEx(m_dc, device.x, device.y, nullptr);
}

// Points, then a type for each: moves, lines and Beziers from the current
// position, a figure closed by a line back to its start where a type says
// so. A record whose points or types do not all fit, or whose types are not
// all known, draws nothing.
void EmfPlayer::PlayPolyDraw(const RecordReader& r, bool small)
{
    const uint64_t count = r.U32(24), step = small ? 4 : 8, first = 28;
    if (count * (step + 1) > r.Size() - std::min<size_t>(r.Size(), first) ||
        !polyDrawTypesKnown(r.At(first + count * step), count))
        return;
    const std::vector<PointD> points = Points(r, first, count, small);
    const uint8_t* types = r.At(first + count * step);
    auto chords = [this](const PointD* curve) { return BezierChords(curve); };
    std::vector<std::vector<PointD>> figures;
    PointD start = m_figureStart;
    const double curvePoints = polyDrawFigures(points.data(), types, count, m_position, start, chords, false, figures);
    if (curvePoints && !m_count.AffordCurvePoints(curvePoints))
        return;
    start = m_figureStart;
    polyDrawFigures(points.data(), types, count, m_position, start, chords, true, figures);
    DrawFigures(figures);
    m_figureStart = start;
    MoveCurrent(figures.back().back());
}

// In a path the first figure goes on from where the path is; every other
// starts one of its own.
void EmfPlayer::DrawFigures(const std::vector<std::vector<PointD>>& figures)
{
    for (size_t i = 0; i < figures.size(); i++) {
        const std::vector<PointD>& figure = figures[i];
        if (m_inPath && i == 0) {
            if (figure.size() > 1)
                ContinuePath(std::vector<PointD>(figure.begin() + 1, figure.end()));
        } else if (m_inPath) {
            AddToPath(figure, true);
        } else if (figure.size() >= 2) {
            DrawPolyline(figure);
        }
    }
}

}  // namespace gdi
