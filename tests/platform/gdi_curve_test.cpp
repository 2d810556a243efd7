// Curves drawn by direct calls, on from the current position.
#include <cmath>

#include "gdi_canvas.h"

namespace {

const uint32_t kWhite = 0xFFFFFF;

// White pixels in the box, right and bottom included.
int WhiteIn(const Canvas& c, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += c.at(x, y) == kWhite;
    return n;
}

POINT Position(HDC dc)
{
    POINT p{};
    GetCurrentPositionEx(dc, &p);
    return p;
}

}  // namespace

// A clockwise arc to goes the long way round from a line off the current
// position; an angle arc turns by its sweep; a poly draw closes its figure
// back to where it moved to. Each leaves the position at its end.
TEST(GdiCurves, ArcsAngleArcsAndPolyDrawsGoOnFromTheCurrentPosition)
{
    Canvas arc(40, 24);
    SelectObject(arc.dc, GetStockObject(WHITE_PEN));
    EXPECT_EQ(GetArcDirection(arc.dc), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(SetArcDirection(arc.dc, AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(SetArcDirection(arc.dc, 3), 0);
    MoveToEx(arc.dc, 2, 20, nullptr);
    // About (20, 12), radii 10 and 6: from its right to its top.
    ASSERT_TRUE(ArcTo(arc.dc, 10, 6, 30, 18, 40, 12, 20, 0));
    EXPECT_EQ(arc.at(16, 16), kWhite);                 // the line to the start
    EXPECT_EQ(WhiteIn(arc, 22, 5, 29, 10), 0);         // not the top right
    EXPECT_GT(WhiteIn(arc, 11, 13, 18, 18), 0);        // the bottom left
    EXPECT_EQ(Position(arc.dc).x, 20);
    EXPECT_EQ(Position(arc.dc).y, 6);

    Canvas angle(40, 24);
    SelectObject(angle.dc, GetStockObject(WHITE_PEN));
    SetArcDirection(angle.dc, AD_CLOCKWISE);
    MoveToEx(angle.dc, 20, 2, nullptr);
    // About (20, 12), radius 8: a quarter from its right up to its top.
    ASSERT_TRUE(AngleArc(angle.dc, 20, 12, 8, 0.0f, 90.0f));
    EXPECT_EQ(angle.at(24, 7), kWhite);                // the line to the start
    EXPECT_GT(WhiteIn(angle, 24, 5, 28, 9), 0);         // the top right
    EXPECT_EQ(WhiteIn(angle, 12, 13, 28, 20), 0);       // nothing below
    EXPECT_EQ(Position(angle.dc).x, 20);
    EXPECT_EQ(Position(angle.dc).y, 4);

    Canvas draw(40, 24);
    SelectObject(draw.dc, GetStockObject(WHITE_PEN));
    MoveToEx(draw.dc, 30, 20, nullptr);
    const POINT points[] = {{2, 2}, {8, 2}, {8, 5}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    const BYTE unknown[] = {PT_MOVETO, 3 << 3, PT_LINETO};
    EXPECT_FALSE(PolyDraw(draw.dc, points, unknown, 3));
    EXPECT_EQ(draw.count(kWhite), 0);
    ASSERT_TRUE(PolyDraw(draw.dc, points, types, 3));
    // Along the top, down the side, back to the start it leaves unpainted.
    EXPECT_EQ(draw.mask(kWhite).substr(41 * 2, 41 * 5),
              rows({"..#######...............................", "...##...#...............................",
                    ".....##.#...............................", ".......##...............................",
                    "........................................"}));
    EXPECT_EQ(draw.count(kWhite), 15);
    EXPECT_EQ(Position(draw.dc).x, 2);
    EXPECT_EQ(Position(draw.dc).y, 2);
}

// An arc to whose start and end lie on one radial, at different distances
// from the centre, goes the whole way round in either direction: about
// (32.5, 19.5), radii 25.5 and 14.5, where the two points' angles differ by
// float noise alone, and back to where it began.
TEST(GdiCurves, ArcToWhoseRadialsCoincideGoesTheWholeWayRound)
{
    const struct {
        int direction;
        POINT from, to;
    } radials[] = {{AD_COUNTERCLOCKWISE, {34, 19}, {52, 13}}, {AD_CLOCKWISE, {34, 20}, {43, 23}}};
    for (const auto& r : radials) {
        Canvas arc(64, 40);
        SelectObject(arc.dc, GetStockObject(WHITE_PEN));
        SetArcDirection(arc.dc, r.direction);
        MoveToEx(arc.dc, 2, 38, nullptr);
        ASSERT_TRUE(ArcTo(arc.dc, 7, 5, 58, 34, r.from.x, r.from.y, r.to.x, r.to.y));
        for (int degrees = 15; degrees < 360; degrees += 40) {
            const double a = degrees * M_PI / 180;
            const int x = int(std::lround(32.5 + 25.5 * std::cos(a))), y = int(std::lround(19.5 - 14.5 * std::sin(a)));
            EXPECT_GT(WhiteIn(arc, x - 1, y - 1, x + 1, y + 1), 0) << r.direction << " at " << degrees;
        }
        const POINT end = Position(arc.dc);
        const double along = std::atan2(-(r.from.y - 19.5) / 14.5, (r.from.x - 32.5) / 25.5);
        EXPECT_EQ(end.x, std::lround(32.5 + 25.5 * std::cos(along)));
        EXPECT_EQ(end.y, std::lround(19.5 - 14.5 * std::sin(along)));
    }
}

// A close on the last point of a Bezier lines back to where the figure
// moved to, and leaves the position there.
TEST(GdiCurves, PolyDrawClosesAfterABeziersLastPoint)
{
    Canvas draw(64, 40);
    SelectObject(draw.dc, GetStockObject(WHITE_PEN));
    const POINT points[] = {{8, 30}, {14, 4}, {40, 4}, {50, 28}};
    const BYTE types[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE};
    ASSERT_TRUE(PolyDraw(draw.dc, points, types, 4));
    // The curve's top, the closing line's middle and its end near the start.
    EXPECT_EQ(draw.at(29, 10), kWhite);
    EXPECT_EQ(draw.at(29, 29), kWhite);
    EXPECT_EQ(draw.at(12, 30), kWhite);
    EXPECT_EQ(draw.at(29, 31), 0u);
    EXPECT_EQ(Position(draw.dc).x, 8);
    EXPECT_EQ(Position(draw.dc).y, 30);
}
