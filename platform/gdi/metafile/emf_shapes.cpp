#include "gdi/metafile/emf_player.h"

#include <algorithm>
#include <cmath>

#include "gdi/curve_geometry.h"
#include "gdi/metafile/emf_records.h"

namespace gdi {

std::vector<PointD> EmfPlayer::Points(const RecordReader& r, size_t offset, size_t count, bool small) const
{
    size_t step = small ? 4 : 8;
    std::vector<PointD> points;
    for (size_t i = 0; i < count && r.Has(offset + step * i, step); i++) {
        size_t o = offset + step * i;
        points.push_back(small ? PointD{double(r.S16(o)), double(r.S16(o + 2))}
                               : PointD{double(r.S32(o)), double(r.S32(o + 4))});
    }
    return points;
}

bool EmfPlayer::PlayShape(uint32_t type, const RecordReader& r)
{
    int left = r.S32(8), top = r.S32(12), right = r.S32(16), bottom = r.S32(20);
    switch (type) {
    case kMoveTo:
        m_position = {double(r.S32(8)), double(r.S32(12))};
        m_figureStart = m_position;
        if (m_inPath)
            AddToPath({m_position}, true);
        else
            MoveTo(r.S32(8), r.S32(12));
        return true;
    case kLineTo:
        if (m_inPath)
            ContinuePath({{double(r.S32(8)), double(r.S32(12))}});
        else
            LineTo(r.S32(8), r.S32(12));
        m_position = {double(r.S32(8)), double(r.S32(12))};
        return true;
    case kSetPixelV: {
        POINT p = ToDevice(r.S32(8), r.S32(12));
        PaintPixel(p, r.U32(16) & 0xFFFFFF);
        return true;
    }
    case kRectangle:
        if (m_inPath)
            AddShapeToPath({{double(left), double(top)}, {double(left), double(bottom)},
                            {double(right), double(bottom)}, {double(right), double(top)}});
        else
            DrawRectangle(left, top, right, bottom);
        return true;
    case kEllipse:
        if (m_inPath)
            AddShapeToPath(EllipseOutline(left, top, right, bottom, {0, 0}));
        else
            DrawEllipse(left, top, right, bottom);
        return true;
    case kRoundRect:
        if (m_inPath)
            AddShapeToPath(RoundRectOutline(left, top, right, bottom, r.S32(24), r.S32(28), {0, 0}));
        else
            DrawRoundRect(left, top, right, bottom, r.S32(24), r.S32(28));
        return true;
    case kArc:
    case kChord:
    case kPie: {
        ArcKind kind = type == kPie ? ArcKind::Pie : type == kChord ? ArcKind::Chord : ArcKind::Arc;
        if (m_inPath)
            AddArcToPath(kind, left, top, right, bottom, r.S32(24), r.S32(28), r.S32(32), r.S32(36));
        else
            DrawArc(kind, left, top, right, bottom, r.S32(24), r.S32(28), r.S32(32), r.S32(36));
        return true;
    }
    default: return false;
    }
}

bool EmfPlayer::PlayPoly(uint32_t type, const RecordReader& r)
{
    bool small = type >= kPolyBezier16 && type <= kPolyPolygon16;
    uint32_t base = small ? type - kPolyBezier16 + kPolyBezier : type;
    if (type < kPolyBezier || (type > kPolyPolygon && !small))
        return false;
    if (base == kPolyPolyline || base == kPolyPolygon) {
        size_t polygons = std::min<size_t>(r.U32(24), r.Size() / 4);
        size_t offset = 32 + 4 * polygons;
        std::vector<std::vector<PointD>> rings;
        for (size_t i = 0; i < polygons && r.Has(offset, 0); i++) {
            size_t count = std::min<size_t>(r.U32(32 + 4 * i), r.Size());
            rings.push_back(Points(r, offset, count, small));
            offset += count * (small ? 4 : 8);
        }
        if (m_inPath) {
            for (const std::vector<PointD>& ring : rings)
                if (base == kPolyPolygon)
                    AddClosedFigure(ring);
                else
                    AddToPath(ring, true);
        } else if (base == kPolyPolygon) {
            DrawPolyPolygon(rings);
        } else {
            for (const std::vector<PointD>& ring : rings)
                DrawPolyline(ring);
        }
        return true;
    }
    std::vector<PointD> points = Points(r, 28, std::min<size_t>(r.U32(24), r.Size()), small);
    if (points.empty())
        return true;
    switch (base) {
    case kPolygon:
        if (m_inPath)
            AddClosedFigure(points);
        else
            DrawPolygon(points);
        break;
    case kPolyline:
        if (m_inPath)
            AddToPath(points, true);
        else
            DrawPolyline(points);
        break;
    case kPolyBezier: {
        std::vector<PointD> rest(points.begin() + 1, points.end());
        std::vector<PointD> curve = Beziers(points.front(), rest);
        if (curve.empty())
            break;
        if (m_inPath)
            AddToPath(curve, true);
        else
            DrawPolyline(curve);
        break;
    }
    case kPolylineTo:
    case kPolyBezierTo: {
        std::vector<PointD> line = base == kPolylineTo ? points : Beziers(m_position, points);
        if (line.empty())
            break;
        if (base == kPolylineTo)
            line.insert(line.begin(), m_position);
        if (m_inPath)
            ContinuePath(std::vector<PointD>(line.begin() + 1, line.end()));
        else
            DrawPolyline(line);
        m_position = line.back();
        if (!m_inPath)
            MoveTo(int(m_position.x), int(m_position.y));
        break;
    }
    }
    return true;
}

void EmfPlayer::ClearPath()
{
    m_path.clear();
    m_closed.clear();
    m_devicePath.clear();
    m_pathPoints = 0;
}

// A path holds at most so many points: curves and shapes add many points
// for few bytes, and the path is kept until it is drawn. A drawing whose
// path would grow past them is refused.
const size_t kMostPathPoints = size_t(1) << 21;

void EmfPlayer::AddToPath(const std::vector<PointD>& points, bool newFigure)
{
    if (points.size() > kMostPathPoints - m_pathPoints) {
        m_count.Refuse();
        return;
    }
    m_pathPoints += points.size();
    if (newFigure || m_path.empty()) {
        m_path.emplace_back();
        m_closed.push_back(false);
        m_devicePath.emplace_back();
    }
    m_path.back().insert(m_path.back().end(), points.begin(), points.end());
    const std::vector<POINT> device = ToDevicePoints(points);
    m_devicePath.back().insert(m_devicePath.back().end(), device.begin(), device.end());
}

// A closed shape in a path is a figure of its own, closed.
void EmfPlayer::AddClosedFigure(std::vector<PointD> points)
{
    if (points.empty())
        return;
    points.push_back(points.front());
    const size_t figures = m_path.size();
    AddToPath(points, true);
    if (m_path.size() > figures)
        m_closed.back() = true;
}

// A shape turns the arc direction's way, as the logical coordinates lie:
// in the winding mode, shapes nested the same way leave no hole.
void EmfPlayer::AddShapeToPath(std::vector<PointD> counterClockwise)
{
    if (GetArcDirection(m_dc) == AD_CLOCKWISE)
        std::reverse(counterClockwise.begin(), counterClockwise.end());
    AddClosedFigure(std::move(counterClockwise));
}

// An arc in a path starts a figure of its own; a chord's and a pie's are
// closed, the pie's through the centre.
void EmfPlayer::AddArcToPath(ArcKind kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                             int yEnd)
{
    std::vector<PointD> points = ArcPoints(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    if (points.empty())
        return;
    if (kind == ArcKind::Pie)
        points.insert(points.begin(), {(double(left) + right) / 2, (double(top) + bottom) / 2});
    if (kind == ArcKind::Arc)
        AddToPath(points, true);
    else
        AddClosedFigure(std::move(points));
}

void EmfPlayer::FinishPath(bool fill, bool stroke)
{
    if (fill && !stroke) {
        HGDIOBJ pen = SelectObject(m_dc, GetStockObject(NULL_PEN));
        DrawPolyPolygon(m_path);
        SelectObject(m_dc, pen);
    } else if (fill) {
        DrawPolyPolygon(m_path);
    } else {
        for (size_t i = 0; i < m_path.size(); ++i)
            StrokeFigure(m_path[i], m_closed[i]);
    }
    ClearPath();
}

// A closed figure is joined where it began.
void EmfPlayer::StrokeFigure(const std::vector<PointD>& figure, bool closed)
{
    if (closed && !RoundPen())
        DrawOutline(figure);
    else
        DrawPolyline(figure);
}

bool EmfPlayer::PlayPath(uint32_t type, const RecordReader&)
{
    switch (type) {
    case kBeginPath:
        m_inPath = true;
        ClearPath();
        return true;
    case kEndPath: m_inPath = false; return true;
    case kAbortPath:
        m_inPath = false;
        ClearPath();
        return true;
    case kCloseFigure:
        if (!m_path.empty() && !m_path.back().empty()) {
            m_path.back().push_back(m_path.back().front());
            m_closed.back() = true;
        }
        return true;
    case kFillPath: FinishPath(true, false); return true;
    case kStrokePath: FinishPath(false, true); return true;
    case kStrokeAndFillPath: FinishPath(true, true); return true;
    default: return false;
    }
}

bool EmfPlayer::PlayCurve(uint32_t type, const RecordReader& r)
{
    switch (type) {
    case kSetArcDirection: SetArcDirection(m_dc, int(r.U32(8))); return true;
    case kArcTo:
        if (r.Has(8, 32))
            ContinueWith(ArcPoints(r.S32(8), r.S32(12), r.S32(16), r.S32(20), r.S32(24), r.S32(28), r.S32(32),
                                   r.S32(36)));
        return true;
    case kAngleArc: {
        // Each point is a sine and a cosine.
        if (!r.Has(8, 20))
            return true;
        const std::vector<PointD> arc = AngleArcPoints(r.S32(8), r.S32(12), r.U32(16), F32(r, 20), F32(r, 24));
        if (m_count.AffordCurvePoints(double(arc.size())))
            ContinueWith(arc);
        return true;
    }
    case kPolyDraw:
    case kPolyDraw16: PlayPolyDraw(r, type == kPolyDraw16); return true;
    default: return false;
    }
}

// A closed path becomes part of the clip and is then gone.
void EmfPlayer::SelectClipPath(int mode)
{
    if (m_inPath || m_path.empty())
        return;
    SelectClipFigures(m_devicePath, mode);
    ClearPath();
}

// A line from the current position to the first point, then through the
// rest; the current position is left at the last.
void EmfPlayer::ContinueWith(const std::vector<PointD>& points)
{
    if (points.empty())
        return;
    if (m_inPath) {
        ContinuePath(points);
    } else {
        std::vector<PointD> line{m_position};
        line.insert(line.end(), points.begin(), points.end());
        DrawPolyline(line);
    }
    MoveCurrent(points.back());
}

// A path's first figure starts at the current position.
void EmfPlayer::ContinuePath(const std::vector<PointD>& points)
{
    if (m_path.empty() || m_path.back().empty())
        AddToPath({m_position}, true);
    AddToPath(points, false);
}

// A curve's end lies between whole units.
void EmfPlayer::MoveCurrent(const PointD& to)
{
    m_position = to;
    if (m_inPath)
        return;
    const POINT device = ToDevice(to.x, to.y);
    MoveToEx(m_dc, device.x, device.y, nullptr);
}

// Points, then a type for each: moves, lines and Beziers from the current
// position, a figure closed by a line back to its start where a type says
// so. A record whose points or types do not all fit, or whose types are not
// all known, draws nothing.
void EmfPlayer::PlayPolyDraw(const RecordReader& r, bool small)
{
    const uint64_t count = r.U32(24), step = small ? 4 : 8, first = 28;
    if (count * (step + 1) > r.Size() - std::min<size_t>(r.Size(), first) ||
        !polyDrawTypesKnown(r.At(first + count * step), count))
        return;
    const std::vector<PointD> points = Points(r, first, count, small);
    const uint8_t* types = r.At(first + count * step);
    auto chords = [this](const PointD* curve) { return BezierChords(curve); };
    std::vector<std::vector<PointD>> figures;
    std::vector<bool> closed;
    PointD start = m_figureStart;
    const double curvePoints = polyDrawFigures(points.data(), types, count, m_position, start, chords, false, figures);
    if (curvePoints && !m_count.AffordCurvePoints(curvePoints))
        return;
    start = m_figureStart;
    polyDrawFigures(points.data(), types, count, m_position, start, chords, true, figures, &closed);
    DrawFigures(figures, closed);
    m_figureStart = start;
    MoveCurrent(figures.back().back());
}

// In a path the first figure goes on from where the path is; every other
// starts one of its own. A figure a type closed is closed, in the path as
// on the picture, to be joined where it began.
void EmfPlayer::DrawFigures(const std::vector<std::vector<PointD>>& figures, const std::vector<bool>& closed)
{
    for (size_t i = 0; i < figures.size(); i++) {
        const std::vector<PointD>& figure = figures[i];
        if (m_inPath && i == 0) {
            if (figure.size() > 1)
                ContinuePath(std::vector<PointD>(figure.begin() + 1, figure.end()));
        } else if (m_inPath) {
            AddToPath(figure, true);
        } else if (figure.size() >= 2) {
            StrokeFigure(figure, closed[i]);
        }
        if (m_inPath && closed[i] && !m_closed.empty())
            m_closed.back() = true;
    }
}

}  // namespace gdi
