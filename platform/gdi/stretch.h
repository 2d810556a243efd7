// The blit engine: copies a source rectangle of a bitmap onto a target with
// scaling, mirroring, format conversion and a ternary raster operation, and
// the blits that weigh each source pixel against what lies under it.
#pragma once

#include <vector>

#include "gdi/target.h"

namespace gdi {

struct BlitSource {
    const Bitmap* bitmap = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // top-down pixel coordinates; negative extents mirror
    bool hasBkColor = false;                   // colour-to-monochrome: this colour becomes 1
    COLORREF bkColor = 0;
};

// Destination rectangle in device coordinates; negative extents mirror.
bool blit(Target& t, int x, int y, int width, int height, const BlitSource& source, DWORD rop, int stretchMode);

// Source over destination. constantAlpha weighs the whole source;
// perPixel: a 32-bit source whose colours are premultiplied by its own
// alpha, which weighs each pixel too. Stretched by the nearest pixel.
struct Blend {
    BYTE constantAlpha = 255;
    bool perPixel = false;
};
bool alphaBlit(Target& t, int x, int y, int width, int height, const BlitSource& source, const Blend& blend);

// The source's pixels of the key colour leave what lies under them.
bool transparentBlit(Target& t, int x, int y, int width, int height, const BlitSource& source, COLORREF key);

// A monochrome mask over the source, its pixel (x, y) over the source's
// upper-left corner. Without a bitmap every bit is 1; outside it, 0.
struct BlitMask {
    const Bitmap* bitmap = nullptr;
    int x = 0, y = 0;
};

// Each pixel through the ROP4's foreground raster operation where the
// mask's bit is 1 and through its background one where it is 0.
bool maskBlit(Target& t, int x, int y, int width, int height, const BlitSource& source, const BlitMask& mask,
              DWORD rop4);

// The source onto the parallelogram whose first three corners, in device
// coordinates, take the source's upper-left, upper-right and lower-left
// corners; a pixel is drawn when its centre lies inside. Where the mask's
// bit is 0 the destination stays.
bool parallelogramBlit(Target& t, const double corners[3][2], const BlitSource& source, const BlitMask& mask);

}  // namespace gdi
