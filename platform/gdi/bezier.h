// Cubic Bezier curves as the chords that stand for them.
#pragma once

#include <vector>

#include "gdi/raster.h"

namespace gdi {

// More chords than any curve within the rasteriser's reach needs: a
// hostile curve costs no more than this.
constexpr int kMostBezierChords = 4096;

// Chords enough that no point of them lies more than half a pixel from
// the curve, its control points in pixels.
int bezierChords(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3);

// The ends of the curve's chords after p0, appended in the space its points
// are given in; the last is p3 itself.
void appendBezier(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int chords,
                  std::vector<PointD>& out);

}  // namespace gdi
