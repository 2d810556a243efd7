#include "gdi/metafile/record_reader.h"

#include "base/charset.h"

namespace gdi {

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

uint32_t RecordReader::U32(size_t offset) const
{
    if (!Has(offset, 4))
        return 0;
    const uint8_t* p = m_data + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t RecordReader::U16(size_t offset) const
{
    if (!Has(offset, 2))
        return 0;
    return uint16_t(m_data[offset] | m_data[offset + 1] << 8);
}

std::string Utf16ToUtf8(const uint8_t* text, size_t units)
{
    std::string out;
    for (size_t i = 0; i < units; i++) {
        uint32_t c = uint32_t(text[2 * i] | text[2 * i + 1] << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            uint32_t low = uint32_t(text[2 * i + 2] | text[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i++;
            }
        }
        if (c == 0)
            break;
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

// Each character takes the spacing of the units it is written in.
void AddCharacter(RecordText& out, char32_t c, size_t unit, size_t units, const std::vector<int32_t>& spacing, bool pairs)
{
    out.chars.push_back(c);
    if (spacing.empty())
        return;
    const size_t step = pairs ? 2 : 1;
    double advance = 0, rise = 0;
    for (size_t u = unit; u < unit + units && (u + 1) * step <= spacing.size(); u++) {
        advance += spacing[u * step];
        if (pairs)
            rise += spacing[u * step + 1];
    }
    out.advance.push_back(advance);
    if (pairs)
        out.rise.push_back(rise);
}

}  // namespace

RecordText Latin1Text(const uint8_t* text, size_t length, const std::vector<int32_t>& spacing, bool pairs)
{
    RecordText out;
    for (size_t i = 0; i < length && text[i]; i++)
        AddCharacter(out, text[i], i, 1, spacing, pairs);
    return out;
}

RecordText CodePageText(const uint8_t* text, size_t length, unsigned codePage, const std::vector<int32_t>& spacing,
                        bool pairs)
{
    RecordText out;
    size_t end = 0;
    while (end < length && text[end])
        end++;
    for (size_t i = 0; i < end;) {
        const CodePageCharacter c = ReadCodePageCharacter(codePage, text + i, end - i);
        if (c.bytes == 0)
            break;
        AddCharacter(out, c.character, i, c.bytes, spacing, pairs);
        i += c.bytes;
    }
    return out;
}

RecordText Utf16Text(const uint8_t* text, size_t units, const std::vector<int32_t>& spacing, bool pairs)
{
    RecordText out;
    for (size_t i = 0; i < units; i++) {
        uint32_t c = uint32_t(text[2 * i] | text[2 * i + 1] << 8);
        size_t taken = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            uint32_t low = uint32_t(text[2 * i + 2] | text[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                taken = 2;
            }
        }
        if (c == 0)
            break;
        AddCharacter(out, c, i, taken, spacing, pairs);
        i += taken - 1;
    }
    return out;
}

}  // namespace gdi
