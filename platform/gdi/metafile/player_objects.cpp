#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "gdi/metafile/device_area.h"
#include "gdi/metafile/record_dib.h"
#include "gdi/objects.h"
#include "gdi/pattern.h"
#include "gdi/target.h"

namespace gdi {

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

namespace {

// A DIB that names no colour table: its pixels index the palette.
const uint32_t kPaletteIndices = 2;

}  // namespace

HBRUSH MetafilePlayer::MakeDibBrush(const RecordReader& record, size_t infoOffset, size_t infoBytes,
                                    size_t bitsOffset, size_t bitsBytes, bool monochrome, uint32_t usage)
{
    RecordDib dib;
    // A monochrome pattern takes the DC's colours, whatever its table holds.
    dib.entryBytes = usage == DIB_PAL_COLORS ? 2 : usage == kPaletteIndices ? 0 : 4;
    if (!dib.Read(record, infoOffset, infoBytes, bitsOffset == kPackedBits, bitsOffset, bitsBytes) || dib.width > kMaxPatternSide ||
        dib.rows > kMaxPatternSide || int64_t(dib.width) * dib.rows > kMaxPatternPixels ||
        !m_count.AffordPatternMade(double(dib.width) * dib.rows))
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
        !m_count.AffordPatternMade(double(width) * height))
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

}  // namespace gdi
