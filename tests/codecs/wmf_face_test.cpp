// The face a metafile's font names, as its records carry it: the name and
// the pitch-and-family.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <uemf.h>
#include <uwmf.h>
#include <uemf_utf.h>

#include "RasterImage.h"
#include "codec_test_util.h"
#include "metafile_canvas.h"

using namespace codectest;

namespace {

const Rgb kInk{20, 90, 200};

// "Times" at 100 pixels an em, aligned by the text alignment at x.
std::string TimesAt(const std::string& path, int x, uint32_t align, const char* face)
{
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 500, 160, &eht);
    Append(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    Append(et, U_EMRSETTEXTALIGN_set(align | U_TA_BASELINE));
    Append(et, U_EMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
    U_LOGFONT font = logfont_set(-100, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, U_FF_ROMAN | U_VARIABLE_PITCH, name);
    free(name);
    uint32_t handle;
    Append(et, extcreatefontindirectw_set(&handle, eht, reinterpret_cast<char*>(&font), nullptr));
    Append(et, selectobject_set(handle, eht));
    AppendText(et, pointl_set(x, 120), u"Times", 0, U_GM_COMPATIBLE, nullptr);
    FinishEmf(et, eht);
    return path;
}

// A line in a font of the face name, pitch-and-family and character set,
// in a Windows metafile.
Pixels WmfLine(const std::string& path, const char* face, uint8_t pitchAndFamily, uint8_t charset = 0)
{
    WmfCanvas canvas(path, 300, 60);
    canvas.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    canvas.Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    U_FONT* font = U_FONT_set(-300, 0, 0, 0, 400, 0, 0, 0, charset, 0, 0, 0, pitchAndFamily, const_cast<char*>(face));
    uint32_t handle;
    canvas.Add(wcreatefontindirect_set(&handle, canvas.Handles(), font));
    free(font);
    canvas.Add(wselectobject_set(handle, canvas.Handles()));
    canvas.Add(U_WMRTEXTOUT_set(Logical(7, 10), const_cast<char*>("Quarterly figures")));
    return Load(canvas.Finish(), kInk);
}

// A line of Latin and Chinese text in the face, in an enhanced metafile,
// which holds the name in UTF-16.
Pixels EmfLine(const std::string& path, const char* face, const std::u16string& text = u"Q3 \u56fe\u8868")
{
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(path, 200, 50, &eht);
    Append(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    Append(et, U_EMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    EmfFont(et, eht, -30, 0, 400, 0, face);
    AppendText(et, pointl_set(9, 8), text, 0, U_GM_COMPATIBLE, nullptr);
    FinishEmf(et, eht);
    return Load(path, kInk);
}

// The same line in a Windows metafile, whose face name and text are bytes
// (ten logical units a pixel).
Pixels WmfBytesLine(const std::string& path, const char* face, uint8_t charset, const char* text)
{
    WmfCanvas canvas(path, 200, 50);
    canvas.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    canvas.Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    U_FONT* font = U_FONT_set(-300, 0, 0, 0, 400, 0, 0, 0, charset, 0, 0, 0, 0, const_cast<char*>(face));
    uint32_t handle;
    canvas.Add(wcreatefontindirect_set(&handle, canvas.Handles(), font));
    free(font);
    canvas.Add(wselectobject_set(handle, canvas.Handles()));
    canvas.Add(U_WMRTEXTOUT_set(Logical(9, 8), const_cast<char*>(text)));
    return Load(canvas.Finish(), kInk);
}

}  // namespace

// Times New Roman draws in its metric twin: "Times" advances 250 pixels at
// 100 an em, the sum of Times' widths (611, 278, 778, 444 and 389
// thousandths), so that ended at x it starts at x - 250.
TEST(WmfFace, TimesNewRomanAdvancesAsTimes)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels left = Load(TimesAt(dir + "/left.emf", 130, U_TA_LEFT, "Times New Roman"), kInk);
    EXPECT_GT(left.size(), 1500u);
    EXPECT_EQ(Load(TimesAt(dir + "/right.emf", 380, U_TA_RIGHT, "Times New Roman"), kInk), left);
}

// A Windows metafile's font of a name no configuration knows draws in the
// class of its pitch-and-family: roman as serif, swiss as sans. Under an
// East Asian character set the face is mapped by its script, not its
// class: the roman name draws as one of no class.
TEST(WmfFace, UnknownNamesDrawInTheirClass)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels roman = WmfLine(dir + "/roman.wmf", "Chart Face", U_FF_ROMAN | U_VARIABLE_PITCH);
    EXPECT_GT(roman.size(), 400u);
    EXPECT_EQ(WmfLine(dir + "/serif.wmf", "DejaVu Serif", 0), roman);
    const Pixels swiss = WmfLine(dir + "/swiss.wmf", "Chart Face", U_FF_SWISS | U_VARIABLE_PITCH);
    EXPECT_NE(swiss, roman);
    EXPECT_EQ(WmfLine(dir + "/sans.wmf", "DejaVu Sans", 0), swiss);
    const Pixels none = WmfLine(dir + "/none.wmf", "Chart Face", 0);
    EXPECT_NE(none, roman);
    for (uint8_t charset : {U_SHIFTJIS_CHARSET, U_HANGUL_CHARSET, U_JOHAB_CHARSET, U_GB2312_CHARSET,
                            U_CHINESEBIG5_CHARSET})
        EXPECT_EQ(WmfLine(dir + "/script.wmf", "Chart Face", U_FF_ROMAN | U_VARIABLE_PITCH, charset), none)
            << int(charset);
}

// Each Chinese face name and its Latin alias draws in the Chinese face we
// install, its Latin glyphs too, not in the default face.
TEST(WmfFace, ChineseNamesDrawInTheChineseFace)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels chinese = EmfLine(dir + "/wqy.emf", "WenQuanYi Micro Hei");
    EXPECT_GT(chinese.size(), 300u);
    EXPECT_NE(EmfLine(dir + "/dejavu.emf", "DejaVu Sans"), chinese);
    for (const char* face : {"宋体", "SimSun", "新宋体", "NSimSun", "黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
        EXPECT_EQ(EmfLine(dir + "/alias.emf", face), chinese) << face;
}

// A Windows metafile's face name is read in the code page of its font's
// text: 黑体 and 宋体 in code page 936 under GB2312 and 宋体 in 932 under
// Shift-JIS name the Chinese face, as does 宋体 in UTF-8 under the default
// set, which names no code page, and in code page 936 under the ANSI set,
// whose text is still Windows-1252; the text is read in the same code page
// ("Q3 图表" or "Q3 表"). The text of a Western font stays one character
// a byte.
TEST(WmfFace, NamesAndTextAreReadInTheirCodePage)
{
    const std::string dir = ScratchDir("wmf");
    const char* chart = "Q3 \xCD\xBC\xB1\xED";
    const std::u16string chinese = u"Q3 \u56fe\u8868";
    const struct {
        uint8_t charset;
        const char* face;
        const char* text;
        std::u16string expected;
    } cases[] = {
        {U_GB2312_CHARSET, "\xBA\xDA\xCC\xE5", chart, chinese},
        {U_GB2312_CHARSET, "\xCB\xCE\xCC\xE5", chart, chinese},
        {U_SHIFTJIS_CHARSET, "\x91\x76\x91\xCC", "Q3 \x95\x5C", u"Q3 \u8868"},
        {U_DEFAULT_CHARSET, "\xE5\xAE\x8B\xE4\xBD\x93", chart, chinese},
        {U_ANSI_CHARSET, "\xCB\xCE\xCC\xE5", "Q3 \x96", u"Q3 \u2013"},
        {U_ANSI_CHARSET, "WenQuanYi Micro Hei", chart, u"Q3 \u00CD\u00BC\u00B1\u00ED"},
    };
    for (const auto& c : cases) {
        const Pixels expected = EmfLine(dir + "/line.emf", "WenQuanYi Micro Hei", c.expected);
        EXPECT_GT(expected.size(), 200u) << int(c.charset) << " " << c.face;
        EXPECT_EQ(WmfBytesLine(dir + "/bytes.wmf", c.face, c.charset, c.text), expected) << int(c.charset) << " " << c.face;
    }
}
