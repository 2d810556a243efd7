// Before it decodes a JPEG frame, the toolkit walks the markers of the
// frame's first fragment for the sample precision. Its walk never steps past
// a TEM marker (0xFF01), so a fragment whose walk meets one keeps the reader
// busy for ever. The walk is taken here as the toolkit takes it, step for
// step, so that such data is refused before the toolkit sees it; data whose
// walk ends anywhere else is left to the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ToolkitJpegWalk {

inline bool Stalls(const uint8_t* data, size_t size)
{
    size_t offset = 0;
    while (offset + 4 < size) {
        if (data[offset] != 0xFF)
            return false;
        const uint8_t marker = data[offset + 1];
        const bool segment = marker == 0xC4 || marker == 0xC8 || marker == 0xCC || (marker >= 0xDA && marker <= 0xFE);
        const bool standalone = (marker >= 0x03 && marker <= 0xBF) || (marker >= 0xD0 && marker <= 0xD9);
        if (marker == 0x01)
            return true;
        if (segment)
            offset += 2 + size_t(data[offset + 2] << 8 | data[offset + 3]);
        else if (standalone)
            offset += 2;
        else if (marker == 0xFF)
            offset += 1;
        else
            return false;  // a frame header, or a byte the walk stops at
    }
    return false;
}

}  // namespace ToolkitJpegWalk
