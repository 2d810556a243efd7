// Reading a metafile's records: bounds-checked little-endian fields, the
// text a record holds with its spacing, and where a record holds a DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

// A little-endian record body with bounds-checked reads: a read past the
// end yields 0 and marks the record as short.
class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Size() const { return m_size; }
    bool Has(size_t offset, size_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }
    uint32_t U32(size_t offset) const;
    int32_t S32(size_t offset) const { return int32_t(U32(offset)); }
    uint16_t U16(size_t offset) const;
    int16_t S16(size_t offset) const { return int16_t(U16(offset)); }
    uint8_t U8(size_t offset) const { return Has(offset, 1) ? m_data[offset] : 0; }
    const uint8_t* At(size_t offset) const { return m_data + offset; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// A text record's characters, each with the spacing of the units it is
// written in (bytes or UTF-16 units) summed: its advance and, where the
// record gives pairs, its rise, in logical units. No spacing when the
// record has none.
struct RecordText {
    std::u32string chars;
    std::vector<double> advance;
    std::vector<double> rise;
    bool spaced() const { return !advance.empty(); }
};

// spacing: one value a unit, or two (advance, rise) with pairs; empty for
// none. The text ends at its first NUL.
RecordText Latin1Text(const uint8_t* text, size_t length, const std::vector<int32_t>& spacing, bool pairs);
// In a Windows code page, as ReadCodePageCharacter reads it: a lead byte
// the text ends after draws nothing.
RecordText CodePageText(const uint8_t* text, size_t length, unsigned codePage, const std::vector<int32_t>& spacing,
                        bool pairs);
RecordText Utf16Text(const uint8_t* text, size_t units, const std::vector<int32_t>& spacing, bool pairs);

// Where a record holds a DIB: its header with its colour table, and its
// bits, as offsets and sizes within the record.
struct DibPlace {
    size_t infoOffset, infoBytes, bitsOffset, bitsBytes;
};

std::string Utf16ToUtf8(const uint8_t* text, size_t units);
void AppendUtf8(std::string& out, uint32_t c);

}  // namespace gdi
