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

    // Each Afford charges the work of a drawing, clip tests included, and
    // answers whether to draw it: false once the budget is spent.
    // Work the count has already priced, in nanoseconds.
    bool Afford(double nanoseconds);
    // The drawing is refused, whatever it has cost so far.
    void Refuse();
    // A drawing call that paints no area of its own.
    bool AffordCall();
    // A saved state of the device context, kept until restored.
    void ChargeSavedState();

    // Filling and outlining a device polygon, stroking an open device
    // path, and filling and outlining rings that join into one area.
    bool AffordPolygon(const std::vector<POINT>& device);
    bool AffordPolyline(const std::vector<POINT>& device);
    bool AffordPolyPolygon(const std::vector<std::vector<POINT>>& rings);
    // An upright rectangle or ellipse in the device box.
    bool AffordRectangle(RECT box);
    bool AffordEllipse(RECT box);
    // Making so many points of flattened curves.
    bool AffordCurvePoints(double points);

    // Stretching a bitmap onto the device box, through a raster operation
    // that may paint the selected brush as well, having made a bitmap of
    // so many pixels first.
    bool AffordDib(RECT box, bool ropUsesBrush, double madePixels = 0);
    // Blending, keying and masking a bitmap onto the device box.
    bool AffordBlend(RECT box);
    bool AffordKeyed(RECT box);
    bool AffordMasked(RECT box, bool ropUsesBrush);
    // A bitmap on the device parallelogram of the three corners: its top
    // left, top right and bottom left.
    bool AffordParallelogram(const double device[3][2]);
    // A gradient over the device vertices, the mesh naming a rectangle's
    // two corners or a triangle's three.
    bool AffordGradient(const std::vector<POINT>& device, const std::vector<ULONG>& mesh, bool triangles);
    // Filling the device box with the selected brush.
    bool AffordPatternFill(RECT box, bool plainCopy);
    // Making a pattern brush's bitmap of so many pixels.
    bool AffordPatternMade(double pixels);

    // A line of text as the count prices it: its glyphs' cells, the areas
    // filled about them and the reach they are painted within.
    struct TextLine {
        const LOGFONT& font;
        const std::u32string& chars;
        size_t glyphs;                   // one for each byte of the text in UTF-8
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
    // How far the character extra and justification carry text drawn
    // without a spacing array past its glyphs, in pixels.
    uint64_t AddedReach(const std::u32string& chars) const;

    // A clip operation that combines the given number of rectangles.
    bool AffordClip(uint64_t rects);
    // Selecting a device region as the clip, and joining the figures into
    // one first.
    bool AffordSelectedClip(const Region& device);
    bool AffordClipFigures(const std::vector<std::vector<POINT>>& figures);
    // Painting, inverting or framing a device region: a frame of the size
    // given, when there is one.
    bool AffordRegion(const Region& device, bool inverted, const SIZE* frame);
    // Building regions of the device outlines, each on its own.
    bool AffordOutlineRegions(const std::vector<std::vector<POINT>>& outlines);
    // Making regions of the rectangles; joins them in pairs, false once
    // the count refuses the work.
    bool AffordJoin(size_t rects);
    bool JoinRects(std::vector<Region> parts, Region& out);
    // Joins the part into the area by the mode, charging what the join
    // makes beyond its inputs into owed; false once the count refuses it.
    bool JoinInto(Region& area, const Region& part, int mode, double& owed);

private:
    double ClipCost() const;
    // The cost of the pieces a clip of many parts cuts a drawing over the
    // box into, at most one a pixel.
    double PieceCost(RECT box, double pixels) const;
    // The cost of a pixel on the picture: a plain copy, or combined by a
    // binary or a ternary raster operation.
    double PixelRate(bool plainCopy, bool binary) const;
    double PaintRate() const;
    double BlitRate(double perPixel32) const;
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
    double BrushUnderCost(RECT box, bool ropUsesBrush) const;
    // Costs of filling a device box or outline, of the rows of a box and of
    // the current pen along a device path.
    double FillCost(RECT box, double perPixel) const;
    double FillCost(const std::vector<POINT>& outline) const;
    double RowCost(RECT box, double perRow) const;
    static double RegionRows(RECT box);
    // Scanning an outline into rows, without filling it.
    double OutlineCost(const std::vector<POINT>& outline) const;
    int PenWidth(LOGPEN* logical = nullptr) const;
    double StrokeCost(const std::vector<POINT>& path, bool closed) const;
    double WidePenCost(const std::vector<POINT>& path, bool closed, double length, const Pen& pen) const;
    double PenPatternCost(const Pen& pen, RECT box) const;

    double GlyphsCost(const TextLine& line, uint64_t cell, double cells);
    // The cost of opening the font and rendering the text's glyphs in it,
    // turned, for those the font cache would not hold.
    double RenderCost(const LOGFONT& font, const std::u32string& chars, const GlyphTransform& turn, uint64_t cell,
                      long height);
    double TurnedAreasCost(const TextFrame& frame, POINT p, double length, const FontMetrics& metrics,
                           const LOGFONT& font, const std::vector<POINT>& box, UINT options) const;
    double LineBeyondCells(RECT reach, double width, const FontMetrics& metrics, const LOGFONT& font) const;

    static double Parts(const Region& r);
    // Painting a device region at the rate a pixel, and its frame.
    double RegionPaintCost(const Region& device, double perPixel) const;
    static double FrameCost(const Region& device, SIZE frame);

    HDC m_dc;
    RECT m_dest;
    double m_spent = 0;
    PlaybackDeadline m_deadline;
    FontCacheModel m_fontCache;
};

}  // namespace gdi
