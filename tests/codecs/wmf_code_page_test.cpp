// A metafile's byte text read in the code page of its font's character
// set, and in the Symbol encoding in the face named Symbol: each drawn as
// the same text in UTF-16, as iconv and the published Symbol mapping read
// the bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <uemf.h>
#include <uwmf.h>
#include <uemf_utf.h>

#include "RasterImage.h"
#include "codec_test_util.h"
#include "metafile_canvas.h"

using namespace codectest;

namespace {

const Rgb kInk{20, 90, 200};
const int kWidth = 400, kHeight = 50;

EMFTRACK* StartLine(const std::string& path, const char* face, uint8_t charset, EMFHANDLES** eht)
{
    EMFTRACK* et = StartExactEmf(path, kWidth, kHeight, eht);
    Append(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    Append(et, U_EMRSETTEXTCOLOR_set(Ref(kInk)));
    uint16_t* name = U_Utf8ToUtf16le(face, 0, nullptr);
    U_LOGFONT font = logfont_set(-30, 0, 0, 0, 400, 0, 0, 0, charset, 0, 0, 0, 0, name);
    free(name);
    uint32_t handle;
    Append(et, extcreatefontindirectw_set(&handle, *eht, reinterpret_cast<char*>(&font), nullptr));
    Append(et, selectobject_set(handle, *eht));
    return et;
}

// A line of UTF-16 text at (9, 8), with its spacing where it has one.
Pixels Utf16Line(const std::string& path, const char* face, const std::u16string& text,
                 const std::vector<uint32_t>& spacing = {})
{
    EMFHANDLES* eht;
    EMFTRACK* et = StartLine(path, face, 0, &eht);
    AppendText(et, pointl_set(9, 8), text, 0, U_GM_COMPATIBLE, spacing.empty() ? nullptr : &spacing);
    FinishEmf(et, eht);
    return Load(path, kInk);
}

// The same line of bytes in an enhanced metafile's 8-bit text out, a
// spacing value a byte.
Pixels EmfBytesLine(const std::string& path, const char* face, uint8_t charset, const std::string& bytes,
                    const std::vector<uint32_t>& spacing)
{
    EMFHANDLES* eht;
    EMFTRACK* et = StartLine(path, face, charset, &eht);
    char* text = emrtext_set(pointl_set(9, 8), U_NUM_STR(bytes.size()), 1, const_cast<char*>(bytes.data()), 0,
                             rectl_set(pointl_set(0, 0), pointl_set(0, 0)), const_cast<uint32_t*>(spacing.data()));
    Append(et, U_EMREXTTEXTOUTA_set(rectl_set(pointl_set(0, 0), pointl_set(0, 0)), U_GM_COMPATIBLE, 1.0f, 1.0f,
                                    reinterpret_cast<PU_EMRTEXT>(text)));
    free(text);
    FinishEmf(et, eht);
    return Load(path, kInk);
}

// The same line in a Windows metafile of ten logical units a pixel: a text
// out, or an extended text out where it has spacing.
Pixels WmfBytesLine(const std::string& path, const char* face, uint8_t charset, const std::string& bytes,
                    const std::vector<uint32_t>& spacing = {})
{
    WmfCanvas canvas(path, kWidth, kHeight);
    canvas.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    canvas.Add(U_WMRSETTEXTCOLOR_set(Ref(kInk)));
    U_FONT* font = U_FONT_set(-300, 0, 0, 0, 400, 0, 0, 0, charset, 0, 0, 0, 0, const_cast<char*>(face));
    uint32_t handle;
    canvas.Add(wcreatefontindirect_set(&handle, canvas.Handles(), font));
    free(font);
    canvas.Add(wselectobject_set(handle, canvas.Handles()));
    if (spacing.empty()) {
        canvas.Add(U_WMRTEXTOUT_set(Logical(9, 8), const_cast<char*>(bytes.c_str())));
    } else {
        std::vector<int16_t> dx;
        for (uint32_t d : spacing)
            dx.push_back(int16_t(10 * d));
        canvas.Add(U_WMREXTTEXTOUT_set(Logical(9, 8), int16_t(bytes.size()), 0, bytes.data(), dx.data(), U_RECT16{}));
    }
    return Load(canvas.Finish(), kInk);
}

}  // namespace

// Each character set's code page, as Windows maps it, reads the same bytes
// as iconv does; the default set reads them in its face's: 1252 for a
// Western face, 936 for a Chinese one. Windows-1252 puts its quotes,
// dashes, euro, ellipsis and bullet at 0x80 to 0x9F.
TEST(WmfCodePage, SingleByteTextDrawsAsItsCodePageReadsIt)
{
    const std::string dir = ScratchDir("wmf");
    const std::string bytes = "Q\xC1\xE4\xF2\xD0\x80\x93";
    const struct {
        uint8_t charset;
        const char* face;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {U_ANSI_CHARSET, "DejaVu Sans", "\x93" "don\x92t\x94 5\x96" "30 mg \x80\x85\x95",
         u"\u201Cdon\u2019t\u201D 5\u201330 mg \u20AC\u2026\u2022"},
        {U_ANSI_CHARSET, "DejaVu Sans", bytes, u"Q\u00C1\u00E4\u00F2\u00D0\u20AC\u201C"},
        {U_DEFAULT_CHARSET, "DejaVu Sans", bytes, u"Q\u00C1\u00E4\u00F2\u00D0\u20AC\u201C"},
        {U_DEFAULT_CHARSET, "SimSun", bytes, u"Q\u9F84\u86D0\u20AC"},
        {U_EASTEUROPE_CHARSET, "DejaVu Sans", bytes, u"Q\u00C1\u00E4\u0148\u0110\u20AC\u201C"},
        {U_RUSSIAN_CHARSET, "DejaVu Sans", bytes, u"Q\u0411\u0434\u0442\u0420\u0402\u201C"},
        {U_GREEK_CHARSET, "DejaVu Sans", bytes, u"Q\u0391\u03B4\u03C2\u03A0\u20AC\u201C"},
        {U_TURKISH_CHARSET, "DejaVu Sans", bytes, u"Q\u00C1\u00E4\u00F2\u011E\u20AC\u201C"},
        {U_HEBREW_CHARSET, "DejaVu Sans", bytes, u"Q\u05B1\u05D4\u05E2\u05C0\u20AC\u201C"},
        {U_ARABIC_CHARSET, "DejaVu Sans", bytes, u"Q\u0621\u0646\u064D\u0630\u20AC\u201C"},
        {U_BALTIC_CHARSET, "DejaVu Sans", bytes, u"Q\u012E\u00E4\u0146\u0160\u20AC\u201C"},
        {163, "DejaVu Sans", bytes, u"Q\u00C1\u00E4\u0323\u0110\u20AC\u201C"},
        {U_THAI_CHARSET, "DejaVu Sans", bytes, u"Q\u0E21\u0E44\u0E52\u0E30\u20AC\u201C"},
        {U_OEM_CHARSET, "DejaVu Sans", bytes, u"Q\u2534\u03A3\u2265\u2568\u00C7\u00F4"},
        {U_MAC_CHARSET, "DejaVu Sans", bytes, u"Q\u00A1\u2030\u00DA\u2013\u00C4\u00EC"},
    };
    for (const auto& c : cases) {
        const Pixels expected = Utf16Line(dir + "/utf16.emf", c.face, c.text);
        EXPECT_GT(expected.size(), 250u) << int(c.charset);
        EXPECT_EQ(WmfBytesLine(dir + "/bytes.wmf", c.face, c.charset, c.bytes), expected) << int(c.charset);
    }
}

// In each double-byte code page a lead byte and its trail, trails below
// 0xA1 too, make one character that takes the spacing of both bytes; a
// byte the code page reads alone (936's euro, 950's 0x80) is one character;
// and a lead byte at the end of the text draws nothing and takes nothing
// after it, here the spacing array. Bytes and spacing are read so in
// enhanced and Windows metafiles' extended text outs alike.
TEST(WmfCodePage, DoubleByteCharactersTakeBothBytesSpacing)
{
    const std::string dir = ScratchDir("wmf");
    const struct {
        uint8_t charset;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {U_SHIFTJIS_CHARSET, "Q\x96\x7Bx\x95\x5Ck\x88", u"Q\u672Cx\u8868k"},
        {U_GB2312_CHARSET, "Q\x82\x83\x80\x83\x7Ck\xB1", u"Q\u5011\u20AC\u5104k"},
        {U_HANGEUL_CHARSET, "Q\x81\x41x\xF8\xFAk\xB0", u"Q\uAC02x\u8868k"},
        {U_CHINESEBIG5_CHARSET, "Q\xA4\x40\x80\xA4\x41k\xA5", u"Q\u4E00\u0080\u4E59k"},
        {U_JOHAB_CHARSET, "Q\x88\x61x\x88\x63k\x88", u"Q\uAC00x\uAC02k"},
    };
    const std::vector<uint32_t> byteSpacing = {11, 7, 13, 17, 5, 19, 23, 29};
    const std::vector<uint32_t> spacing = {11, 20, 17, 24, 23};
    for (const auto& c : cases) {
        const Pixels expected = Utf16Line(dir + "/utf16.emf", "WenQuanYi Micro Hei", c.text, spacing);
        EXPECT_GT(expected.size(), 400u) << int(c.charset);
        EXPECT_EQ(EmfBytesLine(dir + "/bytes.emf", "WenQuanYi Micro Hei", c.charset, c.bytes, byteSpacing), expected)
            << int(c.charset);
        EXPECT_EQ(WmfBytesLine(dir + "/bytes.wmf", "WenQuanYi Micro Hei", c.charset, c.bytes, byteSpacing), expected)
            << int(c.charset);
    }
}

// In the face named Symbol, bytes and the private-use units U+F020 to
// U+F0FF draw the Symbol encoding's characters: 'D' is Δ, 'm' μ, 'r' ρ,
// 0xB1 ±, 0xA3 ≤, 0xB3 ≥, 0xD6 √ and 0xE5 ∑, as its twin draws them.
TEST(WmfCodePage, SymbolCodesDrawTheSymbolEncoding)
{
    const std::string dir = ScratchDir("wmf");
    const Pixels expected = Utf16Line(dir + "/twin.emf", "Standard Symbols PS", u"\u0394\u03BC\u03C1 \u00B1\u2264\u2265\u221A\u2211");
    EXPECT_GT(expected.size(), 500u);
    EXPECT_EQ(WmfBytesLine(dir + "/bytes.wmf", "Symbol", U_SYMBOL_CHARSET, "Dmr \xB1\xA3\xB3\xD6\xE5"), expected);
    EXPECT_EQ(Utf16Line(dir + "/units.emf", "Symbol", u"\uF044\uF06D\uF072\uF020\uF0B1\uF0A3\uF0B3\uF0D6\uF0E5"),
              expected);
}
