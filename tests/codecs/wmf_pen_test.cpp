// Extended pens of both kinds of metafile: end caps, joins within the
// miter limit, users' dash styles, geometric dashes scaled by the width,
// inside-frame shapes and pens painting with a hatched brush.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

// The first row inked in the column at or above the row.
int TopInked(const Pixels& ink, int x, int y)
{
    while (ink.count({x, y - 1}))
        y--;
    return y;
}

// Miters past the old reach of the rows: a tip (w / 2) / sin(θ / 2) above
// the vertex while 1 / sin(θ / 2) is within the limit of 3, a bevel's edge
// (w / 2) sin(θ / 2) above it just past the limit; square caps at 45
// degrees reaching w / √2 beyond their ends in x and in y. Enhanced
// metafiles' extended pens and Windows metafiles' pens alike.
TEST(WmfPens, MiterTipsAndSquareCapsReachTheirFullOutline)
{
    const std::string dir = ScratchDir("wmf");
    const std::string emf = dir + "/tips.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(emf, 100, 100, &eht);
    Append(et, U_EMRSETMITERLIMIT_set(3));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER, 20);
    EmfPolyline(et, {{31, 98}, {41, 70}, {51, 98}});
    EmfPolyline(et, {{65, 99}, {75, 70}, {85, 99}});
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_SQUARE, 15);
    EmfLine(et, 60, 14, 80, 34);
    FinishEmf(et, eht);
    WmfCanvas canvas(dir + "/tips.wmf", 100, 100);
    uint32_t pen;
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER, 200, Ref(kInk))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    const U_POINT16 apex[3] = {Logical(31, 98), Logical(41, 70), Logical(51, 98)};
    canvas.Add(U_WMRPOLYLINE_set(3, apex));
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_ENDCAP_SQUARE, 150, Ref(kInk))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    const U_POINT16 slant[2] = {Logical(60, 14), Logical(80, 34)};
    canvas.Add(U_WMRPOLYLINE_set(2, slant));
    for (const std::string& path : {emf, canvas.Finish()}) {
        SCOPED_TRACE(path);
        const Pixels ink = InkOf(path);
        EXPECT_EQ(TopInked(ink, 41, 70), int(std::floor(70 - 10 / (10 / std::hypot(10, 28)))) + 1);
        if (path == emf) {
            EXPECT_EQ(TopInked(ink, 75, 70), int(std::floor(70 - 10 * (10 / std::hypot(10, 29)))) + 1);
        }
        const int out = int(std::floor(15 / std::sqrt(2.0)));
        for (auto [x, y, dx, dy] : {std::array<int, 4>{60, 14 - out, 0, -1}, {60 - out, 14, -1, 0}, {80, 34 + out, 0, 1},
                                    {80 + out, 34, 1, 0}}) {
            EXPECT_TRUE(ink.count({x, y})) << x << "," << y;
            EXPECT_FALSE(ink.count({x + dx, y + dy})) << x + dx << "," << y + dy;
        }
    }
}

// A stroke of no length: a square cap draws a square of the pen's width
// upright on the device, a round cap a disc of it, a flat cap nothing.
TEST(WmfPens, StrokesOfNoLengthLeaveTheirCapsInk)
{
    const std::string path = ScratchDir("wmf") + "/dots.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 60, 40, &eht);
    // Under a turn of 30 degrees: the square stays upright.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    Append(et, U_EMRSETWORLDTRANSFORM_set(U_XFORM{c, s, -s, c, 0, 0}));
    auto at = [&](double x, double y) {
        return pointl_set(int32_t(std::lround(x * c + y * s)), int32_t(std::lround(-x * s + y * c)));
    };
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_SQUARE, 8);
    Append(et, U_EMRMOVETOEX_set(at(12, 9)));
    Append(et, U_EMRLINETO_set(at(12, 9)));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_ROUND, 11);
    Append(et, U_EMRMOVETOEX_set(at(31, 22)));
    Append(et, U_EMRLINETO_set(at(31, 22)));
    SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT, 9);
    Append(et, U_EMRMOVETOEX_set(at(48, 12)));
    Append(et, U_EMRLINETO_set(at(48, 12)));
    FinishEmf(et, eht);
    const Pixels ink = InkOf(path);
    Pixels square, round;
    for (auto [x, y] : ink)
        (x < 22 ? square : round).insert({x, y});
    EXPECT_EQ(square, Boxes({{8, 5, 16, 13}}));
    for (auto [x, y] : round)
        EXPECT_LT(x, 40) << "flat at " << x << "," << y;
    for (int y = 10; y < 35; y++)
        for (int x = 20; x < 43; x++) {
            const double d = std::hypot(x - 31, y - 22);
            if (std::fabs(d - 5.5) > 0.5) {
                EXPECT_EQ(round.count({x, y}), d < 5.5) << x << "," << y;
            }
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

// An inside-frame pen's ink lies within the rectangle it frames, its
// width on every side at odd and even widths, the brush filling what it
// leaves; a pen of the same width without it reaches half its width beyond.
TEST(WmfPens, InsideFrameKeepsTheInkWithinTheFrame)
{
    const std::string dir = ScratchDir("wmf");
    for (int width : {7, 8}) {
        const std::string path = dir + "/inside.emf";
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(path, 48, 40, &eht);
        EmfBrush(et, eht, kFill);
        SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_INSIDEFRAME | U_PS_JOIN_MITER, uint32_t(width));
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(5, 4), pointl_set(31, 23))));
        Append(et, U_EMRELLIPSE_set(rectl_set(pointl_set(3, 26), pointl_set(30, 39))));
        SelectExtPen(et, eht, U_PS_GEOMETRIC | U_PS_SOLID | U_PS_JOIN_MITER, 7);
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(37, 27), pointl_set(44, 36))));
        FinishEmf(et, eht);
        const Pixels inside = Boxes({{5 + width, 4 + width, 31 - width, 23 - width}});
        Pixels ink = InkOf(path), ring;
        for (auto [x, y] : Pixels(ink))
            if (y >= 24 && x < 32) {
                ring.insert({x, y});
                ink.erase({x, y});
            }
        EXPECT_EQ(ink, Boxes({{5, 4, 31, 23}, {34, 24, 47, 39}}, inside)) << width;
        Pixels fill = InkOf(path, kFill);
        for (auto [x, y] : Pixels(fill))
            if (y >= 24)
                fill.erase({x, y});
        EXPECT_EQ(fill, inside) << width;
        // The ellipse's ink touches each side of its box, right and bottom too.
        int left = 99, top = 99, right = 0, bottom = 0;
        for (auto [x, y] : ring) {
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        }
        EXPECT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({3, 26, 29, 38})) << width;
    }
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
