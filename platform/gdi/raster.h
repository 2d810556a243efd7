// Scan conversion of the shapes into regions. Pixels are sampled at their
// centres, which gives GDI's rule that right and bottom edges stay unpainted.
#pragma once

#include <functional>
#include <vector>

#include "gdi/gdidefs.h"
#include "gdi/region.h"

namespace gdi {

struct PointD {
    double x;
    double y;
};

// Rows are confined to this range so that hostile coordinates cannot make
// the scan loops run away.
constexpr int kMinCoord = -(1 << 17);
constexpr int kMaxCoord = 1 << 17;

// Drawing needs only the rows it can see; regions take them all.
struct Rows {
    int top = kMinCoord;
    int bottom = kMaxCoord;
};

// The spans a shape covers, row by row from the top, x1 one past the last
// pixel: what its region holds, before touching spans are joined.
using SpanSink = std::function<void(int y, int x0, int x1)>;
void polygonSpans(const std::vector<PointD>& points, int fillMode, Rows rows, const SpanSink& sink);
void ellipseSpans(int left, int top, int right, int bottom, Rows rows, const SpanSink& sink);
void discSpans(double cx, double cy, double radius, Rows rows, const SpanSink& sink);

Region polygonRegion(const std::vector<PointD>& points, int fillMode, Rows rows = {});
Region polygonRegion(const POINT* points, int count, int fillMode, Rows rows = {});
// The area of closed rings together, by the fill mode across all of them.
Region polyPolygonRegion(const std::vector<std::vector<POINT>>& rings, int fillMode, Rows rows = {});
Region ellipseRegion(int left, int top, int right, int bottom, Rows rows = {});
Region discRegion(double cx, double cy, double radius, Rows rows = {});

// Pixels of a one-pixel line from (x0, y0) towards (x1, y1) that lie in
// the box, the end pixel left out. pattern is a dash cycle (on, off, on,
// ...) in pixels, empty for solid; phase carries the position in the cycle
// from segment to segment.
void linePixels(int x0, int y0, int x1, int y1, const std::vector<int>& pattern, int& phase, const RECT& box,
                std::vector<POINT>& out);

Region pixelsRegion(const std::vector<POINT>& pixels);

// How a wide pen draws: dash and gap lengths in device pixels (empty for
// solid), its end caps, its joins and the miter limit (a join's miter length
// over the width) past which a miter join is bevelled.
struct StrokeStyle {
    int width = 1;
    std::vector<double> dashes;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
    double miterLimit = 10;
};

// How far from its points a wide pen's outline can reach: half its width,
// to the corners of a square cap, or to a miter's tip within the limit.
double strokeReach(const StrokeStyle& style);

// Outline of a polyline drawn with a pen of the given width (over 1), as
// far as it can show in the box. A closed polyline, its last point its
// first, is joined there rather than capped.
Region widePolyline(const std::vector<POINT>& points, const StrokeStyle& style, bool closed, const RECT& box);

// Pixels of the region whose 4-neighbourhood leaves it: a one-pixel border.
Region innerBorder(const Region& r);

// Pixels of the region within width columns or height rows (both over 0)
// of its outside: the frame a brush paints around it.
Region regionFrame(const Region& r, int width, int height);

}  // namespace gdi
