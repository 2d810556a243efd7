// Hatched and pattern brushes of both kinds of metafile: their cells on
// the device from the brush origin, their colours, the shapes and raster
// operations they fill, and brush records that are damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <uemf.h>
#include <uwmf.h>

#include "RasterImage.h"
#include "codec_test_util.h"
#include "metafile_canvas.h"

using namespace codectest;

namespace {

const Rgb kLine{200, 16, 48};
const Rgb kGap{32, 144, 96};
const Rgb kGround{16, 32, 48};
const Rgb kText{15, 0, 240};
const Rgb kBack{0, 255, 15};

int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Every pixel of the picture: expected(x, y) inside the box, the ground
// outside it.
void ExpectPixels(const std::string& path, RECT box, const std::function<Rgb(int, int)>& expected)
{
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    for (int y = 0; y < int(img.GetHeight()); y++)
        for (int x = 0; x < int(img.GetWidth()); x++) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            ASSERT_EQ(PixelTopDown(img, x, y), inside ? expected(x, y) : kGround) << x << "," << y;
        }
}

void SelectHatch(EMFTRACK* et, EMFHANDLES* eht, uint32_t hatch)
{
    uint32_t brush;
    Append(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_HATCHED, Ref(kLine), hatch)));
    Append(et, selectobject_set(brush, eht));
}

const char* const kBackward[8] = {".......#", "......#.", ".....#..", "....#...",
                                  "...#....", "..#.....", ".#......", "#......."};
const char* const kCross[8] = {"....#...", "....#...", "....#...", "########",
                               "....#...", "....#...", "....#...", "....#..."};

// A 4 x 3 DIB of 8 bits, bottom-up, its indices naming a table of five.
struct Dib8 {
    U_BITMAPINFOHEADER header;
    U_RGBQUAD colours[5];
    uint8_t bits[3][4];
};
const uint8_t kIndices[3][4] = {{1, 4, 0, 2}, {3, 3, 1, 0}, {4, 2, 2, 1}};  // top row first
const Rgb kTable[5] = {{1, 2, 3}, {250, 40, 10}, {20, 200, 60}, {90, 0, 170}, {255, 255, 0}};

Dib8 MakeDib8()
{
    Dib8 dib{};
    dib.header = bitmapinfoheader_set(4, 3, 1, 8, U_BI_RGB, 12, 0, 0, 5, 0);
    for (int i = 0; i < 5; i++)
        dib.colours[i] = rgbquad_set(kTable[i].r, kTable[i].g, kTable[i].b, 0);
    for (int y = 0; y < 3; y++)
        memcpy(dib.bits[2 - y], kIndices[y], 4);
    return dib;
}

// A 1-bit DIB of 5 x 2, 0 and 1 as given, top row first, its table
// white on black so that only the bits can tell.
struct Dib1 {
    U_BITMAPINFOHEADER header;
    U_RGBQUAD colours[2];
    uint32_t bits[2];
};
const char* const kMonoRows[2] = {"01101", "10001"};

Dib1 MakeDib1()
{
    Dib1 dib{};
    dib.header = bitmapinfoheader_set(5, -2, 1, 1, U_BI_RGB, 8, 0, 0, 2, 0);
    dib.colours[0] = rgbquad_set(255, 255, 255, 0);
    dib.colours[1] = rgbquad_set(0, 0, 0, 0);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            if (kMonoRows[y][x] == '1')
                dib.bits[y] |= 0x80u >> x;
    return dib;
}

Rgb MonoColour(int x, int y, int ox, int oy)
{
    return kMonoRows[Wrap(y - oy, 2)][Wrap(x - ox, 5)] == '0' ? kText : kBack;
}

}  // namespace

// Hatches in an enhanced metafile lie on the device from the origin its
// record sets, their gaps in the background colour or untouched.
TEST(WmfBrushes, HatchesLieOnTheBrushOriginTheRecordSets)
{
    const std::string dir = ScratchDir("wmf");
    struct Case {
        uint32_t hatch;
        const char* const* cell;
        uint32_t mode;
    };
    for (const Case& c : {Case{U_HS_BDIAGONAL, kBackward, U_OPAQUE}, Case{U_HS_CROSS, kCross, U_TRANSPARENT}}) {
        const std::string path = dir + "/hatch.emf";
        EMFHANDLES* eht;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        Append(et, U_EMRSETBRUSHORGEX_set(pointl_set(3, 5)));
        Append(et, U_EMRSETBKCOLOR_set(Ref(kGap)));
        Append(et, U_EMRSETBKMODE_set(c.mode));
        SelectHatch(et, eht, c.hatch);
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(2, 1), pointl_set(36, 27))));
        FinishEmf(et, eht);
        ExpectPixels(path, RECT{2, 1, 35, 26}, [&](int x, int y) {
            return c.cell[Wrap(y - 5, 8)][Wrap(x - 3, 8)] == '#' ? kLine : c.mode == U_OPAQUE ? kGap : kGround;
        });
    }
}

// A monochrome brush paints its 0 bits in the text colour and its 1 bits in
// the background colour the drawing has when it fills, whatever its table.
TEST(WmfBrushes, MonochromeBrushTakesTheColoursOfEachFill)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/mono.emf";
    // A brush naming no colour table draws as one of colours.
    for (uint32_t usage : {U_DIB_RGB_COLORS, U_DIB_PAL_INDICES}) {
        SCOPED_TRACE(usage);
        EMFHANDLES* eht;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        Dib1 dib = MakeDib1();
        uint32_t brush;
        char* record = createmonobrush_set(&brush, eht, U_DIB_RGB_COLORS, reinterpret_cast<PU_BITMAPINFO>(&dib), 8,
                                           reinterpret_cast<const char*>(dib.bits));
        if (usage == U_DIB_PAL_INDICES) {
            const uint32_t headerOnly = 40;
            memcpy(record + 12, &usage, 4);
            memcpy(record + 20, &headerOnly, 4);
        }
        Append(et, record);
        Append(et, U_EMRSETTEXTCOLOR_set(Ref(kLine)));
        Append(et, selectobject_set(brush, eht));
        Append(et, U_EMRSETBRUSHORGEX_set(pointl_set(7, 2)));
        Append(et, U_EMRSETTEXTCOLOR_set(Ref(kText)));
        Append(et, U_EMRSETBKCOLOR_set(Ref(kBack)));
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(1, 3), pointl_set(39, 16))));
        Append(et, U_EMRSETTEXTCOLOR_set(Ref(kGap)));
        Append(et, U_EMRSETBKCOLOR_set(Ref(kLine)));
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(1, 15), pointl_set(39, 29))));
        FinishEmf(et, eht);
        ExpectPixels(path, RECT{1, 3, 38, 28}, [&](int x, int y) {
            const Rgb c = MonoColour(x, y, 7, 2);
            if (y < 15)
                return c;
            return c == kText ? kGap : kLine;
        });
    }
}

void SelectDib8Pattern(EMFTRACK* et, EMFHANDLES* eht)
{
    Dib8 dib = MakeDib8();
    uint32_t brush;
    Append(et, createdibpatternbrushpt_set(&brush, eht, U_DIB_RGB_COLORS, reinterpret_cast<PU_BITMAPINFO>(&dib), 12,
                                           reinterpret_cast<const char*>(dib.bits)));
    Append(et, selectobject_set(brush, eht));
}

// A DIB pattern brush of 8 bits paints its pixels through its colour
// table, tiled from the origin, its bits apart from its header.
TEST(WmfBrushes, DibPatternBrushGoesThroughItsColourTable)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/dib.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    SelectDib8Pattern(et, eht);
    Append(et, U_EMRSETBRUSHORGEX_set(pointl_set(-2, 1)));
    const U_POINTL star[5] = {{20, 1}, {38, 12}, {30, 28}, {6, 27}, {2, 9}};
    Append(et, U_EMRPOLYGON_set(rectl_set(pointl_set(0, 0), pointl_set(40, 30)), 5, const_cast<U_POINTL*>(star)));
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    int filled = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            const Rgb p = PixelTopDown(img, x, y);
            if (p == kGround)
                continue;
            filled++;
            ASSERT_EQ(p, kTable[kIndices[Wrap(y - 1, 3)][Wrap(x + 2, 4)]]) << x << "," << y;
        }
    EXPECT_GT(filled, 500);
}

// Windows metafiles: a hatch of the brush record, a DIB pattern through its
// table, a BS_PATTERN DIB of one bit and an old bitmap of one bit, both
// monochrome, each tiled from the device origin.
TEST(WmfBrushes, WindowsMetafileBrushRecords)
{
    const std::string dir = ScratchDir("wmf");
    Dib8 dib8 = MakeDib8();
    Dib1 dib1 = MakeDib1();
    // The old bitmap: 2-byte rows, top first.
    char oldBits[4] = {};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            if (kMonoRows[y][x] == '1')
                oldBits[2 * y] = char(oldBits[2 * y] | (0x80 >> x));
    for (int kind = 0; kind < 4; kind++) {
        const std::string path = dir + "/brush.wmf";
        WmfCanvas canvas(path, 40, 30);
        canvas.Add(U_WMRSETBKCOLOR_set(Ref(kBack)));
        canvas.Add(U_WMRSETTEXTCOLOR_set(Ref(kText)));
        WmfBrush(canvas.Track(), canvas.Handles(), kGround);
        uint32_t pen, brush;
        canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_NULL, 1, Ref(kGround))));
        canvas.Add(wselectobject_set(pen, canvas.Handles()));
        canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(0, 0), Logical(41, 31))));
        if (kind == 0) {
            canvas.Add(wcreatebrushindirect_set(&brush, canvas.Handles(), U_WLOGBRUSH_set(U_BS_HATCHED, Ref(kLine), U_HS_CROSS)));
        } else if (kind == 1) {
            canvas.Add(wcreatedibpatternbrush_srcdib_set(&brush, canvas.Handles(), U_DIB_RGB_COLORS,
                                                         reinterpret_cast<U_BITMAPINFO*>(&dib8), 12,
                                                         reinterpret_cast<const char*>(dib8.bits)));
        } else if (kind == 2) {
            char* record = wcreatedibpatternbrush_srcdib_set(&brush, canvas.Handles(), U_DIB_RGB_COLORS,
                                                             reinterpret_cast<U_BITMAPINFO*>(&dib1), 8,
                                                             reinterpret_cast<const char*>(dib1.bits));
            record[6] = U_BS_PATTERN;
            canvas.Add(record);
        } else {
            U_BITMAP16* old = U_BITMAP16_set(0, 5, 2, 2, 1, oldBits);
            canvas.Add(wcreatepatternbrush_set(&brush, canvas.Handles(), old, oldBits));
            free(old);
        }
        canvas.Add(wselectobject_set(brush, canvas.Handles()));
        canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(3, 2), Logical(37, 27))));
        ExpectPixels(canvas.Finish(), RECT{3, 2, 36, 26}, [&](int x, int y) {
            switch (kind) {
            case 0: return kCross[y % 8][x % 8] == '#' ? kLine : kBack;
            case 1: return kTable[kIndices[y % 3][x % 4]];
            default: return MonoColour(x, y, 0, 0);
            }
        });
    }
}

// Under a world transform that turns, a shape fills its turned outline
// with the pattern as the device holds it, not turned with the shape.
TEST(WmfBrushes, TurnedShapesKeepTheDevicePattern)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/turned.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    Append(et, U_EMRSETBKCOLOR_set(Ref(kGap)));
    Append(et, U_EMRSETBRUSHORGEX_set(pointl_set(6, 1)));
    SelectHatch(et, eht, U_HS_BDIAGONAL);
    // 30 degrees about (20, 15); two rectangles side by side.
    Append(et, U_EMRSETWORLDTRANSFORM_set(xform_set(0.8660254f, 0.5f, -0.5f, 0.8660254f, 20, 15)));
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(-14, -9), pointl_set(1, 9))));
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(1, -9), pointl_set(15, 9))));
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    int lines = 0, gaps = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            const Rgb p = PixelTopDown(img, x, y);
            if (p == kGround)
                continue;
            const bool on = kBackward[Wrap(y - 1, 8)][Wrap(x - 6, 8)] == '#';
            ASSERT_EQ(p, on ? kLine : kGap) << x << "," << y;
            (on ? lines : gaps)++;
        }
    EXPECT_GT(lines, 60);
    EXPECT_GT(gaps, 400);
}

// A pattern blit without a bitmap combines each pixel with the brush's.
TEST(WmfBrushes, PatternInvertCombinesTheGroundWithThePattern)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/patinvert.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    SelectDib8Pattern(et, eht);
    Append(et, U_EMRSETBRUSHORGEX_set(pointl_set(1, 2)));
    Append(et, U_EMRBITBLT_set(rectl_set(pointl_set(5, 4), pointl_set(33, 21)), pointl_set(5, 4), pointl_set(28, 17),
                               pointl_set(0, 0), xform_set(1, 0, 0, 1, 0, 0), Ref(kGround), U_DIB_RGB_COLORS, U_PATINVERT,
                               nullptr, 0, nullptr));
    FinishEmf(et, eht);
    ExpectPixels(path, RECT{5, 4, 33, 21}, [&](int x, int y) {
        const Rgb c = kTable[kIndices[Wrap(y - 2, 3)][Wrap(x - 1, 4)]];
        return Rgb{uint8_t(c.r ^ kGround.r), uint8_t(c.g ^ kGround.g), uint8_t(c.b ^ kGround.b)};
    });
}

// A damaged pattern brush record makes no brush: the slot stays empty, and
// selecting it leaves the brush selected before.
TEST(WmfBrushes, DamagedPatternBrushRecordsMakeNoBrush)
{
    const std::string dir = ScratchDir("wmf");
    enum Damage { kBitmapOutside, kNoWidth, kNegativeWidth, kMoreRowsThanBits, kOddDepth, kCompressed, kShortBits,
                  kPaletteColours, kMonoOfEightBits, kTooWide, kDamages };
    for (int damage = 0; damage < kDamages; damage++) {
        const std::string path = dir + "/damaged.emf";
        EMFHANDLES* eht;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        EmfBrush(et, eht, kGap);
        Dib8 dib = MakeDib8();
        std::vector<char> wide(2000, 0x55);
        uint32_t brush;
        const bool mono = damage == kMonoOfEightBits;
        const bool tooWide = damage == kTooWide;
        if (tooWide)
            dib.header = bitmapinfoheader_set(16000, 1, 1, 1, U_BI_RGB, 2000, 0, 0, 0, 0);
        auto make = mono ? createmonobrush_set : createdibpatternbrushpt_set;
        char* record = make(&brush, eht, U_DIB_RGB_COLORS, reinterpret_cast<PU_BITMAPINFO>(&dib), tooWide ? 2000 : 12,
                            tooWide ? wide.data() : reinterpret_cast<const char*>(dib.bits));
        auto field = [&](size_t offset) -> uint32_t& { return *reinterpret_cast<uint32_t*>(record + offset); };
        char* header = record + field(16);
        switch (damage) {
        case kBitmapOutside: field(16) = field(4); break;
        case kNoWidth: reinterpret_cast<U_BITMAPINFOHEADER*>(header)->biWidth = 0; break;
        case kNegativeWidth: reinterpret_cast<U_BITMAPINFOHEADER*>(header)->biWidth = -4; break;
        case kMoreRowsThanBits: reinterpret_cast<U_BITMAPINFOHEADER*>(header)->biHeight = 4; break;
        case kOddDepth: reinterpret_cast<U_BITMAPINFOHEADER*>(header)->biBitCount = 3; break;
        case kCompressed: reinterpret_cast<U_BITMAPINFOHEADER*>(header)->biCompression = 1; break;
        case kShortBits: field(28) = 8; break;
        case kPaletteColours: field(12) = 1; break;
        default: break;
        }
        Append(et, record);
        Append(et, selectobject_set(brush, eht));
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(2, 3), pointl_set(31, 22))));
        FinishEmf(et, eht);
        SCOPED_TRACE(damage);
        ExpectPixels(path, RECT{2, 3, 30, 21}, [](int, int) { return kGap; });
    }
}

// A DIB whose longer header holds its colour masks: the masks come from
// the header, the pixels after it.
TEST(WmfBrushes, PatternOfALongerHeaderTakesItsMasks)
{
    const std::string path = ScratchDir("wmf") + "/v4-pattern.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const Rgb cells[2][2] = {{{200, 30, 10}, {20, 210, 40}}, {{60, 70, 250}, {250, 240, 5}}};
    const uint32_t kHeader = 108, kBits = 16, kSize = 32 + kHeader + kBits;
    uint32_t brush;
    ASSERT_EQ(emf_htable_insert(&brush, eht), 0);
    std::vector<uint32_t> words = {U_EMR_CREATEDIBPATTERNBRUSHPT, kSize, brush, U_DIB_RGB_COLORS, 32, kHeader,
                                   32 + kHeader, kBits};
    // Two by two, top row first, 32 bits, masks in the header.
    const std::vector<uint32_t> header = {kHeader, 2, uint32_t(-2), 1 | 32 << 16, U_BI_BITFIELDS, kBits, 0, 0, 0, 0,
                                          0x00FF0000, 0x0000FF00, 0x000000FF};
    words.insert(words.end(), header.begin(), header.end());
    words.resize(8 + kHeader / 4, 0);
    for (const auto& row : cells)
        for (Rgb c : row)
            words.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    char* record = static_cast<char*>(malloc(kSize));
    memcpy(record, words.data(), kSize);
    Append(et, record);
    Append(et, U_EMRSELECTOBJECT_set(brush));
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(4, 3), pointl_set(37, 28))));
    FinishEmf(et, eht);
    ExpectPixels(path, RECT{4, 3, 36, 27}, [&](int x, int y) { return cells[y % 2][x % 2]; });
}

// An old bitmap's rows lie as far apart as its header says, past the
// words its pixels take.
TEST(WmfBrushes, OldBitmapPatternRowsLieWhereItsHeaderSays)
{
    // Five pixels a row take a word; the rows lie a double word apart.
    char bits[8] = {};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            if (kMonoRows[y][x] == '1')
                bits[4 * y] = char(bits[4 * y] | (0x80 >> x));
    bits[2] = char(0xFF);  // beyond the pixels: never drawn
    WmfCanvas canvas(ScratchDir("wmf") + "/old-rows.wmf", 40, 30);
    canvas.Add(U_WMRSETBKCOLOR_set(Ref(kBack)));
    canvas.Add(U_WMRSETTEXTCOLOR_set(Ref(kText)));
    uint32_t pen, brush;
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_NULL, 1, Ref(kGround))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    WmfBrush(canvas.Track(), canvas.Handles(), kGround);
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(0, 0), Logical(41, 31))));
    // The writer sizes the bits by the pixels alone: written as four rows
    // of a word, then told they are two of a double word.
    U_BITMAP16* old = U_BITMAP16_set(0, 5, 4, 2, 1, bits);
    char* record = wcreatepatternbrush_set(&brush, canvas.Handles(), old, bits);
    free(old);
    const int16_t rows = 2, rowBytes = 4;
    memcpy(record + 6 + 4, &rows, 2);
    memcpy(record + 6 + 6, &rowBytes, 2);
    canvas.Add(record);
    canvas.Add(wselectobject_set(brush, canvas.Handles()));
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(3, 2), Logical(37, 27))));
    ExpectPixels(canvas.Finish(), RECT{3, 2, 36, 26}, [&](int x, int y) { return MonoColour(x, y, 0, 0); });
}
