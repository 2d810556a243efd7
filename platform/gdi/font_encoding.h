// What a font's character codes stand for: the code page its byte text is
// read in, and the Symbol encoding of the face named Symbol.
#pragma once

#include "gdi/gdidefs.h"

namespace gdi {

// The code page a character set names, as Windows maps it; 0 for a set
// that names none, the default and symbol sets among them.
unsigned codePageOfCharset(BYTE charset);
// The code page a font's byte text is read in: its character set's, or
// under the default set its face's. 0 where neither names one.
unsigned textCodePage(const LOGFONT& log);
// Whether the font draws byte codes 0x20 to 0xFF in the Symbol encoding.
bool drawsSymbolEncoding(const LOGFONT& log);
// The character a byte of the Symbol encoding is drawn as: codes 0x21 to
// 0xFF are the private-use characters U+F021 to U+F0FF, which the
// encoding's face answers to. The space stays a break character.
char32_t symbolCode(char32_t byte);

}  // namespace gdi
