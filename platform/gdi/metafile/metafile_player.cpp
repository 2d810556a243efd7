#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "gdi/curve_geometry.h"
#include "gdi/font.h"
#include "gdi/metafile/device_area.h"
#include "gdi/objects.h"
#include "gdi/pattern.h"
#include "gdi/pixels.h"
#include "gdi/stretch.h"
#include "gdi/target.h"
#include "gdi/dib.h"

namespace gdi {

namespace {

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A DIB a record holds, checked against the record and copied out of it,
// aligned: its header (with a colour table or masks) and its rows.
struct RecordDib {
    std::vector<uint8_t> header;  // a BITMAPINFOHEADER and room for 256 colours or 3 masks
    size_t tableBytes = 0;        // the colours or masks that follow the header
    std::vector<uint8_t> bits;
    int width = 0;
    int rows = 0;
    int bpp = 0;
    bool topDown = false;
    // The bytes of an entry of the colour table: 4 for colours, 2 for
    // indices into the palette, none where the DIB names no table.
    size_t entryBytes = 4;

    // packed: the bits follow the header and its table. held: the bits
    // hold only so many rows from the first the DIB stores, 0 all of them;
    // the copy is then a DIB of those rows.
    bool Read(const RecordReader& record, size_t infoOffset, size_t infoBytes, bool packed, size_t bitsOffset,
              size_t bitsBytes, uint32_t held = 0);
};

bool RecordDib::Read(const RecordReader& record, size_t infoOffset, size_t infoBytes, bool packed, size_t bitsOffset,
                     size_t bitsBytes, uint32_t held)
{
    if (!record.Has(infoOffset, infoBytes) || infoBytes < 40 || (!packed && !record.Has(bitsOffset, bitsBytes)))
        return false;
    RecordReader info(record.At(infoOffset), infoBytes);
    uint32_t headerSize = info.U32(0);
    int32_t w = info.S32(4), height = info.S32(8);
    uint32_t depth = info.U16(14), compression = info.U32(16), used = info.U32(32);
    bool knownDepth = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    bool masks = compression == 3 && (depth == 16 || depth == 32);
    // A header longer than the first holds the masks itself, after its
    // first 40 bytes.
    const size_t kMaskBytes = 12;
    if (headerSize < 40 || headerSize > infoBytes || w <= 0 || w > 65536 || height == 0 || height < -65536 ||
        height > 65536 || !knownDepth || (compression != 0 && !masks) ||
        (masks && headerSize > 40 && headerSize < 40 + kMaskBytes))
        return false;
    uint32_t colours = depth <= 8 ? (used ? used : 1u << depth) : 0;
    size_t table = headerSize + (masks && headerSize == 40 ? kMaskBytes : 0) + size_t(colours) * entryBytes;
    if (colours > (depth <= 8 ? 1u << depth : 0u) || table > infoBytes)
        return false;
    if (packed) {
        bitsOffset = infoOffset + table;
        bitsBytes = infoBytes - table;
    }
    size_t stride = ((size_t(w) * depth + 31) / 32) * 4;
    size_t count = size_t(std::abs(height));
    if (held > count)
        return false;
    count = held ? held : count;
    if (stride * count > bitsBytes)
        return false;
    header.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12, 0);
    memcpy(header.data(), info.At(0), 40);
    reinterpret_cast<BITMAPINFOHEADER*>(header.data())->biSize = 40;
    reinterpret_cast<BITMAPINFOHEADER*>(header.data())->biHeight = height < 0 ? -int32_t(count) : int32_t(count);
    // The copy's header is the first: its masks or colours follow it.
    tableBytes = masks ? kMaskBytes : table - headerSize;
    memcpy(header.data() + 40, info.At(masks ? 40 : headerSize), tableBytes);
    bits.assign(record.At(bitsOffset), record.At(bitsOffset) + stride * count);
    width = w;
    rows = int(count);
    bpp = int(depth);
    topDown = height < 0;
    return true;
}

}  // namespace

uint32_t RecordReader::U32(size_t offset) const
{
    if (!Has(offset, 4))
        return 0;
    const uint8_t* p = m_data + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t RecordReader::U16(size_t offset) const
{
    if (!Has(offset, 2))
        return 0;
    return uint16_t(m_data[offset] | m_data[offset + 1] << 8);
}

std::string Latin1ToUtf8(const uint8_t* text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length && text[i]; i++)
        AppendUtf8(out, text[i]);
    return out;
}

std::string Utf16ToUtf8(const uint8_t* text, size_t units)
{
    std::string out;
    for (size_t i = 0; i < units; i++) {
        uint32_t c = uint32_t(text[2 * i] | text[2 * i + 1] << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            uint32_t low = uint32_t(text[2 * i + 2] | text[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i++;
            }
        }
        if (c == 0)
            break;
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

// Each character takes the spacing of the units it is written in.
void AddCharacter(RecordText& out, char32_t c, size_t unit, size_t units, const std::vector<int32_t>& spacing, bool pairs)
{
    out.chars.push_back(c);
    if (spacing.empty())
        return;
    const size_t step = pairs ? 2 : 1;
    double advance = 0, rise = 0;
    for (size_t u = unit; u < unit + units && (u + 1) * step <= spacing.size(); u++) {
        advance += spacing[u * step];
        if (pairs)
            rise += spacing[u * step + 1];
    }
    out.advance.push_back(advance);
    if (pairs)
        out.rise.push_back(rise);
}

}  // namespace

RecordText Latin1Text(const uint8_t* text, size_t length, const std::vector<int32_t>& spacing, bool pairs)
{
    RecordText out;
    for (size_t i = 0; i < length && text[i]; i++)
        AddCharacter(out, text[i], i, 1, spacing, pairs);
    return out;
}

RecordText Utf16Text(const uint8_t* text, size_t units, const std::vector<int32_t>& spacing, bool pairs)
{
    RecordText out;
    for (size_t i = 0; i < units; i++) {
        uint32_t c = uint32_t(text[2 * i] | text[2 * i + 1] << 8);
        size_t taken = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            uint32_t low = uint32_t(text[2 * i + 2] | text[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                taken = 2;
            }
        }
        if (c == 0)
            break;
        AddCharacter(out, c, i, taken, spacing, pairs);
        i += taken - 1;
    }
    return out;
}

MetafilePlayer::MetafilePlayer(HDC dc, const RECT& dest) : m_dc(dc), m_dest(dest), m_count(dc, dest)
{
    m_savedDc = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
}

MetafilePlayer::~MetafilePlayer()
{
    RestoreDC(m_dc, m_savedDc);
    for (HGDIOBJ object : m_created)
        DeleteObject(object);
}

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
        double perUnit = kMillimetres[m.mapMode - MM_LOMETRIC] * 96 / 25.4;
        return {dx * perUnit + m.viewportOrg.x, -dy * perUnit + m.viewportOrg.y};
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

void MetafilePlayer::SetSlot(size_t index, HGDIOBJ object)
{
    if (index >= m_slots.size())
        m_slots.resize(index + 1, nullptr);
    m_slots[index] = object;
}

HGDIOBJ MetafilePlayer::Slot(size_t index) const
{
    return index < m_slots.size() ? m_slots[index] : nullptr;
}

void MetafilePlayer::DeleteSlot(size_t index)
{
    // The object itself lives until the end of playback: it may still be
    // selected into the device context.
    if (index < m_slots.size())
        m_slots[index] = nullptr;
}

// A style we cannot draw draws as the nearest we can: a user's style
// without its lengths solid, alternate pixels of a geometric pen dotted.
HPEN MetafilePlayer::MakePen(int style, int width, COLORREF color)
{
    int deviceWidth = width <= 1 ? 1 : std::max(1, ToInt(ScaleLength(width)));
    const int dashes = style & PS_STYLE_MASK;
    const int drawn = dashes > PS_INSIDEFRAME && dashes != PS_ALTERNATE ? PS_SOLID : dashes;
    HPEN pen = makePen(DWORD((style & (PS_ENDCAP_MASK | PS_JOIN_MASK)) | drawn), std::min(deviceWidth, 4096),
                       color & 0xFFFFFF);
    if (pen)
        m_created.push_back(pen);
    return pen;
}

namespace {

const size_t kLogPenEx = 28;
const size_t kStyleEntries = kLogPenEx + 24;

}  // namespace

HPEN MetafilePlayer::MakeExtPen(const RecordReader& r)
{
    const uint32_t count = r.U32(kLogPenEx + 20);
    if (!r.Has(kLogPenEx, 24) || uint64_t(count) * 4 > r.Size() - kStyleEntries)
        return nullptr;
    uint32_t style = r.U32(kLogPenEx);
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const int32_t width = r.S32(kLogPenEx + 4);
    const uint32_t brushStyle = r.U32(kLogPenEx + 8);
    const COLORREF color = r.U32(kLogPenEx + 12) & 0xFFFFFF;
    // A geometric pen's lengths are logical; a cosmetic pen's are pixels.
    const double unit = geometric ? ScaleLength(1) : 1;
    const uint32_t dashes = style & PS_STYLE_MASK;
    std::vector<double> userStyle;
    if (dashes == PS_USERSTYLE)
        for (uint32_t i = 0; i < std::min(count, kMaxUserStyle); i++)
            userStyle.push_back(r.U32(kStyleEntries + 4 * size_t(i)) * unit);
    uint32_t drawn = dashes;
    if ((dashes == PS_USERSTYLE && userStyle.empty()) || dashes > PS_ALTERNATE)
        drawn = PS_SOLID;
    else if (dashes == PS_ALTERNATE && geometric)
        drawn = PS_DOT;
    if (brushStyle == BS_NULL)
        drawn = PS_NULL;
    style = (style & ~PS_STYLE_MASK) | drawn;
    std::shared_ptr<const Brush> brush;
    if (geometric && brushStyle == BS_HATCHED) {
        brush = findBrush(MakeBrush(BS_HATCHED, color, r.U32(kLogPenEx + 16)));
    } else if (geometric &&
               (brushStyle == BS_PATTERN || brushStyle == BS_DIBPATTERN || brushStyle == BS_DIBPATTERNPT)) {
        // The brush's colour field holds how its DIB's colours are given.
        if (r.U32(kLogPenEx + 12) != DIB_RGB_COLORS)
            return nullptr;
        brush = findBrush(MakeDibBrush(r, r.U32(12), r.U32(16), r.U32(20), r.U32(24), false));
        if (!brush)
            return nullptr;
    }
    // A geometric pen's width is logical, a unit too; only 0 is a pixel.
    const int least = geometric ? 0 : 1;
    const int deviceWidth = width <= least ? 1 : std::max(1, ToInt(ScaleLength(width)));
    HPEN pen = makePen(style, std::min(deviceWidth, 4096), color, std::move(userStyle), std::move(brush));
    if (pen)
        m_created.push_back(pen);
    return pen;
}

// Brushes of other styles, which name no bitmap here, fill in their colour.
HBRUSH MetafilePlayer::MakeBrush(UINT style, COLORREF color, UINT hatch)
{
    const UINT made = style == BS_NULL || style == BS_HATCHED ? style : UINT(BS_SOLID);
    LOGBRUSH log = {made, color & 0xFFFFFF, hatch};
    HBRUSH brush = CreateBrushIndirect(&log);
    if (brush)
        m_created.push_back(brush);
    return brush;
}

// A DIB that names no colour table: its pixels index the palette.
const uint32_t kPaletteIndices = 2;

HBRUSH MetafilePlayer::MakeDibBrush(const RecordReader& record, size_t infoOffset, size_t infoBytes,
                                    size_t bitsOffset, size_t bitsBytes, bool monochrome, uint32_t usage)
{
    RecordDib dib;
    // A monochrome pattern takes the DC's colours, whatever its table holds.
    dib.entryBytes = usage == DIB_PAL_COLORS ? 2 : usage == kPaletteIndices ? 0 : 4;
    if (!dib.Read(record, infoOffset, infoBytes, bitsOffset == kPackedBits, bitsOffset, bitsBytes) || dib.width > kMaxPatternSide ||
        dib.rows > kMaxPatternSide || int64_t(dib.width) * dib.rows > kMaxPatternPixels ||
        !m_count.Afford(kShape + double(dib.width) * dib.rows * kPatternMade))
        return nullptr;
    HBRUSH brush = nullptr;
    if (monochrome) {
        if (dib.bpp != 1)
            return nullptr;
        // The rows top first, as a device-dependent bitmap holds them.
        const size_t rowBytes = (size_t(dib.width) + 15) / 16 * 2, stride = dib.bits.size() / size_t(dib.rows);
        std::vector<uint8_t> rows(rowBytes * size_t(dib.rows));
        for (int y = 0; y < dib.rows; y++)
            memcpy(rows.data() + rowBytes * size_t(y), dib.bits.data() + stride * size_t(dib.topDown ? y : dib.rows - 1 - y),
                   std::min(rowBytes, stride));
        HBITMAP bitmap = CreateBitmap(dib.width, dib.rows, 1, 1, rows.data());
        brush = CreatePatternBrush(bitmap);
        DeleteObject(bitmap);
    } else {
        std::vector<uint8_t> packed(dib.header);
        packed.resize(sizeof(BITMAPINFOHEADER) + dib.tableBytes);
        packed.insert(packed.end(), dib.bits.begin(), dib.bits.end());
        brush = CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
    }
    if (brush)
        m_created.push_back(brush);
    return brush;
}

// The bitmap's rows lie rowBytes apart, at least as far as the words its
// pixels take.
HBRUSH MetafilePlayer::MakeBitmapBrush(const RecordReader& record, int width, int height, int rowBytes, int planes,
                                       int bpp, size_t offset)
{
    const bool knownDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (planes != 1 || !knownDepth || width <= 0 || height <= 0 || width > kMaxPatternSide ||
        height > kMaxPatternSide || int64_t(width) * height > kMaxPatternPixels)
        return nullptr;
    const size_t stride = (size_t(width) * size_t(bpp) + 15) / 16 * 2;
    if (rowBytes < 0 || size_t(rowBytes) < stride || !record.Has(offset, size_t(rowBytes) * size_t(height)) ||
        !m_count.Afford(kShape + double(width) * height * kPatternMade))
        return nullptr;
    std::vector<uint8_t> rows(stride * size_t(height));
    for (size_t y = 0; y < size_t(height); y++)
        memcpy(rows.data() + y * stride, record.At(offset + y * size_t(rowBytes)), stride);
    HBITMAP bitmap = CreateBitmap(width, height, 1, UINT(bpp), rows.data());
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    if (brush)
        m_created.push_back(brush);
    return brush;
}

// A font keeps its logical size until it is drawn with.
HFONT MetafilePlayer::MakeFont(LOGFONT font)
{
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    HFONT handle = CreateFontIndirect(&font);
    if (handle)
        m_created.push_back(handle);
    return handle;
}

// A height or width of less than a pixel is one pixel: 0 would ask for
// the default size.
LOGFONT MetafilePlayer::DeviceFont(LOGFONT font) const
{
    auto pixels = [this](LONG logical) {
        return logical ? std::clamp(ToInt(ScaleLength(std::fabs(double(logical)))), 1, 2000) : 0;
    };
    font.lfHeight = (font.lfHeight < 0 ? -1 : 1) * pixels(font.lfHeight);
    font.lfWidth = pixels(font.lfWidth);
    return font;
}

void MetafilePlayer::DrawPolygon(const std::vector<PointD>& points)
{
    std::vector<POINT> device = ToDevicePoints(points);
    if (device.size() >= 2 && m_count.Afford(kShape + m_count.FillCost(device) + m_count.StrokeCost(device, true)))
        Polygon(m_dc, device.data(), int(device.size()));
}

void MetafilePlayer::DrawPolyline(const std::vector<PointD>& points)
{
    std::vector<POINT> device = ToDevicePoints(points);
    if (device.size() >= 2 && m_count.Afford(kShape + m_count.StrokeCost(device, false)))
        Polyline(m_dc, device.data(), int(device.size()));
}

namespace {

HRGN RegionObjectOf(Region region)
{
    HRGN handle = CreateRectRgn(0, 0, 0, 0);
    std::shared_ptr<RegionObject> object = findRegion(handle);
    if (object)
        object->region = std::move(region);
    return handle;
}

}  // namespace

void MetafilePlayer::DrawPolyPolygon(const std::vector<std::vector<PointD>>& rings)
{
    // Each ring is combined into the area so far: its rows once more.
    std::vector<std::vector<POINT>> devices;
    std::vector<POINT> all;
    double cost = kShape;
    for (const std::vector<PointD>& ring : rings) {
        devices.push_back(ToDevicePoints(ring));
        const std::vector<POINT>& device = devices.back();
        cost += m_count.FillCost(device) + m_count.StrokeCost(device, true) + m_count.RegionRows(BoundingBox(device)) * kRegionRow;
        all.insert(all.end(), device.begin(), device.end());
    }
    cost += double(rings.size()) * m_count.RowCost(BoundingBox(all), kCombinedRow);
    if (!m_count.Afford(cost))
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
    const std::vector<POINT> corners = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    if (m_count.Afford(kShape + m_count.BrushFillCost(r) + m_count.StrokeCost(corners, true)))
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
    const int width = m_count.PenWidth();
    const RECT outer = {r.left - width, r.top - width, r.right + width, r.bottom + width};
    const double rows = m_count.RowCost(outer, kShapeRow + (width ? kBorderRow : 0));
    if (m_count.Afford(kShape + m_count.BrushFillCost(outer) + rows))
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

namespace {

void Multiply(const double a[4], const double b[4], double scale, double out[4])
{
    out[0] = (a[0] * b[0] + a[1] * b[2]) / scale;
    out[1] = (a[0] * b[1] + a[1] * b[3]) / scale;
    out[2] = (a[2] * b[0] + a[3] * b[2]) / scale;
    out[3] = (a[2] * b[1] + a[3] * b[3]) / scale;
}

// A linear part that neither turns, shears nor mirrors.
bool ScalesOnly(const double m[4]) { return m[1] == 0 && m[2] == 0 && m[0] > 0 && m[3] > 0; }

// The device box of a glyph's cell as the turn draws it.
SIZE TurnedCell(const GlyphTransform& t, double width, double height)
{
    const double k = 1.0 / 65536;
    return {LONG(std::ceil((std::fabs(t.xx) * width + std::fabs(t.xy) * height) * k)),
            LONG(std::ceil((std::fabs(t.yx) * width + std::fabs(t.yy) * height) * k))};
}

}  // namespace

// A transform that scales both axes alike, or so nearly that the font's
// height differs by less than half a pixel between them, keeps the font's
// proportions; any other stretches, shears, mirrors or turns text drawn in
// the advanced mode.
bool MetafilePlayer::KeepsProportions(const double linear[4], const LOGFONT& deviceFont) const
{
    const double height = deviceFont.lfHeight ? std::abs(deviceFont.lfHeight) : 16;
    return ScalesOnly(linear) && std::fabs(linear[0] - linear[3]) / ScaleLength(1) * height < 0.5;
}

// In the compatible mode text keeps upright on the device, turned only by
// its escapement. In the advanced mode it follows the world and page
// transforms too, its line turned by the escapement and its glyphs by the
// orientation.
TextFrame MetafilePlayer::FrameOf(const LOGFONT& font, bool advanced, const double logicalToDevice[4]) const
{
    double linear[4] = {logicalToDevice[0], logicalToDevice[1], logicalToDevice[2], logicalToDevice[3]};
    const double scale = ScaleLength(1);
    // A transform that collapses or overflows turns nothing.
    const bool plain = KeepsProportions(linear, font) || !(scale > 1e-9) || !std::isfinite(scale);
    if (!advanced || (plain && font.lfEscapement == font.lfOrientation))
        return TextFrame::turnedBy(font.lfEscapement);
    if (plain) {
        linear[0] = linear[3] = 1;
        linear[1] = linear[2] = 0;
    }
    double escapement[4], orientation[4], glyphs[4];
    turnMatrix(font.lfEscapement, escapement);
    turnMatrix(font.lfOrientation, orientation);
    TextFrame frame;
    Multiply(linear, escapement, plain ? 1 : scale, frame.line);
    Multiply(linear, orientation, plain ? 1 : scale, glyphs);
    if (!std::all_of(frame.line, frame.line + 4, [](double v) { return std::isfinite(v); }))
        return TextFrame::turnedBy(font.lfEscapement);
    frame.glyphs = GlyphTransform::of(glyphs);
    return frame;
}

// Spacing in logical units to whole device pixels along the line, rounded
// where the characters fall so that no error adds up.
std::vector<INT> MetafilePlayer::DeviceSpacing(const RecordText& text, double alongScale, double riseScale) const
{
    std::vector<INT> out;
    if (!text.spaced())
        return out;
    const bool pairs = !text.rise.empty();
    const double kMost = 1 << 24;
    if (!std::isfinite(alongScale))
        alongScale = 0;
    if (!std::isfinite(riseScale))
        riseScale = 0;
    double along = 0, rise = 0;
    long placedAlong = 0, placedRise = 0;
    for (size_t i = 0; i < text.chars.size(); i++) {
        along += text.advance[i];
        const long a = std::lround(std::clamp(along * alongScale, -kMost, kMost));
        out.push_back(INT(a - placedAlong));
        placedAlong = a;
        if (pairs) {
            rise += text.rise[i];
            const long r = std::lround(std::clamp(rise * riseScale, -kMost, kMost));
            out.push_back(INT(r - placedRise));
            placedRise = r;
        }
    }
    return out;
}

void MetafilePlayer::DrawText(int x, int y, UINT options, const RECT* logicalRect, const RecordText& text,
                              bool advanced)
{
    LOGFONT logical{};
    if (!GetObject(GetCurrentObject(m_dc, OBJ_FONT), sizeof(logical), &logical))
        return;
    // Sized by the transform it is drawn under.
    const LOGFONT font = DeviceFont(logical);
    double linear[4];
    LinearPart(linear);
    const TextFrame frame = FrameOf(font, advanced, linear);
    const bool withWorld = advanced && !KeepsProportions(linear, font);
    POINT p = ToDevice(x, y);
    RECT deviceRect{};
    std::vector<POINT> box;
    if (logicalRect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        const RECT& l = *logicalRect;
        if (withWorld) {
            box = ToDevicePoints(Corners(l.left, l.top, l.right, l.bottom));
            deviceRect = BoundingBox(box);
        } else {
            deviceRect = ToDeviceRect(l.left, l.top, l.right, l.bottom);
            box = {{deviceRect.left, deviceRect.top}, {deviceRect.right, deviceRect.top},
                   {deviceRect.right, deviceRect.bottom}, {deviceRect.left, deviceRect.bottom}};
        }
    }
    const double scale = ScaleLength(1);
    const std::vector<INT> spacing = withWorld ? DeviceSpacing(text, scale, scale)
                                               : DeviceSpacing(text, std::hypot(linear[0], linear[2]),
                                                               std::hypot(linear[1], linear[3]));
    std::string utf8;
    for (char32_t c : text.chars)
        AppendUtf8(utf8, c);
    // Each glyph costs its cell, however little of it shows.
    const FontMetrics metrics = fontFor(font)->metrics();
    const LONG cellWidth = std::max<LONG>(1, metrics.maxCharWidth), cellHeight = std::max<LONG>(1, metrics.ascent + metrics.descent);
    const SIZE turned = frame.glyphs.identity() ? SIZE{cellWidth, cellHeight} : TurnedCell(frame.glyphs, cellWidth, cellHeight);
    const uint64_t cell = uint64_t(std::max<LONG>(1, turned.cx)) * uint64_t(std::max<LONG>(1, turned.cy));
    const double cells = double(utf8.size()) * double(std::min(cell, Area(m_dest) + 1));
    const double rowRate = kGlyphRow + (double(Area(m_dest)) * 4 > kCacheBytes ? kFarGlyphRow : 0);
    // Rows or columns, the more of them: a glyph on its side paints its
    // columns as rows.
    const LONG side = std::max(m_dest.right - m_dest.left, m_dest.bottom - m_dest.top) + 1;
    const double rows = double(std::min(std::max<LONG>({1, turned.cx, turned.cy}), side));
    const double glyphs = double(utf8.size()) * (kGlyph + rows * rowRate) + cells * kGlyphPixel +
                          m_count.RenderCost(font, text.chars, frame.glyphs, cell, std::max<LONG>(1, turned.cy));
    // Wherever the alignment puts it, the text lies within its length and
    // two lines of the position, along a turned line on either side: its
    // spacing, or its glyphs and what the character extra and the
    // justification add.
    uint64_t spaced = 0;
    for (size_t i = 0; i < spacing.size(); i++)
        spaced += uint64_t(std::abs(int64_t(spacing[i])));
    const uint64_t added = text.spaced() ? 0 : m_count.AddedReach(text.chars);
    const uint64_t cellsWide = utf8.size() * uint64_t(cellWidth);
    const LONG length = LONG(std::min<uint64_t>(std::max<uint64_t>(cellsWide + added, spaced), 1 << 24));
    const LONG lines = 2 * cellHeight;
    const RECT reach = frame.upright() ? RECT{p.x - length, p.y - lines, p.x + length, p.y + lines}
                                       : RECT{p.x - length - lines, p.y - length - lines, p.x + length + lines,
                                              p.y + length + lines};
    const double typical = double(std::max<uint64_t>(utf8.size() * uint64_t(std::max(1, metrics.aveCharWidth)) + added, spaced));
    const double beyond = frame.upright() ? m_count.LineBeyondCells(reach, double(length) - double(cellsWide), metrics, font) : 0;
    const double areas = frame.upright()
                             ? m_count.FillCost(deviceRect, m_count.PixelRate(true, true)) +
                                   beyond * m_count.PixelRate(true, true)
                             : m_count.TurnedAreasCost(frame, p, std::min(typical, double(length)), metrics, font, box,
                                                       options);
    if (!m_count.Afford(kShape + areas + glyphs + m_count.PieceCost(reach, cells + beyond)))
        return;
    const UINT drawn = (options & (ETO_OPAQUE | ETO_CLIPPED)) | (spacing.size() > text.chars.size() ? ETO_PDY : 0);
    drawTextAlong(m_dc, font, frame, p.x, p.y, drawn, box.empty() ? nullptr : box.data(), utf8.c_str(),
                  UINT(utf8.size()), spacing.empty() ? nullptr : spacing.data());
}

int MetafilePlayer::PixelsAlongX(double logical) const
{
    double m[4];
    LinearPart(m);
    const double pixels = logical * std::hypot(m[0], m[2]);
    return std::isfinite(pixels) ? ToInt(pixels) : 0;
}

void MetafilePlayer::SetCharacterExtra(int logical)
{
    SetTextCharacterExtra(m_dc, PixelsAlongX(logical));
}

void MetafilePlayer::SetJustification(int logicalExtra, int breakCount)
{
    SetTextJustification(m_dc, PixelsAlongX(logicalExtra), breakCount);
}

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
    const bool patterned = ropUsesPattern(rop) && m_count.PatternedBrush();
    const double pattern = patterned ? m_count.FillCost(box, kCombinedPatternPixel) + m_count.PatternCost(box) : 0;
    if (!m_count.Afford(kShape + m_count.FillCost(box, kDibPixel) + pattern))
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

// The device box a logical rectangle's corners span, its extents signed so
// that a mirroring mapping mirrors the bitmap.
MetafilePlayer::DeviceArea MetafilePlayer::ToDeviceArea(int x, int y, int width, int height) const
{
    const POINT a = ToDevice(x, y), b = ToDevice(double(x) + width, double(y) + height);
    return {a.x, a.y, b.x - a.x, b.y - a.y, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}};
}

void MetafilePlayer::BlendDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                              int srcHeight, const RecordReader& record, const DibPlace& place, BYTE constantAlpha,
                              bool perPixel)
{
    DibSource source;
    if (!source.Read(m_dc, record, place) || (perPixel && source.dib.bpp != 32))
        return;
    const DeviceArea d = ToDeviceArea(xDest, yDest, destWidth, destHeight);
    Target t;
    if (m_count.Afford(kShape + m_count.FillCost(d.box, m_count.BlitRate(kBlendPixel))) && targetOf(m_dc, t))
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
    if (m_count.Afford(kShape + m_count.FillCost(d.box, m_count.BlitRate(kKeyedPixel))) && targetOf(m_dc, t))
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
    const bool patterned = (ropUsesPattern(fore) || ropUsesPattern(back)) && m_count.PatternedBrush();
    const double pattern = patterned ? m_count.FillCost(d.box, kCombinedPatternPixel) + m_count.PatternCost(d.box) : 0;
    Target t;
    if (m_count.Afford(kShape + m_count.FillCost(d.box, kMaskedPixel) + pattern) && targetOf(m_dc, t))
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
    std::vector<POINT> outline;
    for (int i = 0; i < 3; i++) {
        const PointD p = ToDeviceExact(corners[i].x, corners[i].y);
        device[i][0] = std::clamp(p.x, -1e6, 1e6);
        device[i][1] = std::clamp(p.y, -1e6, 1e6);
    }
    for (const PointD& c : {PointD{device[0][0], device[0][1]}, PointD{device[1][0], device[1][1]},
                            PointD{device[1][0] + device[2][0] - device[0][0], device[1][1] + device[2][1] - device[0][1]},
                            PointD{device[2][0], device[2][1]}})
        outline.push_back({ToInt(c.x), ToInt(c.y)});
    RECT reach = BoundingBox(outline);
    IntersectRect(&reach, &reach, &m_dest);
    const double area = std::fabs((device[1][0] - device[0][0]) * (device[2][1] - device[0][1]) -
                                  (device[2][0] - device[0][0]) * (device[1][1] - device[0][1]));
    const double pixels = std::min(double(Area(reach)), area + double(reach.right - reach.left + reach.bottom - reach.top));
    const double cost = kShape + pixels * m_count.BlitRate(kParallelogramPixel) + m_count.RowCost(reach, kShapeRow) +
                        m_count.PieceCost(reach, pixels);
    if (m_count.Afford(cost) && targetOf(m_dc, t)) {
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
    if (m_count.Afford(kShape + m_count.FillCost(d.box, kDibPixel)) && targetOf(m_dc, t))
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
    double cost = kShape + double(vertices.size()) * kGradientVertex;
    for (size_t m = 0; m + corners <= mesh.size(); m += corners) {
        std::vector<POINT> outline;
        for (size_t c = 0; c < corners; c++)
            outline.push_back(device[mesh[m + c]]);
        RECT box = BoundingBox(outline);
        cost += kGradientMesh;
        if (!triangles) {
            cost += m_count.FillCost(box, m_count.BlitRate(kShadedPixel)) + m_count.RowCost(box, kGradientRow);
            continue;
        }
        IntersectRect(&box, &box, &m_dest);
        const double area = std::fabs(double(outline[1].x - outline[0].x) * (outline[2].y - outline[0].y) -
                                      double(outline[2].x - outline[0].x) * (outline[1].y - outline[0].y)) / 2;
        const double pixels = std::min(double(Area(box)), area + double(box.right - box.left + box.bottom - box.top));
        cost += pixels * m_count.BlitRate(kGradientPixel) + m_count.RowCost(box, kGradientRow) + m_count.PieceCost(box, pixels);
    }
    if (m_count.Afford(cost))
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
    const bool patterned = ropUsesPattern(rop) && m_count.PatternedBrush();
    const double pattern = patterned ? m_count.FillCost(d.box, kCombinedPatternPixel) + m_count.PatternCost(d.box) : 0;
    if (!m_count.Afford(kShape + double(width) * height * kPatternMade + m_count.FillCost(d.box, kDibPixel) + pattern))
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
    if (m_count.Afford(kShape + m_count.FillCost(rect, m_count.BrushRate(rop == PATCOPY, false)) + m_count.PatternCost(rect)))
        PatBlt(m_dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rop);
}

void MetafilePlayer::PaintPixel(POINT p, COLORREF color)
{
    if (m_count.Afford(kShape))
        SetPixelV(m_dc, p.x, p.y, color);
}

void MetafilePlayer::IntersectClip(int left, int top, int right, int bottom)
{
    if (Turns()) {
        ClipByTurned(left, top, right, bottom, RGN_AND);
        return;
    }
    RECT r = ToDeviceRect(left, top, right, bottom);
    if (m_count.AffordClip(1))
        IntersectClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::ExcludeClip(int left, int top, int right, int bottom)
{
    if (Turns()) {
        ClipByTurned(left, top, right, bottom, RGN_DIFF);
        return;
    }
    RECT r = ToDeviceRect(left, top, right, bottom);
    if (m_count.AffordClip(1))
        ExcludeClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

// A turned clip rectangle is its turned outline, a part a row, on the rows
// of the picture: nothing is drawn beyond them.
void MetafilePlayer::ClipByTurned(int left, int top, int right, int bottom, int mode)
{
    std::vector<PointD> outline;
    for (const POINT& p : ToDevicePoints(Corners(left, top, right, bottom)))
        outline.push_back({double(p.x), double(p.y)});
    const Rows picture{int(m_dest.top) - 1, int(m_dest.bottom) + 1};
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    std::shared_ptr<RegionObject> region = findRegion(area);
    if (region)
        region->region = polygonRegion(outline, ALTERNATE, picture);
    if (region && m_count.AffordClip(uint64_t(region->region.bands().size()) + 1))
        ExtSelectClipRgn(m_dc, area, mode);
    DeleteObject(area);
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
    if (m_count.Afford(kShape + m_count.StrokeCost({from, p}, false)))
        ::LineTo(m_dc, p.x, p.y);
    else
        MoveToEx(m_dc, p.x, p.y, nullptr);
}

void MetafilePlayer::SaveState()
{
    m_count.Afford(kSavedState);
    SaveDC(m_dc);
    m_savedMaps.push_back(m_map);
}

void MetafilePlayer::RestoreState(int relative)
{
    int depth = int(m_savedMaps.size());
    int count = relative < 0 ? -relative : depth - relative + 1;
    if (count <= 0 || count > depth)
        return;
    RestoreDC(m_dc, -count);
    m_map = m_savedMaps[size_t(depth - count)];
    m_savedMaps.resize(size_t(depth - count));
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

// Regions

bool MetafilePlayer::ReadRegionData(const RecordReader& record, size_t offset, uint64_t bytes, std::vector<RECT>& rects)
{
    const size_t kHeaderBytes = 32;
    if (bytes < kHeaderBytes || !record.Has(offset, size_t(std::min<uint64_t>(bytes, SIZE_MAX))))
        return false;
    const uint64_t count = record.U32(offset + 8);
    if (count * 16 > bytes - kHeaderBytes)
        return false;
    rects.clear();
    for (size_t i = 0; i < count; i++) {
        const size_t at = offset + kHeaderBytes + 16 * i;
        rects.push_back({record.S32(at), record.S32(at + 4), record.S32(at + 8), record.S32(at + 12)});
    }
    return true;
}

// Upright rectangles stay rectangles on the device; turned ones are their
// outlines, on the rows of the picture.
bool MetafilePlayer::DeviceRegion(const std::vector<RECT>& logical, Region& out)
{
    if (!m_count.AffordJoin(logical.size()))
        return false;
    std::vector<Region> parts;
    if (!Turns()) {
        for (const RECT& r : logical) {
            const RECT d = ToDeviceRect(r.left, r.top, r.right, r.bottom);
            if (d.right > d.left && d.bottom > d.top)
                parts.push_back(Region::fromRect(d.left, d.top, d.right, d.bottom));
        }
        return m_count.JoinRects(std::move(parts), out);
    }
    std::vector<std::vector<POINT>> outlines;
    double cost = 0;
    for (const RECT& r : logical) {
        outlines.push_back(ToDevicePoints(Corners(r.left, r.top, r.right, r.bottom)));
        cost += m_count.OutlineCost(outlines.back());
    }
    if (!m_count.Afford(cost))
        return false;
    const Rows picture{int(m_dest.top) - 1, int(m_dest.bottom) + 1};
    for (const std::vector<POINT>& outline : outlines) {
        Region part = polygonRegion(outline.data(), int(outline.size()), ALTERNATE, picture);
        if (!part.empty())
            parts.push_back(std::move(part));
    }
    return m_count.JoinRects(std::move(parts), out);
}

// The frame's sides are as wide on the device as the logical units along
// x and along y make them, one pixel at least.
SIZE MetafilePlayer::FrameSize(int logicalWidth, int logicalHeight) const
{
    double m[4];
    LinearPart(m);
    return {std::max(1, ToInt(logicalWidth * std::hypot(m[0], m[2]))),
            std::max(1, ToInt(logicalHeight * std::hypot(m[1], m[3])))};
}

void MetafilePlayer::DrawRegion(RegionDrawing drawing, const std::vector<RECT>& logical, HGDIOBJ brush, int frameWidth,
                                int frameHeight)
{
    const bool framed = drawing == RegionDrawing::Frame, given = framed || drawing == RegionDrawing::Fill;
    if ((given && !findBrush(brush)) || (framed && (frameWidth <= 0 || frameHeight <= 0)))
        return;
    Region device;
    if (!DeviceRegion(logical, device))
        return;
    // A given brush is selected while it paints, to be costed as the
    // selected brush is. A frame is painted at most where its region is.
    HGDIOBJ previous = given ? SelectObject(m_dc, brush) : nullptr;
    const bool inverted = drawing == RegionDrawing::Invert;
    const SIZE frame = framed ? FrameSize(frameWidth, frameHeight) : SIZE{0, 0};
    const double rate = inverted ? m_count.PixelRate(false, true) : m_count.BrushRate(true, true);
    const double cost = kShape + m_count.RegionPaintCost(device, rate) + (inverted ? 0 : m_count.PatternCost(device.box())) +
                        (framed ? m_count.FrameCost(device, frame) : 0);
    if (m_count.Afford(cost)) {
        HRGN area = RegionObjectOf(std::move(device));
        if (inverted)
            InvertRgn(m_dc, area);
        else if (framed)
            FrameRgn(m_dc, area, HBRUSH(brush), frame.cx, frame.cy);
        else
            PaintRgn(m_dc, area);
        DeleteObject(area);
    }
    if (previous)
        SelectObject(m_dc, previous);
}

HRGN MetafilePlayer::MakeRegion(const std::vector<RECT>& logical)
{
    std::vector<Region> parts;
    for (const RECT& r : logical) {
        const RECT n = normalised(r.left, r.top, r.right, r.bottom);
        if (n.right > n.left && n.bottom > n.top)
            parts.push_back(Region::fromRect(n.left, n.top, n.right, n.bottom));
    }
    Region joined;
    if (!m_count.AffordJoin(parts.size()) || !m_count.JoinRects(std::move(parts), joined))
        return nullptr;
    HRGN region = RegionObjectOf(std::move(joined));
    m_created.push_back(region);
    return region;
}

void MetafilePlayer::SelectClipArea(Region device, int mode)
{
    if (!m_count.Afford(kShape + m_count.Parts(device) * kSelectedPart))
        return;
    HRGN area = RegionObjectOf(std::move(device));
    ExtSelectClipRgn(m_dc, area, mode);
    DeleteObject(area);
}

void MetafilePlayer::SelectClipRegion(HRGN logical, int mode)
{
    std::shared_ptr<RegionObject> object = findRegion(logical);
    Region device;
    if (object && DeviceRegion(object->region.rects(), device))
        SelectClipArea(std::move(device), mode);
}

// The figures join as a path's figures fill: each crossing of another
// toggles in the alternate mode, and adds in the winding one.
void MetafilePlayer::SelectClipFigures(const std::vector<std::vector<POINT>>& figures, int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return;
    double cost = kShape;
    for (const std::vector<POINT>& figure : figures)
        cost += m_count.OutlineCost(figure) + m_count.RowCost(BoundingBox(figure), kCombinedRow);
    if (!m_count.Afford(cost))
        return;
    const int fillMode = GetPolyFillMode(m_dc);
    const Rows picture{int(m_dest.top) - 1, int(m_dest.bottom) + 1};
    Region area;
    double owed = 0;
    if (fillMode == WINDING)
        area = polyPolygonRegion(figures, WINDING, picture);
    for (const std::vector<POINT>& figure : figures) {
        if (figure.size() < 3 || fillMode == WINDING)
            continue;
        const Region part = polygonRegion(figure.data(), int(figure.size()), fillMode, picture);
        if (!m_count.JoinInto(area, part, RGN_XOR, owed))
            return;
    }
    if (owed == 0 || m_count.Afford(owed))
        SelectClipArea(std::move(area), mode);
}

// The offset is logical: the mapping scales and turns it.
void MetafilePlayer::OffsetClip(int x, int y)
{
    const PointD origin = ToDeviceExact(0, 0), moved = ToDeviceExact(x, y);
    if (m_count.Afford(kShape))
        OffsetClipRgn(m_dc, ToInt(moved.x - origin.x), ToInt(moved.y - origin.y));
}

}  // namespace gdi
