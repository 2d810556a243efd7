// Enhanced metafiles written record by record, as the format lays them
// out: for pictures whose every field a benchmark or test sets itself.
#pragma once

#include <cstdint>
#include <vector>

// An enhanced metafile of a width x height pixel page on a 96 dpi screen,
// with room for so many object handles.
class EmfBuilder {
public:
    EmfBuilder(int32_t width, int32_t height, uint32_t handles = 1)
    {
        const int32_t frameWidth = width * 2540 / 96, frameHeight = height * 2540 / 96;
        Put({1, 100, 0, 0, uint32_t(width), uint32_t(height), 0, 0, uint32_t(frameWidth), uint32_t(frameHeight),
             0x464D4520, 0x10000, 0, 0, handles, 0, 0, 0, 96 * 100, 96 * 100, 2540, 2540, 0, 0, 0});
    }

    void Record(uint32_t type, std::vector<int32_t> params)
    {
        std::vector<uint32_t> words = {type, uint32_t(8 + 4 * params.size())};
        words.insert(words.end(), params.begin(), params.end());
        Put(words);
        m_records++;
    }

    // A record whose last parameters are 16-bit values, padded to a word.
    void Record16(uint32_t type, std::vector<int32_t> params, const std::vector<int16_t>& values)
    {
        for (size_t i = 0; i < values.size(); i += 2)
            params.push_back(int32_t(uint16_t(values[i]) | uint32_t(i + 1 < values.size() ? uint16_t(values[i + 1]) : 0) << 16));
        Record(type, params);
    }

    std::vector<uint8_t> Finish()
    {
        Record(14, {0, 16, 20});  // end of file
        const uint32_t total = uint32_t(m_bytes.size()), records = uint32_t(m_records + 1);
        for (int i = 0; i < 4; i++) {
            m_bytes[48 + i] = uint8_t(total >> (8 * i));
            m_bytes[52 + i] = uint8_t(records >> (8 * i));
        }
        return m_bytes;
    }

private:
    void Put(const std::vector<uint32_t>& words)
    {
        for (uint32_t w : words)
            for (int i = 0; i < 4; i++)
                m_bytes.push_back(uint8_t(w >> (8 * i)));
    }
    std::vector<uint8_t> m_bytes;
    int m_records = 0;
};
