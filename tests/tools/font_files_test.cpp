// Text draws from the font files we install, whatever else the machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace fs = std::filesystem;

namespace {

void Put16(std::string& out, int value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Record(std::string& out, int function, const std::string& params)
{
    const size_t words = 3 + (params.size() + 1) / 2;
    Put16(out, int(words & 0xFFFF));
    Put16(out, int(words >> 16));
    Put16(out, function);
    out += params;
    if (params.size() % 2)
        out += '\0';
}

// A placeable Windows metafile of 400 x 240 pixels: a line of text in each
// face, 40 pixels an em.
std::string LinesInFaces(const std::vector<std::pair<std::string, int>>& faces)
{
    std::string records;
    for (size_t i = 0; i < faces.size(); ++i) {
        std::string font;
        for (int v : {-40, 0, 0, 0, 400})
            Put16(font, v);
        font += std::string(7, '\0') + char(faces[i].second) + faces[i].first + '\0';
        Record(records, 0x02FB, font);  // create font
        std::string select;
        Put16(select, int(i));
        Record(records, 0x012D, select);
        std::string text;
        const std::string line = "Hamburgefonts 1234";
        Put16(text, int(line.size()));
        text += line + (line.size() % 2 ? std::string(1, '\0') : "");
        Put16(text, 40 + 40 * int(i));
        Put16(text, 8);
        Record(records, 0x0521, text);  // text out
    }
    Record(records, 0, "");
    std::string wmf;
    for (int v : {1, 9, 0x300})
        Put16(wmf, v);
    const size_t words = (18 + records.size()) / 2;
    Put16(wmf, int(words & 0xFFFF));
    Put16(wmf, int(words >> 16));
    for (int v : {int(faces.size()), 64, 0, 0})
        Put16(wmf, v);
    const uint16_t header[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 400, 240, 96, 0, 0};
    std::string placeable;
    uint16_t sum = 0;
    for (uint16_t w : header) {
        Put16(placeable, w);
        sum ^= w;
    }
    Put16(placeable, sum);
    return placeable + wmf + records;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Another folder of fonts holding files of our fonts' names but other
// faces, as other font packages can, changes no pixel.
TEST(FontFiles, MoreFontsOnTheMachineChangeNoPixel)
{
    const fs::path dir = fs::path(BINARY_DIR) / "tools-scratch" / "font-files";
    fs::remove_all(dir);
    fs::create_directories(dir / "fonts" / "liberation");
    fs::create_directories(dir / "fonts" / "other");
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    ASSERT_TRUE(fs::exists(dejavu / "DejaVuSerif.ttf"));
    fs::copy_file(dejavu / "DejaVuSerif.ttf", dir / "fonts" / "liberation" / "LiberationSans-Regular.ttf");
    fs::copy_file(dejavu / "DejaVuSansMono.ttf", dir / "fonts" / "liberation" / "LiberationSerif-Regular.ttf");
    fs::copy_file(dejavu / "DejaVuSerif-Bold.ttf", dir / "fonts" / "other" / "DejaVuSans.ttf");
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (dir / "fonts").string()
                                      << "</dir>\n  <include>/etc/fonts/fonts.conf</include>\n  <cachedir>"
                                      << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    std::ofstream(dir / "faces.wmf", std::ios::binary) << LinesInFaces(
        {{"Times New Roman", 0x12}, {"Arial", 0x22}, {"Tahoma", 0}, {"Unknown", 0x12}, {"Courier New", 0x31}});

    const std::string rasterconv = std::string(BINARY_DIR) + "/tools/rasterconv";
    const ProgramResult plain = RunProgram({rasterconv, (dir / "faces.wmf").string(), (dir / "plain.bmp").string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const ProgramResult more = RunProgram({"env", "FONTCONFIG_FILE=" + (dir / "fonts.conf").string(), rasterconv,
                                           (dir / "faces.wmf").string(), (dir / "more.bmp").string()});
    ASSERT_EQ(more.exitCode, 0) << more.output;
    const std::string pixels = ReadFile(dir / "plain.bmp");
    EXPECT_GT(pixels.size() - size_t(std::count(pixels.begin(), pixels.end(), '\xFF')), 3000u);
    EXPECT_TRUE(ReadFile(dir / "more.bmp") == pixels);
}
