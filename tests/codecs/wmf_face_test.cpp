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

// A line in a font of the face name and pitch-and-family, in a Windows
// metafile.
Pixels WmfLine(const std::string& path, const char* face, uint8_t pitchAndFamily)
{
    WmfCanvas canvas(path, 300, 60);
    canvas.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    canvas.Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    U_FONT* font = U_FONT_set(-300, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, pitchAndFamily, const_cast<char*>(face));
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
// class of its pitch-and-family: roman as serif, swiss as sans.
TEST(WmfFace, UnknownNamesDrawInTheirClass)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels roman = WmfLine(dir + "/roman.wmf", "Chart Face", U_FF_ROMAN | U_VARIABLE_PITCH);
    EXPECT_GT(roman.size(), 400u);
    EXPECT_EQ(WmfLine(dir + "/serif.wmf", "DejaVu Serif", 0), roman);
    const Pixels swiss = WmfLine(dir + "/swiss.wmf", "Chart Face", U_FF_SWISS | U_VARIABLE_PITCH);
    EXPECT_NE(swiss, roman);
    EXPECT_EQ(WmfLine(dir + "/sans.wmf", "DejaVu Sans", 0), swiss);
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

// A Chinese system writes a Windows metafile's face names and the text of
// a GB2312 font in code page 936: 黑体 and 宋体 name the Chinese face, and
// "Q3 图表" is two Latin characters, a space and two Chinese ones. The
// text of a Western font stays one character a byte.
TEST(WmfFace, CodePage936NamesAndTextDrawInTheChineseFace)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels chinese = EmfLine(dir + "/wqy-line.emf", "WenQuanYi Micro Hei");
    const char* chart = "Q3 \xCD\xBC\xB1\xED";
    for (const char* face : {"\xBA\xDA\xCC\xE5", "\xCB\xCE\xCC\xE5"})
        EXPECT_EQ(WmfBytesLine(dir + "/gbk.wmf", face, 134, chart), chinese) << face;
    EXPECT_EQ(WmfBytesLine(dir + "/latin.wmf", "WenQuanYi Micro Hei", 0, chart),
              EmfLine(dir + "/latin-line.emf", "WenQuanYi Micro Hei", u"Q3 \u00CD\u00BC\u00B1\u00ED"));
}
