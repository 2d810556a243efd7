// Metafiles written through an independent library (libuemf) for the
// metafile tests: a placeable canvas, an enhanced one, brushes, and where
// the ink lands.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <uemf.h>
#include <uwmf.h>
#include <uemf_utf.h>

#include "RasterImage.h"
#include "codec_test_util.h"

namespace codectest {

inline const Rgb kWhite{255, 255, 255};

using Pixels = std::set<std::pair<int, int>>;

inline void Append(EMFTRACK* et, char* record) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), et, 1); }

// A text record; without a spacing array its offset is 0, as in a file
// that has none.
inline void AppendText(EMFTRACK* et, U_POINTL at, const std::u16string& text, uint32_t options, int mode,
                const std::vector<uint32_t>* spacing)
{
    std::vector<uint32_t> none(text.size() * 2, 0);
    char* record = emrtext_set(at, U_NUM_STR(text.size()), 2, const_cast<char16_t*>(text.data()), options,
                               rectl_set(pointl_set(0, 0), pointl_set(0, 0)),
                               const_cast<uint32_t*>(spacing ? spacing->data() : none.data()));
    if (!spacing)
        memset(record + 36, 0, 4);
    Append(et, U_EMREXTTEXTOUTW_set(rectl_set(pointl_set(0, 0), pointl_set(0, 0)), mode, 1.0f, 1.0f,
                                    reinterpret_cast<PU_EMRTEXT>(record)));
    free(record);
}

inline U_COLORREF Ref(Rgb c) { return U_RGB(c.r, c.g, c.b); }

inline bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// Every pixel of the picture as expected(x, y) gives it.
inline void ExpectPicture(const std::string& path, const std::function<Rgb(int, int)>& expected)
{
    CRasterImage img;
    ASSERT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    for (int y = 0; y < int(img.GetHeight()); y++)
        for (int x = 0; x < int(img.GetWidth()); x++)
            ASSERT_EQ(PixelTopDown(img, x, y), expected(x, y)) << x << "," << y;
}

// The pixels of a colour, relative to the point.
inline Pixels PixelsOf(CRasterImage& img, Rgb colour, int x0 = 0, int y0 = 0)
{
    Pixels out;
    for (int y = 0; y < int(img.GetHeight()); y++)
        for (int x = 0; x < int(img.GetWidth()); x++)
            if (PixelTopDown(img, x, y) == colour)
                out.insert({x - x0, y - y0});
    return out;
}

inline Pixels Load(const std::string& path, Rgb colour, int x0 = 0, int y0 = 0)
{
    CRasterImage img;
    EXPECT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    return PixelsOf(img, colour, x0, y0);
}

// A pixel is the square right and down of its corner: a quarter turn
// counter-clockwise on the screen takes the square at (x, y) to (y, -x - 1).
inline Pixels TurnedQuarter(const Pixels& upright, int quarters)
{
    Pixels out;
    for (auto [x, y] : upright) {
        for (int q = 0; q < quarters; q++)
            std::tie(x, y) = std::pair{y, -x - 1};
        out.insert({x, y});
    }
    return out;
}

// A picture whose frame is exactly its size in pixels, so that nothing
// but the drawing's own transform moves what it draws.
inline EMFTRACK* StartExactEmf(const std::string& path, int width, int height, EMFHANDLES** eht)
{
    EMFTRACK* et = nullptr;
    EXPECT_EQ(emf_start(path.c_str(), 4096, 4096, &et), 0);
    emf_htable_create(128, 128, eht);
    U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(width, height));
    U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(width * 254 / 10, height * 254 / 10));
    Append(et, U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(1000, 1000), sizel_set(254, 254), 0));
    return et;
}

struct Affine {
    float m11, m12, m21, m22, dx, dy;
    POINT apply(double x, double y) const
    {
        return {LONG(std::lround(m11 * x + m21 * y + dx)), LONG(std::lround(m12 * x + m22 * y + dy))};
    }
};

inline Pixels Shifted(const Pixels& p, int dx, int dy)
{
    Pixels out;
    for (auto [x, y] : p)
        out.insert({x + dx, y + dy});
    return out;
}

inline void WmfBrush(WMFTRACK* wt, WMFHANDLES* wht, Rgb c)
{
    uint32_t brush;
    U_WLOGBRUSH lb = U_WLOGBRUSH_set(U_BS_SOLID, U_RGB(c.r, c.g, c.b), 0);
    wmf_append(reinterpret_cast<U_METARECORD*>(wcreatebrushindirect_set(&brush, wht, lb)), wt, 1);
    wmf_append(reinterpret_cast<U_METARECORD*>(wselectobject_set(brush, wht)), wt, 1);
}

inline void EmfBrush(EMFTRACK* et, EMFHANDLES* eht, Rgb c)
{
    uint32_t brush;
    U_LOGBRUSH lb = logbrush_set(U_BS_SOLID, U_RGB(c.r, c.g, c.b), 0);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(createbrushindirect_set(&brush, eht, lb)), et, 1);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(selectobject_set(brush, eht)), et, 1);
}

// An enhanced metafile of the given size in pixels of a 1920 x 1080 screen
// of 508 x 286 mm, its header written.
inline EMFTRACK* StartEmf(const std::string& path, int width, int height, EMFHANDLES** eht)
{
    EMFTRACK* et = nullptr;
    EXPECT_EQ(emf_start(path.c_str(), 4096, 4096, &et), 0);
    emf_htable_create(128, 128, eht);
    U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(width, height));
    U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(width * 2646 / 100, height * 2646 / 100));
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr,
                                                                  sizel_set(1920, 1080), sizel_set(508, 286), 0)),
               et, 1);
    return et;
}

// A font made and selected, its escapement its orientation too.
inline void EmfFont(EMFTRACK* et, EMFHANDLES* eht, int height, int escapement, int weight, uint8_t underline,
                    const char* face)
{
    uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
    U_LOGFONT font = logfont_set(height, 0, escapement, escapement, weight, 0, underline, 0, 0, 0, 0, 0, 0, name);
    free(name);
    uint32_t handle;
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(extcreatefontindirectw_set(&handle, eht, reinterpret_cast<char*>(&font), nullptr)),
               et, 1);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(selectobject_set(handle, eht)), et, 1);
}

// An exact picture of 40 x 30 painted in the ground colour, without a pen.
inline EMFTRACK* StartGround(const std::string& path, EMFHANDLES** eht, Rgb ground)
{
    EMFTRACK* et = StartExactEmf(path, 40, 30, eht);
    EmfBrush(et, *eht, ground);
    Append(et, selectobject_set(U_NULL_PEN, *eht));
    Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(41, 31))));
    return et;
}

inline void FinishEmf(EMFTRACK* et, EMFHANDLES* eht)
{
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMREOF_set(0, nullptr, et)), et, 1);
    EXPECT_EQ(emf_finish(et, eht), 0);
    emf_free(&et);
    emf_htable_free(&eht);
}

// A placeable metafile of 192 x 96 pixels, ten logical units a pixel, with
// a pen of its own colour so that outlines can be told from text.
class WmfCanvas {
public:
    // width x height pixels on the screen, ten logical units a pixel.
    explicit WmfCanvas(const std::string& path, int width = 192, int height = 96) : m_path(path)
    {
        EXPECT_EQ(wmf_start(path.c_str(), 4096, 4096, &m_wt), 0);
        wmf_htable_create(128, 128, &m_wht);
        U_PAIRF* size = U_PAIRF_set(width / 96.0f, height / 96.0f);
        wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(size, 1440)), m_wt, 1);
        free(size);
        Add(U_WMRSETWINDOWEXT_set(U_POINT16{int16_t(10 * width), int16_t(10 * height)}));
    }

    void Add(char* record) { wmf_append(reinterpret_cast<U_METARECORD*>(record), m_wt, 1); }
    // A font made and selected, in logical units.
    void SelectFont(int16_t height, int16_t width, int16_t escapement, int16_t weight, uint8_t underline,
                    const char* face)
    {
        U_FONT* font = U_FONT_set(height, width, escapement, escapement, weight, 0, underline, 0, 0, 0, 0, 0, 0,
                                  const_cast<char*>(face));
        uint32_t handle;
        Add(wcreatefontindirect_set(&handle, m_wht, font));
        free(font);
        Add(wselectobject_set(handle, m_wht));
    }
    WMFTRACK* Track() { return m_wt; }
    WMFHANDLES* Handles() { return m_wht; }

    std::string Finish()
    {
        Add(U_WMREOF_set());
        EXPECT_EQ(wmf_finish(m_wt), 0);
        wmf_free(&m_wt);
        wmf_htable_free(&m_wht);
        return m_path;
    }

private:
    std::string m_path;
    WMFTRACK* m_wt = nullptr;
    WMFHANDLES* m_wht = nullptr;
};

inline U_POINT16 Logical(int x, int y)
{
    return U_POINT16{int16_t(10 * x), int16_t(10 * y)};
}

// The box of every pixel that is not white, or an empty box.
inline RECT InkBox(CRasterImage& img)
{
    RECT box{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < int(img.GetHeight()); y++)
        for (int x = 0; x < int(img.GetWidth()); x++)
            if (!(PixelTopDown(img, x, y) == kWhite)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

}  // namespace codectest
