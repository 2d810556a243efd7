// Metafile text placed, turned and clipped as its records mean, each
// against the same text drawn another way by our own records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <uemf.h>
#include <uwmf.h>
#include <uemf_utf.h>

#include "RasterImage.h"
#include "codec_test_util.h"
#include "gdi/metafile/metafile_player.h"
#include "metafile_canvas.h"

using namespace codectest;

namespace {

const Rgb kInk{30, 110, 190};
const Rgb kFill{200, 60, 20};

void InkText(EMFTRACK* et, uint32_t align)
{
    Append(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    Append(et, U_EMRSETTEXTALIGN_set(align));
    Append(et, U_EMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
}

// A font made and selected, its escapement and orientation apart.
void SelectFont(EMFTRACK* et, EMFHANDLES* eht, int height, int escapement, int orientation, const char* face)
{
    uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
    U_LOGFONT font = logfont_set(height, 0, escapement, orientation, 400, 0, 0, 0, 0, 0, 0, 0, 0, name);
    free(name);
    uint32_t handle;
    Append(et, extcreatefontindirectw_set(&handle, eht, reinterpret_cast<char*>(&font), nullptr));
    Append(et, selectobject_set(handle, eht));
}

std::vector<uint32_t> Spacing(const std::vector<int>& values) { return {values.begin(), values.end()}; }

void Fill(EMFTRACK* et, EMFHANDLES* eht, Rgb colour)
{
    Append(et, selectobject_set(U_NULL_PEN, eht));
    EmfBrush(et, eht, colour);
}

void SetWorld(EMFTRACK* et, float m11, float m12, float m21, float m22, float dx, float dy)
{
    Append(et, U_EMRSETWORLDTRANSFORM_set(xform_set(m11, m12, m21, m22, dx, dy)));
}

}  // namespace

// In the advanced mode the orientation turns each glyph apart from its
// line: at escapement 0 and orientation 900 the line runs level and each
// glyph lies on its side, as a font turned a quarter draws it alone.
TEST(WmfText, OrientationTurnsGlyphsApartFromTheLine)
{
    const std::string dir = ScratchDir("wmf");
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(dir + "/apart.emf", 300, 200, &eht);
    InkText(et, U_TA_BASELINE);
    SelectFont(et, eht, -24, 0, 900, "Arial");
    const std::vector<uint32_t> dx = Spacing({31, 31, 31});
    AppendText(et, pointl_set(101, 120), u"Lkg", 0, U_GM_ADVANCED, &dx);
    FinishEmf(et, eht);

    et = StartExactEmf(dir + "/each.emf", 300, 200, &eht);
    InkText(et, U_TA_BASELINE);
    SelectFont(et, eht, -24, 900, 900, "Arial");
    AppendText(et, pointl_set(101, 120), u"L", 0, U_GM_COMPATIBLE, nullptr);
    AppendText(et, pointl_set(132, 120), u"k", 0, U_GM_COMPATIBLE, nullptr);
    AppendText(et, pointl_set(163, 120), u"g", 0, U_GM_COMPATIBLE, nullptr);
    FinishEmf(et, eht);
    const Pixels each = Load(dir + "/each.emf", kInk);
    EXPECT_GT(each.size(), 150u);
    EXPECT_EQ(Load(dir + "/apart.emf", kInk), each);
}

// A spacing array under a mapping of 15 logical units a pixel places each
// character where its sum of advances falls, rounded there, so that no
// error adds up; in a Windows metafile a string of odd length is padded
// before its spacing array.
TEST(WmfText, SpacingUnderAScalingMappingIsRoundedWhereEachCharacterFalls)
{
    const std::string dir = ScratchDir("wmf");
    auto canvas = [&](const std::string& name) {
        auto c = std::make_unique<WmfCanvas>(dir + name, 360, 120);
        c->Add(U_WMRSETWINDOWEXT_set(U_POINT16{int16_t(15 * 360), int16_t(15 * 120)}));
        c->Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
        c->Add(U_WMRSETTEXTALIGN_set(U_TA_BASELINE));
        c->Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
        c->SelectFont(-240, 0, 0, 400, 0, "Courier New");
        return c;
    };
    // 172 units are 11.47 pixels: rounded one by one they would be 11.
    std::unique_ptr<WmfCanvas> spaced = canvas("/spaced.wmf");
    std::vector<int16_t> dx(9, 172);
    spaced->Add(U_WMREXTTEXTOUT_set(U_POINT16{300, 900}, 9, 0, "kxkxkxkxk", dx.data(), U_RECT16{}));
    std::unique_ptr<WmfCanvas> each = canvas("/each.wmf");
    for (int k = 0; k < 9; k++)
        each->Add(U_WMRTEXTOUT_set(U_POINT16{int16_t(300 + 172 * k), 900}, const_cast<char*>(k % 2 ? "x" : "k")));
    const Pixels expected = Load(each->Finish(), kInk);
    EXPECT_GT(expected.size(), 200u);
    EXPECT_EQ(Load(spaced->Finish(), kInk), expected);
}

// Under an anisotropic mapping a spacing pair's advance takes the x scale
// and its rise the y scale.
TEST(WmfText, SpacingPairsTakeTheScaleOfTheirOwnAxis)
{
    const std::string dir = ScratchDir("wmf");
    auto start = [&](const std::string& name) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + name, 360, 200, &eht);
        Append(et, U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        Append(et, U_EMRSETWINDOWEXTEX_set(sizel_set(10, 10)));
        Append(et, U_EMRSETVIEWPORTEXTEX_set(sizel_set(20, 30)));
        InkText(et, U_TA_BASELINE);
        SelectFont(et, eht, -8, 0, 0, "Courier New");
        return std::pair{et, eht};
    };
    auto [et, eht] = start("/pairs.emf");
    const std::vector<uint32_t> dx = Spacing({12, 3, 12, 3, 12, 3, 12, 3, 12, 3, 12, 3});
    AppendText(et, pointl_set(10, 50), u"kxkxkx", U_ETO_PDY, U_GM_COMPATIBLE, &dx);
    FinishEmf(et, eht);
    std::tie(et, eht) = start("/each.emf");
    for (int k = 0; k < 6; k++)
        AppendText(et, pointl_set(10 + 12 * k, 50 - 3 * k), k % 2 ? u"x" : u"k", 0, U_GM_COMPATIBLE, nullptr);
    FinishEmf(et, eht);
    const Pixels expected = Load(dir + "/each.emf", kInk);
    EXPECT_GT(expected.size(), 200u);
    EXPECT_EQ(Load(dir + "/pairs.emf", kInk), expected);
}

// A clip rectangle cut out or kept under a turning world transform is the
// turned rectangle: excluded it stays blank, intersected nothing is drawn
// outside it.
TEST(WmfText, ClipRectanglesUnderATurningWorldAreTheirTurnedOutline)
{
    const std::string dir = ScratchDir("wmf");
    const float c = 0.8660254f, s = 0.5f;
    const U_RECTL box = rectl_set(pointl_set(-70, -25), pointl_set(60, 35));
    for (bool exclude : {true, false}) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + "/clipped.emf", 300, 200, &eht);
        Fill(et, eht, kFill);
        SetWorld(et, c, -s, s, c, 151, 97);
        Append(et, exclude ? U_EMREXCLUDECLIPRECT_set(box) : U_EMRINTERSECTCLIPRECT_set(box));
        SetWorld(et, 1, 0, 0, 1, 0, 0);
        Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(-5, -5), pointl_set(305, 205))));
        FinishEmf(et, eht);

        // The turned corners by hand, filled as a polygon over or under the
        // whole picture.
        std::vector<U_POINTL> corners;
        for (auto [x, y] : {std::pair{-70, -25}, {60, -25}, {60, 35}, {-70, 35}})
            corners.push_back(pointl_set(std::lround(c * x + s * y + 151), std::lround(-s * x + c * y + 97)));
        et = StartExactEmf(dir + "/byhand.emf", 300, 200, &eht);
        Fill(et, eht, kFill);
        if (exclude) {
            Append(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(-5, -5), pointl_set(305, 205))));
            EmfBrush(et, eht, kWhite);
        }
        Append(et, U_EMRPOLYGON_set(rectl_set(pointl_set(0, 0), pointl_set(300, 200)), 4, corners.data()));
        FinishEmf(et, eht);
        const Pixels expected = Load(dir + "/byhand.emf", kFill);
        EXPECT_GT(expected.size(), 7000u);
        EXPECT_EQ(Load(dir + "/clipped.emf", kFill), expected) << exclude;
    }
}

// With TA_UPDATECP text along a turned line moves the current position
// along the line: two runs end where one run of both does.
TEST(WmfText, UpdatedPositionMovesAlongATurnedLine)
{
    const std::string dir = ScratchDir("wmf");
    auto draw = [&](const std::string& name, const std::vector<std::u16string>& runs) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + name, 300, 200, &eht);
        InkText(et, U_TA_BASELINE | U_TA_UPDATECP);
        SelectFont(et, eht, -20, 900, 900, "Arial");
        Append(et, U_EMRMOVETOEX_set(pointl_set(120, 170)));
        for (const std::u16string& run : runs)
            AppendText(et, pointl_set(7, 9), run, 0, U_GM_COMPATIBLE, nullptr);
        FinishEmf(et, eht);
        return Load(dir + name, kInk);
    };
    const Pixels whole = draw("/whole.emf", {u"AbWdg"});
    EXPECT_GT(whole.size(), 250u);
    EXPECT_EQ(draw("/runs.emf", {u"Ab", u"Wdg"}), whole);
}

// A character written as a surrogate pair takes the advances of both its
// units: the next character starts after their sum.
TEST(WmfText, SurrogatePairTakesTheAdvancesOfBothUnits)
{
    const std::string dir = ScratchDir("wmf");
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(dir + "/pair.emf", 300, 100, &eht);
    InkText(et, U_TA_BASELINE);
    SelectFont(et, eht, -20, 0, 0, "Arial");
    const std::vector<uint32_t> dx = Spacing({23, 7, 12, 20, 20});
    AppendText(et, pointl_set(40, 60), u"A\U0001D400BC", 0, U_GM_COMPATIBLE, &dx);
    FinishEmf(et, eht);
    et = StartExactEmf(dir + "/each.emf", 300, 100, &eht);
    InkText(et, U_TA_BASELINE);
    SelectFont(et, eht, -20, 0, 0, "Arial");
    AppendText(et, pointl_set(40, 60), u"A", 0, U_GM_COMPATIBLE, nullptr);
    AppendText(et, pointl_set(63, 60), u"\U0001D400", 0, U_GM_COMPATIBLE, nullptr);
    AppendText(et, pointl_set(82, 60), u"B", 0, U_GM_COMPATIBLE, nullptr);
    AppendText(et, pointl_set(102, 60), u"C", 0, U_GM_COMPATIBLE, nullptr);
    FinishEmf(et, eht);
    const Pixels expected = Load(dir + "/each.emf", kInk);
    EXPECT_GT(expected.size(), 120u);
    EXPECT_EQ(Load(dir + "/pair.emf", kInk), expected);
}

// A turned glyph's cell is charged by its turned box: at 45 degrees a
// cell near square takes about twice its upright area, at a quarter turn
// the same.
TEST(WmfText, TurnedCellsAreChargedByTheirTurnedBox)
{
    const std::string dir = ScratchDir("wmf");
    auto cost = [&](int escapement, bool text) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + "/cost.emf", 1000, 800, &eht);
        InkText(et, U_TA_BASELINE);
        SelectFont(et, eht, -400, escapement, escapement, "Arial");
        if (text)
            AppendText(et, pointl_set(500, 400), u"WMBQ", 0, U_GM_COMPATIBLE, nullptr);
        FinishEmf(et, eht);
        CRasterImage img;
        EXPECT_TRUE(img.Load((dir + "/cost.emf").c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
        return gdi::LastPlaybackCost();
    };
    const double none = cost(0, false), upright = cost(0, true) - none;
    EXPECT_DOUBLE_EQ(cost(900, true) - none, upright);
    EXPECT_GT((cost(450, true) - none) / upright, 1.6);
}

namespace {

// "HHHH" in a 30-pixel font under the world transform scaling x and y
// apart, in the mode: the box of its ink.
RECT StretchedInk(const std::string& path, float sx, float sy, int mode)
{
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 400, 200, &eht);
    InkText(et, U_TA_BASELINE);
    SelectFont(et, eht, -30, 0, 0, "Arial");
    SetWorld(et, sx, 0, 0, sy, 20, 120);
    AppendText(et, pointl_set(0, 0), u"HHHH", 0, mode, nullptr);
    FinishEmf(et, eht);
    CRasterImage img;
    EXPECT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    return InkBox(img);
}

double Width(const RECT& r) { return double(r.right - r.left + 1); }
double Height(const RECT& r) { return double(r.bottom - r.top + 1); }

}  // namespace

// In the advanced mode a world transform that scales x and y apart
// stretches text with it; in the compatible mode the font keeps its
// proportions, sized by the two scales' mean.
TEST(WmfText, AdvancedTextStretchesWithTheWorld)
{
    const std::string dir = ScratchDir("wmf");
    const RECT plain = StretchedInk(dir + "/plain.emf", 1, 1, U_GM_ADVANCED);
    ASSERT_GT(Width(plain), 50);
    const RECT wide = StretchedInk(dir + "/wide.emf", 2.4f, 1.2f, U_GM_ADVANCED);
    EXPECT_NEAR(Width(wide) / Width(plain), 2.4, 0.1);
    EXPECT_NEAR(Height(wide) / Height(plain), 1.2, 0.1);
    const RECT tall = StretchedInk(dir + "/tall.emf", 0.8f, 2.0f, U_GM_ADVANCED);
    EXPECT_NEAR(Width(tall) / Width(plain), 0.8, 0.1);
    EXPECT_NEAR(Height(tall) / Height(plain), 2.0, 0.1);
    const RECT compatible = StretchedInk(dir + "/compatible.emf", 2.4f, 1.2f, U_GM_COMPATIBLE);
    EXPECT_NEAR(Width(compatible) / Width(plain), 1.8, 0.1);
    EXPECT_NEAR(Height(compatible) / Height(plain), 1.8, 0.1);
}

// A font is sized by the transform current when it is drawn with, not
// when it was made: made before the mapping or world changes, it draws as
// a font made after. A font of less than a pixel draws at one pixel, not
// at the default size.
TEST(WmfText, FontIsSizedWhenItIsDrawn)
{
    const std::string dir = ScratchDir("wmf");
    for (bool before : {true, false}) {
        WmfCanvas canvas(dir + (before ? "/before.wmf" : "/after.wmf"), 300, 120);
        canvas.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
        canvas.Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
        if (before)
            canvas.SelectFont(-160, 0, 0, 400, 0, "Arial");
        canvas.Add(U_WMRSETWINDOWEXT_set(U_POINT16{int16_t(4 * 300), int16_t(4 * 120)}));
        if (!before)
            canvas.SelectFont(-160, 0, 0, 400, 0, "Arial");
        canvas.Add(U_WMRTEXTOUT_set(U_POINT16{48, 80}, const_cast<char*>("Sized 7")));
        canvas.Finish();
    }
    const Pixels after = Load(dir + "/after.wmf", kInk);
    EXPECT_GT(after.size(), 700u);
    EXPECT_EQ(Load(dir + "/before.wmf", kInk), after);

    for (bool before : {true, false}) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + (before ? "/before.emf" : "/after.emf"), 300, 120, &eht);
        InkText(et, U_TA_BASELINE);
        if (before)
            SelectFont(et, eht, -16, 0, 0, "Arial");
        SetWorld(et, 2.5f, 0, 0, 2.5f, 10, 90);
        if (!before)
            SelectFont(et, eht, -16, 0, 0, "Arial");
        AppendText(et, pointl_set(0, 0), u"Sized 7", 0, U_GM_ADVANCED, nullptr);
        FinishEmf(et, eht);
    }
    const Pixels world = Load(dir + "/after.emf", kInk);
    EXPECT_GT(world.size(), 700u);
    EXPECT_EQ(Load(dir + "/before.emf", kInk), world);

    WmfCanvas tiny(dir + "/tiny.wmf", 300, 120);
    tiny.Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    tiny.SelectFont(-3, 0, 0, 400, 0, "Arial");
    tiny.Add(U_WMRTEXTOUT_set(U_POINT16{480, 800}, const_cast<char*>("Sized 7")));
    EXPECT_LT(Load(tiny.Finish(), kInk).size(), 15u);
}
