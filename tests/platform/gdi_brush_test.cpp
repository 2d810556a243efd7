#include <cstring>
#include <functional>
#include <vector>

#include "gdi_canvas.h"

namespace {

const uint32_t kGround = 0x102030;
const COLORREF kInk = RGB(0xC0, 0x10, 0x30);
const uint32_t kInkRaw = 0xC01030;
const COLORREF kGap = RGB(0x20, 0x90, 0x60);
const uint32_t kGapRaw = 0x209060;

// The 8 x 8 hatch cells, top row first, '#' on the line.
const char* const kHatchCells[6][8] = {
    {"........", "........", "........", "########", "........", "........", "........", "........"},
    {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#..."},
    {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"},
    {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."},
    {"....#...", "....#...", "....#...", "########", "....#...", "....#...", "....#...", "....#..."},
    {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"},
};

int wrap(int v, int n) { return ((v % n) + n) % n; }

// Every pixel of the canvas: expected(x, y) inside the box, the ground outside.
void expectPixels(const Canvas& c, int width, int height, const RECT& box, const std::function<uint32_t(int, int)>& expected)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            ASSERT_EQ(c.at(x, y), inside ? expected(x, y) : kGround) << x << "," << y;
        }
}

// A monochrome device bitmap of 2-byte rows, 0 bits where the rows show '0'.
HBITMAP monoBitmap(const std::vector<const char*>& lines)
{
    const int width = int(std::strlen(lines[0])), stride = (width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(stride) * lines.size(), 0);
    for (size_t y = 0; y < lines.size(); ++y)
        for (int x = 0; x < width; ++x)
            if (lines[y][x] == '1')
                bits[y * size_t(stride) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return CreateBitmap(width, int(lines.size()), 1, 1, bits.data());
}

TEST(GdiBrushes, HatchCellsLieOnTheBrushOriginOpaqueOrTransparent)
{
    const int width = 21, height = 15;
    const RECT box{2, 1, 19, 14};
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style)
        for (int mode : {OPAQUE, TRANSPARENT}) {
            Canvas c(width, height);
            c.fill(kGround);
            HBRUSH brush = CreateHatchBrush(style, kInk);
            ASSERT_NE(brush, nullptr);
            SetBkColor(c.dc, kGap);
            SetBkMode(c.dc, mode);
            SetBrushOrgEx(c.dc, 3, 5, nullptr);
            FillRect(c.dc, &box, brush);
            SCOPED_TRACE(testing::Message() << "style " << style << " mode " << mode);
            expectPixels(c, width, height, box, [&](int x, int y) {
                const bool on = kHatchCells[style][wrap(y - 5, 8)][wrap(x - 3, 8)] == '#';
                return on ? kInkRaw : mode == OPAQUE ? kGapRaw : kGround;
            });
            DeleteObject(brush);
        }
    const LOGBRUSH hatched{BS_HATCHED, kInk, HS_DIAGCROSS};
    LOGBRUSH log{};
    HBRUSH made = CreateBrushIndirect(&hatched);
    ASSERT_EQ(GetObject(made, sizeof(log), &log), int(sizeof(log)));
    EXPECT_EQ(log.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(log.lbHatch, ULONG_PTR(HS_DIAGCROSS));
    DeleteObject(made);
    EXPECT_EQ(CreateHatchBrush(HS_DIAGCROSS + 1, kInk), nullptr);
}

TEST(GdiBrushes, MonochromePatternTakesTheColoursOfTheFill)
{
    const int width = 13, height = 9;
    const std::vector<const char*> cell = {"0110", "1000", "0011"};
    HBITMAP bitmap = monoBitmap(cell);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);  // the brush keeps its own copy
    ASSERT_NE(brush, nullptr);
    Canvas c(width, height);
    c.fill(kGround);
    SetTextColor(c.dc, RGB(0x11, 0x22, 0x33));
    SetBkColor(c.dc, RGB(0x44, 0x55, 0x66));
    SelectObject(c.dc, brush);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SetBrushOrgEx(c.dc, 6, 1, nullptr);
    SetBkMode(c.dc, TRANSPARENT);  // a pattern brush fills whole whatever the mode
    SetTextColor(c.dc, kInk);
    SetBkColor(c.dc, kGap);
    Rectangle(c.dc, 1, 2, 12, 9);
    const RECT box{1, 2, 11, 8};
    expectPixels(c, width, height, box, [&](int x, int y) {
        return cell[size_t(wrap(y - 1, 3))][wrap(x - 6, 4)] == '0' ? kInkRaw : kGapRaw;
    });
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiBrushes, DibPatternGoesThroughItsColourTable)
{
    // A bottom-up 8-bit DIB of 3 x 2 whose indices name a table of four.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[4];
        uint8_t bits[2][4];
    } dib{};
    dib.h.biSize = sizeof(BITMAPINFOHEADER);
    dib.h.biWidth = 3;
    dib.h.biHeight = 2;
    dib.h.biPlanes = 1;
    dib.h.biBitCount = 8;
    dib.h.biClrUsed = 4;
    dib.colors[0] = {0x01, 0x02, 0x03, 0};
    dib.colors[1] = {0x30, 0x20, 0x10, 0};
    dib.colors[2] = {0x00, 0xA0, 0xF0, 0};
    dib.colors[3] = {0x77, 0x00, 0x55, 0};
    const uint8_t top[3] = {1, 2, 3}, bottom[3] = {3, 0, 2};
    std::copy(bottom, bottom + 3, dib.bits[0]);
    std::copy(top, top + 3, dib.bits[1]);
    HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr);
    const uint32_t table[4] = {0x030201, 0x102030, 0xF0A000, 0x550077};
    const int width = 11, height = 7;
    Canvas c(width, height);
    c.fill(kGround);
    SetBrushOrgEx(c.dc, 2, 1, nullptr);
    const RECT box{1, 0, 10, 6};
    FillRect(c.dc, &box, brush);
    expectPixels(c, width, height, box, [&](int x, int y) {
        const uint8_t* row = wrap(y - 1, 2) == 0 ? top : bottom;
        return table[row[wrap(x - 2, 3)]];
    });
    DeleteObject(brush);
}

TEST(GdiBrushes, NeighbouringShapesShareOnePatternUnderAClip)
{
    const int width = 24, height = 18;
    Canvas whole(width, height), parts(width, height);
    HBRUSH brush = CreateHatchBrush(HS_FDIAGONAL, kInk);
    for (Canvas* c : {&whole, &parts}) {
        c->fill(kGround);
        SetBkColor(c->dc, kGap);
        SetBrushOrgEx(c->dc, 5, 2, nullptr);
        SelectObject(c->dc, brush);
        SelectObject(c->dc, GetStockObject(NULL_PEN));
    }
    const RECT box{1, 1, 23, 17};
    FillRect(whole.dc, &box, brush);
    // An ellipse, a polygon, a region and a pattern blit that tile the box
    // between them, under a clip of two parts.
    HRGN clip = CreateRectRgn(0, 0, 12, 18);
    HRGN right = CreateRectRgn(12, 0, 24, 18);
    CombineRgn(clip, clip, right, RGN_OR);
    SelectClipRgn(parts.dc, clip);
    Rectangle(parts.dc, 1, 1, 13, 8);
    const POINT triangle[3] = {{12, 1}, {23, 1}, {23, 7}};
    const POINT rest[3] = {{12, 1}, {23, 7}, {12, 7}};
    Polygon(parts.dc, triangle, 3);
    Polygon(parts.dc, rest, 3);
    HRGN band = CreateRectRgn(1, 7, 23, 12);
    FillRgn(parts.dc, band, brush);
    PatBlt(parts.dc, 1, 12, 22, 5, PATCOPY);
    EXPECT_EQ(parts.mask(kInkRaw), whole.mask(kInkRaw));
    EXPECT_EQ(parts.mask(kGapRaw), whole.mask(kGapRaw));
    for (HGDIOBJ o : {HGDIOBJ(clip), HGDIOBJ(right), HGDIOBJ(band)})
        DeleteObject(o);
    for (Canvas* c : {&whole, &parts})
        SelectObject(c->dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiBrushes, PatternRasterOperationsCombineEachPixelWithItsBrushValue)
{
    const int width = 10, height = 6;
    const std::vector<const char*> cell = {"01", "11"};
    HBITMAP bitmap = monoBitmap(cell);
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    const uint32_t text = 0x0F00F0, back = 0x00FF0F, ground = kGround;
    Canvas c(width, height);
    c.fill(ground);
    SelectObject(c.dc, brush);
    SetTextColor(c.dc, RGB(0x0F, 0x00, 0xF0));
    SetBkColor(c.dc, RGB(0x00, 0xFF, 0x0F));
    SetBrushOrgEx(c.dc, 1, 0, nullptr);
    PatBlt(c.dc, 2, 1, 6, 4, PATINVERT);
    expectPixels(c, width, height, RECT{2, 1, 8, 5}, [&](int x, int y) {
        return (cell[size_t(y % 2)][wrap(x - 1, 2)] == '0' ? text : back) ^ ground;
    });
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiBrushes, SourceRasterOperationsTakeTheBrushPattern)
{
    // A bottom-up 32-bit DIB of 3 x 2.
    struct {
        BITMAPINFOHEADER h;
        uint32_t bits[2][3];
    } dib{};
    dib.h = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const uint32_t top[3] = {0x112233, 0xA0B0C0, 0x00FF00}, bottom[3] = {0x800080, 0x0000FF, 0xFEDCBA};
    std::copy(bottom, bottom + 3, dib.bits[0]);
    std::copy(top, top + 3, dib.bits[1]);
    HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr);
    const int width = 10, height = 6;
    // A monochrome source, black (0) on its left five columns: 0xB8074A
    // shows the brush where the source is 0 and keeps the ground where it is 1.
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldMono = SelectObject(monoDc, mono);
    PatBlt(monoDc, 0, 0, width, height, WHITENESS);
    PatBlt(monoDc, 0, 0, 5, height, BLACKNESS);
    Canvas c(width, height);
    c.fill(kGround);
    SelectObject(c.dc, brush);
    SetBrushOrgEx(c.dc, 4, 1, nullptr);
    BitBlt(c.dc, 2, 0, 7, height, monoDc, 2, 0, 0xB8074A);
    expectPixels(c, width, height, RECT{2, 0, 5, height}, [&](int x, int y) {
        return (wrap(y - 1, 2) == 0 ? top : bottom)[wrap(x - 4, 3)];
    });
    SelectObject(monoDc, oldMono);
    DeleteObject(mono);
    DeleteDC(monoDc);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

}  // namespace
