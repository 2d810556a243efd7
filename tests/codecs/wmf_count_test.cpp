// The count of a metafile's playback held to the work its drawings do:
// each drawing of every kind the count prices is played, the GDI's meter
// counts what it did, and the charge must cover that work at the count's
// rates without passing it far.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/metafile.h"
#include "gdi/metafile/metafile_player.h"
#include "gdi/metafile/playback_rates.h"
#include "gdi/work_meter.h"

#include "EmfBuilder.h"

namespace {

enum : int32_t { kPen = 1, kBrush = 2, kFont = 3 };
const uint32_t kGeometric = 0x10000, kFlat = 0x200, kSquare = 0x100, kMiter = 0x2000;

void UseBrush(EmfBuilder& e, uint32_t colour, uint32_t style = 0, uint32_t hatch = 0)
{
    e.Record(39, {kBrush, int32_t(style), int32_t(colour), int32_t(hatch)});
    e.Record(37, {kBrush});
}

// An extended pen: its style, width, brush and a user's dashes.
void UsePen(EmfBuilder& e, uint32_t style, int32_t width, uint32_t brushStyle = 0, uint32_t hatch = 0,
         const std::vector<int32_t>& dashes = {})
{
    std::vector<int32_t> record = {kPen, 0, 0, 0, 0, int32_t(style), width, int32_t(brushStyle), 0x208040,
                                   int32_t(hatch), int32_t(dashes.size())};
    record.insert(record.end(), dashes.begin(), dashes.end());
    e.Record(95, record);
    e.Record(37, {kPen});
}

void NullPen(EmfBuilder& e) { e.Record(37, {int32_t(0x80000008)}); }

// Bits of a DIB of 24-bit colours, width x height, each pixel its own.
std::vector<int32_t> DibBits(int width, int height)
{
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bytes(size_t(stride) * height);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = uint8_t(i * 37 + i / 11);
    std::vector<int32_t> words((bytes.size() + 3) / 4);
    memcpy(words.data(), bytes.data(), bytes.size());
    return words;
}

std::vector<int32_t> DibHeader(int width, int height, int bpp = 24)
{
    const int stride = (width * bpp + 31) / 32 * 4;
    return {40, width, height, 1 | bpp << 16, 0, stride * height, 0, 0, 0, 0};
}

// A pattern brush of a DIB of 24-bit colours, 13 x 7 unless given.
void PatternBrush(EmfBuilder& e, int width = 13, int height = 7)
{
    std::vector<int32_t> record = {kBrush, 0, 32, 40, 72, 0};
    const std::vector<int32_t> header = DibHeader(width, height), bits = DibBits(width, height);
    record[5] = int32_t(bits.size() * 4);
    record.insert(record.end(), header.begin(), header.end());
    record.insert(record.end(), bits.begin(), bits.end());
    e.Record(94, record);
    e.Record(37, {kBrush});
}

// An extended pen painting a pattern of a DIB of 24-bit colours.
void UsePatternPen(EmfBuilder& e, int32_t width, int pw, int ph)
{
    const std::vector<int32_t> header = DibHeader(pw, ph), bits = DibBits(pw, ph);
    std::vector<int32_t> record = {kPen, 52, 40, 92, int32_t(bits.size() * 4), int32_t(kGeometric | kFlat), width, 6,
                                   0, 0, 0};
    record.insert(record.end(), header.begin(), header.end());
    record.insert(record.end(), bits.begin(), bits.end());
    e.Record(95, record);
    e.Record(37, {kPen});
}

// A blit of a DIB of 24-bit colours: its fixed part, then its header and
// bits, their places given at the offsets the fixed part leaves for them,
// and a mask's, where given, seven fields on.
void Blit(EmfBuilder& e, uint32_t type, std::vector<int32_t> fixed, int width, int height, size_t placeAt,
          const std::vector<int32_t>& mask = {})
{
    const std::vector<int32_t> header = DibHeader(width, height), bits = DibBits(width, height);
    const int32_t start = int32_t(8 + 4 * fixed.size());
    fixed[placeAt] = start;
    fixed[placeAt + 1] = 40;
    fixed[placeAt + 2] = start + 40;
    fixed[placeAt + 3] = int32_t(bits.size() * 4);
    std::vector<int32_t> record = fixed;
    record.insert(record.end(), header.begin(), header.end());
    record.insert(record.end(), bits.begin(), bits.end());
    if (!mask.empty()) {
        const size_t maskAt = placeAt + 7;
        record[maskAt] = int32_t(8 + 4 * record.size());
        record[maskAt + 1] = 48;
        record[maskAt + 2] = int32_t(8 + 4 * record.size() + 48);
        record[maskAt + 3] = int32_t((mask.size() - 12) * 4);
        record.insert(record.end(), mask.begin(), mask.end());
    }
    e.Record(type, record);
}

// A mask of one bit a pixel, width x height, its bits alternating by row.
std::vector<int32_t> Mask(int width, int height)
{
    const int stride = (width + 31) / 32 * 4;
    std::vector<int32_t> out = {40, width, -height, 1 | 1 << 16, 0, stride * height, 0, 0, 2, 0, 0, 0xFFFFFF};
    for (int y = 0; y < height; y++)
        for (int w = 0; w < stride / 4; w++)
            out.push_back(int32_t(0x5A3CC3A5u >> (y % 7)));
    return out;
}

void StretchDib(EmfBuilder& e, int x, int y, int width, int height, int sw, int sh, uint32_t rop)
{
    Blit(e, 81, {0, 0, 0, 0, x, y, 0, 0, sw, sh, 0, 0, 0, 0, 0, int32_t(rop), width, height}, sw, sh, 10);
}

void StretchBlt(EmfBuilder& e, int x, int y, int width, int height, int sw, int sh, uint32_t rop)
{
    std::vector<int32_t> fixed = {0, 0, 0, 0, x, y, width, height, int32_t(rop), 0, 0, 0x3F800000, 0, 0,
                                  0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0, sw, sh};
    Blit(e, 77, fixed, sw, sh, 19);
}

// A gradient record, written as the format lays it out: rectangles' mesh
// after the vertices.
void Gradient(EmfBuilder& e, uint32_t mode, const std::vector<std::array<int32_t, 2>>& points,
              const std::vector<int32_t>& mesh)
{
    const int32_t shapes = int32_t(mesh.size() / (mode == 2 ? 3 : 2));
    std::vector<int32_t> record = {0, 0, 0, 0, int32_t(points.size()), shapes, int32_t(mode)};
    int k = 0;
    for (const auto& p : points) {
        record.insert(record.end(), {p[0], p[1], int32_t((k * 0x1300) & 0xFF00) | 0x7F00 << 16, (k * 0x2900) & 0xFF00});
        k++;
    }
    record.insert(record.end(), mesh.begin(), mesh.end());
    e.Record(118, record);
}

// A region's data of rectangles (left, top, right, bottom each), its size
// first as the records give it.
std::vector<int32_t> RegionData(const std::vector<int32_t>& rects, int w, int h)
{
    const int32_t count = int32_t(rects.size() / 4);
    std::vector<int32_t> data = {32 + 16 * count, 32, 1, count, 16 * count, 0, 0, w, h};
    data.insert(data.end(), rects.begin(), rects.end());
    return data;
}

// A checkerboard of cw x ch cells over the picture, moved by (dx, dy).
std::vector<int32_t> Checker(int w, int h, int cw, int ch, int dx = 0, int dy = 0)
{
    std::vector<int32_t> rects;
    for (int row = 0; row * ch < h; row++)
        for (int column = 0; column * cw < w; column++)
            if ((row + column) % 2 == 0)
                rects.insert(rects.end(), {column * cw + dx, row * ch + dy, column * cw + cw + dx, row * ch + ch + dy});
    return rects;
}

void Font(EmfBuilder& e, int32_t height, const std::u16string& face = u"Arial", int32_t escapement = 0)
{
    std::vector<int32_t> font = {kFont, -height, 0, escapement, escapement, 400, 0, 0};
    for (size_t i = 0; i < 32; i += 2)
        font.push_back(int32_t((i < face.size() ? face[i] : 0) | (i + 1 < face.size() ? face[i + 1] : 0) << 16));
    e.Record(82, font);
    e.Record(37, {kFont});
}

// Text at (x, y), each character the spacing from the last where given.
void Text(EmfBuilder& e, int x, int y, const std::u16string& text, uint32_t options = 0, std::array<int32_t, 4> rect = {},
          int32_t spacing = 0)
{
    std::vector<int16_t> units(text.begin(), text.end());
    if (units.size() % 2)
        units.push_back(0);
    const int32_t dx = spacing ? int32_t(76 + 2 * units.size()) : 0;
    for (size_t i = 0; spacing && i < text.size(); i++)
        units.insert(units.end(), {int16_t(spacing), 0});
    e.Record16(84, {0, 0, 0, 0, 1, 0, 0, x, y, int32_t(text.size()), 76, int32_t(options), rect[0], rect[1], rect[2],
                 rect[3], dx}, units);
}

std::vector<int16_t> Zigzag(int count, int x0, int y0, int dx, int dy)
{
    std::vector<int16_t> points;
    for (int k = 0; k < count; k++) {
        points.push_back(int16_t(x0 + k * dx));
        points.push_back(int16_t(y0 + (k % 2) * dy));
    }
    return points;
}

void Poly(EmfBuilder& e, uint32_t type, const std::vector<int16_t>& points)
{
    e.Record16(type, {0, 0, 0, 0, int32_t(points.size() / 2)}, points);
}

// A region record: its fields before the region's size, those after it,
// and the region's data.
std::vector<int32_t> RegionRecord(std::vector<int32_t> before, const std::vector<int32_t>& after,
                                  const std::vector<int32_t>& rects, int w, int h)
{
    const std::vector<int32_t> data = RegionData(rects, w, h);
    before.push_back(data[0]);
    before.insert(before.end(), after.begin(), after.end());
    before.insert(before.end(), data.begin() + 1, data.end());
    return before;
}

std::vector<int16_t> Rings(int count, int points, int width)
{
    std::vector<int16_t> out;
    for (int r = 0; r < count; r++) {
        const std::vector<int16_t> ring = Zigzag(points, 10 + r * width, 5, 3, 280);
        out.insert(out.end(), ring.begin(), ring.end());
    }
    return out;
}

void PolyPolygon(EmfBuilder& e, int rings, const std::vector<int16_t>& points)
{
    std::vector<int32_t> params = {0, 0, 0, 0, rings, int32_t(points.size() / 2)};
    for (int r = 0; r < rings; r++)
        params.push_back(int32_t(points.size() / 2 / size_t(rings)));
    e.Record16(91, params, points);
}

void Turn(EmfBuilder& e, float degrees)
{
    const float c = float(std::cos(degrees * M_PI / 180)), n = float(std::sin(degrees * M_PI / 180));
    std::vector<int32_t> words;
    for (float v : {c, n, -n, c, 0.0f, 0.0f}) {
        int32_t w;
        memcpy(&w, &v, 4);
        words.push_back(w);
    }
    e.Record(35, words);
}

const int kFar[2] = {4100, 1100};  // a picture larger than the cache

using namespace gdi;

using Held = std::vector<std::pair<uint64_t WorkMeter::*, double>>;

// The work every drawing is held to, at the count's rates.
const Held kHeld = {
    {&WorkMeter::targets, kShape}, {&WorkMeter::clipRects, kClipPart}, {&WorkMeter::savedStates, kSavedState},
    {&WorkMeter::copied32, kCopiedPixel}, {&WorkMeter::combined32, kCombined32Pixel},
    {&WorkMeter::combinedOther, kCombinedPixel}, {&WorkMeter::patternCopied, kPatternPixel},
    {&WorkMeter::patternCombined, kCombinedPatternPixel}, {&WorkMeter::pieces, kClipPiece},
    {&WorkMeter::patternConverted, kPatternConverted}, {&WorkMeter::madePixels, kPatternMade},
    {&WorkMeter::stretchedPixels, kDibPixel}, {&WorkMeter::brushedPixels, kBrushedDibPixel},
    {&WorkMeter::blendedPixels, kBlendPixel}, {&WorkMeter::keyedPixels, kKeyedPixel},
    {&WorkMeter::maskedPixels, kMaskedPixel}, {&WorkMeter::parallelogramPixels, kParallelogramPixel},
    {&WorkMeter::gradientShapes, kGradientMesh}, {&WorkMeter::shadedPixels, kShadedPixel},
    {&WorkMeter::shadedRows, kGradientRow}, {&WorkMeter::triangleShadedPixels, kGradientPixel},
    {&WorkMeter::curvePoints, kCurvePoint}, {&WorkMeter::glyphs, kGlyph}, {&WorkMeter::glyphRows, kGlyphRow},
    {&WorkMeter::glyphPixels, kGlyphPixel}, {&WorkMeter::renderedPixels, kRenderedPixel},
    {&WorkMeter::fontsOpened, kFontOpened}, {&WorkMeter::namesResolved, kNameResolved},
};

// A wide pen's work: its segments, and the rows along them and about its
// joins and caps.
const Held kWideStroke = {
    {&WorkMeter::segmentRows, kStrokeRow}, {&WorkMeter::joinRows, kPenPoint}, {&WorkMeter::segments, kSegment}};

// A region's: its rectangles made regions and joined, its spans painted.
const Held kRegion = {
    {&WorkMeter::spans, kRegionSpan}, {&WorkMeter::rectRegions, kRegionRect}, {&WorkMeter::combinedParts, kJoinedPart}};

// A clip path's: its figures scanned, gathered and joined.
const Held kFigures = {{&WorkMeter::scannedRows, kShapeRow}, {&WorkMeter::crossings, kCrossing},
                       {&WorkMeter::gatheredRows, kRegionRow}, {&WorkMeter::combinedParts, kJoinedPart}};

// A picture played: what the count charged, and the work the GDI did at
// the rates held.
struct Cost {
    double charge;
    double work;
    bool drawn;
};

Cost Play(const std::vector<uint8_t>& bytes, int width, int height, const Held& held)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HENHMETAFILE metafile = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    const RECT rect = {0, 0, width, height};
    const WorkMeter before = workMeter;
    Cost cost = {0, 0, PlayEnhMetaFile(dc, metafile, &rect) != FALSE};
    cost.charge = LastPlaybackCost();
    for (const auto& [field, rate] : held)
        cost.work += double(workMeter.*field - before.*field) * rate;
    DeleteEnhMetaFile(metafile);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return cost;
}

struct Drawing {
    const char* name;
    int width, height;
    std::function<void(EmfBuilder&)> prepare;  // what is drawn before it, played alone too
    std::function<void(EmfBuilder&)> draw;
    Held held;    // the work it is held to besides kHeld, at its rate
    double most;  // how many times its work its charge may be; 0 where it is charged beyond its work
};

// The work of each kind of drawing the count prices.
const Drawing kDrawings[] = {
    {"polygon fill", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); NullPen(e); },
     [](EmfBuilder& e) { Poly(e, 86, Zigzag(60, 5, 3, 6, 290)); },
     {{&WorkMeter::scannedRows, kShapeRow}, {&WorkMeter::crossings, kCrossing}}, 2},
    {"thin lines walked", 400, 300, [](EmfBuilder&) {}, [](EmfBuilder& e) { Poly(e, 87, Zigzag(60, 5, 3, 6, 290)); },
     {{&WorkMeter::lineSteps, kWalkedStep}, {&WorkMeter::segments, kSegment}}, 2},
    {"thin lines walked far", kFar[0], kFar[1], [](EmfBuilder&) {}, [](EmfBuilder& e) { Poly(e, 87, Zigzag(60, 5, 3, 60, 1090)); },
     {{&WorkMeter::lineSteps, kFarWalkedStep}, {&WorkMeter::segments, kSegment}}, 2},
    {"thin lines gathered", 400, 300, [](EmfBuilder& e) { e.Record(20, {7}); },
     [](EmfBuilder& e) { Poly(e, 87, Zigzag(60, 5, 3, 6, 290)); },
     {{&WorkMeter::lineSteps, kStrokeStep}, {&WorkMeter::spans, kStrokeRow}, {&WorkMeter::segments, kSegment}}, 2},
    {"wide polyline", 400, 300, [](EmfBuilder& e) { UsePen(e, kGeometric, 9); },
     [](EmfBuilder& e) { Poly(e, 87, Zigzag(20, 5, 3, 19, 290)); }, kWideStroke, 2},
    {"round joins", 400, 300, [](EmfBuilder& e) { UsePen(e, kGeometric, 9); },
     [](EmfBuilder& e) { Poly(e, 87, Zigzag(150, 5, 100, 2, 4)); }, kWideStroke, 2},
    {"mitered polyline", 400, 300, [](EmfBuilder& e) { e.Record(58, {1000}); UsePen(e, kGeometric | kMiter | kFlat, 9); },
     [](EmfBuilder& e) { Poly(e, 87, Zigzag(40, 5, 135, 1, 30)); },
     {{&WorkMeter::segmentRows, kStrokeRow}, {&WorkMeter::joinRows, kCrossing}, {&WorkMeter::segments, kSegment}}, 2},
    {"steep wide line", 300, 200, [](EmfBuilder& e) { UsePen(e, kGeometric | kFlat, 3); },
     [](EmfBuilder& e) { Poly(e, 87, {20, 0, 40, 199}); }, kWideStroke, 2},
    {"steep hatched line", 300, 200, [](EmfBuilder& e) { UsePen(e, kGeometric | kFlat, 3, 2, 5); },
     [](EmfBuilder& e) { Poly(e, 87, {20, 0, 40, 199}); }, kWideStroke, 2},
    {"steep pattern line", 300, 200, [](EmfBuilder& e) { UsePatternPen(e, 3, 64, 48); },
     [](EmfBuilder& e) { Poly(e, 87, {20, 0, 40, 199}); }, kWideStroke, 2},
    {"dashed line", 400, 300, [](EmfBuilder& e) { UsePen(e, kGeometric | 1 | kSquare, 12); },
     [](EmfBuilder& e) { Poly(e, 87, {5, 100, 395, 130}); },
     {{&WorkMeter::segmentRows, kStrokeRow}, {&WorkMeter::joinRows, kPenPoint}, {&WorkMeter::segments, kSegment},
      {&WorkMeter::strokes, kSegment}}, 2},
    {"steep wide line far", kFar[0], kFar[1], [](EmfBuilder& e) { UsePen(e, kGeometric | kFlat, 3); },
     [](EmfBuilder& e) { Poly(e, 87, {20, 0, 40, 1099}); }, kWideStroke, 2},
    {"steep hatched line far", kFar[0], kFar[1], [](EmfBuilder& e) { UsePen(e, kGeometric | kFlat, 3, 2, 5); },
     [](EmfBuilder& e) { Poly(e, 87, {20, 0, 40, 1099}); },
     {{&WorkMeter::segmentRows, kStrokeRow + kFarPatternRow}, {&WorkMeter::segments, kSegment}}, 2},
    {"dashes beyond", 1200, 900,
     [](EmfBuilder& e) { e.Record(58, {10}); UsePen(e, kGeometric | 7 | kSquare | kMiter, 20, 0, 0, {1, 1}); },
     [](EmfBuilder& e) { Poly(e, 87, {-60, -40, 1260, -40, 1260, -60, -60, -60}); }, {{&WorkMeter::strokes, kSegment}}, 0},
    {"rings", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); NullPen(e); },
     [](EmfBuilder& e) { PolyPolygon(e, 8, Rings(8, 12, 45)); },
     {{&WorkMeter::scannedRows, kRegionRow}, {&WorkMeter::crossings, kCrossing},
      {&WorkMeter::combinedParts, kJoinedPart}}, 2},
    {"rings beyond the picture", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); NullPen(e); },
     [](EmfBuilder& e) { PolyPolygon(e, 2, {10, -30000, 200, 30000, 390, -30000, 20, -30000, 200, 29000, 380, -30000}); },
     {{&WorkMeter::scannedRows, kRegionRow}}, 2},
    {"rings joining a tall one", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); NullPen(e); },
     [](EmfBuilder& e) {
         std::vector<int16_t> points = {5, 3, 200, 298, 395, 10};
         for (int r = 0; r < 7; r++)
             points.insert(points.end(),
                           {int16_t(20 + r * 50), 100, int16_t(30 + r * 50), 100, int16_t(25 + r * 50), 103});
         PolyPolygon(e, 8, points);
     },
     {{&WorkMeter::madeBands, kCombinedRow}}, 2},
    {"stroked rings", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); UsePen(e, kGeometric, 5); },
     [](EmfBuilder& e) { PolyPolygon(e, 4, Rings(4, 6, 90)); },
     {{&WorkMeter::segmentRows, kStrokeRow}, {&WorkMeter::joinRows, kPenPoint}, {&WorkMeter::segments, kSegment}}, 2},
    {"ellipse", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); UsePen(e, kGeometric, 5); },
     [](EmfBuilder& e) { e.Record(42, {20, 10, 380, 290}); },
     {{&WorkMeter::scannedRows, kShapeRow}, {&WorkMeter::combinedParts, kJoinedPart}}, 2},
    {"thin ellipse", 400, 300, [](EmfBuilder& e) { e.Record(18, {1}); UseBrush(e, 0x3060C0, 2, 5); },
     [](EmfBuilder& e) { e.Record(42, {20, 10, 380, 290}); },
     {{&WorkMeter::scannedRows, kShapeRow}, {&WorkMeter::combinedParts, kJoinedPart}}, 2},
    {"rectangle wide pen", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); UsePen(e, kGeometric, 15); },
     [](EmfBuilder& e) { e.Record(43, {20, 10, 380, 290}); }, kWideStroke, 2},
    {"pattern rectangle", 400, 300, [](EmfBuilder& e) { PatternBrush(e, 64, 48); NullPen(e); },
     [](EmfBuilder& e) { e.Record(43, {20, 10, 90, 60}); }, {}, 2},
    {"pixels set beyond", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) { for (int k = 0; k < 20; k++) e.Record(15, {k * 7, 300 + k * 5, 0x102030}); }, {}, 2},
    {"beziers beyond", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) { Poly(e, 85, {-30000, -30000, -30000, -29900, 30000, -30000, -30000, -29000}); },
     {{&WorkMeter::segments, kSegment}}, 0},
    {"dib copy", 300, 200, [](EmfBuilder&) {}, [](EmfBuilder& e) { StretchDib(e, 3, 2, 290, 190, 29, 19, 0x00CC0020); }, {}, 2},
    {"dib mergecopy hatch", 300, 200, [](EmfBuilder& e) { UseBrush(e, 0x2080C0, 2, 5); },
     [](EmfBuilder& e) { StretchDib(e, 3, 2, 290, 190, 29, 19, 0x00C000CA); }, {}, 2},
    {"stretchblt patpaint pattern", 300, 200, [](EmfBuilder& e) { PatternBrush(e); },
     [](EmfBuilder& e) { StretchBlt(e, 3, 2, 290, 190, 29, 19, 0x00FB0A09); }, {}, 2},
    {"mask blit", 300, 200, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         std::vector<int32_t> fixed = {0, 0, 0, 0, 3, 2, 290, 190, int32_t(0xCCAA0020), 0, 0, 0x3F800000, 0, 0,
                                       0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         Blit(e, 78, fixed, 290, 190, 19, Mask(290, 190));
     }, {}, 2},
    {"plg blit", 300, 200, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         std::vector<int32_t> fixed = {0, 0, 0, 0, 10, 5, 12, 5, 50, 195, 0, 0, 29, 19, 0x3F800000, 0, 0,
                                       0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         Blit(e, 79, fixed, 29, 19, 22, Mask(29, 19));
     }, {{&WorkMeter::scannedRows, kShapeRow}}, 2},
    {"alpha blend", 300, 200, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         std::vector<int32_t> fixed = {0, 0, 0, 0, 3, 2, 290, 190, 200 << 16, 0, 0, 0x3F800000, 0, 0,
                                       0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0, 29, 19};
         Blit(e, 114, fixed, 29, 19, 19);
     }, {}, 2},
    {"transparent blt", 300, 200, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         std::vector<int32_t> fixed = {0, 0, 0, 0, 3, 2, 290, 190, 0x307050, 0, 0, 0x3F800000, 0, 0,
                                       0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0, 29, 19};
         Blit(e, 116, fixed, 29, 19, 19);
     }, {}, 2},
    {"gradient rect", 400, 300, [](EmfBuilder&) {}, [](EmfBuilder& e) { Gradient(e, 0, {{3, 2}, {397, 298}}, {0, 1}); }, {}, 2},
    {"gradient triangle", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) { Gradient(e, 2, {{3, 2}, {397, 10}, {30, 298}}, {0, 1, 2}); },
     {{&WorkMeter::scannedRows, kGradientRow}}, 2},
    {"pattern fill", 400, 300, [](EmfBuilder& e) { PatternBrush(e); },
     [](EmfBuilder& e) { e.Record(76, {0, 0, 0, 0, 5, 5, 390, 290, 0x00F00021, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0,
                             0, 0, 0, 0, 0}); }, {}, 2},
    {"pattern made", 400, 300, [](EmfBuilder&) {}, [](EmfBuilder& e) { PatternBrush(e, 64, 48); }, {}, 2},
    {"text", 400, 300, [](EmfBuilder& e) { Font(e, 30); Text(e, 10, 50, u"WMBQ Hello text", 2, {5, 30, 300, 60}); },
     [](EmfBuilder& e) { Text(e, 10, 100, u"WMBQ Hello text", 2, {5, 80, 300, 110}); }, {}, 3},
    {"turned text", 400, 300, [](EmfBuilder& e) { Font(e, 30, u"Arial", 450); Text(e, 100, 150, u"WMBQ Hello"); },
     [](EmfBuilder& e) { Text(e, 100, 200, u"WMBQ Hello"); }, {{&WorkMeter::scannedRows, kShapeRow}}, 3},
    {"text far", kFar[0], kFar[1], [](EmfBuilder& e) { Font(e, 30); Text(e, 10, 50, u"WMBQ Hello text"); },
     [](EmfBuilder& e) { Text(e, 10, 100, u"WMBQ Hello text"); }, {{&WorkMeter::glyphRows, kFarGlyphRow}}, 3},
    {"large text in a font of its own", 600, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) { Font(e, 151, u"Courier New"); Text(e, 10, 200, u"WMBQ@&"); }, {}, 0},
    {"spaced text", 1200, 300, [](EmfBuilder& e) { e.Record(25, {0x102030}); Font(e, 30); Text(e, 10, 50, u"ii", 0, {}, 350); },
     [](EmfBuilder& e) { Text(e, 10, 100, u"iii", 0, {}, 350); }, {}, 3},
    {"clip of rects", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         std::vector<int32_t> rects;
         for (int k = 0; k < 1024; k++)
             rects.insert(rects.end(), {k % 100 * 4, k / 100 * 4, k % 100 * 4 + 2, k / 100 * 4 + 2});
         e.Record(75, RegionRecord({}, {5}, rects, 400, 300));
     }, {{&WorkMeter::mergedSpans, kClipPart}}, 2},
    {"clip rects", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         for (int k = 0; k < 10; k++)
             e.Record(29, {k * 30, k * 20, k * 30 + 7, k * 20 + 5});
         e.Record(30, {3, 2, 390, 280});
         e.Record(26, {3, -2});
     }, {{&WorkMeter::combinedParts, kJoinedPart}}, 2},
    {"fill under columns", 400, 300,
     [](EmfBuilder& e) {
         std::vector<int32_t> columns;
         for (int x = 0; x < 400; x += 2)
             columns.insert(columns.end(), {x, 0, x + 1, 300});
         e.Record(75, RegionRecord({}, {5}, columns, 400, 300));
         UseBrush(e, 0x3060C0);
         NullPen(e);
     },
     [](EmfBuilder& e) { e.Record(43, {-5, -5, 405, 305}); }, {}, 2},
    {"saved states", 400, 300, [](EmfBuilder&) {}, [](EmfBuilder& e) { e.Record(33, {}); e.Record(33, {}); }, {}, 2},
    {"fill region", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); },
     [](EmfBuilder& e) { e.Record(71, RegionRecord({0, 0, 400, 300}, {kBrush}, Checker(400, 300, 8, 6), 400, 300)); },
     kRegion, 2},
    {"frame region", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); },
     [](EmfBuilder& e) { e.Record(72, RegionRecord({0, 0, 400, 300}, {kBrush, 3, 20}, Checker(400, 300, 8, 6), 400, 300)); },
     kRegion, 2},
    {"invert region", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) { e.Record(73, RegionRecord({0, 0, 400, 300}, {}, Checker(400, 300, 8, 6), 400, 300)); },
     kRegion, 2},
    {"turned region", 400, 300, [](EmfBuilder& e) { UseBrush(e, 0x3060C0); Turn(e, 30); },
     [](EmfBuilder& e) { e.Record(71, RegionRecord({0, 0, 400, 300}, {kBrush}, Checker(300, 100, 10, 10, 100, -60), 400, 300)); },
     {{&WorkMeter::spans, kRegionSpan}, {&WorkMeter::scannedRows, kShapeRow}, {&WorkMeter::crossings, kCrossing},
      {&WorkMeter::combinedParts, kJoinedPart}}, 2},
    {"clip path", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         e.Record(59, {});
         for (int f = 0; f < 6; f++)
             Poly(e, 86, {int16_t(10 + f * 60), 2, int16_t(60 + f * 60), 150, int16_t(10 + f * 60), 298});
         e.Record(60, {});
         e.Record(67, {5});
     },
     kFigures, 2},
    {"zigzag clip path", 400, 300, [](EmfBuilder&) {},
     [](EmfBuilder& e) {
         e.Record(59, {});
         Poly(e, 86, Zigzag(60, 5, 3, 6, 290));
         e.Record(60, {});
         e.Record(67, {5});
     },
     kFigures, 2},
};

}  // namespace

// Each drawing is played after what it needs drawn first, and that alone;
// the difference in charge must cover the difference in work the GDI did,
// at the count's rates, and an ordinary drawing's stay within a few times
// its work.
TEST(MetafileCount, ChargesCoverTheWorkOfEveryKindOfDrawing)
{
    for (const Drawing& d : kDrawings) {
        EmfBuilder base(d.width, d.height, 16), full(d.width, d.height, 16);
        d.prepare(base);
        d.prepare(full);
        d.draw(full);
        Held held = kHeld;
        held.insert(held.end(), d.held.begin(), d.held.end());
        // Fonts and names the drawing before opens stay open: played once
        // first, they cost the same in both.
        const std::vector<uint8_t> first = base.Finish();
        Play(first, d.width, d.height, held);
        const Cost before = Play(first, d.width, d.height, held);
        const Cost after = Play(full.Finish(), d.width, d.height, held);
        const double charge = after.charge - before.charge, work = after.work - before.work;
        EXPECT_TRUE(after.drawn) << d.name;
        // As far as sums of doubles in another order can tell.
        EXPECT_GE(charge * (1 + 1e-12), work) << d.name;
        if (d.most > 0) {
            EXPECT_LE(charge, d.most * work) << d.name;
        }
    }
}
