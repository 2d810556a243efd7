// What the two metafile players share: the logical-to-device mapping, the
// object table, and shapes that our device contexts lack, drawn in device
// coordinates. Its drawing is defined in a source of its own for each kind
// of thing drawn: player_mapping, player_objects, player_shapes,
// player_text, player_bitmaps and player_clips.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "gdi/gdiapi.h"
#include "gdi/metafile.h"
#include "gdi/metafile/playback_count.h"
#include "gdi/metafile/record_reader.h"
#include "gdi/raster.h"
#include "gdi/text_frame.h"

namespace gdi {

class MetafilePlayer {
public:
    MetafilePlayer(HDC dc, const RECT& dest);
    virtual ~MetafilePlayer();

    // What the drawing has cost so far, and whether it is exhausted.
    const PlaybackCount& Count() const { return m_count; }

protected:
    struct Mapping {
        int mapMode = MM_TEXT;
        POINT windowOrg{0, 0};
        SIZE windowExt{1, 1};
        POINT viewportOrg{0, 0};
        SIZE viewportExt{1, 1};
        double world[6] = {1, 0, 0, 1, 0, 0};  // eM11 eM12 eM21 eM22 eDx eDy
    };

    // Logical to device, through the world transform, the mapping mode and
    // the player's own placement of the picture.
    POINT ToDevice(double x, double y) const;
    PointD ToDeviceExact(double x, double y) const;
    PointD ToReference(double x, double y) const;
    // Whether the world transform turns or shears what is drawn off its
    // axes: shapes then go as their turned outlines. Quarter turns keep
    // axes as axes.
    bool Turns() const;
    // The device steps {xx, xy, yx, yy} of one logical unit along x and y,
    // float noise in a quarter turn taken for the 0 it stands for.
    void LinearPart(double m[4]) const;
    virtual PointD ReferenceToDevice(const PointD& p) const = 0;
    double ScaleLength(double length) const;
    // The device box of a logical rectangle, its turned corners included.
    RECT ToDeviceRect(int left, int top, int right, int bottom) const;
    std::vector<PointD> Corners(int left, int top, int right, int bottom) const;
    std::vector<POINT> ToDevicePoints(const std::vector<PointD>& logical) const;

    // Object table slots; created objects are deleted with the player.
    void SetSlot(size_t index, HGDIOBJ object);
    HGDIOBJ Slot(size_t index) const;
    void DeleteSlot(size_t index);
    // A pen of the old kind: its style's dash style, end cap and join.
    HPEN MakePen(int style, int width, COLORREF color);
    // An extended pen record's pen: its LogPenEx at offset 28, its brush's
    // DIB placed by the offsets at 12. Null when the record is damaged.
    HPEN MakeExtPen(const RecordReader& record);
    HBRUSH MakeBrush(UINT style, COLORREF color, UINT hatch);
    // A pattern brush of a DIB the record holds (bitsOffset kPackedBits:
    // its bits follow its header and colour table). monochrome: its 0 and
    // 1 bits paint in the DC's text and background colours, not its own.
    // usage: how the DIB's table gives its colours.
    HBRUSH MakeDibBrush(const RecordReader& record, size_t infoOffset, size_t infoBytes, size_t bitsOffset,
                        size_t bitsBytes, bool monochrome, uint32_t usage = DIB_RGB_COLORS);
    // A pattern brush of a device-dependent bitmap whose rows, top first
    // and each a whole number of 16-bit words, the record holds from offset.
    HBRUSH MakeBitmapBrush(const RecordReader& record, int width, int height, int rowBytes, int planes, int bpp,
                           size_t offset);
    HFONT MakeFont(LOGFONT font);
    // The font sized in device pixels by the transform current now.
    LOGFONT DeviceFont(LOGFONT logical) const;

    // Shapes and text, logical coordinates in.
    void DrawPolygon(const std::vector<PointD>& points);
    void DrawPolyline(const std::vector<PointD>& points);
    void DrawPolyPolygon(const std::vector<std::vector<PointD>>& rings);
    // A closed figure's outline, its last point its first, joined there.
    void DrawOutline(const std::vector<PointD>& figure);
    // Whether the current pen caps and joins round, so that a figure's
    // closing point draws alike capped or joined.
    bool RoundPen() const;
    // Half an inside-frame pen's width in logical units along x and y: how
    // far a closed shape's frame shrinks for the ink to stay within it. 0
    // for any other pen.
    PointD FrameInset() const;
    void DrawRectangle(int left, int top, int right, int bottom);
    void DrawEllipse(int left, int top, int right, int bottom);
    bool DashesEllipses() const;
    void DrawRoundRect(int left, int top, int right, int bottom, int width, int height);
    // The outlines of closed shapes as polygons of logical points, the
    // ellipse's radii less the inset, the round rectangle's box shrunk by it.
    std::vector<PointD> EllipseOutline(int left, int top, int right, int bottom, PointD inset) const;
    std::vector<PointD> RoundRectOutline(int left, int top, int right, int bottom, int width, int height,
                                         PointD inset) const;
    enum class ArcKind { Arc, Chord, Pie };
    void DrawArc(ArcKind kind, int left, int top, int right, int bottom, int xStart, int yStart,
                 int xEnd, int yEnd);
    // An elliptical arc's points from its start radial to its end radial,
    // turning the DC's arc direction, its radii less the inset; none for a
    // box without area.
    std::vector<PointD> ArcPoints(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                                  int yEnd, PointD inset = {0, 0}) const;
    // A circle's arc from the start angle through the sweep, in degrees,
    // counter-clockwise for a positive sweep.
    std::vector<PointD> AngleArcPoints(double cx, double cy, double radius, double startDegrees,
                                       double sweepDegrees) const;
    // The chords of the Bezier of four logical control points, as it lies
    // on the device.
    int BezierChords(const PointD* controls) const;
    // The curves from start through each three control points, flattened;
    // empty when the count refuses them.
    std::vector<PointD> Beziers(const PointD& start, const std::vector<PointD>& controls);
    // In the isotropic mode, shrinks the viewport along one axis so that a
    // logical unit is as long along y as along x on the reference device.
    void KeepUnitsSquare();
    // advanced: drawn in the advanced graphics mode, where text follows the
    // world transform; otherwise only its position and height do.
    void DrawText(int x, int y, UINT options, const RECT* logicalRect, const RecordText& text, bool advanced);
    // A text record's bytes in the code page of the selected font's
    // character set: code page 936 for GB2312, Latin-1 otherwise.
    RecordText ByteText(const uint8_t* text, size_t length, const std::vector<int32_t>& spacing, bool pairs) const;
    // The character extra and the justification of text drawn later
    // without a spacing array, in logical units along x: GDI transforms
    // them to whole pixels when they are set.
    void SetCharacterExtra(int logical);
    void SetJustification(int logicalExtra, int breakCount);
    // bitsOffset kPackedBits: the bits follow the header and colour table.
    // ySrc counts a bottom-up DIB's rows from the bottom, as a DIB set to
    // the device does, unless fromTop: a blit's source is the recorder's
    // bitmap, its rows counted from the top.
    static const size_t kPackedBits = SIZE_MAX;
    void DrawDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                 int srcWidth, int srcHeight, const RecordReader& record, size_t infoOffset,
                 size_t infoBytes, size_t bitsOffset, size_t bitsBytes, DWORD rop, bool fromTop = false);
    // The blits of a record's DIB, logical destinations in; source
    // rectangles count their rows from the top of the bitmap.
    void BlendDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const RecordReader& record, const DibPlace& place, BYTE constantAlpha, bool perPixel);
    void TransparentDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, const RecordReader& record, const DibPlace& place, COLORREF key);
    void MaskDib(int xDest, int yDest, int width, int height, int xSrc, int ySrc, const RecordReader& record,
                 const DibPlace& place, int xMask, int yMask, const DibPlace& maskPlace, DWORD rop4);
    void ParallelogramDib(const PointD corners[3], int xSrc, int ySrc, int srcWidth, int srcHeight,
                          const RecordReader& record, const DibPlace& place, int xMask, int yMask,
                          const DibPlace& maskPlace);
    void DibToDevice(int xDest, int yDest, int xSrc, int ySrc, int width, int height, uint32_t startScan,
                     uint32_t scans, const RecordReader& record, const DibPlace& place);
    // A device-dependent bitmap the record holds from offset: its header,
    // then its rows, top first.
    void DrawBitmap16(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                      int srcHeight, const RecordReader& record, size_t offset, DWORD rop);
    void DrawGradient(std::vector<TRIVERTEX> vertices, std::vector<ULONG> mesh, ULONG mode);
    void PatternFill(const RECT& deviceRect, DWORD rop);
    void PaintPixel(POINT device, COLORREF color);
    void IntersectClip(int left, int top, int right, int bottom);
    void ExcludeClip(int left, int top, int right, int bottom);
    void ClipByTurned(int left, int top, int right, int bottom, int mode);
    // Regions of logical rectangles: filled with a brush, framed by it
    // (the frame's logical width and height), inverted, or painted with
    // the selected brush. However many rectangles a region has, it is one
    // area: each pixel painted once.
    enum class RegionDrawing { Fill, Frame, Invert, Paint };
    void DrawRegion(RegionDrawing drawing, const std::vector<RECT>& logical, HGDIOBJ brush = nullptr,
                    int frameWidth = 0, int frameHeight = 0);
    // The rectangles of a region's data (its header, then its rectangles);
    // false when they do not lie whole in the record.
    static bool ReadRegionData(const RecordReader& record, size_t offset, uint64_t bytes, std::vector<RECT>& rects);
    // A region object holding the region.
    static HRGN RegionObjectOf(Region region);
    // A region object of logical rectangles, drawn or selected later
    // through the mapping current then; null when the count refuses it.
    HRGN MakeRegion(const std::vector<RECT>& logical);
    // Combines the clip with a region object's logical rectangles.
    void SelectClipRegion(HRGN logical, int mode);
    // Combines the clip with the area of device figures, filled by the
    // poly fill mode.
    void SelectClipFigures(const std::vector<std::vector<POINT>>& figures, int mode);
    void OffsetClip(int x, int y);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void SaveState();
    void RestoreState(int relative);

    bool DeviceRegion(const std::vector<RECT>& logical, Region& out);
    // The device width and height of a region's frame.
    SIZE FrameSize(int logicalWidth, int logicalHeight) const;
    void SelectClipArea(Region device, int mode);
    bool KeepsProportions(const double linear[4], const LOGFONT& deviceFont) const;
    TextFrame FrameOf(const LOGFONT& font, bool advanced, const double logicalToDevice[4]) const;
    std::vector<INT> DeviceSpacing(const RecordText& text, double alongScale, double riseScale) const;
    int PixelsAlongX(double logical) const;
    struct DeviceArea {
        int x, y, width, height;
        RECT box;
    };
    DeviceArea ToDeviceArea(int x, int y, int width, int height) const;

    HDC m_dc;
    RECT m_dest;
    Mapping m_map;
    // The size of a reference device pixel, in any one unit along both.
    double m_pixelWidth = 1, m_pixelHeight = 1;
    // The reference device's pixels an inch along x and along y: what the
    // metric mapping modes measure by.
    double m_referenceDpiX = 96, m_referenceDpiY = 96;
    std::vector<Mapping> m_savedMaps;
    std::vector<HGDIOBJ> m_slots;
    std::vector<HGDIOBJ> m_created;
    int m_savedDc;
    // What each drawing costs, asked before it is drawn.
    PlaybackCount m_count;
};

// The modelled cost of this thread's last metafile playback, in
// nanoseconds: what the benchmarks hold the measured time against.
double LastPlaybackCost();

}  // namespace gdi
