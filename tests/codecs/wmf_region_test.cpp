// Clips and regions of both kinds of metafile: clip paths joined by every
// mode, clip offsets in logical units, region objects selected as clips,
// and regions filled, framed, inverted and painted, each pixel as GDI
// gives it.
#include <gtest/gtest.h>

#include <cmath>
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

const Rgb kGround{200, 120, 40};
const Rgb kInk{20, 60, 220};
const Rgb kOther{250, 10, 130};
const Rgb kBack{0, 255, 15};

Rgb Inverted(Rgb c) { return {uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b)}; }

// Logical units of 2 x 3 pixels.
void ScaleTwoByThree(EMFTRACK* et)
{
    Append(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(20, 10)));
    Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(40, 30)));
}

void FillAll(EMFTRACK* et, EMFHANDLES* eht, Rgb colour)
{
    EmfBrush(et, eht, colour);
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(-100, -100), pointl_set(100, 100))));
}

// A region's data of rectangles (left, top, right, bottom each).
PU_RGNDATA RegionData(const std::vector<int>& rects)
{
    std::vector<U_RECTL> list;
    for (size_t i = 0; i + 3 < rects.size(); i += 4)
        list.push_back(rectl_set(pointl_set(rects[i], rects[i + 1]), pointl_set(rects[i + 2], rects[i + 3])));
    return rgndata_set(rgndataheader_set(U_NUM_RECTL(list.size()), rectl_set(pointl_set(0, 0), pointl_set(0, 0))),
                       list.data());
}

// A Windows metafile region object of scans (top, bottom, then left and
// right pairs), written word by word, in the next slot of the table.
void AddRegion(WmfCanvas& canvas, const std::vector<std::vector<int16_t>>& scans, int16_t scanCount = -1)
{
    std::vector<int16_t> words = {0, 0, int16_t(0x06FF), 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const std::vector<int16_t>& scan : scans) {
        const int16_t count = int16_t(scan.size() - 2);
        words.push_back(count);
        words.insert(words.end(), scan.begin(), scan.end());
        words.push_back(count);
    }
    words[7] = int16_t(2 * words.size() - 6);                      // the region's size
    words[8] = scanCount >= 0 ? scanCount : int16_t(scans.size());  // its scans
    words[0] = int16_t(words.size());
    uint32_t slot;
    wmf_htable_insert(&slot, canvas.Handles());
    char* record = static_cast<char*>(malloc(2 * words.size()));
    memcpy(record, words.data(), 2 * words.size());
    canvas.Add(record);
}

// Pixels of a region of device rectangles.
using Area = std::function<bool(int, int)>;

Area RectsArea(const std::vector<int>& rects)
{
    return [rects](int x, int y) {
        for (size_t i = 0; i + 3 < rects.size(); i += 4)
            if (Inside(x, y, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]))
                return true;
        return false;
    };
}

}  // namespace

// The path, made under a world transform since undone, joins the clip by
// the mode, filled by the alternate mode; it is gone once selected.
TEST(MetafileRegions, ClipPathJoinsTheClipByEveryMode)
{
    const std::string dir = ScratchDir("wmf");
    const Area clip = RectsArea({4, 3, 25, 20});
    const Area first = RectsArea({11, 8, 25, 23}), second = RectsArea({17, 17, 31, 26});
    for (uint32_t mode = U_RGN_AND; mode <= U_RGN_COPY; mode++) {
        SCOPED_TRACE(mode);
        const std::string path = dir + "/clippath.emf";
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        Append(et, U_EMRINTERSECTCLIPRECT_set(rectl_set(pointl_set(4, 3), pointl_set(25, 20))));
        Append(et, U_EMRSETWORLDTRANSFORM_set(U_XFORM{2, 0, 0, 1.5f, 1, 2}));
        Append(et, U_EMRBEGINPATH_set());
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(5, 4), pointl_set(12, 14))));
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(8, 10), pointl_set(15, 16))));
        Append(et, U_EMRENDPATH_set());
        Append(et, U_EMRMODIFYWORLDTRANSFORM_set(U_XFORM{1, 0, 0, 1, 0, 0}, U_MWT_IDENTITY));
        Append(et, U_EMRSELECTCLIPPATH_set(mode));
        FillAll(et, eht, kInk);
        EmfBrush(et, eht, kOther);
        Append(et, U_EMRFILLPATH_set(rectl_set(pointl_set(0, 0), pointl_set(40, 30))));
        FinishEmf(et, eht);
        ExpectPicture(path, [&](int x, int y) {
            const bool a = clip(x, y), b = first(x, y) != second(x, y);
            const bool kept[] = {a && b, a || b, a != b, a && !b, b};
            return kept[mode - U_RGN_AND] ? kInk : kGround;
        });
    }
}

// An offset is in logical units: the mapping scales it, x apart from y.
TEST(MetafileRegions, ClipOffsetsAreLogical)
{
    const std::string dir = ScratchDir("wmf");
    const std::string emf = dir + "/offset.emf";
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartGround(emf, &eht, kGround);
    ScaleTwoByThree(et);
    Append(et, U_EMRINTERSECTCLIPRECT_set(rectl_set(pointl_set(2, 1), pointl_set(8, 4))));
    Append(et, U_EMROFFSETCLIPRGN_set(pointl_set(3, 2)));
    FillAll(et, eht, kInk);
    FinishEmf(et, eht);
    ExpectPicture(emf, [](int x, int y) { return Inside(x, y, 10, 9, 22, 18) ? kInk : kGround; });

    WmfCanvas canvas(dir + "/offset.wmf", 40, 30);
    uint32_t pen;
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_NULL, 1, Ref(kGround))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    WmfBrush(canvas.Track(), canvas.Handles(), kGround);
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(0, 0), Logical(41, 31))));
    canvas.Add(U_WMRINTERSECTCLIPRECT_set(U_RECT16_set(Logical(2, 1), Logical(8, 4))));
    canvas.Add(U_WMROFFSETCLIPRGN_set(Logical(3, 5)));
    WmfBrush(canvas.Track(), canvas.Handles(), kInk);
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(-1, -1), Logical(41, 31))));
    ExpectPicture(canvas.Finish(), [](int x, int y) { return Inside(x, y, 5, 6, 11, 9) ? kInk : kGround; });
}

// A region object is the clip until a slot of no object is selected; a
// damaged one before it still takes its slot.
TEST(MetafileRegions, RegionObjectIsTheClipUntilNoRegionIsSelected)
{
    const std::string dir = ScratchDir("wmf");
    WmfCanvas canvas(dir + "/clip.wmf", 40, 30);
    uint32_t pen;
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_NULL, 1, Ref(kGround))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    WmfBrush(canvas.Track(), canvas.Handles(), kGround);
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(0, 0), Logical(41, 31))));
    AddRegion(canvas, {{20, 60, 30, 90, 150, 200}}, 2);  // a scan short: damaged
    const uint16_t damaged = 2, region = 3;
    AddRegion(canvas, {{20, 60, 30, 90, 150, 200}, {60, 110, 50, 250}});
    canvas.Add(U_WMRSELECTCLIPREGION_set(region));
    WmfBrush(canvas.Track(), canvas.Handles(), kInk);
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(-1, -1), Logical(41, 31))));
    canvas.Add(U_WMRSELECTCLIPREGION_set(damaged));  // a failed object: the clip stays
    WmfBrush(canvas.Track(), canvas.Handles(), kOther);
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(30, 0), Logical(41, 10))));
    canvas.Add(U_WMRDELETEOBJECT_set(region));
    canvas.Add(U_WMRSELECTCLIPREGION_set(region));
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(30, 15), Logical(38, 25))));
    const Area area = RectsArea({3, 2, 9, 6, 15, 2, 20, 6, 5, 6, 25, 11});
    ExpectPicture(canvas.Finish(), [&](int x, int y) {
        return Inside(x, y, 30, 15, 37, 24) ? kOther : area(x, y) ? kInk : kGround;
    });
}

// The record's brush, hatched, fills the rectangles of the region under
// the mapping, each pixel once; the selected brush stays selected.
TEST(MetafileRegions, FillPaintsTheRecordsBrushOverTheRegion)
{
    const char* const cross[8] = {"....#...", "....#...", "....#...", "########",
                                  "....#...", "....#...", "....#...", "....#..."};
    const std::string path = ScratchDir("wmf") + "/fill.emf";
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    Append(et, U_EMRSETBKCOLOR_set(Ref(kBack)));
    ScaleTwoByThree(et);
    uint32_t hatch;
    Append(et, createbrushindirect_set(&hatch, eht, logbrush_set(U_BS_HATCHED, Ref(kInk), U_HS_CROSS)));
    EmfBrush(et, eht, kOther);
    PU_RGNDATA data = RegionData({1, 1, 6, 4, 6, 2, 15, 5, 3, 3, 9, 5});
    Append(et, U_EMRFILLRGN_set(rectl_set(pointl_set(0, 0), pointl_set(40, 30)), hatch, data));
    free(data);
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(16, 6), pointl_set(19, 9))));
    FinishEmf(et, eht);
    const Area region = RectsArea({2, 3, 12, 12, 12, 6, 30, 15, 6, 9, 18, 15});
    ExpectPicture(path, [&](int x, int y) {
        if (region(x, y))
            return cross[y % 8][x % 8] == '#' ? kInk : kBack;
        return Inside(x, y, 32, 18, 37, 26) ? kOther : kGround;
    });
}

// A frame of the given width and height lies inside the region's edges,
// the mapping scaling each; inverting a region of overlapping rectangles
// turns each pixel once; painting takes the selected brush.
TEST(MetafileRegions, FrameInvertAndPaintOfEnhancedMetafiles)
{
    const std::string dir = ScratchDir("wmf");
    const std::vector<int> logical = {1, 1, 8, 4, 3, 4, 12, 8};  // an L of two rectangles
    const Area region = RectsArea({2, 3, 16, 12, 6, 12, 24, 24});
    for (int drawing = 0; drawing < 3; drawing++) {
        SCOPED_TRACE(drawing);
        const std::string path = dir + "/drawing.emf";
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        ScaleTwoByThree(et);
        uint32_t brush;
        Append(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, Ref(kInk), 0)));
        PU_RGNDATA data = RegionData(logical);
        if (drawing == 0) {
            const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(40, 30));
            Append(et, U_EMRFRAMERGN_set(bounds, brush, sizel_set(2, 1), data));
        } else if (drawing == 1) {
            free(data);
            data = RegionData({1, 1, 8, 4, 3, 2, 12, 8});  // overlapping
            Append(et, U_EMRINVERTRGN_set(data));
        } else {
            Append(et, selectobject_set(brush, eht));
            Append(et, U_EMRPAINTRGN_set(data));
        }
        free(data);
        FinishEmf(et, eht);
        ExpectPicture(path, [&](int x, int y) {
            if (drawing == 1)
                return RectsArea({2, 3, 16, 12, 6, 6, 24, 24})(x, y) ? Inverted(kGround) : kGround;
            if (!region(x, y))
                return kGround;
            const bool edge = !region(x - 4, y) || !region(x + 4, y) || !region(x, y - 3) || !region(x, y + 3);
            return drawing == 2 || edge ? kInk : kGround;
        });
    }
}

// Under a world transform that turns 30 degrees, 2.5 pixels a unit along
// x and 1 along y, a frame 2 units wide and 3 high has sides 5 pixels wide
// and 3 high, inside the turned region painted beneath it.
TEST(MetafileRegions, FrameUnderATurnTakesItsSidesFromEachAxis)
{
    const std::string path = ScratchDir("wmf") + "/frame-turned.emf";
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const float c = std::cos(float(M_PI) / 6), s = 0.5f;
    // The region's middle, (5, 6), lands on (20, 15).
    Append(et, U_EMRSETWORLDTRANSFORM_set(
                   U_XFORM{2.5f * c, 2.5f * s, -s, c, 20 - (12.5f * c - 6 * s), 15 - (12.5f * s + 6 * c)}));
    uint32_t brush;
    Append(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, Ref(kInk), 0)));
    EmfBrush(et, eht, kOther);
    PU_RGNDATA data = RegionData({0, 0, 10, 12});
    Append(et, U_EMRPAINTRGN_set(data));
    Append(et, U_EMRFRAMERGN_set(rectl_set(pointl_set(0, 0), pointl_set(40, 30)), brush, sizel_set(2, 3), data));
    free(data);
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    auto region = [&](int x, int y) { return x >= 0 && y >= 0 && x < 40 && y < 30 && !(PixelTopDown(img, x, y) == kGround); };
    int framed = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            if (!region(x, y))
                continue;
            const bool edge = !region(x - 5, y) || !region(x + 5, y) || !region(x, y - 3) || !region(x, y + 3);
            ASSERT_EQ(PixelTopDown(img, x, y), edge ? kInk : kOther) << x << "," << y;
            framed += edge;
        }
    EXPECT_GT(framed, 150);
}

// The twins of Windows metafiles take region objects and brushes from the
// table, in logical units of a tenth of a pixel.
TEST(MetafileRegions, RegionDrawingsOfWindowsMetafiles)
{
    const std::string dir = ScratchDir("wmf");
    const Area region = RectsArea({3, 2, 9, 6, 5, 6, 25, 11});
    for (int drawing = 0; drawing < 4; drawing++) {
        SCOPED_TRACE(drawing);
        WmfCanvas canvas(dir + "/drawing.wmf", 40, 30);
        uint32_t pen, brush;
        canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_NULL, 1, Ref(kGround))));
        canvas.Add(wselectobject_set(pen, canvas.Handles()));
        WmfBrush(canvas.Track(), canvas.Handles(), kGround);
        canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(Logical(0, 0), Logical(41, 31))));
        canvas.Add(wcreatebrushindirect_set(&brush, canvas.Handles(), U_WLOGBRUSH_set(U_BS_SOLID, Ref(kInk), 0)));
        AddRegion(canvas, {{20, 60, 30, 90}, {60, 110, 50, 250}});
        const uint16_t slot = 3;
        switch (drawing) {
        case 0: canvas.Add(U_WMRFILLREGION_set(slot, uint16_t(brush))); break;
        case 1: canvas.Add(U_WMRFRAMEREGION_set(slot, uint16_t(brush), 20, 30)); break;
        case 2: canvas.Add(U_WMRINVERTREGION_set(slot)); break;
        default:
            canvas.Add(wselectobject_set(brush, canvas.Handles()));
            canvas.Add(U_WMRPAINTREGION_set(slot));
        }
        ExpectPicture(canvas.Finish(), [&](int x, int y) {
            if (!region(x, y))
                return kGround;
            const bool edge = !region(x - 3, y) || !region(x + 3, y) || !region(x, y - 2) || !region(x, y + 2);
            if (drawing == 2)
                return Inverted(kGround);
            return drawing != 1 || edge ? kInk : kGround;
        });
    }
}

// Ellipses, rectangles and lines in a path are its figures: an ellipse
// clips what follows to itself, a rectangle strokes all four sides, and a
// line drawn first starts from the current position.
TEST(MetafileRegions, ShapesInAPathAreItsFigures)
{
    const std::string path = ScratchDir("wmf") + "/shapes-path.emf";
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    uint32_t pen;
    Append(et, createpen_set(&pen, eht, logpen_set(U_PS_SOLID, point_set(1, 1), Ref(kOther))));
    Append(et, selectobject_set(pen, eht));
    Append(et, U_EMRBEGINPATH_set());
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(3, 2), pointl_set(13, 9))));
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRSTROKEPATH_set(rectl_set(pointl_set(0, 0), pointl_set(40, 30))));
    Append(et, U_EMRMOVETOEX_set(pointl_set(2, 28)));
    Append(et, U_EMRBEGINPATH_set());
    Append(et, U_EMRLINETO_set(pointl_set(37, 28)));
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRSTROKEPATH_set(rectl_set(pointl_set(0, 0), pointl_set(40, 30))));
    Append(et, U_EMRBEGINPATH_set());
    Append(et, U_EMRELLIPSE_set(rectl_set(pointl_set(15, 4), pointl_set(39, 26))));
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
    FillAll(et, eht, kInk);
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            const Rgb pixel = PixelTopDown(img, x, y);
            const bool side = (x == 3 || x == 13) && y >= 2 && y <= 9, end = (y == 2 || y == 9) && x >= 3 && x <= 13;
            const double dx = (x + 0.5 - 27) / 12, dy = (y + 0.5 - 15) / 11, d = dx * dx + dy * dy;
            if (side || end || (y == 28 && x >= 2 && x < 37)) {
                ASSERT_EQ(pixel, kOther) << x << "," << y;
            } else if (d < 0.8) {
                ASSERT_EQ(pixel, kInk) << x << "," << y;
            } else if (d > 1.2) {
                ASSERT_EQ(pixel, kGround) << x << "," << y;
            }
        }
}

// Shapes add many points to a path for few bytes; a path may hold 2^21
// of them, and a drawing whose path would hold more is refused.
TEST(MetafileRegions, APathHoldsABoundedCountOfPoints)
{
    for (int ellipses : {1023, 1024}) {
        SCOPED_TRACE(ellipses);
        const std::string path = ScratchDir("wmf") + "/long-path.emf";
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        Append(et, U_EMRBEGINPATH_set());
        // 2,048 chords and the closing point each.
        for (int i = 0; i < ellipses; i++)
            Append(et, U_EMRELLIPSE_set(rectl_set(pointl_set(-400, -300), pointl_set(400, 500))));
        Append(et, U_EMRABORTPATH_set());
        FinishEmf(et, eht);
        CRasterImage img;
        EXPECT_EQ(img.Load(path.c_str(), RASTER_FORMAT_WMF), ellipses == 1023) << img.GetLastError();
    }
}

// In the winding mode the count runs across every ring of a poly-polygon
// and every figure of a clip path: a ring turning against the one around
// it leaves a hole, one turning with it none.
TEST(MetafileRegions, WindingCountsAcrossRingsAndFigures)
{
    const std::vector<U_POINT16> outer = {point16_set(4, 3), point16_set(30, 3), point16_set(30, 24),
                                          point16_set(4, 24)};
    const std::vector<U_POINT16> against = {point16_set(10, 8), point16_set(10, 18), point16_set(20, 18),
                                            point16_set(20, 8)};
    const std::vector<U_POINT16> with = {point16_set(33, 5), point16_set(38, 5), point16_set(38, 12),
                                         point16_set(33, 12)};
    std::vector<U_POINT16> points = outer;
    points.insert(points.end(), against.begin(), against.end());
    const uint32_t counts[2] = {4, 4};
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(40, 30));
    auto expected = [](Rgb ink) {
        return [ink](int x, int y) {
            return Inside(x, y, 4, 3, 30, 24) && !Inside(x, y, 10, 8, 20, 18) ? ink : kGround;
        };
    };
    const std::string dir = ScratchDir("wmf");
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartGround(dir + "/winding-rings.emf", &eht, kGround);
    Append(et, U_EMRSETPOLYFILLMODE_set(U_WINDING));
    EmfBrush(et, eht, kInk);
    Append(et, U_EMRPOLYPOLYGON16_set(bounds, 2, counts, 8, points.data()));
    FinishEmf(et, eht);
    ExpectPicture(dir + "/winding-rings.emf", expected(kInk));

    et = StartGround(dir + "/winding-clip.emf", &eht, kGround);
    Append(et, U_EMRSETPOLYFILLMODE_set(U_WINDING));
    Append(et, U_EMRBEGINPATH_set());
    Append(et, U_EMRPOLYGON16_set(bounds, 4, outer.data()));
    Append(et, U_EMRPOLYGON16_set(bounds, 4, against.data()));
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
    FillAll(et, eht, kOther);
    FinishEmf(et, eht);
    ExpectPicture(dir + "/winding-clip.emf", expected(kOther));

    // A ring turning with the one around it adds nothing.
    const uint32_t three[3] = {4, 4, 4};
    std::vector<U_POINT16> nested = outer;
    nested.insert(nested.end(), {point16_set(10, 8), point16_set(20, 8), point16_set(20, 18), point16_set(10, 18)});
    nested.insert(nested.end(), with.begin(), with.end());
    et = StartGround(dir + "/winding-with.emf", &eht, kGround);
    Append(et, U_EMRSETPOLYFILLMODE_set(U_WINDING));
    EmfBrush(et, eht, kInk);
    Append(et, U_EMRPOLYPOLYGON16_set(bounds, 3, three, 12, nested.data()));
    FinishEmf(et, eht);
    ExpectPicture(dir + "/winding-with.emf", [](int x, int y) {
        return Inside(x, y, 4, 3, 30, 24) || Inside(x, y, 33, 5, 38, 12) ? kInk : kGround;
    });

    // A clip path of figures nested three deep, each turning as the one
    // around it, clockwise on the left and counter-clockwise on the right,
    // has no hole: the count only grows inwards.
    et = StartGround(dir + "/winding-clip-with.emf", &eht, kGround);
    Append(et, U_EMRSETPOLYFILLMODE_set(U_WINDING));
    Append(et, U_EMRBEGINPATH_set());
    for (const std::vector<U_POINT16>& figure :
         {outer, {point16_set(8, 6), point16_set(26, 6), point16_set(26, 21), point16_set(8, 21)},
          {point16_set(12, 9), point16_set(21, 9), point16_set(21, 17), point16_set(12, 17)},
          {point16_set(31, 2), point16_set(31, 28), point16_set(39, 28), point16_set(39, 2)},
          {point16_set(33, 5), point16_set(33, 13), point16_set(37, 13), point16_set(37, 5)}})
        Append(et, U_EMRPOLYGON16_set(bounds, 4, figure.data()));
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
    FillAll(et, eht, kOther);
    FinishEmf(et, eht);
    ExpectPicture(dir + "/winding-clip-with.emf", [](int x, int y) {
        return Inside(x, y, 4, 3, 30, 24) || Inside(x, y, 31, 2, 39, 28) ? kOther : kGround;
    });
}

// Rectangles, ellipses and round rectangles in a path turn the arc
// direction's way, as arcs do: nested in a clip path of the winding mode,
// shapes drawn the same way leave no hole, whichever way that is, and
// shapes drawn opposite ways leave one. Inside a polygon drawn counter-
// clockwise on the picture, a counter-clockwise shape leaves none.
TEST(MetafileRegions, ShapesInAClipPathTurnTheArcDirectionsWay)
{
    const std::string dir = ScratchDir("wmf");
    enum Shape { kRect, kEllipse, kRoundRect, kPolygon };
    auto clip = [&](const std::string& name, std::vector<std::pair<Shape, int>> shapes) {
        const std::string path = dir + name;
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartGround(path, &eht, kGround);
        Append(et, U_EMRSETPOLYFILLMODE_set(U_WINDING));
        Append(et, U_EMRBEGINPATH_set());
        const U_RECTL boxes[2] = {rectl_set(pointl_set(4, 3), pointl_set(30, 24)),
                                  rectl_set(pointl_set(9, 7), pointl_set(25, 20))};
        for (size_t i = 0; i < shapes.size(); i++) {
            Append(et, U_EMRSETARCDIRECTION_set(shapes[i].second));
            const U_RECTL& b = boxes[i];
            const U_POINT16 down[4] = {point16_set(int16_t(b.left), int16_t(b.top)),
                                       point16_set(int16_t(b.left), int16_t(b.bottom)),
                                       point16_set(int16_t(b.right), int16_t(b.bottom)),
                                       point16_set(int16_t(b.right), int16_t(b.top))};
            if (shapes[i].first == kPolygon)
                Append(et, U_EMRPOLYGON16_set(b, 4, down));
            else if (shapes[i].first == kRect)
                Append(et, U_EMRRECTANGLE_set(boxes[i]));
            else if (shapes[i].first == kEllipse)
                Append(et, U_EMRELLIPSE_set(boxes[i]));
            else
                Append(et, U_EMRROUNDRECT_set(boxes[i], sizel_set(6, 4)));
        }
        Append(et, U_EMRENDPATH_set());
        Append(et, U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
        FillAll(et, eht, kOther);
        FinishEmf(et, eht);
        return path;
    };
    const int ccw = U_AD_COUNTERCLOCKWISE, cw = U_AD_CLOCKWISE;
    auto rectangle = [](int x, int y) { return Inside(x, y, 4, 3, 30, 24) ? kOther : kGround; };
    ExpectPicture(clip("/turn-ccw.emf", {{kRect, ccw}, {kEllipse, ccw}}), rectangle);
    ExpectPicture(clip("/turn-cw.emf", {{kRect, cw}, {kEllipse, cw}}), rectangle);
    ExpectPicture(clip("/turn-round.emf", {{kRect, cw}, {kRoundRect, cw}}), rectangle);
    // A shape inside another: the middle and a point of the ring, '#' where
    // the clip lets the fill through.
    auto marks = [](const std::string& path) {
        CRasterImage img;
        EXPECT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
        std::string out;
        for (auto [x, y] : {std::pair{17, 13}, std::pair{6, 13}})
            out += PixelTopDown(img, x, y) == kOther ? '#' : PixelTopDown(img, x, y) == kGround ? '.' : '?';
        return out;
    };
    EXPECT_EQ(marks(clip("/turn-inside.emf", {{kRoundRect, ccw}, {kRect, ccw}})), "##");
    EXPECT_EQ(marks(clip("/turn-against.emf", {{kRect, ccw}, {kEllipse, cw}})), ".#");
    EXPECT_EQ(marks(clip("/turn-against-round.emf", {{kRect, cw}, {kRoundRect, ccw}})), ".#");
    EXPECT_EQ(marks(clip("/turn-polygon-rect.emf", {{kPolygon, cw}, {kRect, ccw}})), "##");
    EXPECT_EQ(marks(clip("/turn-polygon-ellipse.emf", {{kPolygon, ccw}, {kEllipse, cw}})), ".#");
}
