// The text records drawn as the ones they stand for: small and poly text
// outs as extended text outs, and the character extra and justification as
// the spacing arrays they amount to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <uemf.h>
#include <uwmf.h>
#include <uemf_utf.h>

#include "RasterImage.h"
#include "codec_test_util.h"
#include "gdi/font.h"
#include "metafile_canvas.h"

using namespace codectest;

namespace {

const Rgb kInk{30, 110, 190};
const Rgb kBack{200, 60, 20};

// Ink on a transparent background, and the background colour for the
// rectangles of ETO_OPAQUE.
void InkOn(EMFTRACK* et, EMFHANDLES* eht, int height)
{
    Append(et, U_EMRSETBKMODE_set(U_TRANSPARENT));
    Append(et, U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
    Append(et, U_EMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    Append(et, U_EMRSETBKCOLOR_set(U_RGB(kBack.r, kBack.g, kBack.b)));
    EmfFont(et, eht, -height, 0, 400, 0, "Arial");
}

U_RECTL Box(int left, int top, int right, int bottom) { return rectl_set(pointl_set(left, top), pointl_set(right, bottom)); }

// An extended text out with its rectangle; no spacing array when dx is
// empty.
void ExtText(EMFTRACK* et, int x, int y, const std::u16string& text, uint32_t options, U_RECTL rect,
             const std::vector<uint32_t>& dx, int mode = U_GM_COMPATIBLE)
{
    std::vector<uint32_t> none(text.size(), 0);
    char* record = emrtext_set(pointl_set(x, y), U_NUM_STR(text.size()), 2, const_cast<char16_t*>(text.data()), options,
                               rect, const_cast<uint32_t*>(dx.empty() ? none.data() : dx.data()));
    if (dx.empty())
        memset(record + 36, 0, 4);
    Append(et, U_EMREXTTEXTOUTW_set(Box(0, 0, 0, 0), mode, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(record)));
    free(record);
}

// A record built byte by byte, its type and size first.
class RawRecord {
public:
    explicit RawRecord(uint32_t type) : m_bytes(8, 0) { Put32(0, type); }
    size_t Size() const { return m_bytes.size(); }
    void Add32(uint32_t v) { m_bytes.resize(m_bytes.size() + 4), Put32(m_bytes.size() - 4, v); }
    void Put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            m_bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    void AddBytes(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
        m_bytes.resize((m_bytes.size() + 3) & ~size_t(3), 0);
    }
    void AppendTo(EMFTRACK* et)
    {
        Put32(4, uint32_t(m_bytes.size()));
        char* copy = static_cast<char*>(malloc(m_bytes.size()));
        memcpy(copy, m_bytes.data(), m_bytes.size());
        Append(et, copy);
    }

private:
    std::vector<uint8_t> m_bytes;
};

struct PolyEntry {
    int x, y;
    std::u16string text;
    uint32_t options;
    U_RECTL rect;
    std::vector<uint32_t> dx;
};

// A poly text out, 8-bit or UTF-16, its strings and spacing arrays after
// its text objects.
void PolyText(EMFTRACK* et, bool wide, const std::vector<PolyEntry>& entries)
{
    RawRecord r(wide ? U_EMR_POLYTEXTOUTW : U_EMR_POLYTEXTOUTA);
    for (int i = 0; i < 4; i++)
        r.Add32(0);  // bounds
    const float one = 1.0f;
    uint32_t scale;
    memcpy(&scale, &one, 4);
    r.Add32(U_GM_COMPATIBLE);
    r.Add32(scale);
    r.Add32(scale);
    r.Add32(uint32_t(entries.size()));
    std::vector<size_t> objects;
    for (const PolyEntry& e : entries) {
        objects.push_back(r.Size());
        for (uint32_t v : {uint32_t(e.x), uint32_t(e.y), uint32_t(e.text.size()), 0u, e.options, uint32_t(e.rect.left),
                           uint32_t(e.rect.top), uint32_t(e.rect.right), uint32_t(e.rect.bottom), 0u})
            r.Add32(v);
    }
    for (size_t i = 0; i < entries.size(); i++) {
        const PolyEntry& e = entries[i];
        r.Put32(objects[i] + 12, uint32_t(r.Size()));
        if (wide) {
            r.AddBytes(e.text.data(), 2 * e.text.size());
        } else {
            const std::string bytes(e.text.begin(), e.text.end());
            r.AddBytes(bytes.data(), bytes.size());
        }
        if (!e.dx.empty()) {
            r.Put32(objects[i] + 36, uint32_t(r.Size()));
            r.AddBytes(e.dx.data(), 4 * e.dx.size());
        }
    }
    r.AppendTo(et);
}

void SmallText(EMFTRACK* et, int x, int y, const std::u16string& text, uint32_t options, U_RECTL rect, int mode)
{
    std::string bytes;
    if (options & U_ETO_SMALL_CHARS)
        bytes.assign(text.begin(), text.end());
    else
        bytes.assign(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    Append(et, U_EMRSMALLTEXTOUT_set(pointl_set(x, y), U_NUM_STR(text.size()), options, mode, 1.0f, 1.0f, rect,
                                     bytes.data()));
}

void SetWorld(EMFTRACK* et, float m11, float m22)
{
    Append(et, U_EMRSETWORLDTRANSFORM_set(xform_set(m11, 0, 0, m22, 0, 0)));
}

int Advance(int height, char32_t c)
{
    LOGFONT font{};
    font.lfHeight = -height;
    font.lfWeight = 400;
    strcpy(font.lfFaceName, "Arial");
    std::shared_ptr<const gdi::GlyphImage> glyph = gdi::fontFor(font)->glyph(c);
    return glyph ? glyph->advance : 0;
}

// Each character's advance in the font, with what is added after it.
std::vector<uint32_t> AdvancesPlus(int height, const std::u16string& text, const std::vector<int>& added)
{
    std::vector<uint32_t> dx;
    for (size_t i = 0; i < text.size(); i++)
        dx.push_back(uint32_t(Advance(height, text[i]) + added[i]));
    return dx;
}

// META_SETTEXTJUSTIFICATION byte by byte: the writer library gives it
// another record's function.
char* WmfJustification(uint16_t breaks, int16_t extra)
{
    const uint16_t words[5] = {5, 0, 0x020A, breaks, uint16_t(extra)};
    char* record = static_cast<char*>(malloc(sizeof(words)));
    memcpy(record, words, sizeof(words));
    return record;
}

// The pixels of the ink and of the background, both.
std::pair<Pixels, Pixels> Drawn(const std::string& path)
{
    CRasterImage img;
    EXPECT_TRUE(img.Load(path.c_str(), RASTER_FORMAT_WMF)) << img.GetLastError();
    return {PixelsOf(img, kInk), PixelsOf(img, kBack)};
}

// The picture draws the reference's ink and background pixel for pixel,
// the reference drawing at least so many of each.
void ExpectDrawnAs(const std::string& path, const std::string& reference, size_t ink, size_t back)
{
    const auto [referenceInk, referenceBack] = Drawn(reference);
    EXPECT_GT(referenceInk.size(), ink);
    EXPECT_GT(referenceBack.size(), back);
    const auto [drawnInk, drawnBack] = Drawn(path);
    EXPECT_EQ(drawnInk, referenceInk);
    EXPECT_EQ(drawnBack, referenceBack);
}

// A Windows metafile whose text is inked transparent on its baseline, in
// Arial 20 pixels an em.
std::unique_ptr<WmfCanvas> ArialOnBaseline(const std::string& path, int width, int height)
{
    auto c = std::make_unique<WmfCanvas>(path, width, height);
    c->Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    c->Add(U_WMRSETTEXTALIGN_set(U_TA_BASELINE));
    c->Add(U_WMRSETTEXTCOLOR_set(U_RGB(kInk.r, kInk.g, kInk.b)));
    c->SelectFont(-200, 0, 0, 400, 0, "Arial");
    return c;
}

}  // namespace

// A small text out draws as an extended text out of the same text: in
// bytes or in UTF-16, without a rectangle or with one before its string
// that it is clipped to, in the compatible or the advanced mode.
TEST(WmfTextRecords, SmallTextOutDrawsAsAnExtendedTextOut)
{
    const std::string dir = ScratchDir("wmf");
    const U_RECTL clip = Box(128, 80, 171, 122);
    for (bool small : {true, false}) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + (small ? "/small.emf" : "/ext.emf"), 300, 160, &eht);
        InkOn(et, eht, 24);
        SetWorld(et, 1.5f, 0.75f);
        if (small)
            SmallText(et, 14, 60, u"Fig 7\u00e9", U_ETO_SMALL_CHARS | U_ETO_NO_RECT, clip, U_GM_ADVANCED);
        else
            ExtText(et, 14, 60, u"Fig 7\u00e9", 0, Box(0, 0, 0, 0), {}, U_GM_ADVANCED);
        SetWorld(et, 1, 1);
        if (small)
            SmallText(et, 121, 110, u"W\u0416q", U_ETO_CLIPPED | U_ETO_OPAQUE, clip, U_GM_COMPATIBLE);
        else
            ExtText(et, 121, 110, u"W\u0416q", U_ETO_CLIPPED | U_ETO_OPAQUE, clip, {});
        FinishEmf(et, eht);
    }
    ExpectDrawnAs(dir + "/small.emf", dir + "/ext.emf", 500, 1000);
}

// A poly text out draws each of its strings as an extended text out, each
// at its own point with its own options, rectangle and spacing, found at
// offsets from the start of the record.
TEST(WmfTextRecords, PolyTextOutDrawsEachStringAsAnExtendedTextOut)
{
    const std::string dir = ScratchDir("wmf");
    const std::vector<PolyEntry> wide = {{23, 50, u"Wide\u0416", 0, Box(0, 0, 0, 0), {}},
                                         {41, 111, u"kx7", U_ETO_OPAQUE, Box(35, 88, 122, 117), {15, 11, 13}}};
    const std::vector<PolyEntry> bytes = {{150, 62, u"Byte", U_ETO_CLIPPED, Box(152, 37, 181, 71), {}}};
    EMFHANDLES* eht;
    EMFTRACK* et = StartExactEmf(dir + "/poly.emf", 300, 160, &eht);
    InkOn(et, eht, 24);
    PolyText(et, true, wide);
    PolyText(et, false, bytes);
    FinishEmf(et, eht);
    et = StartExactEmf(dir + "/ext.emf", 300, 160, &eht);
    InkOn(et, eht, 24);
    for (const PolyEntry& e : wide)
        ExtText(et, e.x, e.y, e.text, e.options, e.rect, e.dx);
    ExtText(et, bytes[0].x, bytes[0].y, bytes[0].text, bytes[0].options, bytes[0].rect, {});
    FinishEmf(et, eht);
    ExpectDrawnAs(dir + "/poly.emf", dir + "/ext.emf", 600, 1500);
}

// The justification spreads its extra pixels evenly over the break
// characters, going on across the runs of a line until it is set again:
// 25 over 3 spaces are 8, 8 and 9, the 9 in the second run; -25 are -9,
// -8 and -8, the remainder taken from the first break.
TEST(WmfTextRecords, JustificationSpreadsItsExtraOverTheLinesBreaks)
{
    const std::string dir = ScratchDir("wmf");
    const std::u16string before = u"x y", first = u"ab c", second = u"d ef g";
    for (const auto& [extra, shares] : {std::pair{25, std::vector<int>{8, 8, 9}}, {-25, {-9, -8, -8}}}) {
        EMFHANDLES* eht;
        EMFTRACK* et = StartExactEmf(dir + "/justified.emf", 300, 100, &eht);
        InkOn(et, eht, 20);
        for (const char16_t* line : {before.c_str(), first.c_str()}) {
            RawRecord justify(U_EMR_SETTEXTJUSTIFICATION);
            justify.Add32(uint32_t(extra));
            justify.Add32(3);  // breaks
            justify.AppendTo(et);
            if (line == before.c_str())
                SmallText(et, 17, 30, before, U_ETO_NO_RECT, Box(0, 0, 0, 0), U_GM_COMPATIBLE);
        }
        SmallText(et, 17, 60, first, U_ETO_NO_RECT, Box(0, 0, 0, 0), U_GM_COMPATIBLE);
        int x = 17 + shares[0];
        for (char16_t c : first)
            x += Advance(20, c);
        SmallText(et, x, 60, second, U_ETO_NO_RECT | U_ETO_SMALL_CHARS, Box(0, 0, 0, 0), U_GM_COMPATIBLE);
        FinishEmf(et, eht);

        et = StartExactEmf(dir + "/spaced.emf", 300, 100, &eht);
        InkOn(et, eht, 20);
        ExtText(et, 17, 30, before, 0, Box(0, 0, 0, 0), AdvancesPlus(20, before, {0, shares[0], 0}));
        ExtText(et, 17, 60, first + second, 0, Box(0, 0, 0, 0),
                AdvancesPlus(20, first + second, {0, 0, shares[0], 0, 0, shares[1], 0, 0, shares[2], 0}));
        FinishEmf(et, eht);
        const auto [expected, none] = Drawn(dir + "/spaced.emf");
        EXPECT_GT(expected.size(), 300u) << extra;
        EXPECT_EQ(Drawn(dir + "/justified.emf").first, expected) << extra;
    }
}

// In a Windows metafile the character extra and the justification are in
// logical units, rounded to pixels when set (37 units of a tenth of a
// pixel are 4 pixels, 127 over 2 breaks 6 and 7); a spacing array places
// its characters without them, and restoring the saved state drops them.
TEST(WmfTextRecords, CharacterExtraAndJustificationAddToTextWithoutSpacing)
{
    const std::string dir = ScratchDir("wmf");
    const std::string text = "ab cd e";
    const std::vector<int16_t> dx = {130, 90, 60, 120, 100, 80, 90};
    auto canvas = [&](const std::string& name) { return ArialOnBaseline(dir + name, 300, 120); };
    std::unique_ptr<WmfCanvas> set = canvas("/extra.wmf");
    set->Add(U_WMRSAVEDC_set());
    set->Add(U_WMRSETTEXTCHAREXTRA_set(37));
    set->Add(WmfJustification(2, 127));
    set->Add(U_WMRTEXTOUT_set(Logical(15, 30), const_cast<char*>(text.c_str())));
    set->Add(U_WMREXTTEXTOUT_set(Logical(15, 65), 7, 0, text.c_str(), const_cast<int16_t*>(dx.data()), U_RECT16{}));
    set->Add(U_WMRRESTOREDC_set(-1));
    set->Add(U_WMRTEXTOUT_set(Logical(15, 100), const_cast<char*>(text.c_str())));

    std::unique_ptr<WmfCanvas> spaced = canvas("/spaced.wmf");
    const std::u16string wide(text.begin(), text.end());
    std::vector<int16_t> placed;
    for (uint32_t pixels : AdvancesPlus(20, wide, {4, 4, 4 + 6, 4, 4, 4 + 7, 4}))
        placed.push_back(int16_t(10 * pixels));
    spaced->Add(U_WMREXTTEXTOUT_set(Logical(15, 30), 7, 0, text.c_str(), placed.data(), U_RECT16{}));
    spaced->Add(U_WMREXTTEXTOUT_set(Logical(15, 65), 7, 0, text.c_str(), const_cast<int16_t*>(dx.data()), U_RECT16{}));
    spaced->Add(U_WMRTEXTOUT_set(Logical(15, 100), const_cast<char*>(text.c_str())));
    const Pixels expected = Load(spaced->Finish(), kInk);
    EXPECT_GT(expected.size(), 600u);
    EXPECT_EQ(Load(set->Finish(), kInk), expected);
}

// META_SETTEXTCHAREXTRA holds a signed value: a negative extra draws each
// character closer to the next, -37 units of a tenth of a pixel by 4
// pixels and -14 by 1.
TEST(WmfTextRecords, NegativeCharacterExtraTightensText)
{
    const std::string dir = ScratchDir("wmf");
    const std::string text = "Wab cd";
    const std::u16string wide(text.begin(), text.end());
    auto canvas = [&](const std::string& name) { return ArialOnBaseline(dir + name, 300, 90); };
    std::unique_ptr<WmfCanvas> set = canvas("/tight.wmf");
    std::unique_ptr<WmfCanvas> spaced = canvas("/tight-spaced.wmf");
    const struct {
        int16_t extra;
        int pixels, y;
    } lines[] = {{-37, -4, 30}, {-14, -1, 70}};
    for (const auto& line : lines) {
        set->Add(U_WMRSETTEXTCHAREXTRA_set(uint16_t(line.extra)));
        set->Add(U_WMRTEXTOUT_set(Logical(15, line.y), const_cast<char*>(text.c_str())));
        std::vector<int16_t> placed;
        for (uint32_t pixels : AdvancesPlus(20, wide, std::vector<int>(wide.size(), line.pixels)))
            placed.push_back(int16_t(10 * pixels));
        spaced->Add(U_WMREXTTEXTOUT_set(Logical(15, line.y), int16_t(text.size()), 0, text.c_str(), placed.data(),
                                        U_RECT16{}));
    }
    const Pixels expected = Load(spaced->Finish(), kInk);
    EXPECT_GT(expected.size(), 500u);
    EXPECT_EQ(Load(set->Finish(), kInk), expected);
}

// In the advanced mode the justification is set in logical units along x,
// as many pixels as the world makes them, and added along the turned line.
// Turned by 36.87 degrees (a cosine of 0.8) and stretched twice along the
// text, 20 units are 40 pixels: the glyphs after the break move by
// (32, -24). Turned by 216.87 degrees and stretched twice across it, they
// are 20 pixels: (-16, 12). A spacing array, which carries an enhanced
// metafile's character extra, places each character where its logical
// position falls.
TEST(WmfTextRecords, JustificationAndSpacingUnderATurningWorldGoAlongTheLine)
{
    const std::string dir = ScratchDir("wmf");
    const struct {
        U_XFORM world;
        int dx, dy;
    } cases[] = {{xform_set(1.6f, -1.2f, 0.6f, 0.8f, 40, 150), 32, -24},
                 {xform_set(-0.8f, 0.6f, -1.2f, -1.6f, 190, 50), -16, 12}};
    for (const auto& c : cases) {
        auto drawn = [&](const std::string& name, int justified, const std::vector<uint32_t>& dx,
                         const std::vector<std::pair<int, std::u16string>>& texts) {
            EMFHANDLES* eht;
            EMFTRACK* et = StartExactEmf(dir + name, 240, 200, &eht);
            InkOn(et, eht, 24);
            Append(et, U_EMRSETWORLDTRANSFORM_set(c.world));
            if (justified) {
                RawRecord justify(U_EMR_SETTEXTJUSTIFICATION);
                justify.Add32(uint32_t(justified));  // extra
                justify.Add32(1);                     // breaks
                justify.AppendTo(et);
            }
            for (const auto& [x, text] : texts)
                ExtText(et, x, 0, text, 0, Box(0, 0, 0, 0), dx, U_GM_ADVANCED);
            FinishEmf(et, eht);
            return Drawn(dir + name).first;
        };
        const Pixels first = drawn("/w.emf", 0, {}, {{0, u"W"}});
        Pixels expected = first, after;
        for (const auto& p : drawn("/wq.emf", 0, {}, {{0, u"W q"}}))
            if (!first.count(p))
                after.insert(p);
        EXPECT_GT(first.size(), 100u);
        EXPECT_GT(after.size(), 100u);
        expected.merge(Shifted(after, c.dx, c.dy));
        EXPECT_EQ(drawn("/justified.emf", 20, {}, {{0, u"W q"}}), expected) << c.dx << "," << c.dy;
        EXPECT_EQ(drawn("/spaced.emf", 0, {26, 5}, {{0, u"Wq"}}), drawn("/each.emf", 0, {}, {{0, u"W"}, {26, u"q"}}))
            << c.dx << "," << c.dy;
    }
}
