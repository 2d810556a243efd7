// The count of a metafile's playback: what each drawing costs in modelled
// work, charged before it is drawn, against a budget and a deadline. It
// reads the device context's state (its pen, brush, clip, raster operation
// and picture) to price a drawing, and never draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/gdiapi.h"
#include "gdi/metafile/font_cache_model.h"
#include "gdi/metafile/playback_deadline.h"
#include "gdi/region.h"
#include "gdi/text_frame.h"

namespace gdi {

struct Pen;

// Playback work in nanoseconds, as bench_metafile_play measures our
// rasteriser on a desktop core of the build people run (-O2) on a small
// picture, a page and the largest picture, idle and with other work running
// beside it, each rate above the worst that was seen. A drawing that would
// take more than two and a half seconds, with the picture's own set-up, is
// refused; any picture a person drew plays whole.
const double kPicturePixel = 25;     // a pixel of the picture: allocated, cleared and handed over
const double kShape = 400;           // a drawing call: its objects, regions and clip tests
const double kSavedState = 1500;     // a saved state of the device context, kept until restored
const double kCopiedPixel = 0.5;     // a 32-bit pixel filled by a plain copy
const double kCombined32Pixel = 1;   // a 32-bit pixel read back and combined by a raster operation
const double kCombinedPixel = 5;     // a pixel of any other depth, or combined by a ternary operation
const double kShapeRow = 150;        // a row of a shape's region: built, cut by the outline, painted
const double kBorderRow = 900;       // a row of an ellipse's border, cut out of its region
const double kCombinedRow = 150;     // a row of the area so far, as one more ring joins it
const double kRegionRow = 40;        // a row of a region built whole, seen or not
const double kCrossing = 24;         // an edge of a polygon crossing a row
const double kSegment = 60;          // a segment of a pen's path, clipped to the picture
const double kWalkedStep = 24;       // a pixel along a thin pen's path, painted as it is walked
const double kFarWalkedStep = 32;    // ... on a picture larger than the cache: most steps miss it
const double kCacheBytes = 16 << 20;
const double kStrokeStep = 16;       // a pixel along any other pen's path, gathered into rows
const double kStrokeRow = 170;       // ... and each row it crosses: a span of its own
const double kFarPatternRow = 200;   // ... painted by a brush on a picture larger than the cache: read back, it misses
const double kSortedSpan = 12;       // ... times log2 of the spans a row holds, in thousands
const double kPenPoint = 100;        // a vertex of a wide pen, per pixel of its width: its round join
const double kGlyph = 700;           // a glyph: looked up, measured, its runs painted
const double kGlyphPixel = 0.3;      // a pixel of a glyph's cell
const double kGlyphRow = 25;         // a row of a glyph's cell: its runs found and painted
const double kFarGlyphRow = 150;     // ... on a picture larger than the cache: each row misses it
const double kFontOpened = 0.2e6;    // a font first drawn with: its faces sized
const double kNameResolved = 0.2e6;  // a face name first drawn with: looked up in the font configuration
const double kRenderedPixel = 1;     // a pixel of a glyph's cell, each time it is rendered
const double kDibPixel = 2.4;        // a pixel of a stretched bitmap
const double kPatternPixel = 1;      // a 32-bit pixel copied from a brush's pattern
const double kCombinedPatternPixel = 6;  // any other pixel a pattern paints
const double kPatternConverted = 6;  // a pixel of a pattern's row, converted to the picture's
const double kPatternMade = 4;       // a pixel of a pattern brush's bitmap, read and copied
const double kBlendPixel = 9;        // a pixel blended with a bitmap's: both read, weighed, written
const double kKeyedPixel = 6;        // a pixel of a bitmap with a key colour: compared, copied
const double kMaskedPixel = 12;      // a pixel of a masked bitmap: its bit read, combined by its operation
const double kParallelogramPixel = 12;  // a pixel of a bitmap on a parallelogram: its source found
const double kShadedPixel = 0.5;     // a pixel of a gradient's rectangle: its row's or column's colour copied
const double kGradientPixel = 8;     // a pixel of a gradient's triangle: shaded, written
const double kGradientRow = 100;     // a row of a gradient's triangle or rectangle: its span found
const double kGradientMesh = 600;    // a gradient's rectangle or triangle: set up
const double kGradientVertex = 40;   // a gradient's vertex: read and placed on the device
const double kCurvePoint = 20;       // a point of a flattened curve: found, kept, placed on the device
// A band or span of the clip, as it is copied and combined, and as every
// later drawing tests against it.
const double kClipPart = 128;
const double kClipPiece = 9;         // a piece of a drawing the clip cuts out, painted on its own
const double kRegionSpan = 35;       // a span of a region's row, painted on its own
const double kRegionPart = 10;       // a band or span of a region, copied and passed over as it is painted
const double kFramePart = 60;        // a band or span of a region, each time shrinking it to its frame passes it
const double kRegionRect = 800;      // a rectangle of a region: read, made a region of its own
const double kJoinedPart = 20;       // a band or span of two regions joined, or of what they make
const double kSelectedPart = 60;     // a band or span of a region selected as the clip: gathered, joined, copied

// The modelled work, in nanoseconds, past which playback stops, the
// picture's set-up and hand-over included.
constexpr double kPlaybackBudget = 2.5e9;

class PlaybackCount {
public:
    // dest: the picture's rectangle on the device; only what lands on it
    // is painted.
    PlaybackCount(HDC dc, const RECT& dest);

    // True once the drawing, the picture's set-up with it, has cost more
    // time than any picture a person drew needs, or has run past the
    // deadline; playback then stops.
    bool Exhausted() const;
    // Whether to play the next record: false once the drawing is exhausted.
    bool KeepPlaying();
    // The modelled cost of the work charged so far, in nanoseconds.
    double Spent() const { return m_spent; }

    // Charges the work of a drawing, in nanoseconds; false once the budget
    // is spent.
    bool Afford(double nanoseconds);
    // Charges a drawing call that paints no area of its own.
    bool AffordCall();
    // Charges filling and outlining a device polygon, stroking an open
    // device path, and filling and outlining rings that join into one area.
    bool AffordPolygon(const std::vector<POINT>& device);
    bool AffordPolyline(const std::vector<POINT>& device);
    bool AffordPolyPolygon(const std::vector<std::vector<POINT>>& rings);
    // Charges an upright rectangle or ellipse in the device box.
    bool AffordRectangle(RECT box);
    bool AffordEllipse(RECT box);
    // Charges stretching a bitmap onto the device box, through a raster
    // operation that may paint the selected brush as well, having made a
    // bitmap of so many pixels first.
    bool AffordDib(RECT box, bool ropUsesBrush, double madePixels = 0);
    // Charges blending, keying and masking a bitmap onto the device box.
    bool AffordBlend(RECT box);
    bool AffordKeyed(RECT box);
    bool AffordMasked(RECT box, bool ropUsesBrush);
    // Charges a bitmap on the device parallelogram of the three corners:
    // its top left, top right and bottom left.
    bool AffordParallelogram(const double device[3][2]);
    // Charges a gradient over the device vertices, the mesh naming a
    // rectangle's two corners or a triangle's three.
    bool AffordGradient(const std::vector<POINT>& device, const std::vector<ULONG>& mesh, bool triangles);
    // Charges filling the device box with the selected brush.
    bool AffordPatternFill(RECT box, bool plainCopy);
    // Charges making a pattern brush's bitmap of so many pixels.
    bool AffordPatternMade(double pixels);
    // A line of text as the count prices it: its glyphs' cells, the areas
    // filled about them and the reach they are painted within.
    struct TextLine {
        const LOGFONT& font;
        const std::u32string& chars;
        size_t glyphs;  // a glyph for each byte of the text in UTF-8
        const TextFrame& frame;
        POINT position;
        const FontMetrics& metrics;
        SIZE cell;                       // a glyph's cell on the device, turned
        RECT rect;                       // the upright rectangle filled or clipped to
        const std::vector<POINT>& box;   // the rectangle's corners on the device
        UINT options;
        RECT reach;
        LONG length;                     // how far the text reaches along its line
        uint64_t cellsWide;              // its glyphs' cells side by side
        double typical;                  // its length at the font's average width
    };
    bool AffordText(const TextLine& line);
    // Charges painting, inverting or framing a device region: a frame of
    // the size given, when there is one.
    bool AffordRegion(const Region& device, bool inverted, const SIZE* frame);
    // Charges building regions of the device outlines, each on its own.
    bool AffordOutlineRegions(const std::vector<std::vector<POINT>>& outlines);
    // Charges selecting a device region as the clip, and joining the
    // figures into one first.
    bool AffordSelectedClip(const Region& device);
    bool AffordClipFigures(const std::vector<std::vector<POINT>>& figures);
    // Charges a saved state of the device context, kept until restored.
    void ChargeSavedState();
    // The drawing is refused, whatever it has cost so far.
    void Refuse();
    // Charges a clip operation that combines the given number of rectangles.
    bool AffordClip(uint64_t rects);
    double ClipCost() const;
    // Charges the making of so many points of flattened curves.
    bool AffordCurvePoints(double points);
    // Charges making regions of the rectangles; joins them in pairs, false
    // once the count refuses the work.
    bool AffordJoin(size_t rects);
    bool JoinRects(std::vector<Region> parts, Region& out);
    // Joins the part into the area by the mode, charging what the join
    // makes beyond its inputs into owed; false once the count refuses it.
    bool JoinInto(Region& area, const Region& part, int mode, double& owed);
    static double Parts(const Region& r);
    // Painting a device region at the rate a pixel, and its frame.
    double RegionPaintCost(const Region& device, double perPixel) const;
    static double FrameCost(const Region& device, SIZE frame);
    // Scanning an outline into rows, without filling it.
    double OutlineCost(const std::vector<POINT>& outline) const;
    // Costs of filling a device box or outline, of the rows of a box and of
    // the current pen along a device path.
    double FillCost(RECT box, double perPixel) const;
    double FillCost(const std::vector<POINT>& outline) const;
    double RowCost(RECT box, double perRow) const;
    double StrokeCost(const std::vector<POINT>& path, bool closed) const;
    double WidePenCost(const std::vector<POINT>& path, bool closed, double length, const Pen& pen) const;
    double PenPatternCost(const Pen& pen, RECT box) const;
    // The cost of the pieces a clip of many parts cuts a drawing over the
    // box into, at most one a pixel.
    double PieceCost(RECT box, double pixels) const;
    // The cost of opening the font and rendering the text's glyphs in it,
    // turned, for those the font cache would not hold.
    double RenderCost(const LOGFONT& font, const std::u32string& chars, const GlyphTransform& turn, uint64_t cell,
                      long height);
    // The cost of a pixel on the picture: a plain copy, or combined by a
    // binary or a ternary raster operation.
    double PixelRate(bool plainCopy, bool binary) const;
    double PaintRate() const;
    // The same for a pixel the selected brush fills, and the cost of the
    // rows of its pattern a fill over the box converts to the picture's
    // pixels.
    double BrushRate(bool plainCopy, bool binary) const;
    double PatternCost(RECT box) const;
    // Whether the selected brush paints a pattern or a hatch.
    bool PatternedBrush() const;
    // Filling the box with the selected brush through the binary raster
    // operation.
    double BrushFillCost(RECT box) const;
    int PenWidth(LOGPEN* logical = nullptr) const;
    static double RegionRows(RECT box);
    double TurnedAreasCost(const TextFrame& frame, POINT p, double length, const FontMetrics& metrics,
                           const LOGFONT& font, const std::vector<POINT>& box, UINT options) const;
    uint64_t AddedReach(const std::u32string& chars) const;
    double LineBeyondCells(RECT reach, double width, const FontMetrics& metrics, const LOGFONT& font) const;
    double BlitRate(double perPixel32) const;

private:
    double BrushUnderCost(RECT box, bool ropUsesBrush) const;
    double GlyphsCost(const TextLine& line, uint64_t cell, double cells);

    HDC m_dc;
    RECT m_dest;
    double m_spent = 0;
    PlaybackDeadline m_deadline;
    FontCacheModel m_fontCache;
};

}  // namespace gdi
