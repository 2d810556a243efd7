// Bitmaps and gradients of enhanced metafiles, and the old bitmap blits of
// Windows metafiles: alpha blends, key colours, masks, parallelograms,
// scans set to the device and shaded rectangles and triangles, each pixel
// as GDI's documented arithmetic gives it.
#include <gtest/gtest.h>

#include <algorithm>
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

const U_RECTL kNoBounds = {0, 0, 0, 0};
const U_XFORM kIdentity = {1, 0, 0, 1, 0, 0};
const U_COLORREF kNoColour = U_RGB(0, 0, 0);

// A DIB of 24 or 32 bits without a colour table; rows as given, top first,
// stored bottom-up unless topDown.
struct Dib {
    std::vector<char> info;
    std::vector<char> bits;
    PU_BITMAPINFO Info() { return reinterpret_cast<PU_BITMAPINFO>(info.data()); }
};

Dib MakeDib(int width, const std::vector<std::vector<uint32_t>>& rows, int bpp, bool topDown = false)
{
    const int height = int(rows.size());
    Dib dib;
    U_BITMAPINFOHEADER header = bitmapinfoheader_set(width, topDown ? -height : height, 1, uint16_t(bpp), U_BI_RGB, 0, 0, 0, 0, 0);
    dib.info.assign(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof(header));
    const size_t stride = (size_t(width) * bpp / 8 + 3) / 4 * 4;
    dib.bits.assign(stride * size_t(height), 0);
    for (int y = 0; y < height; y++) {
        char* row = dib.bits.data() + stride * size_t(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; x++)
            memcpy(row + x * bpp / 8, &rows[size_t(y)][size_t(x)], size_t(bpp / 8));
    }
    return dib;
}

// A gradient record without padding: its indices end it.
char* GradientRecord(uint32_t mode, const std::vector<U_TRIVERTEX>& vertices, uint32_t shapes,
                     const std::vector<uint32_t>& mesh)
{
    const size_t size = 36 + 16 * vertices.size() + 4 * mesh.size();
    char* record = static_cast<char*>(calloc(size, 1));
    const uint32_t head[9] = {U_EMR_GRADIENTFILL, uint32_t(size), 0, 0, 0, 0, uint32_t(vertices.size()), shapes, mode};
    memcpy(record, head, sizeof(head));
    memcpy(record + 36, vertices.data(), 16 * vertices.size());
    memcpy(record + 36 + 16 * vertices.size(), mesh.data(), 4 * mesh.size());
    return record;
}

// A mask of one bit a pixel, '1' white and '0' black, top row first.
Dib MakeMask(const std::vector<const char*>& rows)
{
    const int width = int(strlen(rows[0])), height = int(rows.size());
    Dib dib;
    U_BITMAPINFOHEADER header = bitmapinfoheader_set(width, -height, 1, 1, U_BI_RGB, 0, 0, 0, 2, 0);
    dib.info.assign(reinterpret_cast<char*>(&header), reinterpret_cast<char*>(&header) + sizeof(header));
    const U_RGBQUAD table[2] = {rgbquad_set(0, 0, 0, 0), rgbquad_set(255, 255, 255, 0)};
    dib.info.insert(dib.info.end(), reinterpret_cast<const char*>(table), reinterpret_cast<const char*>(table) + 8);
    dib.bits.assign(4 * size_t(height), 0);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (rows[size_t(y)][x] == '1')
                dib.bits[4 * size_t(y) + size_t(x / 8)] = char(dib.bits[4 * size_t(y) + size_t(x / 8)] | (0x80 >> (x % 8)));
    return dib;
}

// A record of the blits with a mask written word by word: the writer
// library places their masks over the source's bits.
class BlitRecord {
public:
    explicit BlitRecord(uint32_t type) : m_words{type, 0, 0, 0, 0, 0} {}
    void Put(std::vector<uint32_t> words) { m_words.insert(m_words.end(), words.begin(), words.end()); }
    void PutIdentity() { Put({0x3F800000, 0, 0, 0x3F800000, 0, 0}); }
    // Offset and size of the header and of the bits, each added after the
    // fixed part once it is complete.
    void PutPlaceOf(const Dib& dib)
    {
        m_dibs.push_back(&dib);
        m_places.push_back(m_words.size());
        Put({0, 0, 0, 0});
    }
    void AppendTo(EMFTRACK* et)
    {
        std::vector<char> bytes(reinterpret_cast<const char*>(m_words.data()),
                                reinterpret_cast<const char*>(m_words.data()) + 4 * m_words.size());
        for (size_t i = 0; i < m_dibs.size(); i++) {
            const uint32_t at[4] = {uint32_t(bytes.size()), uint32_t(m_dibs[i]->info.size()),
                                    uint32_t(bytes.size() + m_dibs[i]->info.size()), uint32_t(m_dibs[i]->bits.size())};
            memcpy(bytes.data() + 4 * m_places[i], at, sizeof(at));
            bytes.insert(bytes.end(), m_dibs[i]->info.begin(), m_dibs[i]->info.end());
            bytes.insert(bytes.end(), m_dibs[i]->bits.begin(), m_dibs[i]->bits.end());
        }
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        const uint32_t size = uint32_t(bytes.size());
        memcpy(bytes.data() + 4, &size, 4);
        char* record = static_cast<char*>(malloc(bytes.size()));
        memcpy(record, bytes.data(), bytes.size());
        Append(et, record);
    }

private:
    std::vector<uint32_t> m_words;
    std::vector<const Dib*> m_dibs;
    std::vector<size_t> m_places;
};

uint32_t Bgr(Rgb c, int alpha = 0) { return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16 | uint32_t(alpha) << 24; }

}  // namespace

// Per-pixel alpha adds the premultiplied source to what its alpha leaves
// of the ground; a constant alpha weighs source and ground; both together
// scale the premultiplied source first. Each division by 255 rounds to the
// nearest, as the blend's real-valued arithmetic does: the ground's 120
// under an alpha of 128 leaves 120 * 127 / 255 = 59.76, so 60.
TEST(WmfBitmaps, AlphaBlendsOverAColouredGround)
{
    const std::string path = ScratchDir("wmf") + "/blend.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    // Premultiplied (R, G, B) under their alphas 128 and 90, each three
    // pixels wide and four high.
    Dib perPixel = MakeDib(2, {{Bgr({100, 20, 60}, 128), Bgr({0, 90, 30}, 90)}}, 32);
    Append(et, U_EMRALPHABLEND_set(kNoBounds, pointl_set(3, 2), pointl_set(6, 4), pointl_set(0, 0), pointl_set(2, 1),
                                   kIdentity, kNoColour, U_DIB_RGB_COLORS, U_BLEND{0, 0, 255, U_AC_SRC_ALPHA}, perPixel.Info(),
                                   U_NUM_RGBQUAD(perPixel.bits.size()), perPixel.bits.data()));
    // The top two rows of three, at a constant 96, each pixel twice as wide and high.
    Dib constant = MakeDib(2, {{Bgr({255, 0, 0}), Bgr({0, 0, 255})}, {Bgr({10, 250, 130}), Bgr({60, 60, 60})},
                               {Bgr({1, 1, 1}), Bgr({1, 1, 1})}}, 24);
    Append(et, U_EMRALPHABLEND_set(kNoBounds, pointl_set(12, 2), pointl_set(4, 4), pointl_set(0, 0), pointl_set(2, 2),
                                   kIdentity, kNoColour, U_DIB_RGB_COLORS, U_BLEND{0, 0, 96, 0}, constant.Info(),
                                   uint32_t(constant.bits.size()), constant.bits.data()));
    // (40, 80, 120) under 160, scaled by 128 first: (20, 40, 60) under 80.
    Dib both = MakeDib(1, {{Bgr({40, 80, 120}, 160)}}, 32);
    Append(et, U_EMRALPHABLEND_set(kNoBounds, pointl_set(20, 8), pointl_set(3, 2), pointl_set(0, 0), pointl_set(1, 1),
                                   kIdentity, kNoColour, U_DIB_RGB_COLORS, U_BLEND{0, 0, 128, U_AC_SRC_ALPHA}, both.Info(),
                                   uint32_t(both.bits.size()), both.bits.data()));
    // Colours beyond their alphas, as no premultiplied source should hold:
    // each channel holds at 255 on its own, carrying nothing into the next.
    // Under 64 the ground leaves (150, 90, 30); under 0 all of itself.
    Dib beyond = MakeDib(3, {{Bgr({250, 30, 240}, 64), Bgr({10, 250, 5}, 64), Bgr({30, 140, 250}, 0)}}, 32);
    Append(et, U_EMRALPHABLEND_set(kNoBounds, pointl_set(26, 14), pointl_set(6, 2), pointl_set(0, 0), pointl_set(3, 1),
                                   kIdentity, kNoColour, U_DIB_RGB_COLORS, U_BLEND{0, 0, 255, U_AC_SRC_ALPHA}, beyond.Info(),
                                   uint32_t(beyond.bits.size()), beyond.bits.data()));
    FinishEmf(et, eht);
    const Rgb constants[2][2] = {{{221, 75, 25}, {125, 75, 121}}, {{128, 169, 74}, {147, 97, 48}}};
    const Rgb saturated[3] = {{255, 120, 255}, {160, 255, 35}, {230, 255, 255}};
    ExpectPicture(path, [&](int x, int y) {
        if (Inside(x, y, 3, 2, 9, 6))
            return x < 6 ? Rgb{200, 80, 80} : Rgb{129, 168, 56};
        if (Inside(x, y, 12, 2, 16, 6))
            return constants[(y - 2) / 2][(x - 12) / 2];
        if (Inside(x, y, 20, 8, 23, 10))
            return Rgb{157, 122, 87};
        if (Inside(x, y, 26, 14, 32, 16))
            return saturated[(x - 26) / 2];
        return kGround;
    });
}

// Pixels of exactly the key colour leave the ground; a colour one step
// off it is drawn like any other.
TEST(WmfBitmaps, TransparentBlitLeavesTheKeyColourOut)
{
    const std::string path = ScratchDir("wmf") + "/transparent.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const Rgb key{0, 255, 0}, nearKey{0, 254, 0}, red{230, 10, 20}, blue{30, 40, 220};
    const Rgb rows[2][3] = {{key, red, nearKey}, {blue, key, red}};
    Dib dib = MakeDib(3, {{Bgr(key), Bgr(red), Bgr(nearKey)}, {Bgr(blue), Bgr(key), Bgr(red)}}, 24);
    Append(et, U_EMRTRANSPARENTBLT_set(kNoBounds, pointl_set(5, 7), pointl_set(6, 4), pointl_set(0, 0), pointl_set(3, 2),
                                       kIdentity, kNoColour, U_DIB_RGB_COLORS, uint32_t(key.r | key.g << 8 | key.b << 16), dib.Info(), uint32_t(dib.bits.size()),
                                       dib.bits.data()));
    FinishEmf(et, eht);
    ExpectPicture(path, [&](int x, int y) {
        if (!Inside(x, y, 5, 7, 11, 11))
            return kGround;
        const Rgb c = rows[(y - 7) / 2][(x - 5) / 2];
        return c == key ? kGround : c;
    });
}

// The key is a COLORREF, 0x00BBGGRR, compared with each source pixel's
// colour whatever its depth: 16 bits of 5-5-5, 16 bits of 5-6-5 bit
// fields, 24 and 32. The key (239, 255, 99) and each channel one step of
// the depth off it, its red and blue swapped, and another colour, each
// source pixel two wide; only the key leaves the ground. The channels are
// values 5 and 6 bits hold exactly; a 32-bit pixel's unused byte is set.
TEST(WmfBitmaps, TransparentBlitKeysTheSourceColourAtEveryDepth)
{
    const std::string path = ScratchDir("wmf") + "/transparent-depths.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const Rgb key{239, 255, 99};
    struct Depth {
        int bpp;
        bool sixGreen;
        int redStep, greenStep, blueStep;
    };
    const Depth depths[] = {{16, false, 8, 8, 9}, {16, true, 8, 4, 9}, {24, false, 1, 1, 1}, {32, false, 1, 1, 1}};
    // 5 or 6 bits a channel: the high bits of an 8-bit value.
    auto raw16 = [](Rgb c, bool sixGreen) {
        return sixGreen ? uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3)
                        : uint32_t(c.r >> 3) << 10 | uint32_t(c.g >> 3) << 5 | uint32_t(c.b >> 3);
    };
    std::vector<std::vector<Rgb>> drawn;
    std::vector<Dib> dibs;
    for (const Depth& d : depths) {
        const std::vector<Rgb> colours = {key, {key.r - d.redStep, key.g, key.b}, {key.r, key.g - d.greenStep, key.b},
                                          {key.r, key.g, key.b - d.blueStep}, {key.b, key.g, key.r}, {30, 40, 220}};
        std::vector<uint32_t> row;
        for (const Rgb& c : colours)
            row.push_back(d.bpp == 16 ? raw16(c, d.sixGreen) : Bgr(c, 255));
        Dib dib = MakeDib(6, {row}, d.bpp);
        if (d.sixGreen) {
            reinterpret_cast<U_BITMAPINFOHEADER*>(dib.info.data())->biCompression = U_BI_BITFIELDS;
            const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
            dib.info.insert(dib.info.end(), reinterpret_cast<const char*>(masks), reinterpret_cast<const char*>(masks) + 12);
        }
        dibs.push_back(dib);
        drawn.push_back(colours);
    }
    for (size_t i = 0; i < dibs.size(); i++) {
        BlitRecord record(U_EMR_TRANSPARENTBLT);
        record.Put({3, uint32_t(2 + 3 * i), 12, 2, uint32_t(key.r | key.g << 8 | key.b << 16), 0, 0});
        record.PutIdentity();
        record.Put({0, U_DIB_RGB_COLORS});
        record.PutPlaceOf(dibs[i]);
        record.Put({6, 1});
        record.AppendTo(et);
    }
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    for (size_t i = 0; i < dibs.size(); i++)
        for (int x = 3; x < 15; x++)
            for (int y = int(2 + 3 * i); y < int(4 + 3 * i); y++) {
                const Rgb source = drawn[i][size_t(x - 3) / 2], at = PixelTopDown(img, x, y);
                if (source == key)
                    EXPECT_EQ(at, kGround) << depths[i].bpp << " at " << x << "," << y;
                else if (depths[i].bpp == 16)
                    EXPECT_FALSE(at == kGround) << depths[i].bpp << " at " << x << "," << y;
                else
                    EXPECT_EQ(at, source) << depths[i].bpp << " at " << x << "," << y;
            }
}

// Rectangles shaded along x and along y and a triangle shaded between its
// corners: each pixel takes the 16-bit colour the line or plane through
// the vertices' colours has at its own coordinates, its top 8 bits. The
// first vertex's colour lies on its own column or row; the far edge, one
// past the last pixel, is not reached.
TEST(WmfBitmaps, GradientsShadeRectanglesAndTriangles)
{
    const std::string path = ScratchDir("wmf") + "/gradient.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    U_TRIVERTEX across[2] = {{2, 2, 0xff00, 0x0000, 0x4000, 0}, {34, 8, 0x0000, 0xff00, 0xc000, 0}};
    Append(et, GradientRecord(U_GRADIENT_FILL_RECT_H, {across[0], across[1]}, 1, {0, 1}));
    U_TRIVERTEX down[2] = {{2, 10, 0x1000, 0x2000, 0x3000, 0}, {12, 20, 0xf000, 0xe000, 0x0000, 0}};
    Append(et, GradientRecord(U_GRADIENT_FILL_RECT_V, {down[0], down[1]}, 1, {0, 1}));
    U_TRIVERTEX corners[3] = {{16, 10, 0xff00, 0x8000, 0x0000, 0}, {38, 10, 0x0000, 0xff00, 0x4000, 0},
                              {16, 28, 0x2000, 0x0000, 0xff00, 0}};
    const uint32_t triangle[3] = {0, 1, 2};
    // Triangles have no padding: a record with bytes to spare after its
    // triangle still draws it.
    Append(et, GradientRecord(U_GRADIENT_FILL_TRIANGLE, {corners[0], corners[1], corners[2]}, 1,
                              {triangle[0], triangle[1], triangle[2], 0, 0}));
    FinishEmf(et, eht);
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    struct Expected {
        int x, y;
        Rgb colour;
    };
    for (const Expected& e : {
             // Along x: the left column, the middle, the last column; the
             // row below and the column to the right untouched.
             Expected{2, 2, {255, 0, 64}}, {18, 7, {127, 127, 128}}, {33, 5, {7, 247, 188}}, {18, 8, kGround},
             {34, 5, kGround},
             // Along y: the top row, the middle and the last row.
             {2, 10, {16, 32, 48}}, {11, 15, {128, 128, 24}}, {6, 19, {217, 204, 4}}, {6, 20, kGround},
             // The triangle: its corner, the last pixels of its top row and
             // left column, a pixel inside, and the first pixels beyond.
             {16, 10, {255, 128, 0}}, {36, 10, {23, 243, 58}}, {16, 27, {44, 7, 240}}, {22, 16, {111, 119, 102}},
             {37, 10, kGround}, {17, 27, kGround}, {15, 16, kGround}})
        EXPECT_EQ(PixelTopDown(img, e.x, e.y), e.colour) << e.x << "," << e.y;
}

// A world transform that turns and stretches a shaded rectangle shades it
// along its own turned axes: along x across its width, along y down its
// height. Each pixel inside takes a colour the shading has somewhere on
// it, half a pixel around it allowed for the corners' rounding: turned 30
// degrees, -50 degrees mirrored, and a quarter turn, each stretched more
// along one axis than the other.
TEST(WmfBitmaps, GradientsShadeAlongTheTurnedAxes)
{
    const std::string path = ScratchDir("wmf") + "/gradient-turned.emf";
    const double pi = 3.14159265358979;
    struct Turn {
        double degrees, alongX, alongY;
    };
    for (const Turn& turn : {Turn{30, 1.6, 1.3}, Turn{-50, 1.1, -1.7}, Turn{90, 1.5, 0.9}, Turn{180, 1.2, 1.4}, Turn{270, -0.8, 1.9}}) {
        for (uint32_t mode : {U_GRADIENT_FILL_RECT_H, U_GRADIENT_FILL_RECT_V}) {
            const double c = std::cos(turn.degrees * pi / 180), s = std::sin(turn.degrees * pi / 180);
            const double m[4] = {turn.alongX * c, turn.alongX * s, -turn.alongY * s, turn.alongY * c};
            EMFHANDLES* eht;
            EMFTRACK* et = StartExactEmf(path, 110, 110, &eht);
            Append(et, U_EMRSETWORLDTRANSFORM_set(xform_set(float(m[0]), float(m[1]), float(m[2]), float(m[3]), 55, 55)));
            U_TRIVERTEX corners[2] = {{-20, -15, 0xff00, 0x2000, 0x8000, 0}, {20, 15, 0x1000, 0xe000, 0x3000, 0}};
            const uint32_t pair[2] = {0, 1};
            Append(et, U_EMRGRADIENTFILL_set(kNoBounds, 2, 1, mode, corners, pair));
            FinishEmf(et, eht);
            CRasterImage img;
            ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
            // The logical point of a device point, and the 8 bits of a
            // channel there.
            const double det = m[0] * m[3] - m[2] * m[1];
            auto logical = [&](double x, double y) {
                x -= 55;
                y -= 55;
                return std::pair{(m[3] * x - m[2] * y) / det, (m[0] * y - m[1] * x) / det};
            };
            auto channel = [&](int from, int to, double offset, double length) {
                return int(std::floor((from + (to - from) * offset / length) / 256));
            };
            int checked = 0;
            for (int y = 0; y < 110; y++)
                for (int x = 0; x < 110; x++) {
                    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
                    bool inside = true;
                    for (double cy : {y - 0.5, y + 1.5})
                        for (double cx : {x - 0.5, x + 1.5}) {
                            const auto [lx, ly] = logical(cx, cy);
                            inside = inside && lx > -20 && lx < 20 && ly > -15 && ly < 15;
                            const double offset = mode == U_GRADIENT_FILL_RECT_H ? lx + 20 : ly + 15;
                            const double length = mode == U_GRADIENT_FILL_RECT_H ? 40 : 30;
                            const int v[3] = {channel(0xff00, 0x1000, offset, length), channel(0x2000, 0xe000, offset, length),
                                              channel(0x8000, 0x3000, offset, length)};
                            for (int i = 0; i < 3; i++) {
                                low[i] = std::min(low[i], v[i]);
                                high[i] = std::max(high[i], v[i]);
                            }
                        }
                    if (!inside)
                        continue;
                    checked++;
                    const Rgb at = PixelTopDown(img, x, y);
                    const int got[3] = {at.r, at.g, at.b};
                    for (int i = 0; i < 3; i++)
                        ASSERT_TRUE(got[i] >= low[i] - 1 && got[i] <= high[i] + 1)
                            << turn.degrees << " mode " << mode << " at " << x << "," << y << ": " << at;
                }
            EXPECT_GT(checked, 600);
        }
    }
}

// Three rectangles a record, their indices right after the vertices and
// the vertices in another order than the rectangles: as the writer
// library pads them (after the indices) and unpadded, along x and along
// y. A record too short for its last index draws nothing. Each colour
// steps by 14 a pixel from 16 or back from 240.
TEST(WmfBitmaps, GradientRectanglesReadRightAfterTheirVertices)
{
    struct Shade {
        RECT box;
        Rgb first;  // its components 16 or 240, stepping towards the other
    };
    const Shade shades[] = {
        // Along x, in three rows of two.
        {{2, 1, 18, 4}, {16, 240, 240}}, {{21, 1, 37, 4}, {240, 16, 240}}, {{3, 5, 19, 8}, {240, 240, 16}},
        {{22, 5, 38, 8}, {16, 16, 240}}, {{1, 9, 17, 12}, {240, 16, 16}}, {{20, 9, 36, 12}, {16, 240, 16}},
        // Along y, six columns.
        {{2, 13, 5, 29}, {16, 240, 16}}, {{8, 13, 11, 29}, {240, 16, 16}}, {{14, 13, 17, 29}, {16, 16, 16}},
        {{21, 13, 24, 29}, {240, 240, 240}}, {{27, 13, 30, 29}, {16, 240, 240}}, {{33, 13, 36, 29}, {240, 16, 240}}};
    auto ends = [](const Shade& s) {
        auto far = [](uint8_t c) { return uint16_t((c == 16 ? 240 : 16) << 8); };
        return std::vector<U_TRIVERTEX>{
            {s.box.left, s.box.top, uint16_t(s.first.r << 8), uint16_t(s.first.g << 8), uint16_t(s.first.b << 8), 0},
            {s.box.right, s.box.bottom, far(s.first.r), far(s.first.g), far(s.first.b), 0}};
    };
    const std::string path = ScratchDir("wmf") + "/gradient-rectangles.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    // The vertices of the record's third rectangle first, then its first
    // and its second.
    const std::vector<uint32_t> mesh = {2, 3, 4, 5, 0, 1};
    for (int first = 0; first < 12; first += 3) {
        std::vector<U_TRIVERTEX> vertices;
        for (int i : {2, 0, 1}) {
            const std::vector<U_TRIVERTEX> pair = ends(shades[first + i]);
            vertices.insert(vertices.end(), pair.begin(), pair.end());
        }
        const uint32_t mode = first < 6 ? U_GRADIENT_FILL_RECT_H : U_GRADIENT_FILL_RECT_V;
        if (first % 6 == 0)
            Append(et, U_EMRGRADIENTFILL_set(kNoBounds, 6, 3, mode, vertices.data(), mesh.data()));
        else
            Append(et, GradientRecord(mode, vertices, 3, mesh));
        // Damaged: its last index missing, its first rectangle the whole
        // picture.
        const std::vector<U_TRIVERTEX> across = {vertices[0], vertices[1], {0, 0, 0, 0, 0, 0},
                                                 {40, 30, 0xFF00, 0xFF00, 0xFF00, 0}};
        Append(et, GradientRecord(mode, across, 2, {2, 3, 0}));
    }
    FinishEmf(et, eht);
    ExpectPicture(path, [&](int x, int y) {
        for (size_t i = 0; i < 12; i++) {
            const Shade& s = shades[i];
            if (!Inside(x, y, s.box.left, s.box.top, s.box.right, s.box.bottom))
                continue;
            const int steps = i >= 6 ? y - s.box.top : x - s.box.left;
            auto at = [&](uint8_t c) { return uint8_t(c == 16 ? 16 + 14 * steps : 240 - 14 * steps); };
            return Rgb{at(s.first.r), at(s.first.g), at(s.first.b)};
        }
        return kGround;
    });
}

// The record holds scans 1 and 2 of a bottom-up DIB of four; its source
// rectangle counts rows from the bottom, so rows 1 to 3 from the bottom
// land top first, and the scan the record lacks leaves the ground. A
// second record asks for scans 2 to 4 of the four: it holds 2 and 3.
TEST(WmfBitmaps, SetDibitsToDeviceDrawsTheScansItHolds)
{
    const std::string path = ScratchDir("wmf") + "/scans.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const Rgb low[3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}}, high[3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // The rows as stored, bottom first: low, then high.
    Dib held = MakeDib(3, {{Bgr(high[0]), Bgr(high[1]), Bgr(high[2])}, {Bgr(low[0]), Bgr(low[1]), Bgr(low[2])}}, 24);
    reinterpret_cast<U_BITMAPINFOHEADER*>(held.info.data())->biHeight = 4;
    Append(et, U_EMRSETDIBITSTODEVICE_set(kNoBounds, pointl_set(5, 6), pointl_set(0, 1), pointl_set(3, 3), U_DIB_RGB_COLORS,
                                          1, 2, held.Info(), uint32_t(held.bits.size()), held.bits.data()));
    Append(et, U_EMRSETDIBITSTODEVICE_set(kNoBounds, pointl_set(20, 6), pointl_set(0, 1), pointl_set(3, 3),
                                          U_DIB_RGB_COLORS, 2, 3, held.Info(), uint32_t(held.bits.size()),
                                          held.bits.data()));
    FinishEmf(et, eht);
    ExpectPicture(path, [&](int x, int y) {
        // Scans 1 and 2 on rows 8 and 7; scans 2 and 3 on rows 7 and 6.
        if (Inside(x, y, 5, 7, 8, 9))
            return (y == 7 ? high : low)[x - 5];
        if (Inside(x, y, 20, 6, 23, 8))
            return (y == 6 ? high : low)[x - 20];
        return kGround;
    });
}

// Where the mask's bit is 1 the source is copied; where it is 0 it is
// XORed with the ground, the mask read from its second column on.
TEST(WmfBitmaps, MaskBlitTakesEachOfItsTwoOperationsByTheMask)
{
    const std::string path = ScratchDir("wmf") + "/mask.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const Rgb colours[2][4] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {90, 90, 90}},
                               {{15, 240, 200}, {128, 64, 32}, {1, 2, 3}, {250, 250, 5}}};
    Dib source = MakeDib(4, {{Bgr(colours[0][0]), Bgr(colours[0][1]), Bgr(colours[0][2]), Bgr(colours[0][3])},
                             {Bgr(colours[1][0]), Bgr(colours[1][1]), Bgr(colours[1][2]), Bgr(colours[1][3])}}, 24, true);
    const std::vector<const char*> bits = {"01101", "10010"};
    Dib mask = MakeMask(bits);
    const uint32_t srcCopyOverXor = ((U_SRCINVERT << 8) & 0xFF000000u) | U_SRCCOPY;
    BlitRecord record(U_EMR_MASKBLT);
    record.Put({4, 5, 4, 2, srcCopyOverXor, 0, 0});  // destination, operations, source
    record.PutIdentity();
    record.Put({0, U_DIB_RGB_COLORS});
    record.PutPlaceOf(source);
    record.Put({1, 0, U_DIB_RGB_COLORS});  // the mask from its second column
    record.PutPlaceOf(mask);
    record.AppendTo(et);
    FinishEmf(et, eht);
    ExpectPicture(path, [&](int x, int y) {
        if (!Inside(x, y, 4, 5, 8, 7))
            return kGround;
        const Rgb s = colours[y - 5][x - 4];
        if (bits[size_t(y - 5)][x - 4 + 1] == '1')
            return s;
        return Rgb{s.r ^ kGround.r, s.g ^ kGround.g, s.b ^ kGround.b};
    });
}

// The corners (4, 4), (20, 4) and (16, 16) shear the source one pixel a
// row: row y covers x from y to y + 15, the source column (x - y) / 8 and
// its row 0 above y = 10, a pixel's centre deciding. Where the mask is 0
// the ground stays.
TEST(WmfBitmaps, ParallelogramBlitShearsTheSource)
{
    const std::string path = ScratchDir("wmf") + "/plg.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    const Rgb colours[2][2] = {{{240, 10, 10}, {10, 240, 10}}, {{10, 10, 240}, {250, 250, 0}}};
    Dib source = MakeDib(2, {{Bgr(colours[0][0]), Bgr(colours[0][1])}, {Bgr(colours[1][0]), Bgr(colours[1][1])}}, 24);
    Dib mask = MakeMask({"11", "10"});
    BlitRecord record(U_EMR_PLGBLT);
    record.Put({4, 4, 20, 4, 16, 16, 0, 0, 2, 2});  // corners, source
    record.PutIdentity();
    record.Put({0, U_DIB_RGB_COLORS});
    record.PutPlaceOf(source);
    record.Put({0, 0, U_DIB_RGB_COLORS});
    record.PutPlaceOf(mask);
    record.AppendTo(et);
    FinishEmf(et, eht);
    ExpectPicture(path, [&](int x, int y) {
        if (y < 4 || y >= 16 || x < y || x >= y + 16)
            return kGround;
        const int column = (x - y) / 8, row = y < 10 ? 0 : 1;
        return row == 1 && column == 1 ? kGround : colours[row][column];
    });
}

// The old blits hold a device-dependent bitmap: one of one bit paints its
// 0 bits in the text colour and its 1 bits in the background colour, one
// of 24 bits its own colours, stretched to its destination.
TEST(WmfBitmaps, OldBitBltAndStretchBltDrawTheirBitmaps)
{
    const std::string path = ScratchDir("wmf") + "/old.wmf";
    WmfCanvas canvas(path, 40, 30);
    canvas.Add(U_WMRSETWINDOWEXT_set(U_POINT16{40, 30}));  // a unit a pixel, as the source's
    const Rgb text{15, 0, 240}, back{0, 255, 15};
    canvas.Add(U_WMRSETTEXTCOLOR_set(Ref(text)));
    canvas.Add(U_WMRSETBKCOLOR_set(Ref(back)));
    const char* const mono[2] = {"01101", "10001"};
    char monoBits[4] = {};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            if (mono[y][x] == '1')
                monoBits[2 * y] = char(monoBits[2 * y] | (0x80 >> x));
    U_BITMAP16* monoBitmap = U_BITMAP16_set(0, 5, 2, 2, 1, monoBits);
    canvas.Add(U_WMRBITBLT_set(U_POINT16{3, 4}, U_POINT16{5, 2}, U_POINT16{0, 0}, U_SRCCOPY, monoBitmap));
    free(monoBitmap);
    const Rgb left{210, 30, 90}, right{20, 160, 250};
    char colourBits[8] = {char(left.b), char(left.g), char(left.r), char(right.b), char(right.g), char(right.r)};
    U_BITMAP16* colourBitmap = U_BITMAP16_set(0, 2, 1, 2, 24, colourBits);
    canvas.Add(U_WMRSTRETCHBLT_set(U_POINT16{20, 10}, U_POINT16{4, 3}, U_POINT16{0, 0}, U_POINT16{2, 1}, U_SRCCOPY, colourBitmap));
    free(colourBitmap);
    ExpectPicture(canvas.Finish(), [&](int x, int y) {
        if (Inside(x, y, 3, 4, 8, 6))
            return mono[y - 4][x - 3] == '0' ? text : back;
        if (Inside(x, y, 20, 10, 24, 13))
            return x < 22 ? left : right;
        return kWhite;
    });
}

// A blit's source corner lies on the recorder's bitmap, counted from its
// top row whichever way the DIB stores its rows; only a DIB set to the
// device counts a bottom-up DIB's rows from the bottom.
TEST(WmfBitmaps, BlitSourceRowsCountFromTheTop)
{
    const Rgb c[4][3] = {{{250, 0, 0}, {0, 250, 0}, {0, 0, 250}},
                         {{200, 100, 0}, {0, 200, 100}, {100, 0, 200}},
                         {{90, 60, 30}, {30, 90, 60}, {60, 30, 90}},
                         {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};
    std::vector<std::vector<uint32_t>> rows(4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 3; x++)
            rows[size_t(y)].push_back(Bgr(c[y][x]));
    const std::string path = ScratchDir("wmf") + "/source-rows.emf";
    EMFHANDLES* eht;
    EMFTRACK* et = StartGround(path, &eht, kGround);
    for (bool topDown : {false, true}) {
        Dib dib = MakeDib(3, rows, 24, topDown);
        const int x = topDown ? 20 : 4;
        Append(et, U_EMRBITBLT_set(kNoBounds, pointl_set(x, 3), pointl_set(2, 2), pointl_set(1, 0), kIdentity,
                                   kNoColour, U_DIB_RGB_COLORS, U_SRCCOPY, dib.Info(), uint32_t(dib.bits.size()),
                                   dib.bits.data()));
        Append(et, U_EMRSTRETCHBLT_set(kNoBounds, pointl_set(x, 10), pointl_set(4, 2), pointl_set(0, 2),
                                       pointl_set(2, 1), kIdentity, kNoColour, U_DIB_RGB_COLORS, U_SRCCOPY, dib.Info(),
                                       uint32_t(dib.bits.size()), dib.bits.data()));
    }
    FinishEmf(et, eht);
    ExpectPicture(path, [&](int x, int y) {
        for (int left : {4, 20}) {
            if (Inside(x, y, left, 3, left + 2, 5))
                return c[y - 3][x - left + 1];
            if (Inside(x, y, left, 10, left + 4, 12))
                return c[2][(x - left) / 2];
        }
        return kGround;
    });
    const std::string wmfPath = ScratchDir("wmf") + "/source-rows.wmf";
    WmfCanvas canvas(wmfPath, 40, 30);
    canvas.Add(U_WMRSETWINDOWEXT_set(U_POINT16{40, 30}));
    Dib dib = MakeDib(3, rows, 24);
    canvas.Add(U_WMRDIBBITBLT_set(U_POINT16{6, 5}, U_POINT16{2, 2}, U_POINT16{1, 0}, U_SRCCOPY, dib.Info(),
                                  uint32_t(dib.bits.size()), dib.bits.data()));
    ExpectPicture(canvas.Finish(), [&](int x, int y) {
        return Inside(x, y, 6, 5, 8, 7) ? c[y - 5][x - 6 + 1] : kWhite;
    });
}
