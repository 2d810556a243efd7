// Face names resolved as the font configuration resolves them, among the
// faces we install.
#include <cstring>
#include <string>

#include "gdi/face_resolver.h"
#include "gdi/font.h"
#include "gdi/metafile/font_cache_model.h"
#include "gdi/work_meter.h"
#include "gdi_canvas.h"

namespace {

LOGFONT faceFont(const char* face, BYTE pitchAndFamily, int weight = FW_NORMAL, BYTE italic = 0,
                 BYTE charset = ANSI_CHARSET)
{
    LOGFONT lf{};
    lf.lfHeight = -100;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

std::string fileOf(const LOGFONT& lf)
{
    const std::string path = gdi::fontFileFor(lf);
    return path.substr(path.find_last_of('/') + 1);
}

SIZE extentOf(const LOGFONT& lf, const char* text)
{
    Canvas c(4, 4);
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(c.dc, font);
    SIZE size{};
    GetTextExtentPoint32(c.dc, text, int(std::strlen(text)), &size);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    return size;
}

}  // namespace

// Metric-compatible twins first, then the class the configuration files a
// name under, then, for a name it does not know, the class of the
// pitch-and-family; the Chinese faces, by either name, and Arial Narrow
// as they were.
TEST(GdiFace, NamesResolveAsTheFontConfigurationResolvesThem)
{
    const struct {
        LOGFONT font;
        const char* file;
    } cases[] = {
        {faceFont("Times New Roman", FF_ROMAN), "LiberationSerif-Regular.ttf"},
        {faceFont("times new roman", FF_DONTCARE, FW_BOLD), "LiberationSerif-Bold.ttf"},
        {faceFont("Helvetica", FF_SWISS, FW_NORMAL, 1), "LiberationSans-Italic.ttf"},
        {faceFont("Courier", FF_MODERN, FW_BOLD), "LiberationMono-Bold.ttf"},
        {faceFont("Calibri", FF_SWISS, FW_NORMAL, 1), "Carlito-Italic.ttf"},
        {faceFont("Cambria", FF_ROMAN, FW_BOLD, 1), "Caladea-BoldItalic.ttf"},
        {faceFont("Georgia", FF_SWISS), "DejaVuSerif.ttf"},
        {faceFont("Consolas", FF_DONTCARE), "DejaVuSansMono.ttf"},
        {faceFont("Unknown Face", FF_ROMAN), "DejaVuSerif.ttf"},
        {faceFont("Unknown Face", FF_MODERN, FW_BOLD), "DejaVuSansMono-Bold.ttf"},
        {faceFont("Unknown Face", FF_SWISS), "DejaVuSans.ttf"},
        {faceFont("Unknown Face", FF_ROMAN, FW_NORMAL, 0, GB2312_CHARSET), "DejaVuSans.ttf"},
        {faceFont("\xcb\xce\xcc\xe5", FF_MODERN), "DejaVuSans.ttf"},  // 宋体 in a Chinese code page
        {faceFont("MS Sans Serif", FF_SWISS), "DejaVuSans.ttf"},
        {faceFont("宋体", FF_ROMAN), "wqy-microhei.ttc"},
        {faceFont("Arial Narrow", FF_SWISS), "LiberationSans-Regular.ttf"},
        // Every Chinese name and its Latin alias, whatever the class,
        // character set, weight or case.
        {faceFont("SimSun", FF_MODERN, FW_BOLD, 0, GB2312_CHARSET), "wqy-microhei.ttc"},
        {faceFont("新宋体", FF_DONTCARE), "wqy-microhei.ttc"},
        {faceFont("nsimsun", FF_ROMAN, FW_NORMAL, 1), "wqy-microhei.ttc"},
        {faceFont("黑体", FF_SWISS, FW_NORMAL, 0, GB2312_CHARSET), "wqy-microhei.ttc"},
        {faceFont("SIMHEI", FF_MODERN), "wqy-microhei.ttc"},
        {faceFont("微软雅黑", FF_ROMAN, FW_BOLD, 1), "wqy-microhei.ttc"},
        {faceFont("Microsoft YaHei", FF_SWISS), "wqy-microhei.ttc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileOf(c.font), c.file) << c.font.lfFaceName << " " << int(c.font.lfPitchAndFamily);
}

// Text in a face measures as its twin, a tenth and more narrower than in
// the default face. Fonts of names that resolve alike share one instance,
// and the count opens it once, resolving each name once.
TEST(GdiFace, FacesMeasureAsTheirTwinsAndShareTheirInstance)
{
    const LOGFONT times = faceFont("Times New Roman", FF_ROMAN), calibri = faceFont("Calibri", FF_SWISS);
    EXPECT_EQ(extentOf(calibri, "Calibri chart").cx, extentOf(faceFont("Carlito", 0), "Calibri chart").cx);
    EXPECT_LT(extentOf(calibri, "Calibri chart").cx, extentOf(faceFont("Unknown", 0), "Calibri chart").cx * 9 / 10);

    const LOGFONT unknown = faceFont("Unknown One", FF_DONTCARE), other = faceFont("Unknown Two", FF_SWISS);
    EXPECT_EQ(gdi::fontFor(unknown), gdi::fontFor(other));
    EXPECT_EQ(gdi::fontFor(times), gdi::fontFor(faceFont("Liberation Serif", FF_DONTCARE)));
    EXPECT_NE(gdi::fontFor(times), gdi::fontFor(unknown));
    EXPECT_NE(gdi::fontFor(faceFont("Unknown One", FF_ROMAN)), gdi::fontFor(unknown));

    gdi::FontCacheModel model;
    gdi::FontCacheModel::Work work = model.Draw(unknown, U"ab", 100, 10, {});
    EXPECT_EQ(work.fontsOpened, 1);
    EXPECT_EQ(work.namesResolved, 1);
    work = model.Draw(other, U"ab", 100, 10, {});
    EXPECT_EQ(work.fontsOpened, 0);
    EXPECT_EQ(work.namesResolved, 1);
    work = model.Draw(unknown, U"ab", 100, 10, {});
    EXPECT_EQ(work.fontsOpened + work.namesResolved, 0);
    EXPECT_EQ(model.Draw(times, U"ab", 100, 10, {}).fontsOpened, 1);
}

// The count's model holds as many face names as the resolver does: names
// drawn in turn twice, as many as it holds and one more, are resolved as
// often in the model as the resolver resolves them.
TEST(GdiFace, ModelResolvesNamesAsOftenAsTheResolver)
{
    for (size_t names : {gdi::kFaceNamesHeld, gdi::kFaceNamesHeld + 1}) {
        gdi::FontCacheModel model;
        const uint64_t before = gdi::workMeter.namesResolved;
        uint64_t modelled = 0;
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < names; ++i) {
                const std::string name = "Held " + std::to_string(names) + " " + std::to_string(i);
                modelled += uint64_t(model.Draw(faceFont(name.c_str(), FF_SWISS), U"a", 100, 10, {}).namesResolved);
            }
        EXPECT_EQ(modelled, gdi::workMeter.namesResolved - before) << names;
    }
}
