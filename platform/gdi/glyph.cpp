// Glyph bitmaps for burning text into pixels.
#include <cstring>

#include "base/charset.h"
#include "gdi/font.h"
#include "gdi/gdiapi.h"
#include "gdi/objects.h"

using namespace gdi;

DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, LPVOID buffer,
                      const MAT2*)
{
    std::shared_ptr<Dc> d = findDc(dc);
    if (!d || !d->state.font || !metrics || (format != GGO_METRICS && format != GGO_BITMAP))
        return GDI_ERROR;
    // Codes come as a byte below 0x80 or a code-page 936 double-byte code.
    char32_t c = Cp936Character(code);
    std::shared_ptr<const GlyphImage> g = c ? fontFor(d->state.font->log)->glyph(c) : nullptr;
    if (!g)
        return GDI_ERROR;
    bool blank = g->width == 0 || g->rows == 0;
    metrics->gmBlackBoxX = blank ? 1 : static_cast<UINT>(g->width);
    metrics->gmBlackBoxY = blank ? 1 : static_cast<UINT>(g->rows);
    metrics->gmptGlyphOrigin = {g->left, g->top};
    metrics->gmCellIncX = static_cast<short>(g->advance);
    metrics->gmCellIncY = 0;
    DWORD rowBytes = static_cast<DWORD>((g->width + 31) / 32 * 4);
    DWORD needed = blank ? 0 : rowBytes * static_cast<DWORD>(g->rows);
    if (format == GGO_METRICS || !buffer || bufferSize == 0)
        return needed;
    if (bufferSize < needed)
        return GDI_ERROR;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, needed);
    for (int y = 0; y < g->rows; ++y)
        std::memcpy(out + static_cast<size_t>(y) * rowBytes, &g->bits[static_cast<size_t>(y) * g->pitch],
                    static_cast<size_t>(g->pitch));
    return needed;
}
