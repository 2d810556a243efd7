#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/font.h"
#include "gdi/font_encoding.h"
#include "gdi/metafile/device_area.h"
#include "gdi/objects.h"

namespace gdi {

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
    const FontMetrics metrics = fontFor(font)->metrics();
    const LONG cellWidth = std::max<LONG>(1, metrics.maxCharWidth), cellHeight = std::max<LONG>(1, metrics.ascent + metrics.descent);
    const SIZE turned = frame.glyphs.identity() ? SIZE{cellWidth, cellHeight} : TurnedCell(frame.glyphs, cellWidth, cellHeight);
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
    if (!m_count.AffordText({font, text.chars, utf8.size(), frame, p, metrics, turned, deviceRect, box, options, reach,
                             length, cellsWide, typical}))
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

RecordText MetafilePlayer::ByteText(const uint8_t* text, size_t length, const std::vector<int32_t>& spacing,
                                    bool pairs) const
{
    LOGFONT font{};
    GetObject(GetCurrentObject(m_dc, OBJ_FONT), sizeof(font), &font);
    if (drawsSymbolEncoding(font)) {
        // Its bytes are its codes, whatever the character set.
        RecordText symbols = Latin1Text(text, length, spacing, pairs);
        for (char32_t& c : symbols.chars)
            c = symbolCode(c);
        return symbols;
    }
    const unsigned codePage = textCodePage(font);
    return codePage ? CodePageText(text, length, codePage, spacing, pairs) : Latin1Text(text, length, spacing, pairs);
}

void MetafilePlayer::SetCharacterExtra(int logical)
{
    SetTextCharacterExtra(m_dc, PixelsAlongX(logical));
}

void MetafilePlayer::SetJustification(int logicalExtra, int breakCount)
{
    SetTextJustification(m_dc, PixelsAlongX(logicalExtra), breakCount);
}

}  // namespace gdi
