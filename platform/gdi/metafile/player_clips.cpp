#include "gdi/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/metafile/device_area.h"
#include "gdi/objects.h"

namespace gdi {

HRGN MetafilePlayer::RegionObjectOf(Region region)
{
    HRGN handle = CreateRectRgn(0, 0, 0, 0);
    std::shared_ptr<RegionObject> object = findRegion(handle);
    if (object)
        object->region = std::move(region);
    return handle;
}

void MetafilePlayer::IntersectClip(int left, int top, int right, int bottom)
{
    if (Turns()) {
        ClipByTurned(left, top, right, bottom, RGN_AND);
        return;
    }
    RECT r = ToDeviceRect(left, top, right, bottom);
    if (m_count.AffordClip(1))
        IntersectClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::ExcludeClip(int left, int top, int right, int bottom)
{
    if (Turns()) {
        ClipByTurned(left, top, right, bottom, RGN_DIFF);
        return;
    }
    RECT r = ToDeviceRect(left, top, right, bottom);
    if (m_count.AffordClip(1))
        ExcludeClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

// A turned clip rectangle is its turned outline, a part a row, on the rows
// of the picture: nothing is drawn beyond them.
void MetafilePlayer::ClipByTurned(int left, int top, int right, int bottom, int mode)
{
    std::vector<PointD> outline;
    for (const POINT& p : ToDevicePoints(Corners(left, top, right, bottom)))
        outline.push_back({double(p.x), double(p.y)});
    const Rows picture{int(m_dest.top) - 1, int(m_dest.bottom) + 1};
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    std::shared_ptr<RegionObject> region = findRegion(area);
    if (region)
        region->region = polygonRegion(outline, ALTERNATE, picture);
    if (region && m_count.AffordClip(uint64_t(region->region.bands().size()) + 1))
        ExtSelectClipRgn(m_dc, area, mode);
    DeleteObject(area);
}

bool MetafilePlayer::ReadRegionData(const RecordReader& record, size_t offset, uint64_t bytes, std::vector<RECT>& rects)
{
    const size_t kHeaderBytes = 32;
    if (bytes < kHeaderBytes || !record.Has(offset, size_t(std::min<uint64_t>(bytes, SIZE_MAX))))
        return false;
    const uint64_t count = record.U32(offset + 8);
    if (count * 16 > bytes - kHeaderBytes)
        return false;
    rects.clear();
    for (size_t i = 0; i < count; i++) {
        const size_t at = offset + kHeaderBytes + 16 * i;
        rects.push_back({record.S32(at), record.S32(at + 4), record.S32(at + 8), record.S32(at + 12)});
    }
    return true;
}

// Upright rectangles stay rectangles on the device; turned ones are their
// outlines, on the rows of the picture.
bool MetafilePlayer::DeviceRegion(const std::vector<RECT>& logical, Region& out)
{
    if (!m_count.AffordJoin(logical.size()))
        return false;
    std::vector<Region> parts;
    if (!Turns()) {
        for (const RECT& r : logical) {
            const RECT d = ToDeviceRect(r.left, r.top, r.right, r.bottom);
            if (d.right > d.left && d.bottom > d.top)
                parts.push_back(Region::fromRect(d.left, d.top, d.right, d.bottom));
        }
        return m_count.JoinRects(std::move(parts), out);
    }
    std::vector<std::vector<POINT>> outlines;
    for (const RECT& r : logical)
        outlines.push_back(ToDevicePoints(Corners(r.left, r.top, r.right, r.bottom)));
    if (!m_count.AffordOutlineRegions(outlines))
        return false;
    const Rows picture{int(m_dest.top) - 1, int(m_dest.bottom) + 1};
    for (const std::vector<POINT>& outline : outlines) {
        Region part = polygonRegion(outline.data(), int(outline.size()), ALTERNATE, picture);
        if (!part.empty())
            parts.push_back(std::move(part));
    }
    return m_count.JoinRects(std::move(parts), out);
}

// The frame's sides are as wide on the device as the logical units along
// x and along y make them, one pixel at least.
SIZE MetafilePlayer::FrameSize(int logicalWidth, int logicalHeight) const
{
    double m[4];
    LinearPart(m);
    return {std::max(1, ToInt(logicalWidth * std::hypot(m[0], m[2]))),
            std::max(1, ToInt(logicalHeight * std::hypot(m[1], m[3])))};
}

void MetafilePlayer::DrawRegion(RegionDrawing drawing, const std::vector<RECT>& logical, HGDIOBJ brush, int frameWidth,
                                int frameHeight)
{
    const bool framed = drawing == RegionDrawing::Frame, given = framed || drawing == RegionDrawing::Fill;
    if ((given && !findBrush(brush)) || (framed && (frameWidth <= 0 || frameHeight <= 0)))
        return;
    Region device;
    if (!DeviceRegion(logical, device))
        return;
    // A given brush is selected while it paints, to be costed as the
    // selected brush is. A frame is painted at most where its region is.
    HGDIOBJ previous = given ? SelectObject(m_dc, brush) : nullptr;
    const bool inverted = drawing == RegionDrawing::Invert;
    const SIZE frame = framed ? FrameSize(frameWidth, frameHeight) : SIZE{0, 0};
    if (m_count.AffordRegion(device, inverted, framed ? &frame : nullptr)) {
        HRGN area = RegionObjectOf(std::move(device));
        if (inverted)
            InvertRgn(m_dc, area);
        else if (framed)
            FrameRgn(m_dc, area, HBRUSH(brush), frame.cx, frame.cy);
        else
            PaintRgn(m_dc, area);
        DeleteObject(area);
    }
    if (previous)
        SelectObject(m_dc, previous);
}

void MetafilePlayer::SelectClipArea(Region device, int mode)
{
    if (!m_count.AffordSelectedClip(device))
        return;
    HRGN area = RegionObjectOf(std::move(device));
    ExtSelectClipRgn(m_dc, area, mode);
    DeleteObject(area);
}

void MetafilePlayer::SelectClipRegion(HRGN logical, int mode)
{
    std::shared_ptr<RegionObject> object = findRegion(logical);
    Region device;
    if (object && DeviceRegion(object->region.rects(), device))
        SelectClipArea(std::move(device), mode);
}

// The figures join as a path's figures fill: each crossing of another
// toggles in the alternate mode, and adds in the winding one.
void MetafilePlayer::SelectClipFigures(const std::vector<std::vector<POINT>>& figures, int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return;
    if (!m_count.AffordClipFigures(figures))
        return;
    const int fillMode = GetPolyFillMode(m_dc);
    const Rows picture{int(m_dest.top) - 1, int(m_dest.bottom) + 1};
    Region area;
    double owed = 0;
    if (fillMode == WINDING)
        area = polyPolygonRegion(figures, WINDING, picture);
    for (const std::vector<POINT>& figure : figures) {
        if (figure.size() < 3 || fillMode == WINDING)
            continue;
        const Region part = polygonRegion(figure.data(), int(figure.size()), fillMode, picture);
        if (!m_count.JoinInto(area, part, RGN_XOR, owed))
            return;
    }
    if (owed == 0 || m_count.Afford(owed))
        SelectClipArea(std::move(area), mode);
}

// The offset is logical: the mapping scales and turns it.
void MetafilePlayer::OffsetClip(int x, int y)
{
    const PointD origin = ToDeviceExact(0, 0), moved = ToDeviceExact(x, y);
    if (m_count.AffordCall())
        OffsetClipRgn(m_dc, ToInt(moved.x - origin.x), ToInt(moved.y - origin.y));
}

}  // namespace gdi
