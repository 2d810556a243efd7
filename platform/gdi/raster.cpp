#include "gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

#include "gdi/clip_segment.h"
#include "gdi/gdidefs.h"
#include "gdi/work_meter.h"

namespace gdi {

namespace {

// Where an edge crosses a row, as the first pixel right of it.
struct Crossing {
    int x;
    int direction;
};

// An edge that is not horizontal, with the rows it spans (y0 < y1).
struct Edge {
    PointD a;
    PointD b;
    double y0;
    double y1;
    int direction;
};

int clampRow(double v) { return static_cast<int>(std::max<double>(kMinCoord, std::min<double>(kMaxCoord, v))); }

// A row crossed by thousands of edges sorts in two counting passes: a
// stored free-hand trace may cross every row with each of its edges.
void sortCrossings(std::vector<Crossing>& crossings, std::vector<Crossing>& scratch)
{
    if (crossings.size() < 256) {
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        return;
    }
    constexpr int kBits = 10;
    constexpr unsigned kMask = (1u << kBits) - 1;
    scratch.resize(crossings.size());
    for (int shift : {0, kBits}) {
        size_t starts[kMask + 2] = {};
        auto digit = [&](const Crossing& c) { return (static_cast<unsigned>(c.x - kMinCoord) >> shift) & kMask; };
        for (const Crossing& c : crossings)
            ++starts[digit(c) + 1];
        for (unsigned d = 1; d <= kMask + 1; ++d)
            starts[d] += starts[d - 1];
        for (const Crossing& c : crossings)
            scratch[starts[digit(c)]++] = c;
        crossings.swap(scratch);
    }
}

// Spans gathered in any order of rows and joined into a region once. Each
// thread keeps the buffers from shape to shape: a page-long outline costs
// no allocation but its region's.
class SpanRows {
public:
    static SpanRows& Reused()
    {
        thread_local SpanRows rows;
        if (rows.m_spans.capacity() > kKeptSpans || rows.m_ends.capacity() > kKeptSpans)
            rows = SpanRows();  // what a huge shape needed is given back
        rows.m_spans.clear();
        return rows;
    }

    void add(int y, int x0, int x1) { m_spans.push_back({y, {x0, x1}}); }

    // Neighbours along a row join as they come.
    void addPixel(int x, int y)
    {
        if (!m_spans.empty() && m_spans.back().y == y) {
            Span& last = m_spans.back().span;
            if (last.x1 == x) {
                last.x1 = x + 1;
                return;
            }
            if (last.x0 == x + 1) {
                last.x0 = x;
                return;
            }
        }
        add(y, x, x + 1);
    }

    Region region()
    {
        Region out;
        if (m_spans.empty())
            return out;
        auto [low, high] = std::minmax_element(m_spans.begin(), m_spans.end(),
                                               [](const RowSpan& a, const RowSpan& b) { return a.y < b.y; });
        const int top = low->y;
        const size_t rows = static_cast<size_t>(high->y - top) + 1;
        workMeter.gatheredRows += rows;
        // A counting sort by row: the row ends, then every span in its row.
        m_ends.assign(rows, 0);
        for (const RowSpan& s : m_spans)
            ++m_ends[static_cast<size_t>(s.y - top)];
        for (size_t r = 1; r < rows; ++r)
            m_ends[r] += m_ends[r - 1];
        m_sorted.resize(m_spans.size());
        for (size_t i = m_spans.size(); i-- > 0;)
            m_sorted[--m_ends[static_cast<size_t>(m_spans[i].y - top)]] = m_spans[i].span;
        for (size_t r = 0; r < rows; ++r) {
            const size_t begin = m_ends[r], end = r + 1 < rows ? m_ends[r + 1] : m_sorted.size();
            m_row.assign(m_sorted.begin() + long(begin), m_sorted.begin() + long(end));
            normaliseSpans(m_row);
            out.appendRow(top + static_cast<int>(r), m_row);
        }
        return out;
    }

private:
    static constexpr size_t kKeptSpans = size_t(1) << 18;
    struct RowSpan {
        int y;
        Span span;
    };
    std::vector<RowSpan> m_spans;
    std::vector<Span> m_sorted;
    std::vector<size_t> m_ends;
    std::vector<Span> m_row;
};

// Collects the spans of a scan into a region.
Region regionOfSpans(const std::function<void(const SpanSink&)>& scan)
{
    SpanRows& rows = SpanRows::Reused();
    scan([&](int y, int x0, int x1) { rows.add(y, x0, x1); });
    return rows.region();
}

}  // namespace

namespace {

// The edges of a closed ring, and the rows it spans; false for a ring
// with a point that is not a number.
bool addRingEdges(const std::vector<PointD>& pts, std::vector<Edge>& edges, double& minY, double& maxY)
{
    for (const PointD& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        const PointD& a = pts[i];
        const PointD& b = pts[(i + 1) % pts.size()];
        if (a.y == b.y)
            continue;
        bool down = a.y < b.y;
        edges.push_back({a, b, down ? a.y : b.y, down ? b.y : a.y, down ? 1 : -1});
    }
    return true;
}

void edgeSpans(std::vector<Edge>& edges, double minY, double maxY, int fillMode, Rows window, const SpanSink& sink)
{
    int top = std::max(window.top, clampRow(std::ceil(minY - 0.5)));
    int bottom = std::min(window.bottom, clampRow(std::ceil(maxY - 0.5)));
    // Edges in the order their rows begin, so that each row visits only the
    // edges it crosses: a long trace costs its length, not rows times edges.
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
    std::vector<const Edge*> active;
    size_t next = 0;
    std::vector<Crossing> crossings, scratch;
    for (int y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        for (; next < edges.size() && edges[next].y0 <= yc; ++next)
            active.push_back(&edges[next]);
        active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return yc >= e->y1; }),
                     active.end());
        workMeter.scannedRows++;
        workMeter.crossings += active.size();
        crossings.clear();
        for (const Edge* e : active) {
            const PointD& a = e->a;
            const PointD& b = e->b;
            double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            crossings.push_back({clampRow(std::ceil(x - 0.5)), e->direction});
        }
        // Ties only ever bound empty spans, so their order does not matter.
        sortCrossings(crossings, scratch);
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fillMode == WINDING ? crossings[i].direction : 1;
            bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
            if (!inside)
                continue;
            if (crossings[i + 1].x > crossings[i].x)
                sink(y, crossings[i].x, crossings[i + 1].x);
        }
    }
}

}  // namespace

void polygonSpans(const std::vector<PointD>& pts, int fillMode, Rows window, const SpanSink& sink)
{
    if (pts.size() < 3)
        return;
    std::vector<Edge> edges;
    double minY = pts[0].y, maxY = pts[0].y;
    if (addRingEdges(pts, edges, minY, maxY))
        edgeSpans(edges, minY, maxY, fillMode, window, sink);
}

// Rings of fewer than three points add nothing; a ring with a point that
// is not a number makes the whole area empty, as it does a polygon's.
Region polyPolygonRegion(const std::vector<std::vector<POINT>>& rings, int fillMode, Rows window)
{
    std::vector<Edge> edges;
    double minY = INFINITY, maxY = -INFINITY;
    for (const std::vector<POINT>& ring : rings) {
        if (ring.size() < 3)
            continue;
        std::vector<PointD> pts;
        for (const POINT& p : ring)
            pts.push_back({double(p.x), double(p.y)});
        if (!addRingEdges(pts, edges, minY, maxY))
            return Region();
    }
    if (edges.empty())
        return Region();
    return regionOfSpans([&](const SpanSink& sink) { edgeSpans(edges, minY, maxY, fillMode, window, sink); });
}

Region polygonRegion(const std::vector<PointD>& pts, int fillMode, Rows window)
{
    return regionOfSpans([&](const SpanSink& sink) { polygonSpans(pts, fillMode, window, sink); });
}

Region polygonRegion(const POINT* points, int count, int fillMode, Rows window)
{
    if (!points || count < 3)
        return Region();
    std::vector<PointD> pts;
    pts.reserve(count);
    for (int i = 0; i < count; ++i)
        pts.push_back({double(points[i].x), double(points[i].y)});
    return polygonRegion(pts, fillMode, window);
}

void ellipseSpans(int left, int top, int right, int bottom, Rows window, const SpanSink& sink)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left <= 0 || bottom - top <= 0)
        return;
    double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
    double a = (double(right) - left) / 2, b = (double(bottom) - top) / 2;
    int y0 = std::max(window.top, clampRow(top)), y1 = std::min(window.bottom, clampRow(bottom));
    workMeter.scannedRows += uint64_t(std::max(0, y1 - y0));
    for (int y = y0; y < y1; ++y) {
        double dy = (y + 0.5 - cy) / b;
        if (dy * dy >= 1)
            continue;
        double hw = a * std::sqrt(1 - dy * dy);
        int x0 = clampRow(std::ceil(cx - hw - 0.5));
        int x1 = clampRow(std::floor(cx + hw - 0.5) + 1);
        if (x1 > x0)
            sink(y, x0, x1);
    }
}

Region ellipseRegion(int left, int top, int right, int bottom, Rows window)
{
    return regionOfSpans([&](const SpanSink& sink) { ellipseSpans(left, top, right, bottom, window, sink); });
}

void discSpans(double cx, double cy, double radius, Rows window, const SpanSink& sink)
{
    int y0 = std::max(window.top, clampRow(std::ceil(cy - radius - 0.5)));
    int y1 = std::min(window.bottom, clampRow(std::floor(cy + radius - 0.5) + 1));
    workMeter.scannedRows += uint64_t(std::max(0, y1 - y0));
    for (int y = y0; y < y1; ++y) {
        double dy = y + 0.5 - cy;
        double h2 = radius * radius - dy * dy;
        if (h2 < 0)
            continue;
        double hw = std::sqrt(h2);
        int x0 = clampRow(std::ceil(cx - hw - 0.5)), x1 = clampRow(std::floor(cx + hw - 0.5) + 1);
        if (x1 > x0)
            sink(y, x0, x1);
    }
}

Region discRegion(double cx, double cy, double radius, Rows window)
{
    return regionOfSpans([&](const SpanSink& sink) { discSpans(cx, cy, radius, window, sink); });
}

namespace {

bool patternOn(const std::vector<int>& pattern, int cycle, int& phase)
{
    if (pattern.empty())
        return true;
    int pos = phase;
    phase = (phase + 1) % cycle;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A line walked along its major axis u from (u0, v0), its minor
// coordinate v moving by one at the steps Bresenham's error term chooses.
// After i steps v has moved ceil((2 dv i - du) / (2 du)) times: any step can
// be started from without walking the ones before it.
struct Walk {
    long long u0, v0, du, dv;
    int su, sv;

    long long minorMoves(long long i) const { return du == 0 ? 0 : -floorDiv(du - 2 * dv * i, 2 * du); }
    // The first step after which the minor coordinate has moved k times.
    long long firstWithMoves(long long k) const
    {
        return k <= 0 ? 0 : (dv == 0 ? LLONG_MAX : floorDiv(du * (2 * k - 1), 2 * dv) + 1);
    }
    // Narrows the steps [first, last) to those landing in [uLow, uHigh) x [vLow, vHigh).
    void within(long long uLow, long long uHigh, long long vLow, long long vHigh, long long& first, long long& last) const
    {
        first = std::max(first, su > 0 ? uLow - u0 : u0 - uHigh + 1);
        last = std::min(last, su > 0 ? uHigh - u0 : u0 - uLow + 1);
        const long long movesLow = sv > 0 ? vLow - v0 : v0 - vHigh + 1, movesHigh = sv > 0 ? vHigh - v0 : v0 - vLow + 1;
        first = std::max(first, firstWithMoves(std::clamp(movesLow, -1LL, dv + 2)));
        last = std::min(last, firstWithMoves(std::clamp(movesHigh, -1LL, dv + 2)));
    }
};

}  // namespace

void linePixels(int x0, int y0, int x1, int y1, const std::vector<int>& pattern, int& phase, const RECT& box,
                std::vector<POINT>& out)
{
    // Bresenham, stepping along the major axis; the end pixel is not drawn.
    // Only the steps that land in the box are walked; the dash pattern moves
    // on by the others.
    const long long dx = std::llabs(static_cast<long long>(x1) - x0), dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const long long steps = std::min<long long>(std::max(dx, dy), 4LL * kMaxCoord);
    int cycle = 0;
    for (int p : pattern)
        cycle += p;
    const int startPhase = phase;
    if (cycle > 0)
        phase = int((startPhase + steps) % cycle);
    const bool xMajor = dx >= dy;
    const Walk walk = xMajor ? Walk{x0, y0, dx, dy, sx, sy} : Walk{y0, x0, dy, dx, sy, sx};
    const long long left = std::max<long long>(box.left, kMinCoord), right = std::min<long long>(box.right, kMaxCoord + 1);
    const long long top = std::max<long long>(box.top, kMinCoord), bottom = std::min<long long>(box.bottom, kMaxCoord + 1);
    long long first = 0, last = steps;
    if (xMajor)
        walk.within(left, right, top, bottom, first, last);
    else
        walk.within(top, bottom, left, right, first, last);
    workMeter.segments++;
    if (first >= last)
        return;
    workMeter.lineSteps += uint64_t(last - first);
    long long moves = walk.minorMoves(first);
    long long err = 2 * walk.dv * (first + 1) - walk.du - 2 * walk.du * moves;
    long long u = walk.u0 + walk.su * first, v = walk.v0 + walk.sv * moves;
    int at = cycle > 0 ? int((startPhase + first) % cycle) : 0;
    for (long long i = first; i < last; ++i) {
        if (patternOn(pattern, cycle, at))
            out.push_back(xMajor ? POINT{LONG(u), LONG(v)} : POINT{LONG(v), LONG(u)});
        if (err > 0) {
            v += walk.sv;
            err -= 2 * walk.du;
        }
        err += 2 * walk.dv;
        u += walk.su;
    }
}

// Pixels are gathered row by row, neighbours on a row joined as they come:
// a line costs its length, not a sort of its pixels.
Region pixelsRegion(const std::vector<POINT>& pixels)
{
    SpanRows& rows = SpanRows::Reused();
    for (const POINT& p : pixels)
        rows.addPixel(int(p.x), int(p.y));
    return rows.region();
}

namespace {

void segmentQuadSpans(PointD a, PointD b, double half, Rows window, const SpanSink& sink)
{
    if (std::max(a.y, b.y) + half < window.top || std::min(a.y, b.y) - half > window.bottom)
        return;
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return;
    double nx = -dy / len * half, ny = dx / len * half;
    polygonSpans({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, WINDING,
                 window, sink);
}

// The rows where a wide segment can show inside the box: those of its part
// within the box widened by the pen, widened again by the pen. Its other
// rows lie wholly beside the box.
Rows segmentRows(PointD a, PointD b, double half, const RECT& box, Rows window)
{
    const double margin = half + 2;
    const BoxD wide{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
    double t0 = 0, t1 = 1;
    if (!clipSegment(a.x, a.y, b.x, b.y, wide, t0, t1))
        return {0, 0};
    const double ya = a.y + (b.y - a.y) * t0, yb = a.y + (b.y - a.y) * t1;
    return {std::max(window.top, clampRow(std::floor(std::min(ya, yb) - margin))),
            std::min(window.bottom, clampRow(std::ceil(std::max(ya, yb) + margin) + 1))};
}

}  // namespace

namespace {

PointD pointAlong(PointD a, PointD b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

bool samePoint(PointD a, PointD b) { return a.x == b.x && a.y == b.y; }

PointD unit(PointD from, PointD to)
{
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    return {(to.x - from.x) / len, (to.y - from.y) / len};
}

// The rows scanned while it lives, counted as a stroke's caps and joins.
struct JoinRows {
    const uint64_t scanned = workMeter.scannedRows;
    ~JoinRows() { workMeter.joinRows += workMeter.scannedRows - scanned; }
};

// The spans of a wide pen's strokes: each a polyline drawn whole, capped at
// its ends and joined at its vertices.
class Stroker {
public:
    Stroker(const StrokeStyle& style, const RECT& box, Rows covered, const SpanSink& sink)
        : m_style(style), m_half(style.width / 2.0), m_box(box), m_covered(covered), m_sink(sink)
    {
    }

    // closed: the last point is the first, joined there.
    void stroke(const std::vector<PointD>& points, bool closed)
    {
        if (points.empty())
            return;
        workMeter.strokes++;
        workMeter.segments += points.size() - 1;
        const uint64_t scanned = workMeter.scannedRows;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            segmentQuadSpans(points[i], points[i + 1], m_half, segmentRows(points[i], points[i + 1], m_half, m_box,
                                                                          m_covered), m_sink);
        workMeter.segmentRows += workMeter.scannedRows - scanned;
        JoinRows joinRows;
        if (m_style.join == PS_JOIN_ROUND && m_style.endCap == PS_ENDCAP_ROUND) {
            for (const PointD& p : points)
                discSpans(p.x, p.y, m_half, m_covered, m_sink);
            return;
        }
        // Repeated points turn nothing: each vertex is joined between the
        // points before and after it that differ from it.
        std::vector<PointD>& corners = m_corners;
        corners.clear();
        for (const PointD& p : points)
            if (corners.empty() || !samePoint(corners.back(), p))
                corners.push_back(p);
        if (closed && corners.size() > 1 && samePoint(corners.front(), corners.back()))
            corners.pop_back();
        const size_t n = corners.size();
        if (n == 1) {
            dot(corners[0]);
            return;
        }
        if (!closed) {
            cap(corners[0], unit(corners[1], corners[0]));
            cap(corners[n - 1], unit(corners[n - 2], corners[n - 1]));
        }
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
            join(corners[(i + n - 1) % n], corners[i], corners[(i + 1) % n]);
    }

private:
    // A stroke of no length: round and square caps still leave their ink.
    void dot(PointD p)
    {
        if (m_style.endCap == PS_ENDCAP_ROUND)
            discSpans(p.x, p.y, m_half, m_covered, m_sink);
        else if (m_style.endCap == PS_ENDCAP_SQUARE)
            segmentQuadSpans({p.x - m_half, p.y}, {p.x + m_half, p.y}, m_half, m_covered, m_sink);
    }

    // outward: the unit direction out of the stroke at its end.
    void cap(PointD end, PointD outward)
    {
        if (m_style.endCap == PS_ENDCAP_ROUND)
            discSpans(end.x, end.y, m_half, m_covered, m_sink);
        else if (m_style.endCap == PS_ENDCAP_SQUARE)
            segmentQuadSpans(end, {end.x + outward.x * m_half, end.y + outward.y * m_half}, m_half, m_covered, m_sink);
    }

    // The wedge left open on the outer side of the turn at v.
    void join(PointD before, PointD v, PointD after)
    {
        if (m_style.join == PS_JOIN_ROUND) {
            discSpans(v.x, v.y, m_half, m_covered, m_sink);
            return;
        }
        const PointD in = unit(before, v), out = unit(v, after);
        const double cross = in.x * out.y - in.y * out.x, dot = in.x * out.x + in.y * out.y;
        if (cross == 0 && dot > 0)
            return;
        const double side = cross > 0 ? -1 : 1;
        const PointD p1{v.x - in.y * side * m_half, v.y + in.x * side * m_half};
        const PointD p2{v.x - out.y * side * m_half, v.y + out.x * side * m_half};
        // The miter's length over the width is 1 / cos of half the turn;
        // its tip lies along the first edge, tan of half the turn beyond p1.
        const double halfTurnCos = std::sqrt(std::max(0.0, (1 + dot) / 2));
        if (m_style.join == PS_JOIN_MITER && halfTurnCos > 0 && 1 / halfTurnCos <= m_style.miterLimit) {
            const double beyond = m_half * std::fabs(cross) / (1 + dot);
            const PointD tip{p1.x + in.x * beyond, p1.y + in.y * beyond};
            polygonSpans({v, p1, tip, p2}, WINDING, m_covered, m_sink);
            return;
        }
        polygonSpans({v, p1, p2}, WINDING, m_covered, m_sink);
    }

    const StrokeStyle& m_style;
    const double m_half;
    const RECT& m_box;
    const Rows m_covered;
    const SpanSink& m_sink;
    std::vector<PointD> m_corners;
};

// Splits a polyline into the strokes its dashes draw, walking only the
// parts of its segments whose caps and joins can show in the box: a long
// dashed line costs the dashes it shows. A dash that runs on past a
// vertex turns there, joined.
class Dasher {
public:
    Dasher(const std::vector<double>& dashes, double reach, const RECT& box, Stroker& stroker)
        : m_dashes(dashes), m_stroker(stroker)
    {
        for (double d : dashes)
            m_cycle += d;
        const double margin = reach + 2;
        m_wide = {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
    }

    // closed: the last point is the first, and a dash running through it
    // is one dash, joined there.
    void walk(const std::vector<PointD>& points, bool closed)
    {
        m_origin = points.front();
        m_holdFirst = closed;
        double along = 0;
        bool running = false;  // the dash state carries on from the segment before
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const PointD a = points[i], b = points[i + 1];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            double t0 = 0, t1 = 1;
            if (len == 0 || !clipSegment(a.x, a.y, b.x, b.y, m_wide, t0, t1)) {
                running = running && len == 0;
                if (!running)
                    finish();
                along += len;
                continue;
            }
            if (!running || t0 > 0) {
                finish();
                enter(std::fmod(along + t0 * len, m_cycle));
            }
            segment(a, b, len, t0 * len, t1 * len);
            running = t1 >= 1;
            if (!running)
                finish();
            along += len;
        }
        if (!m_first.empty() && !m_dash.empty() && samePoint(m_dash.back(), points.back())) {
            m_dash.insert(m_dash.end(), m_first.begin() + 1, m_first.end());
            m_first.clear();
        }
        m_holdFirst = false;
        finish();
        m_dash.swap(m_first);
        finish();
    }

private:
    // Starts the walk at a distance into the cycle.
    void enter(double phase)
    {
        m_entry = 0;
        m_left = m_dashes[0];
        while (phase >= m_left && m_entry + 1 < m_dashes.size()) {
            phase -= m_left;
            m_left = m_dashes[++m_entry];
        }
        m_left = std::max(0.0, m_left - phase);
    }

    void segment(PointD a, PointD b, double len, double from, double to)
    {
        double pos = from;
        for (;;) {
            const double take = std::min(m_left, to - pos);
            if (m_entry % 2 == 0) {
                add(pointAlong(a, b, pos / len));
                add(pointAlong(a, b, (pos + take) / len));
            }
            pos += take;
            m_left -= take;
            if (m_left > 0)
                return;
            if (m_entry % 2 == 0)
                finish();
            m_entry = (m_entry + 1) % m_dashes.size();
            m_left = m_dashes[m_entry];
            if (pos >= to && m_left > 0)
                return;
        }
    }

    void add(PointD p)
    {
        if (m_dash.empty() || !samePoint(m_dash.back(), p))
            m_dash.push_back(p);
    }

    // A closed outline's first dash waits for its last, which may run on
    // into it.
    void finish()
    {
        if (m_dash.empty())
            return;
        if (m_holdFirst) {
            m_holdFirst = false;
            if (samePoint(m_dash.front(), m_origin)) {
                m_first.swap(m_dash);
                m_dash.clear();
                return;
            }
        }
        m_stroker.stroke(m_dash, false);
        m_dash.clear();
    }

    const std::vector<double>& m_dashes;
    Stroker& m_stroker;
    double m_cycle = 0;
    BoxD m_wide{};
    size_t m_entry = 0;
    double m_left = 0;
    std::vector<PointD> m_dash;
    PointD m_origin{};
    bool m_holdFirst = false;
    std::vector<PointD> m_first;
};

}  // namespace

double strokeReach(const StrokeStyle& style)
{
    double over = style.endCap == PS_ENDCAP_SQUARE ? std::sqrt(2.0) : 1;
    if (style.join == PS_JOIN_MITER)
        over = std::max(over, style.miterLimit);
    return over * style.width / 2;
}

// Every piece of the outline adds its spans to the rows it covers; the
// rows are joined once, so a long polyline costs its length, not its
// segments times the rows drawn so far.
Region widePolyline(const std::vector<POINT>& points, const StrokeStyle& style, bool closed, const RECT& box)
{
    const Rows window{int(box.top) - 2, int(box.bottom) + 2};
    if (points.empty())
        return Region();
    const double reach = strokeReach(style);
    LONG minY = points[0].y, maxY = points[0].y;
    for (const POINT& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int top = std::max(window.top, clampRow(std::floor(minY - reach - 1)));
    const int bottom = std::min(window.bottom, clampRow(std::ceil(maxY + reach + 2)));
    if (bottom <= top)
        return Region();
    SpanRows& rows = SpanRows::Reused();
    const SpanSink add = [&](int y, int x0, int x1) { rows.add(y, x0, x1); };
    Stroker stroker(style, box, {top, bottom}, add);
    std::vector<PointD> centres;
    centres.reserve(points.size());
    for (const POINT& p : points)
        centres.push_back({p.x + 0.5, p.y + 0.5});
    if (style.dashes.empty()) {
        stroker.stroke(centres, closed);
    } else {
        Dasher dasher(style.dashes, reach, box, stroker);
        dasher.walk(centres, closed);
    }
    return rows.region();
}

Region innerBorder(const Region& r)
{
    Region interior = r;
    const int shifts[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : shifts) {
        Region moved = r;
        moved.offset(d[0], d[1]);
        interior = Region::combine(interior, moved, RGN_AND);
    }
    return Region::combine(r, interior, RGN_DIFF);
}

namespace {

// Pixels whose row holds them at least width pixels from either end of
// their span.
Region shrunkAcross(const Region& r, int width)
{
    Region out;
    for (const Band& band : r.bands()) {
        std::vector<Span> kept;
        for (const Span& s : band.spans)
            if (int64_t(s.x1) - s.x0 > 2 * int64_t(width))
                kept.push_back({s.x0 + width, s.x1 - width});
        out.appendBand(band.top, band.bottom, std::move(kept));
    }
    return out;
}

// Pixels whose column holds the height pixels above and below them: the
// region met with itself moved by every shift from -height to height,
// gathered by doubling runs of shifts.
Region shrunkDown(const Region& r, int height)
{
    const int64_t shifts = 2 * int64_t(height) + 1;
    Region run = r, out;
    bool any = false;
    int64_t covered = 0;
    for (int64_t length = 1; length <= shifts; length *= 2) {
        if (shifts & length) {
            Region moved = run;
            moved.offset(0, int(covered));
            out = any ? Region::combine(out, moved, RGN_AND) : moved;
            any = true;
            covered += length;
        }
        if (2 * length <= shifts) {
            Region moved = run;
            moved.offset(0, int(length));
            run = Region::combine(run, moved, RGN_AND);
        }
    }
    out.offset(0, -height);
    return out;
}

}  // namespace

Region regionFrame(const Region& r, int width, int height)
{
    if (r.empty())
        return r;
    // A frame wider than the region is all of it.
    const RECT box = r.box();
    width = int(std::min<int64_t>(width, int64_t(box.right) - box.left));
    height = int(std::min<int64_t>(height, int64_t(box.bottom) - box.top));
    const Region interior = Region::combine(shrunkAcross(r, width), shrunkDown(r, height), RGN_AND);
    return Region::combine(r, interior, RGN_DIFF);
}

}  // namespace gdi
