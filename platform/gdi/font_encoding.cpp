#include "gdi/font_encoding.h"

#include <strings.h>

#include "gdi/face_resolver.h"

namespace gdi {

unsigned codePageOfCharset(BYTE charset)
{
    switch (charset) {
    case ANSI_CHARSET: return 1252;
    case EASTEUROPE_CHARSET: return 1250;
    case RUSSIAN_CHARSET: return 1251;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case VIETNAMESE_CHARSET: return 1258;
    case THAI_CHARSET: return 874;
    case SHIFTJIS_CHARSET: return 932;
    case GB2312_CHARSET: return 936;
    case HANGUL_CHARSET: return 949;
    case CHINESEBIG5_CHARSET: return 950;
    case JOHAB_CHARSET: return 1361;
    case OEM_CHARSET: return 437;
    case MAC_CHARSET: return 10000;
    default: return 0;
    }
}

unsigned textCodePage(const LOGFONT& log)
{
    if (log.lfCharSet == DEFAULT_CHARSET)
        return FaceResolver::face(FaceResolver::shared().faceOf(log)).codePage;
    return codePageOfCharset(log.lfCharSet);
}

bool drawsSymbolEncoding(const LOGFONT& log)
{
    return strncasecmp(log.lfFaceName, "Symbol", LF_FACESIZE) == 0;
}

char32_t symbolCode(char32_t byte)
{
    return byte > 0x20 && byte <= 0xFF ? 0xF000 + byte : byte;
}

}  // namespace gdi
