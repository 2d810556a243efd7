// Conversions between UTF-8, the text encoding of this system, and the
// Windows code pages, through iconv: code page 936, in which the original
// stored some of its data, and those a metafile's byte text is written in.
// Bytes that cannot be converted become U+FFFD (to UTF-8) or '?' (to code
// page 936), so a conversion never fails and never drops the rest of the
// text.
#pragma once

#include <cstddef>

#include "CString.h"

CString Cp936ToUtf8(const char* text);
CString Utf8ToCp936(const char* text);
// A Windows code page's text: 874, 932, 936, 949, 950, 1250 to 1258, 1361
// (Johab), 437 (OEM) or 10000 (Mac Roman). Any other reads as Latin-1.
CString CodePageToUtf8(unsigned codePage, const char* text);
// The first character of a code page's bytes as the code page reads it,
// and the bytes it takes: a lead byte and its trail make one character. A
// lead byte the bytes end after is incomplete and takes none. A byte the
// code page lacks is one invalid character.
struct CodePageCharacter {
    enum Kind { kValid, kInvalid, kIncomplete } kind;
    char32_t character;  // U+FFFD unless valid
    size_t bytes;
};
CodePageCharacter ReadCodePageCharacter(unsigned codePage, const unsigned char* text, size_t length);
// The character of a code page 936 code, a byte below 0x100 or a lead byte
// x 256 + trail byte; 0 where the code page has none.
char32_t Cp936Character(unsigned code);
bool IsValidUtf8(const char* text);
// Keeps the valid sequences and makes each byte that is not part of one U+FFFD.
CString RepairUtf8(const char* text);
