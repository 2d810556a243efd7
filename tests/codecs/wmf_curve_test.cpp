// Metafile curves: the arc direction, arcs and angle arcs from the current
// position, poly draws, Beziers as close to the curve as the device allows,
// and the isotropic mapping keeping its units square.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <uemf.h>
#include <uwmf.h>

#include "RasterImage.h"
#include "codec_test_util.h"
#include "metafile_canvas.h"

using namespace codectest;

namespace {

struct Point2 {
    double x, y;
};

const Rgb kInk{200, 16, 48};
const Rgb kFill{32, 144, 96};

// An exact picture drawing with a thin pen of the ink colour, or none, and
// a brush of the fill colour, or none.
EMFTRACK* StartCurves(const std::string& path, int width, int height, EMFHANDLES** eht, bool pen, bool brush)
{
    EMFTRACK* et = StartExactEmf(path, width, height, eht);
    if (pen) {
        uint32_t handle;
        Append(et, createpen_set(&handle, *eht, logpen_set(U_PS_SOLID, point_set(1, 1), Ref(kInk))));
        Append(et, selectobject_set(handle, *eht));
    } else {
        Append(et, selectobject_set(U_NULL_PEN, *eht));
    }
    if (brush)
        EmfBrush(et, *eht, kFill);
    else
        Append(et, selectobject_set(U_NULL_BRUSH, *eht));
    return et;
}

// A poly draw record, written by hand: the writer leaves its types
// unpadded and writes past what it allocates. small: 16-bit points.
char* PolyDraw(const U_RECTL& bounds, const std::vector<U_POINTL>& points, const uint8_t* types, bool small)
{
    const uint32_t count = uint32_t(points.size()), pointBytes = small ? 4 : 8;
    const uint32_t size = (8 + 16 + 4 + count * pointBytes + count + 3) / 4 * 4;
    char* out = static_cast<char*>(calloc(size, 1));
    const uint32_t head[2] = {uint32_t(small ? U_EMR_POLYDRAW16 : U_EMR_POLYDRAW), size};
    memcpy(out, head, 8);
    memcpy(out + 8, &bounds, 16);
    memcpy(out + 24, &count, 4);
    for (uint32_t i = 0; i < count; i++) {
        if (small) {
            const int16_t xy[2] = {int16_t(points[i].x), int16_t(points[i].y)};
            memcpy(out + 28 + 4 * i, xy, 4);
        } else {
            memcpy(out + 28 + 8 * i, &points[i], 8);
        }
    }
    memcpy(out + 28 + count * pointBytes, types, count);
    return out;
}

std::string Finished(const std::string& path, EMFTRACK* et, EMFHANDLES* eht)
{
    FinishEmf(et, eht);
    return path;
}

// Each point: '#' in the colour, '.' white, '?' anything else.
std::string Marks(const std::string& path, Rgb colour, const std::vector<std::pair<int, int>>& points)
{
    CRasterImage img;
    EXPECT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    std::string out;
    for (auto [x, y] : points) {
        const Rgb c = PixelTopDown(img, x, y);
        out += c == colour ? '#' : c == kWhite ? '.' : '?';
    }
    return out;
}

// A pie from the radial to the right to the radial up, as the logical
// coordinates lie, about (30, 20); mirrored: y runs up the picture.
std::string Pie(const std::string& path, int direction, bool mirrored)
{
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartCurves(path, 60, 40, &eht, false, true);
    if (mirrored) {
        Append(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(60, 40)));
        Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(60, -40)));
        Append(et, U_EMRSETVIEWPORTORGEX_set(pointl_set(0, 40)));
    }
    if (direction)
        Append(et, U_EMRSETARCDIRECTION_set(direction));
    Append(et, U_EMRPIE_set(rectl_set(pointl_set(8, 6), pointl_set(52, 34)), pointl_set(70, 20), pointl_set(30, -10)));
    return Finished(path, et, eht);
}

// The distance from the point to the nearest of the samples.
double Distance(const std::vector<Point2>& samples, double x, double y)
{
    double best = 1e30;
    for (const Point2& s : samples)
        best = std::min(best, std::hypot(s.x - x, s.y - y));
    return best;
}

// A wide rectangle over the window (0, 0)-(200, 100) in the fill colour.
std::string IsotropicWmf(const std::string& path, int16_t windowWidth, int16_t windowHeight)
{
    WmfCanvas canvas(path, 48, 36);
    uint32_t pen;
    canvas.Add(wcreatepenindirect_set(&pen, canvas.Handles(), U_PEN_set(U_PS_SOLID, 1, Ref(kFill))));
    canvas.Add(wselectobject_set(pen, canvas.Handles()));
    WmfBrush(canvas.Track(), canvas.Handles(), kFill);
    canvas.Add(U_WMRSETMAPMODE_set(U_MM_ISOTROPIC));
    canvas.Add(U_WMRSETWINDOWEXT_set(U_POINT16{windowWidth, windowHeight}));
    canvas.Add(U_WMRRECTANGLE_set(U_RECT16_set(U_POINT16{0, 0}, U_POINT16{windowWidth, windowHeight})));
    return canvas.Finish();
}

RECT InkBoxOf(const std::string& path)
{
    CRasterImage img;
    EXPECT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    return InkBox(img);
}

}  // namespace

// Pies (and so arcs and chords) turn counter-clockwise as the logical
// coordinates lie unless the arc direction is clockwise; a mapping that
// mirrors y mirrors the turn on the picture. The quarters sampled: top
// right, top left, bottom left, bottom right.
TEST(WmfCurve, ArcDirectionTurnsPiesTheOtherWayAndMirrorsWithTheMapping)
{
    const std::string dir = ScratchDir("wmf");
    const std::vector<std::pair<int, int>> quarters = {{40, 13}, {20, 13}, {20, 27}, {40, 27}};
    EXPECT_EQ(Marks(Pie(dir + "/pie.emf", 0, false), kFill, quarters), "#...");
    EXPECT_EQ(Marks(Pie(dir + "/pie-cw.emf", U_AD_CLOCKWISE, false), kFill, quarters), ".###");
    EXPECT_EQ(Marks(Pie(dir + "/pie-ccw-up.emf", U_AD_COUNTERCLOCKWISE, true), kFill, quarters), "...#");
    EXPECT_EQ(Marks(Pie(dir + "/pie-cw-up.emf", U_AD_CLOCKWISE, true), kFill, quarters), "###.");
}

// Arcs, chords and pies whose start and end lie on one radial, at the same
// point or at different distances from the centre, go the whole way round
// in either direction. The box (7, 5)-(58, 34) centres them on (32.5,
// 19.5); the far points lie three and nine times as far out as the near
// ones, where the angles of the two points differ by float noise alone;
// a Windows metafile's chord alike.
TEST(WmfCurve, ArcsWhoseRadialsCoincideGoTheWholeWayRound)
{
    const std::string dir = ScratchDir("wmf");
    const U_RECTL box = rectl_set(pointl_set(7, 5), pointl_set(58, 34));
    struct Radials {
        int direction;
        U_POINTL from, to;
    };
    const Radials radials[] = {{U_AD_COUNTERCLOCKWISE, pointl_set(34, 19), pointl_set(52, 13)},
                               {U_AD_CLOCKWISE, pointl_set(34, 20), pointl_set(43, 23)},
                               {U_AD_COUNTERCLOCKWISE, pointl_set(30, 23), pointl_set(5, 58)},
                               {U_AD_CLOCKWISE, pointl_set(33, 18), pointl_set(37, 6)},
                               {U_AD_CLOCKWISE, pointl_set(47, 9), pointl_set(47, 9)}};
    const double cx = 32.5, cy = 19.5, rx = 25.5, ry = 14.5;
    for (const Radials& r : radials) {
        for (int kind = 0; kind < 3; kind++) {
            const std::string path = dir + "/whole-" + std::to_string(kind) + ".emf";
            EMFHANDLES* eht = nullptr;
            EMFTRACK* et = StartCurves(path, 64, 40, &eht, kind == 0, kind != 0);
            Append(et, U_EMRSETARCDIRECTION_set(r.direction));
            if (kind == 0)
                Append(et, U_EMRARC_set(box, r.from, r.to));
            else if (kind == 1)
                Append(et, U_EMRCHORD_set(box, r.from, r.to));
            else
                Append(et, U_EMRPIE_set(box, r.from, r.to));
            FinishEmf(et, eht);
            CRasterImage img;
            ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
            // Every 40 degrees from 15: the ellipse's own point for an arc,
            // one two thirds of the way out for a filled shape.
            for (int degrees = 15; degrees < 360; degrees += 40) {
                const double a = degrees * M_PI / 180, out = kind == 0 ? 1.0 : 2.0 / 3;
                const int x = int(std::lround(cx + out * rx * std::cos(a))), y = int(std::lround(cy - out * ry * std::sin(a)));
                bool inked = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        inked = inked || PixelTopDown(img, x + dx, y + dy) == (kind == 0 ? kInk : kFill);
                EXPECT_TRUE(inked) << "kind " << kind << " direction " << r.direction << " from " << r.from.x << ","
                                   << r.from.y << " at " << degrees;
            }
            EXPECT_EQ(PixelTopDown(img, 9, 7), kWhite);
        }
    }
    // Start and end on opposite radials make half the ellipse, counter-
    // clockwise from about -30 degrees: 95 degrees inked, 255 not.
    {
        const std::string path = dir + "/half.emf";
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartCurves(path, 64, 40, &eht, true, false);
        Append(et, U_EMRARC_set(box, pointl_set(34, 20), pointl_set(31, 19)));
        FinishEmf(et, eht);
        CRasterImage img;
        ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
        for (int degrees : {95, 255}) {
            const double a = degrees * M_PI / 180;
            const int x = int(std::lround(cx + rx * std::cos(a))), y = int(std::lround(cy - ry * std::sin(a)));
            bool inked = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    inked = inked || PixelTopDown(img, x + dx, y + dy) == kInk;
            EXPECT_EQ(inked, degrees == 95) << degrees;
        }
    }
    // A Windows metafile's chord, counter-clockwise, ten units a pixel.
    WmfCanvas canvas(dir + "/whole.wmf", 64, 40);
    WmfBrush(canvas.Track(), canvas.Handles(), kFill);
    canvas.Add(U_WMRCHORD_set(U_POINT16{316, 190}, U_POINT16{226, 140}, U_RECT16_set(Logical(7, 5), Logical(58, 34))));
    CRasterImage img;
    const std::string path = canvas.Finish();
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    for (int degrees = 15; degrees < 360; degrees += 40) {
        const double a = degrees * M_PI / 180;
        EXPECT_EQ(PixelTopDown(img, int(std::lround(cx + rx * std::cos(a) * 2 / 3)), int(std::lround(cy - ry * std::sin(a) * 2 / 3))),
                  kFill) << degrees;
    }
}

// An arc to draws a line from the current position to the arc's start and
// leaves the position at its end; in a path the line is part of the figure.
TEST(WmfCurve, ArcToLinesFromTheCurrentPositionAndMovesItToTheArcsEnd)
{
    const std::string dir = ScratchDir("wmf");
    // Centre (38, 19), radii 18 and 14: from (56, 19) up to (38, 5).
    const U_RECTL box = rectl_set(pointl_set(20, 5), pointl_set(56, 33));
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartCurves(dir + "/arcto.emf", 64, 40, &eht, true, false);
    Append(et, U_EMRMOVETOEX_set(pointl_set(5, 35)));
    Append(et, U_EMRARCTO_set(box, pointl_set(70, 19), pointl_set(38, -10)));
    Append(et, U_EMRLINETO_set(pointl_set(5, 5)));
    const std::string drawn = Finished(dir + "/arcto.emf", et, eht);
    // The line to the start, the arc's top, the line on from its end; no
    // line from the old position, none over the arc's far side.
    EXPECT_EQ(Marks(drawn, kInk, {{30, 27}, {38, 5}, {6, 5}, {20, 5}, {37, 5}, {5, 20}, {24, 30}}), "#####..");

    et = StartCurves(dir + "/arcto-path.emf", 64, 40, &eht, false, true);
    Append(et, U_EMRBEGINPATH_set());
    Append(et, U_EMRMOVETOEX_set(pointl_set(5, 35)));
    Append(et, U_EMRARCTO_set(box, pointl_set(70, 19), pointl_set(38, -10)));
    Append(et, U_EMRCLOSEFIGURE_set());
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRFILLPATH_set(box));
    // Inside the line from (5, 35) and the arc; outside the closing line.
    EXPECT_EQ(Marks(Finished(dir + "/arcto-path.emf", et, eht), kFill, {{40, 18}, {50, 12}, {10, 20}, {20, 10}}),
              "##..");
}

// An angle arc lines from the current position to its start, turns by the
// sign of its sweep whatever the arc direction, past a whole turn too, and
// leaves the position at its end.
TEST(WmfCurve, AngleArcsTurnByTheirSweepFromTheCurrentPosition)
{
    const std::string dir = ScratchDir("wmf");
    auto angleArc = [&](const std::string& name, float sweep) {
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartCurves(dir + name, 60, 40, &eht, true, false);
        Append(et, U_EMRSETARCDIRECTION_set(U_AD_CLOCKWISE));
        Append(et, U_EMRMOVETOEX_set(pointl_set(4, 30)));
        // About (30, 20), radius 12: from 30 degrees to 150.
        Append(et, U_EMRANGLEARC_set(pointl_set(30, 20), 12, 30.0f, sweep));
        Append(et, U_EMRLINETO_set(pointl_set(56, 36)));
        return Finished(dir + name, et, eht);
    };
    // The line in, the top, the bottom, the line out from 150 degrees and
    // from -90.
    const std::vector<std::pair<int, int>> points = {{22, 22}, {30, 8}, {30, 32}, {38, 25}, {43, 34}};
    EXPECT_EQ(Marks(angleArc("/angle-ccw.emf", 120), kInk, points), "##.#.");
    EXPECT_EQ(Marks(angleArc("/angle-cw.emf", -240), kInk, points), "#.##.");
    EXPECT_EQ(Marks(angleArc("/angle-cw-whole.emf", -480), kInk, points), "###.#");
}

// A poly draw moves, lines, bends and closes its figure back to where it
// moved to, which becomes the current position; in a path it fills.
TEST(WmfCurve, PolyDrawsDrawTheirFiguresAndLeaveThePositionWhereTheyClose)
{
    const std::string dir = ScratchDir("wmf");
    const std::vector<U_POINTL> points = {pointl_set(6, 6),   pointl_set(50, 6),  pointl_set(58, 14),
                                          pointl_set(58, 26), pointl_set(50, 34), pointl_set(14, 34)};
    const uint8_t types[] = {U_PT_MOVETO, U_PT_LINETO, U_PT_BEZIERTO, U_PT_BEZIERTO, U_PT_BEZIERTO,
                             U_PT_LINETO | U_PT_CLOSEFIGURE};
    const U_RECTL bounds = rectl_set(pointl_set(6, 6), pointl_set(58, 34));
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartCurves(dir + "/polydraw.emf", 64, 40, &eht, true, false);
    Append(et, U_EMRMOVETOEX_set(pointl_set(60, 2)));
    Append(et, PolyDraw(bounds, points, types, true));
    Append(et, U_EMRLINETO_set(pointl_set(40, 20)));
    // The top line, the curve's far point, the closing line, the line on
    // from the figure's start; nothing from the position before.
    EXPECT_EQ(Marks(Finished(dir + "/polydraw.emf", et, eht), kInk, {{28, 6}, {56, 20}, {10, 20}, {23, 13}, {58, 3}}),
              "####.");

    et = StartCurves(dir + "/polydraw-path.emf", 64, 40, &eht, false, true);
    Append(et, U_EMRBEGINPATH_set());
    Append(et, PolyDraw(bounds, points, types, false));
    Append(et, U_EMRENDPATH_set());
    Append(et, U_EMRFILLPATH_set(bounds));
    EXPECT_EQ(Marks(Finished(dir + "/polydraw-path.emf", et, eht), kFill, {{30, 20}, {55, 20}, {57, 20}, {4, 20}}),
              "##..");
}

// A close on the last point of a Bezier closes the figure by a line back to
// where it moved to, in both widths of point. The figure is closed, joined
// where it began, in a path and outside one, after its own move or going
// on from a move before it: a pen 6 wide of flat caps and miter joins
// fills the miter's wedge outside (8, 30), where the closing line and the
// curve meet at 74 degrees, and a flat cap would leave it white.
TEST(WmfCurve, CloseOnABeziersLastPointClosesTheFigure)
{
    const std::string dir = ScratchDir("wmf");
    const std::vector<U_POINTL> points = {pointl_set(8, 30), pointl_set(14, 4), pointl_set(40, 4), pointl_set(50, 28)};
    const uint8_t types[] = {U_PT_MOVETO, U_PT_BEZIERTO, U_PT_BEZIERTO, U_PT_BEZIERTO | U_PT_CLOSEFIGURE};
    const U_RECTL bounds = rectl_set(pointl_set(8, 4), pointl_set(50, 30));
    for (bool small : {false, true}) {
        const std::string path = dir + "/close-bezier.emf";
        EMFHANDLES* eht = nullptr;
        EMFTRACK* et = StartCurves(path, 64, 40, &eht, true, false);
        Append(et, PolyDraw(bounds, points, types, small));
        // The curve's top, the closing line's middle and its end near the start.
        EXPECT_EQ(Marks(Finished(path, et, eht), kInk, {{29, 10}, {29, 29}, {12, 30}, {29, 31}}), "###.") << small;
    }
    for (bool inPath : {false, true}) {
        for (bool ownMove : {false, true}) {
            const std::string path = dir + "/close-bezier-wide.emf";
            EMFHANDLES* eht = nullptr;
            EMFTRACK* et = StartCurves(path, 64, 40, &eht, false, false);
            PU_EXTLOGPEN log = extlogpen_set(U_PS_GEOMETRIC | U_PS_SOLID | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER, 6,
                                             U_BS_SOLID, Ref(kInk), 0, 0, nullptr);
            uint32_t pen;
            Append(et, extcreatepen_set(&pen, eht, nullptr, 0, nullptr, log));
            free(log);
            Append(et, selectobject_set(pen, eht));
            if (inPath)
                Append(et, U_EMRBEGINPATH_set());
            if (ownMove) {
                Append(et, PolyDraw(bounds, points, types, true));
            } else {
                Append(et, U_EMRMOVETOEX_set(points[0]));
                Append(et, PolyDraw(bounds, {points.begin() + 1, points.end()}, types + 1, true));
            }
            if (inPath) {
                Append(et, U_EMRENDPATH_set());
                Append(et, U_EMRSTROKEPATH_set(bounds));
            }
            // The closing line, the wedge, beyond the miter's tip at (4.2, 33.2).
            EXPECT_EQ(Marks(Finished(path, et, eht), kInk, {{29, 29}, {6, 31}, {5, 32}, {7, 30}, {2, 35}}), "####.")
                << "in a path " << inPath << ", its own move " << ownMove;
        }
    }
}

// A Bezier ten times larger on the picture than in its own units lies
// within a pixel and a half of the curve everywhere, and the curve within
// as much of its ink: no chord of it shows.
TEST(WmfCurve, LargeBeziersKeepToTheCurveOnThePicture)
{
    const std::string path = ScratchDir("wmf") + "/bezier.emf";
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartCurves(path, 1200, 700, &eht, true, false);
    Append(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(120, 70)));
    Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(1200, 700)));
    const U_POINT16 controls[4] = {point16_set(0, 65), point16_set(30, -40), point16_set(90, 110),
                                   point16_set(119, 5)};
    Append(et, U_EMRPOLYBEZIER16_set(rectl_set(pointl_set(0, 0), pointl_set(120, 70)), 4, controls));
    FinishEmf(et, eht);

    std::vector<Point2> curve;
    for (int i = 0; i <= 20000; i++) {
        const double t = i / 20000.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        curve.push_back({10 * (a * controls[0].x + b * controls[1].x + c * controls[2].x + d * controls[3].x),
                         10 * (a * controls[0].y + b * controls[1].y + c * controls[2].y + d * controls[3].y)});
    }
    const Pixels ink = Load(path, kInk);
    ASSERT_GT(ink.size(), 1500u);
    double farthest = 0;
    for (auto [x, y] : ink)
        farthest = std::max(farthest, Distance(curve, x, y));
    EXPECT_LE(farthest, 1.5);
    std::vector<Point2> inkPoints;
    for (auto [x, y] : ink)
        inkPoints.push_back({double(x), double(y)});
    double gap = 0;
    for (size_t i = 0; i < curve.size(); i += 40)
        if (curve[i].x < 1199 && curve[i].y >= 0 && curve[i].y < 699)
            gap = std::max(gap, Distance(inkPoints, curve[i].x, curve[i].y));
    EXPECT_LE(gap, 1.5);
}

// In the isotropic mode the viewport shrinks along the axis that would
// stretch a unit, keeping its sign: a window of 200 x 100 on 48 x 36 pixels
// takes 48 x 24 of them, one of 100 x 200 takes 18 x 36, and a viewport
// of 60 x -40 under a window of 300 x 100 becomes 60 x -20, upwards (a
// rectangle without a pen leaves its last row and column).
TEST(WmfCurve, IsotropicMappingKeepsUnitsSquare)
{
    const std::string dir = ScratchDir("wmf");
    const RECT wide = InkBoxOf(IsotropicWmf(dir + "/iso-wide.wmf", 200, 100));
    EXPECT_EQ(std::vector<LONG>({wide.left, wide.top, wide.right, wide.bottom}), std::vector<LONG>({0, 0, 47, 23}));
    const RECT tall = InkBoxOf(IsotropicWmf(dir + "/iso-tall.wmf", 100, 200));
    EXPECT_EQ(std::vector<LONG>({tall.left, tall.top, tall.right, tall.bottom}), std::vector<LONG>({0, 0, 17, 35}));

    const std::string path = dir + "/iso-up.emf";
    EMFHANDLES* eht = nullptr;
    EMFTRACK* et = StartCurves(path, 60, 40, &eht, false, true);
    Append(et, U_EMRSETMAPMODE_set(U_MM_ISOTROPIC));
    Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(300, 100)));
    Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(60, -40)));
    Append(et, U_EMRSETVIEWPORTORGEX_set(pointl_set(0, 40)));
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(300, 100))));
    const RECT up = InkBoxOf(Finished(path, et, eht));
    EXPECT_EQ(std::vector<LONG>({up.left, up.top, up.right, up.bottom}), std::vector<LONG>({0, 20, 58, 38}));
}
