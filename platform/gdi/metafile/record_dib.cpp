#include "gdi/metafile/record_dib.h"

#include <cstdlib>
#include <cstring>

#include "gdi/gdiapi.h"

namespace gdi {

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

}  // namespace gdi
