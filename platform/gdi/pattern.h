// A brush as a fill paints it onto one bitmap: one raw value, or a cell of
// raw values tiled over the device pixels from the brush origin, so that
// every shape filled with it shares one pattern wherever it lies.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/objects.h"

namespace gdi {

// The largest pattern a brush is made from, in pixels and along a side.
constexpr int kMaxPatternSide = 4096;
constexpr int64_t kMaxPatternPixels = int64_t(1) << 22;

class Pattern {
public:
    explicit Pattern(uint32_t raw) : raw_(raw) {}
    // The brush with the DC's colours, background mode and brush origin as
    // they are now, onto the DC's bitmap. A null brush paints as solid 0.
    Pattern(const Brush& brush, const DcState& state, const Bitmap& target);

    bool solid() const { return width_ == 0; }
    uint32_t raw() const { return raw_; }
    int width() const { return width_; }

    // One device row of the pattern: the cell's raw values, the column of
    // device x, and which pixels are left untouched (null: none is).
    struct Row {
        const uint32_t* values;
        const uint8_t* skipped;
        int width;
        int originX;
        int column(int x) const
        {
            // Wide: an origin anywhere in the integers.
            const int c = int((int64_t(x) - originX) % width);
            return c < 0 ? c + width : c;
        }
        bool paints(int x) const { return !skipped || !skipped[column(x)]; }
        uint32_t at(int x) const { return values[column(x)]; }
    };
    // Not for solid patterns.
    Row row(int y) const;

private:
    void hatch(const Brush& brush, const DcState& state, const Bitmap& target);
    void tile(const std::shared_ptr<const Bitmap>& cell, const DcState& state, bool monochrome, const Bitmap& target);
    const std::vector<uint32_t>& converted(int r) const;

    uint32_t raw_ = 0;
    int width_ = 0;
    int height_ = 0;
    POINT origin_{0, 0};
    // A bitmap's rows are converted to the target's raw values as fills
    // first reach them: a small shape pays for the rows it crosses.
    std::shared_ptr<const Bitmap> cell_;
    const Bitmap* target_ = nullptr;
    std::vector<uint32_t> lut_;  // cells of 8 bits and fewer
    mutable std::vector<std::vector<uint32_t>> rows_;
    std::vector<uint8_t> skipped_;  // hatches drawn transparent: their gaps
};

}  // namespace gdi
