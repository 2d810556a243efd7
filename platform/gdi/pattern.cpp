#include "gdi/pattern.h"

#include "gdi/pixels.h"
#include "gdi/work_meter.h"

namespace gdi {

namespace {

constexpr int kHatchCell = 8;

// Whether a pixel of the 8 x 8 hatch cell lies on the hatch's lines.
bool onHatch(int style, int x, int y)
{
    const bool across = y == 3, down = x == 4, falling = x == y, rising = x == kHatchCell - 1 - y;
    switch (style) {
    case HS_HORIZONTAL: return across;
    case HS_VERTICAL: return down;
    case HS_FDIAGONAL: return falling;
    case HS_BDIAGONAL: return rising;
    case HS_CROSS: return across || down;
    case HS_DIAGCROSS: return falling || rising;
    default: return false;
    }
}

int wrapped(int64_t v, int period)
{
    const int r = int(v % period);
    return r < 0 ? r + period : r;
}

}  // namespace

Pattern::Pattern(const Brush& brush, const DcState& state, const Bitmap& target)
{
    origin_ = state.brushOrg;
    switch (brush.style) {
    case BS_SOLID: raw_ = colorToRaw(target, brush.color); break;
    case BS_HATCHED: hatch(brush, state, target); break;
    case BS_PATTERN:
    case BS_DIBPATTERNPT:
        if (brush.pattern)
            tile(brush.pattern, state, brush.monochrome, target);
        break;
    default: break;
    }
}

void Pattern::hatch(const Brush& brush, const DcState& state, const Bitmap& target)
{
    width_ = height_ = kHatchCell;
    const uint32_t line = colorToRaw(target, brush.color), gap = colorToRaw(target, state.bkColor);
    const bool opaque = state.bkMode == OPAQUE;
    rows_.assign(kHatchCell, std::vector<uint32_t>(kHatchCell));
    if (!opaque)
        skipped_.assign(kHatchCell * kHatchCell, 0);
    for (int y = 0; y < kHatchCell; ++y)
        for (int x = 0; x < kHatchCell; ++x) {
            const bool on = onHatch(brush.hatch, x, y);
            rows_[size_t(y)][size_t(x)] = on ? line : gap;
            if (!opaque)
                skipped_[size_t(y * kHatchCell + x)] = !on;
        }
}

void Pattern::tile(const std::shared_ptr<const Bitmap>& cell, const DcState& state, bool monochrome,
                   const Bitmap& target)
{
    cell_ = cell;
    target_ = &target;
    width_ = cell->width;
    height_ = cell->height;
    rows_.resize(size_t(height_));
    if (cell->bpp > 8)
        return;
    lut_.resize(size_t(1) << cell->bpp);
    for (uint32_t i = 0; i < lut_.size(); ++i)
        lut_[i] = monochrome ? colorToRaw(target, i ? state.bkColor : state.textColor)
                             : colorToRaw(target, rawToColor(*cell, i));
}

const std::vector<uint32_t>& Pattern::converted(int r) const
{
    std::vector<uint32_t>& out = rows_[size_t(r)];
    if (!out.empty() || !cell_)
        return out;
    const Bitmap& cell = *cell_;
    out.resize(size_t(width_));
    workMeter.patternConverted += uint64_t(width_);
    const bool direct = cell.bpp >= 24 && target_->bpp >= 24;
    for (int x = 0; x < width_; ++x) {
        const uint32_t raw = readRaw(cell, x, r);
        out[size_t(x)] = cell.bpp <= 8 ? lut_[raw & (lut_.size() - 1)] : direct ? raw & 0x00FFFFFFu
                                                          : colorToRaw(*target_, rawToColor(cell, raw));
    }
    return out;
}

Pattern::Row Pattern::row(int y) const
{
    const int r = wrapped(int64_t(y) - origin_.y, height_);
    return {converted(r).data(), skipped_.empty() ? nullptr : skipped_.data() + size_t(r) * size_t(width_), width_,
            int(origin_.x)};
}

}  // namespace gdi
