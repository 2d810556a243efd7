// Curves as the chords that stand for them: Beziers, elliptical arcs and
// the figures of a poly draw, in whatever space their points are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gdi/raster.h"

namespace gdi {

// More chords than any curve within the rasteriser's reach needs: a
// hostile curve costs no more than this.
constexpr int kMostBezierChords = 4096;

// Chords enough that no point of them lies more than half a pixel from
// the curve, its control points in pixels.
int bezierChords(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3);

// The ends of the curve's chords after p0, appended; the last is p3 itself.
void appendBezier(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int chords,
                  std::vector<PointD>& out);

// An elliptical arc about its centre: its start angle and its sweep in
// radians, counter-clockwise as y runs down when the sweep is positive.
struct ArcSpan {
    double cx, cy, rx, ry, start, sweep;
};

// Chords enough for an arc of the radii and sweep to look smooth.
int arcChords(double rx, double ry, double sweep);

// The arc of the box's ellipse from the start radial to the end radial,
// turning clockwise or not; false for a box without area.
bool arcBetweenRadials(double left, double top, double right, double bottom, const PointD& from, const PointD& to,
                       bool clockwise, ArcSpan& span);

// A circle's arc from the start angle through the sweep, in degrees: more
// than a whole turn goes round once and on to where the sweep ends.
ArcSpan angleArcSpan(double cx, double cy, double radius, double startDegrees, double sweepDegrees);

std::vector<PointD> arcPoints(const ArcSpan& span, int chords);

// Whether every type of a poly draw is one of PT_MOVETO, PT_LINETO and
// PT_BEZIERTO, each perhaps with PT_CLOSEFIGURE, its Beziers in threes.
bool polyDrawTypesKnown(const uint8_t* types, size_t count);

// The figures of a poly draw of known types, the first from the position,
// each closed back to where it began where a type says so; start: where
// the figure last moved to began, left where the last figure began.
// chords: those of a Bezier of four control points. Unless built, each
// curve is only counted and stands as its end. The curves' points come
// back; closed, where given: whether a type closed each figure.
double polyDrawFigures(const PointD* points, const uint8_t* types, size_t count, const PointD& position,
                       PointD& start, const std::function<int(const PointD*)>& chords, bool build,
                       std::vector<std::vector<PointD>>& figures, std::vector<bool>* closed = nullptr);

}  // namespace gdi
