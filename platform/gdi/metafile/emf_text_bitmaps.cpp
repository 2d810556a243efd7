#include "gdi/metafile/emf_player.h"

#include <algorithm>

#include "gdi/metafile/emf_records.h"

namespace gdi {

namespace {

// A small text out's options: no rectangle before its string, and a byte
// a character.
const uint32_t kNoRect = 0x0100, kSmallChars = 0x0200;
const uint32_t kAdvancedMode = 2;
// A text record's text object: its reference point, string, options,
// rectangle and spacing array.
const size_t kTextObjectBytes = 40;

DibPlace PlaceAt(const RecordReader& r, size_t offset)
{
    return {r.U32(offset), r.U32(offset + 4), r.U32(offset + 8), r.U32(offset + 12)};
}

const uint8_t kSourceOver = 0;
const uint8_t kSourceAlpha = 1;

}  // namespace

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
                                : ByteText(r.At(offset), chars, spacing, pairs);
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
        RecordText text = unit == 2 ? Utf16Text(r.At(at), chars, {}, false) : ByteText(r.At(at), chars, {}, false);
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

// Vertices of 16 bytes, then right after them rectangles of two indices
// or triangles of three. Bytes after the indices are padding: some
// writers pad a rectangle's indices to the size of a triangle's, others
// not at all. A record too short for its indices draws nothing.
void EmfPlayer::PlayGradient(const RecordReader& r)
{
    const uint64_t kVertices = 36;
    const uint64_t vertexCount = r.U32(24), meshCount = r.U32(28);
    const uint32_t mode = r.U32(32);
    const uint64_t corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    const uint64_t meshAt = kVertices + vertexCount * 16;
    if (mode > GRADIENT_FILL_TRIANGLE || r.Size() < meshAt + meshCount * corners * 4)
        return;
    std::vector<TRIVERTEX> vertices(vertexCount);
    for (size_t i = 0; i < vertexCount; i++) {
        const size_t o = kVertices + 16 * i;
        vertices[i] = {r.S32(o), r.S32(o + 4), r.U16(o + 8), r.U16(o + 10), r.U16(o + 12), r.U16(o + 14)};
    }
    std::vector<ULONG> mesh(meshCount * corners);
    for (size_t i = 0; i < mesh.size(); i++)
        mesh[i] = r.U32(meshAt + 4 * i);
    DrawGradient(std::move(vertices), std::move(mesh), mode);
}

}  // namespace gdi
