// Playback of a Windows metafile of 10,000 drawing records (shapes, lines,
// text, brush changes) onto a 1000 x 800 bitmap. Goal: under 50 ms.
// Ordinary documents of a 1200 x 900 page (a chart of page-wide series, a
// drawing of long lines, shapes reaching far off the page) play whole.
// Metafiles whose drawing costs far more than their size (records covering
// a 4000 x 4000 picture, clip rectangles cut out one by one) go through the
// codec as a whole. Goal: under 3 s each, whether they open or are refused.
// KindNearBudget: drawings of one kind of record each, the kinds the enum
// below names (text, lines, fills, clips, bitmaps, paths, fonts, brushes,
// blends and gradients), repeated until their count nears the budget, on a
// small picture, a page, a picture larger than the cache and the largest
// picture; time_over_modelled is the playback's processor time over its
// count. KindFarOverBudget: the same four times over, refused. Every case
// reports the playback's modelled cost beside its time (modelled_ms): the
// time must never exceed it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "EmfBuilder.h"
#include "MemoryStream.h"
#include "RasterWMF.h"
#include "gdi/font.h"
#include "gdi/gdi.h"
#include "gdi/metafile/metafile_player.h"

namespace {

class WmfBuilder {
public:
    WmfBuilder() { m_bytes.resize(18, 0); }

    void Record(uint16_t function, std::vector<int16_t> params)
    {
        uint32_t words = 3 + uint32_t(params.size());
        Put16(uint16_t(words & 0xFFFF));
        Put16(uint16_t(words >> 16));
        Put16(function);
        for (int16_t p : params)
            Put16(uint16_t(p));
        m_records++;
    }

    std::vector<uint8_t> Finish()
    {
        Record(0x0000, {});
        uint32_t words = uint32_t(m_bytes.size() / 2);
        const uint16_t header[9] = {1, 9, 0x300, uint16_t(words & 0xFFFF), uint16_t(words >> 16), 4, 64, 0, 0};
        for (int i = 0; i < 9; i++) {
            m_bytes[2 * i] = uint8_t(header[i]);
            m_bytes[2 * i + 1] = uint8_t(header[i] >> 8);
        }
        return m_bytes;
    }

    int Count() const { return m_records; }

private:
    void Put16(uint16_t v)
    {
        m_bytes.push_back(uint8_t(v));
        m_bytes.push_back(uint8_t(v >> 8));
    }
    std::vector<uint8_t> m_bytes;
    int m_records = 0;
};

std::vector<uint8_t> Drawing()
{
    WmfBuilder b;
    b.Record(0x020C, {800, 1000});  // window extent
    for (int i = 0; b.Count() < 10000; i++) {
        int16_t x = int16_t((i * 37) % 900), y = int16_t((i * 53) % 700);
        b.Record(0x02FC, {0, int16_t((i * 41) & 0xFF), int16_t((i * 7) & 0xFF), 0});  // brush
        b.Record(0x012D, {0});                                                          // select
        switch (i % 4) {
        case 0: b.Record(0x041B, {int16_t(y + 60), int16_t(x + 80), y, x}); break;     // rectangle
        case 1: b.Record(0x0418, {int16_t(y + 50), int16_t(x + 70), y, x}); break;     // ellipse
        case 2: b.Record(0x0325, {4, x, y, int16_t(x + 90), int16_t(y + 10), int16_t(x + 40), int16_t(y + 70), x, y}); break;
        default: b.Record(0x0521, {6, 0x6554, 0x7478, 0x3231, y, x}); break;           // "Text12"
        }
        b.Record(0x01F0, {0});  // delete
    }
    return b.Finish();
}

void PlayTenThousandRecords(benchmark::State& state)
{
    std::vector<uint8_t> bytes = Drawing();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1000, 800);
    SelectObject(dc, bitmap);
    METAFILEPICT pict = {MM_ANISOTROPIC, 26458, 21167, nullptr};
    HENHMETAFILE metafile = SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), screen, &pict);
    RECT rect = {0, 0, 1000, 800};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayEnhMetaFile(dc, metafile, &rect));
    state.counters["modelled_ms"] = gdi::LastPlaybackCost() / 1e6;
    DeleteEnhMetaFile(metafile);
    DeleteDC(dc);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(PlayTenThousandRecords)->Unit(benchmark::kMillisecond);

// A placeable metafile of width x height pixels (96 units an inch).
std::vector<uint8_t> Placeable(std::vector<uint8_t> standard, int16_t width, int16_t height)
{
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(width), uint16_t(height), 96, 0, 0};
    std::vector<uint8_t> out;
    uint16_t sum = 0;
    for (uint16_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
        sum ^= w;
    }
    out.push_back(uint8_t(sum));
    out.push_back(uint8_t(sum >> 8));
    out.insert(out.end(), standard.begin(), standard.end());
    return out;
}

std::vector<uint8_t> WholeCanvasShapes(int shapes, bool mixed)
{
    const int16_t side = 4000;
    WmfBuilder b;
    b.Record(0x020C, {side, side});  // window extent
    for (int i = 0; i < shapes; i++) {
        if (i % 100 == 0) {
            b.Record(0x02FC, {0, int16_t((i * 41) & 0xFF), int16_t((i * 7) & 0xFF), 0});
            b.Record(0x012D, {0});
            b.Record(0x01F0, {0});  // deleted, still selected
        }
        switch (mixed ? i % 4 : 0) {
        case 0: b.Record(0x041B, {side, side, 0, 0}); break;                                 // rectangle
        case 1: b.Record(0x0418, {side, side, 0, 0}); break;                                 // ellipse
        case 2: b.Record(0x0324, {4, 0, 0, side, 0, side, side, 0, side}); break;           // polygon
        default: b.Record(0x081A, {0, 0, side, 0, side, side, 0, 0}); break;                 // pie
        }
    }
    return Placeable(b.Finish(), side, side);
}

// Small rectangles after each record of one kind (0 clip rectangles cut out
// one by one, 1 saved states, 2 text in a large font, 3 fonts created and
// selected): records that cost little themselves but may make later ones
// dear.
std::vector<uint8_t> RecordsBetweenRectangles(int count, int kind)
{
    const int16_t side = 4000;
    WmfBuilder b;
    b.Record(0x020C, {side, side});
    b.Record(0x02FB, {-1000, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x7241, 0x6169, 0x006C});  // font
    b.Record(0x012D, {0});
    for (int i = 0; b.Count() < count; i++) {
        int16_t x = int16_t((i * 37) % 3990), y = int16_t((i * 53) % 3990);
        switch (i % 2 ? 3 : kind) {
        case 0: b.Record(0x0415, {int16_t(y + 3), int16_t(x + 3), y, x}); break;  // exclude clip
        case 1: b.Record(0x001E, {}); break;                                      // save state
        case 2: b.Record(0x0521, {2, 0x6948, y, x}); break;                      // text "Hi"
        case 3:                                                                   // a font of its own
            b.Record(0x02FB, {int16_t(-10 - i % 50), 0, 0, 0, 400, 0, 0, 0, 0x7241, 0x6169, 0x006C});
            b.Record(0x012D, {1});
            b.Record(0x01F0, {1});
            break;
        default: b.Record(0x041B, {int16_t(y + 9), int16_t(x + 9), y, x}); break; // rectangle
        }
    }
    return Placeable(b.Finish(), side, side);
}

// Series of 100 points, each wandering over the whole plot.
std::vector<uint8_t> LineChart(int series)
{
    WmfBuilder b;
    b.Record(0x020C, {900, 1200});
    for (int s = 0; s < series; s++) {
        b.Record(0x02FA, {0, 1, 0, int16_t((s * 37) & 0xFF), int16_t((s * 11) & 0xFF)});  // pen
        b.Record(0x012D, {0});
        std::vector<int16_t> points = {100};
        for (int k = 0; k < 100; k++) {
            points.push_back(int16_t(60 + k * 11));
            points.push_back(int16_t(80 + (k * 37 + s * 53) % 740));
        }
        b.Record(0x0325, points);  // polyline
        b.Record(0x01F0, {0});
    }
    return Placeable(b.Finish(), 1200, 900);
}

// Long lines across the page, as a drawing's outlines and hatching come.
std::vector<uint8_t> CadDrawing(int lines)
{
    WmfBuilder b;
    b.Record(0x020C, {900, 1200});
    for (int i = 0; i < lines; i++) {
        b.Record(0x0214, {int16_t((i * 29) % 900), int16_t((i * 13) % 200)});          // move to
        b.Record(0x0213, {int16_t((i * 31) % 900), int16_t(1000 + (i * 17) % 200)});   // line to
    }
    return Placeable(b.Finish(), 1200, 900);
}

// Page-covering rectangles in the default pen and brush on a 30,000-unit
// page, drawn onto the largest picture, as WMF or EMF.
std::vector<uint8_t> PageRectangles(int count, bool enhanced)
{
    const int16_t side = 30000;
    if (enhanced) {
        EmfBuilder b(side, side);
        for (int i = 0; i < count; i++)
            b.Record(43, {0, 0, side, side});  // rectangle
        return b.Finish();
    }
    WmfBuilder b;
    b.Record(0x020C, {side, side});
    for (int i = 0; i < count; i++)
        b.Record(0x041B, {side, side, 0, 0});
    return Placeable(b.Finish(), side, side);
}

// Rectangles reaching far off a 1200 x 900 page, each filling a band of it.
std::vector<uint8_t> OffPageRectangles(int count)
{
    WmfBuilder b;
    b.Record(0x020C, {900, 1200});
    for (int i = 0; i < count; i++)
        b.Record(0x041B, {int16_t(1 + (i * 7) % 900), 30000, -30000, -30000});
    return Placeable(b.Finish(), 1200, 900);
}

// A zoomed view of a large drawing: long thin lines crossing the page, most
// of each far outside it.
std::vector<uint8_t> ZoomedCadView(int lines)
{
    WmfBuilder b;
    b.Record(0x020C, {900, 1200});
    for (int i = 0; i < lines; i++) {
        b.Record(0x0214, {int16_t(-20000 + (i * 13) % 9000), -30000});                  // move to
        b.Record(0x0213, {int16_t(20000 - (i * 17) % 9000), 30000});                    // line to
    }
    return Placeable(b.Finish(), 1200, 900);
}


// The kinds of record the count is held against, each drawn repeatedly.
enum Kind {
    kLargeText, kSmallText, kSteepLines, kShallowLines, kDiagonalLines, kDottedLines, kXorLines,
    kZigzagPolyline, kWidePenLines, kFillsUnderHoles, kPolygonsCrossingRows, kStretchedBitmap,
    kWidePaths, kPageFills, kXorFills, kEllipses, kFillsUnderColumns, kTextUnderHoles, kLinesUnderHoles,
    kLinesUnderFewHoles, kFontPerText,
    kGlyphsBeyondCache, kTextAtEveryAngle, kLargeTextAtEveryAngle, kTextTurnedByTheWorld,
    kHatchedFills, kPatternFills, kFaceNamePerText,
    kPerPixelBlends, kGradientRectangles, kGradientTriangles, kTransparentBlts, kMaskedBlts, kParallelogramBlts,
    kTextStretchedByTheWorld, kSmallTextOuts, kPolyTextOuts, kJustifiedText,
    kLargeBeziers, kAngleArcs, kPolyDrawPaths, kBeziersOffThePicture,
    kMiteredPolylines, kUserStyledLines, kHatchedPenLines,
    kRegionFills, kRegionFrames, kRegionInverts, kClipPaths, kBrushedBlits,
    kKinds
};

const int kSides[][2] = {{300, 200}, {1200, 900}, {2000, 1500}, {4000, 4000}};

enum : uint32_t { kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3, kHatchSlot = 4, kPatternSlot = 5 };

void SelectPen(EmfBuilder& b, uint32_t style, int32_t width, uint32_t colour)
{
    b.Record(95, {kPenSlot, 0, 0, 0, 0, int32_t(style), width, 0, int32_t(colour), 0, 0});  // extended pen
    b.Record(37, {kPenSlot});
}

// An extended pen of a brush style and hatch, and of a user's style.
void SelectExtPen(EmfBuilder& b, uint32_t style, int32_t width, uint32_t brushStyle, uint32_t hatch,
                  const std::vector<int32_t>& entries)
{
    std::vector<int32_t> record = {kPenSlot, 0, 0, 0, 0, int32_t(style), width, int32_t(brushStyle), 0x208040,
                                   int32_t(hatch), int32_t(entries.size())};
    record.insert(record.end(), entries.begin(), entries.end());
    b.Record(95, record);
    b.Record(37, {kPenSlot});
}

void SelectBrush(EmfBuilder& b, uint32_t colour, uint32_t style = 0, uint32_t hatch = 0)
{
    b.Record(39, {kBrushSlot, int32_t(style), int32_t(colour), int32_t(hatch)});
    b.Record(37, {kBrushSlot});
}

// A pattern brush of a 61 x 47 DIB of 24-bit colours: a cell whose sides
// divide into no row or column of the picture.
void SelectDibPatternBrush(EmfBuilder& b, int32_t slot = kBrushSlot)
{
    const int32_t width = 61, height = 47, stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bits(size_t(stride) * height);
    for (size_t i = 0; i < bits.size(); i++)
        bits[i] = uint8_t(i * 37 + i / 7);
    std::vector<int32_t> record = {slot, 0, 32, 40, 72, stride * height, 40, width, height, 1 | 24 << 16, 0,
                                   stride * height, 0, 0, 0, 0};
    for (size_t i = 0; i < bits.size(); i += 4)
        record.push_back(int32_t(bits[i] | bits[i + 1] << 8 | bits[i + 2] << 16 | uint32_t(bits[i + 3]) << 24));
    b.Record(94, record);
    b.Record(37, {slot});
}

void SelectFont(EmfBuilder& b, int32_t height, int32_t weight, const std::u16string& face = u"Arial", int italic = 0,
                int32_t escapement = 0, uint8_t pitchAndFamily = 0)
{
    std::vector<int32_t> font = {kFontSlot, -height, 0, escapement, escapement, weight, italic,
                                 int32_t(pitchAndFamily) << 24};
    for (size_t i = 0; i < 32; i += 2)
        font.push_back(int32_t((i < face.size() ? face[i] : 0) | (i + 1 < face.size() ? face[i + 1] : 0) << 16));
    b.Record(82, font);
    b.Record(37, {kFontSlot});
}

void Line(EmfBuilder& b, int x0, int y0, int x1, int y1)
{
    b.Record(27, {x0, y0});
    b.Record(54, {x1, y1});
}

void Text(EmfBuilder& b, int x, int y, const std::u16string& text, int32_t mode = 1)
{
    std::vector<int16_t> units(text.begin(), text.end());
    b.Record16(84, {0, 0, 0, 0, mode, 0, 0, x, y, int32_t(text.size()), 76, 0, 0, 0, 0, 0, 0}, units);
}

// The world transform set to the matrix.
void SetWorld(EmfBuilder& b, const float (&m)[6])
{
    std::vector<int32_t> words;
    for (float v : m) {
        int32_t w;
        memcpy(&w, &v, 4);
        words.push_back(w);
    }
    b.Record(35, words);
}

// A world transform turning by tenths of a degree about the point.
void TurnWorld(EmfBuilder& b, int tenths, float x, float y)
{
    const float c = float(std::cos(tenths * M_PI / 1800)), s = float(std::sin(tenths * M_PI / 1800));
    SetWorld(b, {c, -s, s, c, x, y});
}

// A world transform stretching x and squeezing y apart, sheared, placed
// at the point.
void StretchWorld(EmfBuilder& b, int i, float x, float y)
{
    SetWorld(b, {2.5f + float(i % 3) / 4, 0.3f, -0.4f, 0.6f, x, y});
}

// Four lines of text in one record, each its own text object.
void PolyTextOut(EmfBuilder& b, int x, int y, const std::u16string& text)
{
    const int count = 4, stringsAt = 8 + 4 * 8 + 40 * count;
    const int bytes = int(text.size()) * 2 + int(text.size()) % 2 * 2;
    std::vector<int32_t> params = {0, 0, 0, 0, 1, 0, 0, count};
    for (int k = 0; k < count; k++)
        params.insert(params.end(), {x, y + 50 * k, int32_t(text.size()), stringsAt + k * bytes, 0, 0, 0, 0, 0, 0});
    std::vector<int16_t> units;
    for (int k = 0; k < count; k++) {
        units.insert(units.end(), text.begin(), text.end());
        if (text.size() % 2)
            units.push_back(0);
    }
    b.Record16(97, params, units);
}

// A 4 x 3 picture of 24-bit colours stretched over the box.
void StretchedBitmap(EmfBuilder& b, int x, int y, int width, int height)
{
    std::vector<int32_t> info = {40, 4, 3, 1 | 24 << 16, 0, 36, 0, 0, 0, 0};
    std::vector<int32_t> bits = {0x00FF0000, 0x112233FF, 0x44556677, 0x0ABBCCDD, 0x10203040, 0x50607080,
                                 0x708090A0, 0x0B0C0D0E, 0x01020304};
    std::vector<int32_t> record = {0, 0, 0, 0, x, y, 0, 0, 4, 3, 80, 40, 120, 36, 0, 0x00CC0020, width, height};
    record.insert(record.end(), info.begin(), info.end());
    record.insert(record.end(), bits.begin(), bits.end());
    b.Record(81, record);
}

const int32_t kIdentity[6] = {0x3F800000, 0, 0, 0x3F800000, 0, 0};

// Blits through raster operations that read the brush: a 4 x 3 picture
// stretched over the box, or a 64 x 48 one copied to it, whose header and
// bits the record holds after its fixed part.
void BrushedBlit(EmfBuilder& b, uint32_t type, uint32_t rop, int x, int y, int width, int height)
{
    const int sw = type == 76 ? 64 : 4, sh = type == 76 ? 48 : 3;
    const int stride = (sw * 3 + 3) / 4 * 4;
    std::vector<int32_t> bits(size_t(stride * sh / 4));
    for (size_t k = 0; k < bits.size(); k++)
        bits[k] = int32_t(0x10305070u * uint32_t(k + 1));
    const std::vector<int32_t> info = {40, sw, sh, 1 | 24 << 16, 0, stride * sh, 0, 0, 0, 0};
    std::vector<int32_t> record;
    if (type == 81) {
        record = {0, 0, 0, 0, x, y, 0, 0, sw, sh, 80, 40, 120, stride * sh, 0, int32_t(rop), width, height};
    } else {
        record = {0, 0, 0, 0, x, y, type == 76 ? sw : width, type == 76 ? sh : height, int32_t(rop), 0, 0};
        record.insert(record.end(), kIdentity, kIdentity + 6);
        const int32_t fixed = type == 76 ? 100 : 108;
        record.insert(record.end(), {0, 0, fixed, 40, fixed + 40, stride * sh});
        if (type == 77)
            record.insert(record.end(), {sw, sh});
    }
    record.insert(record.end(), info.begin(), info.end());
    record.insert(record.end(), bits.begin(), bits.end());
    b.Record(type, record);
}

// The bitmaps of the blits are four pixels wide and as tall as the
// picture: no two rows of the picture take the same row of the bitmap.

// A header and bits of 24 or 32 bits a pixel, the colours varying.
void AppendBitmap(std::vector<int32_t>& record, int rows, int bpp)
{
    record.insert(record.end(), {40, 4, rows, 1 | bpp << 16, 0, rows * bpp / 2, 0, 0, 0, 0});
    for (int k = 0; k < rows * bpp / 8; k++)
        record.push_back(int32_t(0x10305070u * uint32_t(k + 1)));
}

// A mask of one bit a pixel: its header, colour table and rows.
void AppendMask(std::vector<int32_t>& record, int rows)
{
    record.insert(record.end(), {40, 4, -rows, 1 | 1 << 16, 0, 4 * rows, 0, 0, 2, 0, 0, 0xFFFFFF});
    for (int k = 0; k < rows; k++)
        record.push_back(0x50 << (k % 4));
}

// Premultiplied colours under their varying alpha, blended over the box
// by it and by the constant alpha.
void BlendedBitmap(EmfBuilder& b, int x, int y, int width, int height, int rows, int constantAlpha)
{
    std::vector<int32_t> record = {0, 0, 0, 0, x, y, width, height, constantAlpha << 16 | 1 << 24, 0, 0};
    record.insert(record.end(), kIdentity, kIdentity + 6);
    record.insert(record.end(), {0, 0, 108, 40, 148, 16 * rows, 4, rows});
    record.insert(record.end(), {40, 4, rows, 1 | 32 << 16, 0, 16 * rows, 0, 0, 0, 0});
    for (int k = 0; k < 4 * rows; k++) {
        const uint32_t alpha = uint32_t(k * 37) & 0xFF;
        record.push_back(int32_t(alpha << 24 | (alpha * 3 / 4) << 16 | (alpha / 2) << 8 | alpha / 3));
    }
    b.Record(114, record);
}

// A bitmap of 24-bit colours over the box, one of them the key.
void KeyedBitmap(EmfBuilder& b, int x, int y, int width, int height, int rows)
{
    std::vector<int32_t> record = {0, 0, 0, 0, x, y, width, height, 0x307050, 0, 0};
    record.insert(record.end(), kIdentity, kIdentity + 6);
    record.insert(record.end(), {0, 0, 108, 40, 148, 12 * rows, 4, rows});
    AppendBitmap(record, rows, 24);
    b.Record(116, record);
}

// The bitmap over 4 units by rows, copied where the mask is 1 and XORed
// where it is 0.
void MaskedBitmap(EmfBuilder& b, int rows)
{
    std::vector<int32_t> record = {0, 0, 0, 0, 0, 0, 4, rows, int32_t(0x66CC0020), 0, 0};
    record.insert(record.end(), kIdentity, kIdentity + 6);
    const int bits = 12 * rows, mask = 168 + bits;
    record.insert(record.end(), {0, 0, 128, 40, 168, bits, 0, 0, 0, mask, 48, mask + 48, 4 * rows});
    AppendBitmap(record, rows, 24);
    AppendMask(record, rows);
    b.Record(78, record);
}

// The masked bitmap on a sheared parallelogram.
void ParallelogramBitmap(EmfBuilder& b, int x, int y, int width, int height, int shear, int rows)
{
    std::vector<int32_t> record = {0, 0, 0, 0, x, y, x + width, y, x + shear, y + height, 0, 0, 4, rows};
    record.insert(record.end(), kIdentity, kIdentity + 6);
    const int bits = 12 * rows, mask = 180 + bits;
    record.insert(record.end(), {0, 0, 140, 40, 180, bits, 0, 0, 0, mask, 48, mask + 48, 4 * rows});
    AppendBitmap(record, rows, 24);
    AppendMask(record, rows);
    b.Record(79, record);
}

// A gradient's vertex: its position and 16-bit colour.
void PutVertex(std::vector<int32_t>& record, int x, int y, int k)
{
    record.insert(record.end(), {x, y, int32_t((k * 0x1300) & 0xFF00) | 0x7F00 << 16, (k * 0x2900) & 0xFF00});
}

// Rectangles shaded along x and along y in turn, over the box.
void GradientRectangles(EmfBuilder& b, int i, int x, int y, int width, int height)
{
    std::vector<int32_t> record = {0, 0, 0, 0, 2, 1, i % 2};
    PutVertex(record, x, y, i);
    PutVertex(record, x + width, y + height, i + 5);
    record.insert(record.end(), {0, 1});
    b.Record(118, record);
}

// A mesh of 20 x 10 cells of two triangles each over the box.
void GradientTriangles(EmfBuilder& b, int i, int x, int y, int width, int height)
{
    const int columns = 20, rows = 10;
    std::vector<int32_t> record = {0, 0, 0, 0, (columns + 1) * (rows + 1), 2 * columns * rows, 2};
    for (int r = 0; r <= rows; r++)
        for (int c = 0; c <= columns; c++)
            PutVertex(record, x + c * width / columns, y + r * height / rows, i + r * 7 + c);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            const int a = r * (columns + 1) + c, d = a + columns + 1;
            record.insert(record.end(), {a, a + 1, d + 1, a, d + 1, d});
        }
    b.Record(118, record);
}

// A hundred Beziers across the picture, each bulging half its height past
// its top and bottom.
void LargeBeziers(EmfBuilder& b, int x, int w, int h)
{
    std::vector<int16_t> points = {int16_t(x), 0};
    for (int k = 0; k < 100; k++) {
        const int x0 = x + k * w / 100;
        points.insert(points.end(), {int16_t(x0 + w / 4), int16_t(-h / 2), int16_t(x0 - w / 4), int16_t(h + h / 2),
                                     int16_t(x0 + w / 100), int16_t(k % 2 ? 0 : h - 1)});
    }
    b.Record16(85, {0, 0, w, h, int32_t(points.size() / 2)}, points);  // poly Bezier
}

// A hundred Beziers far off the picture, each of the most chords a curve
// is given: what they cost is their points.
void BeziersOffThePicture(EmfBuilder& b, int i, int w, int h)
{
    std::vector<int16_t> points = {-30000, int16_t(-30000 + i % 7)};
    for (int k = 0; k < 100; k++)
        points.insert(points.end(), {-30000, int16_t(-29900 + k), 30000, -30000, int16_t(-30000 + k), -29000});
    b.Record16(85, {0, 0, w, h, int32_t(points.size() / 2)}, points);  // poly Bezier
}

int32_t FloatBits(float v)
{
    int32_t bits;
    memcpy(&bits, &v, 4);
    return bits;
}

// A filled and stroked path of one poly draw: fifty lines, each followed by
// a Bezier that sweeps back across the picture, the figure closed.
void PolyDrawPath(EmfBuilder& b, int x, int w, int h)
{
    std::vector<int16_t> points = {int16_t(x), 0};
    std::vector<uint8_t> types = {6};  // move to
    for (int k = 0; k < 50; k++) {
        const int y = k * h / 50;
        points.insert(points.end(), {int16_t(w - 1 - x), int16_t(y), int16_t(w + w / 2), int16_t(y + h / 4),
                                     int16_t(-w / 2), int16_t(y + h / 8), int16_t(x), int16_t(y + h / 50)});
        types.insert(types.end(), {2, 4, 4, uint8_t(k == 49 ? 5 : 4)});  // line to, Bezier to, the last closed
    }
    for (size_t k = 0; k < types.size(); k += 2)
        points.push_back(int16_t(types[k] | (k + 1 < types.size() ? types[k + 1] : 0) << 8));
    b.Record(59, {});                                                                // begin path
    b.Record16(92, {0, 0, w, h, int32_t(types.size())}, points);                    // poly draw
    b.Record(60, {});                                                                // end path
    b.Record(63, {0, 0, w, h});                                                      // stroke and fill
}

// A clip region of rectangles (left, top, right, bottom each) combined
// with the clip by the mode.
void ClipRegion(EmfBuilder& b, int32_t mode, const std::vector<int32_t>& rects)
{
    const int32_t count = int32_t(rects.size() / 4);
    std::vector<int32_t> record = {32 + 16 * count, mode, 32, 1, count, 16 * count, 0, 0, 0, 0};
    record.insert(record.end(), rects.begin(), rects.end());
    b.Record(75, record);
}

// A region's data: a checkerboard of 150 x 150 cells over the picture (8 x
// 6 pixels at least), moved by i, one rectangle a cell.
std::vector<int32_t> CheckerRegion(int i, int w, int h)
{
    const int cw = std::max(8, w / 150), ch = std::max(6, h / 150);
    std::vector<int32_t> rects;
    for (int row = -1; row * ch < h; row++)
        for (int column = -1; column * cw < w; column++)
            if ((row + column) % 2 == 0) {
                const int x = column * cw + i % cw, y = row * ch + i % ch;
                rects.insert(rects.end(), {x, y, x + cw, y + ch});
            }
    const int32_t count = int32_t(rects.size() / 4);
    std::vector<int32_t> data = {32 + 16 * count, 32, 1, count, 16 * count, 0, 0, w, h};
    data.insert(data.end(), rects.begin(), rects.end());
    return data;  // its size first, as the records give it
}

// The region drawn: filled with the brush of the slot, framed 3 wide and
// 2 high, or inverted.
void RegionDrawing(EmfBuilder& b, uint32_t type, int i, int w, int h)
{
    std::vector<int32_t> region = CheckerRegion(i, w, h);
    std::vector<int32_t> record = {0, 0, w, h, region[0]};
    if (type != 73)
        record.push_back(kBrushSlot);
    if (type == 72)
        record.insert(record.end(), {3, 2});
    record.insert(record.end(), region.begin() + 1, region.end());
    b.Record(type, record);
}

// A path of a polygon of 1000 points zigzagging across the picture in ten
// bands, each edge crossing every row of its band, selected as the clip
// once the last is removed.
void ClipPath(EmfBuilder& b, int i, int w, int h)
{
    b.Record(75, {0, 5});  // no clip
    std::vector<int16_t> points;
    for (int k = 0; k < 1000; k++) {
        points.push_back(int16_t((k % 100) * w / 100 + i % 7));
        points.push_back(int16_t((k / 100) * h / 10 + (k % 2 ? h / 10 - 1 : 0)));
    }
    b.Record(59, {});                            // begin path
    b.Record16(86, {0, 0, w, h, 1000}, points);  // polygon
    b.Record(60, {});                            // end path
    b.Record(67, {5});                           // select it as the clip
}

// What each kind draws before its repeated records.
void Prepare(EmfBuilder& b, int kind, int w, int h)
{
    switch (kind) {
    case kLargeText: SelectFont(b, 200, 700); break;
    case kSmallText: SelectFont(b, 12, 400); break;
    case kGlyphsBeyondCache: SelectFont(b, 600, 400, u"SimSun"); break;
    case kTextTurnedByTheWorld:
    case kTextStretchedByTheWorld:
    case kSmallTextOuts:
    case kPolyTextOuts:
    case kJustifiedText: SelectFont(b, 40, 400); break;
    case kTextAtEveryAngle: b.Record(18, {1}); break;  // transparent: the glyphs alone
    case kDottedLines: SelectPen(b, 2, 1, 0x204080); break;  // cosmetic dots
    case kXorLines:
    case kXorFills: b.Record(20, {7}); break;                // XOR
    case kWidePenLines: SelectPen(b, 0, 3, 0x804020); break;
    case kWidePaths: SelectPen(b, 0x10000 | 1, 12, 0x408020); break;  // geometric, dashed
    case kMiteredPolylines:
        b.Record(58, {1000});                                 // miters however long
        SelectPen(b, 0x10000 | 0x2000 | 0x100, 9, 0x802040);  // geometric, mitered, square caps
        break;
    case kUserStyledLines: SelectExtPen(b, 0x10000 | 7, 8, 0, 0, {1, 2}); break;  // round dots a dash each
    case kHatchedPenLines:
        SelectExtPen(b, 0x10000 | 0x200, 12, 2, 5, {});  // flat caps, a diagonal cross hatch
        b.Record(18, {1});                              // transparent: the gaps keep what is under them
        break;
    case kFillsUnderHoles:
    case kTextUnderHoles:
    case kLinesUnderHoles:
    case kLinesUnderFewHoles: {
        std::vector<int32_t> holes;
        for (int k = 0; k < 3000; k++) {
            const int x = 5 + (k * 37) % (w - 10), y = 5 + (k * 53) % (h - 10);
            holes.insert(holes.end(), {x, y, x + 3, y + 3});
        }
        if (kind == kLinesUnderFewHoles)
            holes.resize(8);
        ClipRegion(b, 4, holes);  // the picture less the holes
        if (kind == kTextUnderHoles)
            SelectFont(b, 40, 700);
        break;
    }
    case kFillsUnderColumns: {
        std::vector<int32_t> columns;
        for (int x = 0; x < w; x += 2)
            columns.insert(columns.end(), {x, 0, x + 1, h});
        ClipRegion(b, 5, columns);  // every other column
        break;
    }
    case kMaskedBlts:
        b.Record(17, {8});     // anisotropic
        b.Record(9, {4, h});   // the bitmap's 4 units across the picture
        b.Record(11, {w, h});
        break;
    default: break;
    }
    if (kind == kPolygonsCrossingRows || kind == kPageFills || kind == kXorFills || kind == kEllipses ||
        kind == kFillsUnderColumns || kind == kRegionFills || kind == kRegionFrames)
        SelectBrush(b, 0x3060C0);
    if (kind == kHatchedFills) {
        b.Record(18, {1});                // transparent: the gaps keep what is under them
        SelectBrush(b, 0x2080C0, 2, 5);  // hatched, diagonal cross
    }
    if (kind == kPatternFills)
        SelectDibPatternBrush(b);
    if (kind == kBrushedBlits) {
        b.Record(39, {kHatchSlot, 2, 0x2080C0, 5});  // hatched, diagonal cross
        SelectDibPatternBrush(b, kPatternSlot);
    }
}

// The i-th record (or small group of records) of a kind.
void DrawOne(EmfBuilder& b, int kind, int i, int w, int h)
{
    const int dx = (i * 97) % w, dy = (i * 89) % h;
    switch (kind) {
    case kLargeText:
    case kSmallText:
    case kTextUnderHoles:
        Text(b, (i * 131) % (w / 2), (i * 71) % h, u"WMBWMBWMBWMBWMBWMBWMBW");
        break;
    case kSteepLines: Line(b, dx, 0, (dx + w / 9) % w, h - 1); break;
    case kShallowLines: Line(b, 0, dy, w - 1, (dy + h / 9) % h); break;
    case kDiagonalLines:
    case kDottedLines:
    case kXorLines:
    case kLinesUnderHoles:
    case kLinesUnderFewHoles: Line(b, dx / 4, 0, w - 1 - dx / 4, h - 1); break;
    case kZigzagPolyline: {
        std::vector<int16_t> points;
        for (int k = 0; k < 1000; k++) {
            points.push_back(int16_t(k % 2 ? w - 1 - dx / 8 : dx / 8));
            points.push_back(int16_t(k * h / 1000));
        }
        b.Record16(87, {0, 0, w, h, 1000}, points);  // polyline
        break;
    }
    case kWidePenLines:
    case kHatchedPenLines: Line(b, dx, 0, w - 1 - dx / 2, h - 1); break;
    case kUserStyledLines: Line(b, dx / 16, 0, w - 1 - dx / 16, h - 1); break;
    case kMiteredPolylines: {
        // Sharp turns across the picture: each miter as long as it gets.
        std::vector<int16_t> points;
        for (int k = 0; k < 60; k++) {
            points.push_back(int16_t(dx / 8 + k * (w - dx / 8) / 60));
            points.push_back(int16_t(k % 2 ? h - 1 - dy / 8 : dy / 8));
        }
        b.Record16(87, {0, 0, w, h, 60}, points);  // polyline
        break;
    }
    case kFillsUnderHoles:
    case kFillsUnderColumns:
    case kPageFills:
    case kXorFills: b.Record(43, {-5, -5, w + 5, h + 5}); break;  // rectangle
    case kHatchedFills:
    case kPatternFills:
        // Page-wide rectangles and ellipses, the pattern on the device.
        b.Record(i % 2 ? 42 : 43, {-(i % 7), -(i % 5), w + 5, h + 5});
        break;
    case kPolygonsCrossingRows: {
        std::vector<int16_t> points;
        for (int k = 0; k < 200; k++) {
            points.push_back(int16_t(k * w / 200 + i % 7));
            points.push_back(int16_t(k % 2 ? h - 1 : 0));
        }
        b.Record16(86, {0, 0, w, h, 200}, points);  // polygon
        break;
    }
    case kFontPerText: {
        // Fonts are cached by what they render, so names do not make them
        // new: a thousand heights do, more than the cache holds, and a slant
        // that differs from the drawing before.
        static int drawing = 0;
        if (i == 0)
            drawing++;
        SelectFont(b, 10 + i % 1000, i % 2 ? 700 : 400, u"Face", drawing % 2);
        Text(b, dx, dy, u"W");
        break;
    }
    case kGlyphsBeyondCache: {
        // Large glyphs, more than the cache holds, drawn in turn: each is
        // rendered again every time.
        const char16_t glyph[] = {char16_t(0x4E00 + (i % 400) * 37), 0};
        Text(b, dx - w / 4, dy - h / 4, glyph);
        break;
    }
    case kTextAtEveryAngle:
    case kLargeTextAtEveryAngle: {
        // A label at each of thousands of angles: every glyph is rendered
        // anew for each.
        const bool large = kind == kLargeTextAtEveryAngle;
        SelectFont(b, large ? 200 : 30, 400, u"Arial", 0, (i * 7) % 3600);
        Text(b, w / 2 + dx / 4, h / 2 + dy / 4, large ? u"WMBW" : u"WMBWMBWMBWMBWMBWMBWMBW");
        break;
    }
    case kTextTurnedByTheWorld:
        TurnWorld(b, (i * 37) % 3600, float(w / 2 + dx / 4), float(h / 2 + dy / 4));
        Text(b, 0, 0, u"WMBWMBWMBWMBWMBWMBWMBW", 2);
        break;
    case kTextStretchedByTheWorld:
        StretchWorld(b, i, float(dx / 2), float(h / 4 + dy / 2));
        Text(b, 0, 0, u"WMBWMBWMBWMBWMBWMBWMBW", 2);
        break;
    case kSmallTextOuts: {
        // No rectangle; characters of 16 bits.
        const std::u16string text = u"WMBWMBWMBWMBWMBWMBWMBW";
        b.Record16(108, {(i * 131) % (w / 2), (i * 71) % h, int32_t(text.size()), 0x100, 1, 0, 0},
                   std::vector<int16_t>(text.begin(), text.end()));
        break;
    }
    case kPolyTextOuts: PolyTextOut(b, (i * 131) % (w / 2), (i * 71) % h, u"WMBWMBWMBWMBWMBWMBWMB"); break;
    case kJustifiedText:
        b.Record(120, {40 + i % 9, 6});  // the extra spread over the six breaks
        Text(b, (i * 131) % (w / 2), (i * 71) % h, u"WMB WMB WMB WMB WMB WMB W");
        break;
    case kStretchedBitmap: StretchedBitmap(b, -(i % 5), -(i % 3), w + 7, h + 5); break;
    case kFaceNamePerText: {
        // A name of its own for each text, one the font configuration does
        // not know, of the roman class: looked up twice, drawn in one face.
        std::u16string face = u"Face ";
        for (int n = i; n; n /= 10)
            face += char16_t(u'0' + n % 10);
        SelectFont(b, 12, 400, face, 0, 0, 0x10);
        Text(b, dx, dy, u"W");
        break;
    }
    case kWidePaths:
        b.Record(59, {});  // begin path
        b.Record(27, {dx / 4, 0});
        for (int k = 1; k <= 8; k++)
            b.Record(54, {k % 2 ? w - 1 - dx / 4 : dx / 4, k * (h - 1) / 8});
        b.Record(60, {});             // end path
        b.Record(64, {0, 0, w, h});   // stroke path
        break;
    case kEllipses: b.Record(42, {dx / 2 - w / 2, dy / 2 - h / 2, w + w / 2 - dx / 2, h + h / 2 - dy / 2}); break;
    case kPerPixelBlends: BlendedBitmap(b, -(i % 5), -(i % 3), w + 7, h + 5, h, i % 2 ? 255 : 200); break;
    case kGradientRectangles: GradientRectangles(b, i, -(i % 5), -(i % 3), w + 7, h + 5); break;
    case kGradientTriangles: GradientTriangles(b, i, -(i % 5), -(i % 3), w + 7, h + 5); break;
    case kTransparentBlts: KeyedBitmap(b, -(i % 5), -(i % 3), w + 7, h + 5, h); break;
    case kMaskedBlts: MaskedBitmap(b, h); break;
    case kParallelogramBlts: ParallelogramBitmap(b, -w / 4 - i % 5, -(i % 3), w, h + 5, w / 2, h); break;
    case kLargeBeziers: LargeBeziers(b, dx / 8, w, h); break;
    case kAngleArcs:
        // Twice round a circle wider than the picture, from a line across
        // it.
        b.Record(27, {0, h / 2});
        b.Record(41, {w / 2 + dx / 8, h / 2, std::max(w, h) / 2, 0, FloatBits(720)});
        break;
    case kPolyDrawPaths: PolyDrawPath(b, dx / 8, w, h); break;
    case kBeziersOffThePicture: BeziersOffThePicture(b, i, w, h); break;
    case kRegionFills: RegionDrawing(b, 71, i, w, h); break;
    case kRegionFrames: RegionDrawing(b, 72, i, w, h); break;
    case kRegionInverts: RegionDrawing(b, 73, i, w, h); break;
    case kClipPaths: ClipPath(b, i, w, h); break;
    case kBrushedBlits: {
        // Hatched and pattern brushes in turn, each read by the record's
        // operation: merged with the source, painted over it, inverted by
        // it, copied, or taken where the source is 0. Stretched bitmaps
        // cover the upper or the lower half of the picture, copied ones a
        // 64 x 48 box.
        b.Record(37, {int32_t(i % 2 ? kPatternSlot : kHatchSlot)});
        const int top = i % 4 < 2 ? -(i % 3) : h / 2 - (i % 3);
        switch (i % 6) {
        case 0: BrushedBlit(b, 81, 0x00C000CA, -(i % 5), top, w + 7, h / 2 + 5); break;
        case 1: BrushedBlit(b, 77, 0x00FB0A09, -(i % 5), top, w + 7, h / 2 + 5); break;
        case 2: BrushedBlit(b, 77, 0x005A0049, -(i % 5), top, w + 7, h / 2 + 5); break;
        case 3: BrushedBlit(b, 81, 0x00F00021, -(i % 5), top, w + 7, h / 2 + 5); break;
        case 4: BrushedBlit(b, 76, 0x00B8074A, dx - 32, dy - 24, 0, 0); break;
        default: BrushedBlit(b, 76, 0x00C000CA, dx - 32, dy - 24, 0, 0); break;
        }
        break;
    }
    default: break;
    }
}

std::vector<uint8_t> Repeated(int kind, int side, int count)
{
    const int w = kSides[side][0], h = kSides[side][1];
    EmfBuilder b(w, h, 8);
    Prepare(b, kind, w, h);
    for (int i = 0; i < count; i++)
        DrawOne(b, kind, i, w, h);
    return b.Finish();
}

void DecodeMetafile(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    bool drawn = false;
    for (auto _ : state) {
        std::vector<uint8_t> copy(bytes);
        CMemoryStream stream(copy.data(), uint32_t(copy.size()));
        CRasterWMF codec;
        drawn = codec.Decode(&stream);
    }
    state.counters["drawn"] = drawn;
    state.counters["modelled_ms"] = gdi::LastPlaybackCost() / 1e6;
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double ModelledCost(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> copy(bytes);
    CMemoryStream stream(copy.data(), uint32_t(copy.size()));
    CRasterWMF codec;
    codec.Decode(&stream);
    return gdi::LastPlaybackCost();
}

// The count of records whose modelled cost comes to just under the budget,
// found from what two short drawings cost.
int CountNearBudget(int kind, int side)
{
    const double one = ModelledCost(Repeated(kind, side, 10)), two = ModelledCost(Repeated(kind, side, 20));
    const double each = std::max(1.0, (two - one) / 10), base = one - 10 * each;
    int count = std::max(1, int((0.95 * gdi::kPlaybackBudget - base) / each));
    // Drawings whose cost grows faster than their count (glyphs rendered
    // anew once the cache is full) are cut back until they play.
    while (count > 1 && ModelledCost(Repeated(kind, side, count)) > 0.97 * gdi::kPlaybackBudget)
        count = count * 7 / 8;
    return count;
}

// Time over modelled cost, the worst of the iterations, on the thread's
// own clock.
void KindNearBudget(benchmark::State& state)
{
    const int kind = int(state.range(0)), side = int(state.range(1));
    const std::vector<uint8_t> bytes = Repeated(kind, side, CountNearBudget(kind, side));
    bool drawn = false;
    double worst = 0;
    for (auto _ : state) {
        std::vector<uint8_t> copy(bytes);
        CMemoryStream stream(copy.data(), uint32_t(copy.size()));
        CRasterWMF codec;
        const double start = ThreadSeconds();
        const size_t rendered = gdi::fontCacheCount().renders;
        drawn = codec.Decode(&stream);
        worst = std::max(worst, (ThreadSeconds() - start) * 1e9 / gdi::LastPlaybackCost());
        state.counters["glyphs_rendered"] = double(gdi::fontCacheCount().renders - rendered);
    }
    state.counters["drawn"] = drawn;
    state.counters["modelled_ms"] = gdi::LastPlaybackCost() / 1e6;
    state.counters["time_over_modelled"] = worst;
}
BENCHMARK(KindNearBudget)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kKinds - 1, 1), {0, 1, 2, 3}});

// The same drawings four times over the budget, on a page and on the
// largest picture: refused well within three seconds.
void KindFarOverBudget(benchmark::State& state)
{
    const int kind = int(state.range(0)), side = int(state.range(1));
    DecodeMetafile(state, Repeated(kind, side, 4 * CountNearBudget(kind, side)));
}
BENCHMARK(KindFarOverBudget)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kKinds - 1, 1), {1, 3}});

void ChartOfPageWideSeries(benchmark::State& state)
{
    DecodeMetafile(state, LineChart(int(state.range(0))));
}
BENCHMARK(ChartOfPageWideSeries)->Unit(benchmark::kMillisecond)->Arg(200)->Arg(2000);

void DrawingOfLongLines(benchmark::State& state)
{
    DecodeMetafile(state, CadDrawing(int(state.range(0))));
}
BENCHMARK(DrawingOfLongLines)->Unit(benchmark::kMillisecond)->Arg(3000)->Arg(30000)->Iterations(1);

void ThousandCanvasRectangles(benchmark::State& state)
{
    DecodeMetafile(state, WholeCanvasShapes(1000, false));
}
BENCHMARK(ThousandCanvasRectangles)->Unit(benchmark::kMillisecond)->Iterations(1);

void SeventyThousandCanvasShapes(benchmark::State& state)
{
    DecodeMetafile(state, WholeCanvasShapes(70000, true));
}
BENCHMARK(SeventyThousandCanvasShapes)->Unit(benchmark::kMillisecond)->Iterations(1);

void ClipStateAndTextRecords(benchmark::State& state)
{
    DecodeMetafile(state, RecordsBetweenRectangles(int(state.range(0)), int(state.range(1))));
}
BENCHMARK(ClipStateAndTextRecords)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgsProduct({{4000, 70000}, {0, 1, 2, 3}});

void PageCoveringRectangles(benchmark::State& state)
{
    DecodeMetafile(state, PageRectangles(1000, state.range(0) != 0));
}
BENCHMARK(PageCoveringRectangles)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

void RectanglesReachingOffThePage(benchmark::State& state)
{
    DecodeMetafile(state, OffPageRectangles(3000));
}
BENCHMARK(RectanglesReachingOffThePage)->Unit(benchmark::kMillisecond);

void ZoomedViewOfLongLines(benchmark::State& state)
{
    DecodeMetafile(state, ZoomedCadView(20000));
}
BENCHMARK(ZoomedViewOfLongLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

