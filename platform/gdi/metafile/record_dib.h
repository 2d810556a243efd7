// A DIB a record holds, checked against the record and copied out of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/metafile/record_reader.h"

namespace gdi {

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

}  // namespace gdi
