// What a font's character codes stand for: the code page its byte text is
// read in.
#pragma once

#include "gdi/gdidefs.h"

namespace gdi {

// The code page a character set names, as Windows maps it; 0 for a set
// that names none, the default and symbol sets among them.
unsigned codePageOfCharset(BYTE charset);
// The code page a font's byte text is read in: its character set's, or
// under the default set its face's. 0 where neither names one.
unsigned textCodePage(const LOGFONT& log);

}  // namespace gdi
