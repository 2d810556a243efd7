// Extended pens of both kinds of metafile: end caps, joins within the
// miter limit, users' dash styles, geometric dashes scaled by the width,
// inside-frame shapes and pens painting with a hatched brush.
#include <gtest/gtest.h>

#include <cstdlib>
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

const Rgb kInk{200, 16, 48};
const Rgb kFill{32, 144, 96};
const Rgb kBack{15, 40, 230};

// An extended pen made and selected; entries for a user's style.
void SelectExtPen(EMFTRACK* et, EMFHANDLES* eht, uint32_t style, uint32_t width, std::vector<uint32_t> entries = {},
                  uint32_t brushStyle = U_BS_SOLID, uint32_t hatch = 0)
{
    PU_EXTLOGPEN log = extlogpen_set(style, width, brushStyle, Ref(kInk), int32_t(hatch),
                                     U_NUM_STYLEENTRY(entries.size()), entries.empty() ? nullptr : entries.data());
    uint32_t pen;
    Append(et, extcreatepen_set(&pen, eht, nullptr, 0, nullptr, log));
    free(log);
    Append(et, selectobject_set(pen, eht));
}

void EmfLine(EMFTRACK* et, int x0, int y0, int x1, int y1)
{
    Append(et, U_EMRMOVETOEX_set(pointl_set(x0, y0)));
    Append(et, U_EMRLINETO_set(pointl_set(x1, y1)));
}

void EmfPolyline(EMFTRACK* et, std::vector<U_POINTL> points)
{
    Append(et, U_EMRPOLYLINE_set(rectl_set(pointl_set(0, 0), pointl_set(0, 0)), U_NUM_POINTL(points.size()),
                                 points.data()));
}

// The pixels of the rectangles, right and bottom edges left out, less
// the listed pixels.
Pixels Boxes(const std::vector<RECT>& boxes, const Pixels& less = {})
{
    Pixels out;
    for (const RECT& b : boxes)
        for (int y = b.top; y < b.bottom; y++)
            for (int x = b.left; x < b.right; x++)
                if (!less.count({x, y}))
                    out.insert({x, y});
    return out;
}

Pixels InkOf(const std::string& path, Rgb colour = kInk) { return Load(path, colour); }

}  // namespace

// A flat cap ends where the line does, a square cap half the width beyond
// it, in an enhanced metafile's extended pen and in a Windows metafile's
// pen alike; a round cap reaches beyond it on the line alone.
TEST(WmfPens, EndCapsEndAtTheEndPointOrHalfTheWidthBeyond)
{
    const std::string dir = ScratchDir("wmf");
    const std::string emf = dir + "/caps.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(emf, 48, 40, &eht);
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT, 6);
    EmfLine(et, 10, 6, 31, 6);
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_SQUARE, 6);
    EmfLine(et, 10, 18, 31, 18);
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_ROUND, 6);
    EmfLine(et, 10, 30, 31, 30);
    FinishEmf(et, eht);
    const Pixels ink = InkOf(emf);
    const Pixels flatAndSquare = Boxes({{10, 3, 31, 9}, {7, 15, 34, 21}});
    Pixels upper, round;
    for (auto [x, y] : ink)
        (y < 24 ? upper : round).insert({x, y});
    EXPECT_EQ(upper, flatAndSquare);
    for (auto [x, y] : Pixels{{7, 30}, {34, 30}, {10, 27}, {30, 32}})
        EXPECT_TRUE(round.count({x, y})) << x << "," << y;
    for (auto [x, y] : Pixels{{6, 30}, {35, 30}, {7, 28}, {34, 32}})
        EXPECT_FALSE(round.count({x, y})) << x << "," << y;

    WmfCanvas canvas(dir + "/caps.wmf", 48, 40);
    uint32_t pen;
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_ENDCAP_FLAT, 60, Ref(kInk))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    const U_POINT16 flat[2] = {Logical(10, 6), Logical(31, 6)};
    canvas.Add(U_WMRPOLYLINE_set(2, flat));
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_ENDCAP_SQUARE, 60, Ref(kInk))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    const U_POINT16 square[2] = {Logical(10, 18), Logical(31, 18)};
    canvas.Add(U_WMRPOLYLINE_set(2, square));
    EXPECT_EQ(InkOf(canvas.Finish()), flatAndSquare);
}

// A right angle's miter is √2 times the width: within a limit of 2 it is
// mitered, the corner square; beyond a limit of 1 it is bevelled, the
// corner cut along the diagonal between the edges' ends.
TEST(WmfPens, MiterJoinsBevelBeyondTheMiterLimit)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels mitered = Boxes({{10, 1, 34, 9}, {26, 9, 34, 25}});
    Pixels cut;
    for (int y = 1; y <= 4; y++)
        for (int x = 30; x <= 33; x++)
            if (x - y >= 29)
                cut.insert({x, y});
    for (int limit : {2, 1}) {
        const std::string path = dir + "/miter.emf";
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(path, 40, 30, &eht);
        Append(et, U_EMRSETMITERLIMIT_set(uint32_t(limit)));
        SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER, 8);
        EmfPolyline(et, {{10, 5}, {30, 5}, {30, 25}});
        FinishEmf(et, eht);
        EXPECT_EQ(InkOf(path), limit == 2 ? mitered : Boxes({{10, 1, 34, 9}, {26, 9, 34, 25}}, cut)) << limit;
    }
}

// A user's style: a geometric pen's dashes and gaps as long as the entries
// in logical units, flat-capped; a cosmetic pen's in pixels.
TEST(WmfPens, UserStyleDashesAndGapsLandWhereTheEntriesSay)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/user.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 50, 40, &eht);
    // Two logical units a pixel: the geometric entries halve, the cosmetic
    // ones do not.
    Append(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(100, 80)));
    Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(50, 40)));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_USERSTYLE | U_PS_ENDCAP_FLAT, 6, {10, 6, 4, 8});
    EmfLine(et, 8, 20, 88, 20);
    SelectExtPen(et, eht, U_PS_COSMETIC | U_PS_USERSTYLE, 1, {4, 2, 1, 3});
    EmfLine(et, 6, 50, 86, 50);
    FinishEmf(et, eht);
    const Pixels expected = Boxes({{4, 9, 9, 12}, {12, 9, 14, 12}, {18, 9, 23, 12}, {26, 9, 28, 12}, {32, 9, 37, 12},
                                   {40, 9, 42, 12},
                                   {3, 25, 7, 26}, {9, 25, 10, 26}, {13, 25, 17, 26}, {19, 25, 20, 26},
                                   {23, 25, 27, 26}, {29, 25, 30, 26}, {33, 25, 37, 26}, {39, 25, 40, 26}});
    EXPECT_EQ(InkOf(path), expected);
}

// A geometric dash is three widths long and its gap one; the same style
// of the old pen, wide, draws solid as GDI draws it. A dash running
// through a closed outline's first corner turns there, mitered.
TEST(WmfPens, GeometricDashesScaleWithTheWidth)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/dash.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 48, 48, &eht);
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_DASH | U_PS_ENDCAP_FLAT, 4);
    EmfLine(et, 3, 6, 45, 6);
    uint32_t pen;
    Append(et, createpen_set(&pen, eht, logpen_set(U_PS_DASH, point_set(4, 0), Ref(kInk))));
    Append(et, selectobject_set(pen, eht));
    Append(et, U_EMRMOVETOEX_set(pointl_set(3, 20)));
    Append(et, U_EMRLINETO_set(pointl_set(45, 20)));
    // An outline 54 long: its last dash is on where it closes.
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_DASH | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER, 4);
    Append(et, selectobject_set(U_NULL_BRUSH, eht));
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(8, 30), pointl_set(26, 41))));
    FinishEmf(et, eht);
    const Pixels expected = Boxes({{3, 4, 15, 8}, {19, 4, 31, 8}, {35, 4, 45, 8}, {1, 18, 47, 22}});
    const Pixels ink = InkOf(path);
    for (int y : {4, 7})
        for (int x = 3; x < 45; x++)
            EXPECT_EQ(ink.count({x, y}), expected.count({x, y})) << x << "," << y;
    for (int x = 3; x < 45; x++)
        EXPECT_TRUE(ink.count({x, 20})) << x;
    EXPECT_TRUE(ink.count({6, 28}) && ink.count({7, 29}));
}

// An inside-frame pen's ink lies within the rectangle it frames, the
// brush filling what it leaves; a pen of the same width without it
// reaches half its width beyond.
TEST(WmfPens, InsideFrameKeepsTheInkWithinTheFrame)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/inside.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 48, 40, &eht);
    EmfBrush(et, eht, kFill);
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_INSIDEFRAME | U_PS_JOIN_MITER, 7);
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(5, 4), pointl_set(31, 23))));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_SOLID | U_PS_JOIN_MITER, 7);
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(37, 27), pointl_set(44, 36))));
    FinishEmf(et, eht);
    Pixels frame = Boxes({{5, 4, 31, 23}, {34, 24, 47, 39}}, Boxes({{12, 11, 24, 16}}));
    EXPECT_EQ(InkOf(path), frame);
    EXPECT_EQ(InkOf(path, kFill), Boxes({{12, 11, 24, 16}}));
}

// A geometric pen of a hatched brush paints its ink with the hatch, the
// gaps in the background colour.
TEST(WmfPens, HatchedPenPaintsItsInkWithTheHatch)
{
    const std::string dir = ScratchDir("wmf");
    const std::string path = dir + "/hatched.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 40, 30, &eht);
    Append(et, U_EMRSETBKCOLOR_set(Ref(kBack)));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT, 10, {}, U_BS_HATCHED, U_HS_CROSS);
    EmfLine(et, 3, 12, 37, 12);
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            const bool line = x >= 3 && x < 37 && y >= 7 && y < 17;
            const bool hatch = x % 8 == 4 || y % 8 == 3;
            ASSERT_EQ(PixelTopDown(img, x, y), !line ? kWhite : hatch ? kInk : kBack) << x << "," << y;
        }
}

// A geometric pen's width is logical: one unit under a mapping of four
// pixels a unit is four pixels wide.
TEST(WmfPens, GeometricPenOfOneUnitTakesTheMapping)
{
    const std::string emf = ScratchDir("wmf") + "/unit-pen.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(emf, 48, 40, &eht);
    Append(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(12, 10)));
    Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(48, 40)));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT, 1);
    EmfLine(et, 2, 3, 9, 3);
    FinishEmf(et, eht);
    EXPECT_EQ(InkOf(emf), Boxes({{8, 10, 36, 14}}));
}
