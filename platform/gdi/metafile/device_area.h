// Whole device coordinates as the players and their count take them: a
// coordinate rounded, the area of a box, the box of points.
#pragma once

#include <cstdint>
#include <vector>

#include "base/wintypes.h"

namespace gdi {

int ToInt(double v);
uint64_t Area(const RECT& r);
RECT BoundingBox(const std::vector<POINT>& points);

}  // namespace gdi
