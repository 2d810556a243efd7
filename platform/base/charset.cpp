#include "charset.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// iconv with a replacement for each unconvertible input byte.
std::string Convert(const char* text, const char* to, const char* from, const char* replacement)
{
    std::string result;
    if (!text || !*text)
        return result;
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return text;
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    char block[1024];
    while (inLeft > 0) {
        char* out = block;
        size_t outLeft = sizeof block;
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(block, static_cast<size_t>(out - block));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a truncated last character): replace one byte.
            result += replacement;
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Code pages that combine marks hold the last character back until
    // the converter is flushed.
    char* out = block;
    size_t outLeft = sizeof block;
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    result.append(block, static_cast<size_t>(out - block));
    iconv_close(converter);
    return result;
}

} // namespace

CString Cp936ToUtf8(const char* text)
{
    return CodePageToUtf8(936, text);
}

CString Utf8ToCp936(const char* text)
{
    return CString(Convert(text, "CP936", "UTF-8", "?").c_str());
}

char32_t Cp936Character(unsigned code)
{
    if (code < 0x80)
        return code;
    if (code > 0xFFFF)
        return 0;
    const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)};
    const size_t length = code <= 0xFF ? 1 : 2;
    const CodePageCharacter c = ReadCodePageCharacter(936, bytes + 2 - length, length);
    return c.kind == CodePageCharacter::kValid && c.bytes == length ? c.character : 0;
}

namespace {

const char* IconvName(unsigned codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    default: return nullptr;
    }
}

// The bytes as one character, or false with iconv's error.
bool ConvertOne(iconv_t converter, const unsigned char* bytes, size_t length, char32_t& character, int& error)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    unsigned char out[16];
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    if (iconv(converter, &in, &length, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        error = errno;
        return false;
    }
    // The code pages that combine marks hold a character back until the
    // converter is flushed.
    iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    error = EILSEQ;
    if (sizeof out - outLeft != 4)
        return false;
    character = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    return true;
}

// A code page's converter and what each byte alone reads as, asked of
// iconv once for the process: opening a converter costs more than the
// characters of a line.
struct CodePage {
    iconv_t converter;
    CodePageCharacter byte[256];
};

CodePage* PageOf(unsigned codePage)
{
    static auto* pages = new std::map<unsigned, std::unique_ptr<CodePage>>;
    auto [it, added] = pages->try_emplace(codePage);
    if (!added)
        return it->second.get();
    const char* name = IconvName(codePage);
    iconv_t converter = name ? iconv_open("UTF-32LE", name) : reinterpret_cast<iconv_t>(-1);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    auto page = std::make_unique<CodePage>();
    page->converter = converter;
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        char32_t c = 0;
        int error = 0;
        if (ConvertOne(converter, &byte, 1, c, error))
            page->byte[b] = {CodePageCharacter::kValid, c, 1};
        else
            page->byte[b] = {error == EINVAL ? CodePageCharacter::kIncomplete : CodePageCharacter::kInvalid,
                             U'\uFFFD', error == EINVAL ? 0u : 1u};
    }
    it->second = std::move(page);
    return it->second.get();
}

}  // namespace

CodePageCharacter ReadCodePageCharacter(unsigned codePage, const unsigned char* text, size_t length)
{
    if (length == 0)
        return {CodePageCharacter::kIncomplete, U'\uFFFD', 0};
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const CodePage* page = PageOf(codePage);
    if (!page)
        return {CodePageCharacter::kValid, text[0], 1};
    const CodePageCharacter& alone = page->byte[text[0]];
    if (alone.kind != CodePageCharacter::kIncomplete || length < 2)
        return alone;
    char32_t c = 0;
    int error = 0;
    if (ConvertOne(page->converter, text, 2, c, error))
        return {CodePageCharacter::kValid, c, 2};
    return {CodePageCharacter::kInvalid, U'\uFFFD', 1};
}

CString CodePageToUtf8(unsigned codePage, const char* text)
{
    const char* name = IconvName(codePage);
    return CString(Convert(text, "UTF-8", name ? name : "LATIN1", "\xEF\xBF\xBD").c_str());
}

CString RepairUtf8(const char* text)
{
    return CString(Convert(text, "UTF-8", "UTF-8", "\xEF\xBF\xBD").c_str());
}

bool IsValidUtf8(const char* text)
{
    if (!text)
        return true;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned int codePoint;
        if ((*p & 0xE0) == 0xC0) {
            length = 2;
            codePoint = *p & 0x1Fu;
        } else if ((*p & 0xF0) == 0xE0) {
            length = 3;
            codePoint = *p & 0x0Fu;
        } else if ((*p & 0xF8) == 0xF0) {
            length = 4;
            codePoint = *p & 0x07u;
        } else {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3Fu);
        }
        static const unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}
