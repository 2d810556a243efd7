#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <zlib.h>

#include "DicomInfo.h"
#include "DicomTestFiles.h"
#include "ManyScanJpeg.h"
#include "testdata.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// What reading the file gives: its result, and the frames it holds then.
std::pair<int, int> ReadResult(const std::string& path)
{
    CDicomInfo info;
    CPtrArray frames;
    const int result = info.ReadDicomFile(path.c_str(), &frames);
    for (int i = 0; i < frames.GetSize(); ++i)
        delete[] static_cast<BYTE*>(frames.GetAt(i));
    return {result, static_cast<int>(frames.GetSize())};
}

// Sets the explicit-VR US elements Rows and Columns.
void SetRowsColumns(std::vector<unsigned char>& file, unsigned columns, unsigned rows)
{
    const unsigned char rowsTag[] = {0x28, 0, 0x10, 0, 'U', 'S', 2, 0};
    const unsigned char columnsTag[] = {0x28, 0, 0x11, 0, 'U', 'S', 2, 0};
    for (auto [tag, value] : {std::make_pair(rowsTag, rows), std::make_pair(columnsTag, columns)}) {
        auto at = std::search(file.begin(), file.end(), tag, tag + 8);
        ASSERT_NE(at, file.end());
        at[8] = BYTE(value);
        at[9] = BYTE(value >> 8);
    }
}

// Rows and Columns, and the frame header of the JPEG fragment.
void SetSize(std::vector<unsigned char>& file, unsigned columns, unsigned rows)
{
    SetRowsColumns(file, columns, rows);
    for (size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC1 || file[i + 1] == 0xC3)) {
            file[i + 5] = BYTE(rows >> 8); file[i + 6] = BYTE(rows);
            file[i + 7] = BYTE(columns >> 8); file[i + 8] = BYTE(columns);
            return;
        }
    ADD_FAILURE() << "no frame header";
}

// The generated file opens as written; enlarged by resize to columns x rows
// without more data, it is refused and gives no frames.
void ExpectOpensButNotEnlarged(const std::string& dir, const char* name, unsigned columns, unsigned rows,
                               void (*resize)(std::vector<unsigned char>&, unsigned, unsigned))
{
    {
        CDicomInfo info;
        CPtrArray frames;
        EXPECT_EQ(info.ReadDicomFile(testdata::Path(name).c_str(), &frames), 1) << name;
        for (int i = 0; i < frames.GetSize(); ++i)
            delete[] static_cast<BYTE*>(frames.GetAt(i));
    }
    std::vector<unsigned char> file = Bytes(testdata::Path(name));
    resize(file, columns, rows);
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    CDicomInfo info;
    CPtrArray frames;
    EXPECT_EQ(info.ReadDicomFile(path.c_str(), &frames), 0) << name;
    EXPECT_EQ(frames.GetSize(), 0) << name;
}

}  // namespace

// JPEG frames declaring 128 MiB and more in a file too short for even two
// bits per block (one bit per sample when lossless) are refused before the
// toolkit decodes them; the files as written open.
TEST(DicomJpegFloor, ShortFilesDeclaringLargePicturesAreRefused)
{
    const std::string dir = testfiles::TempDir("dicom-jpeg-floor");
    struct {
        const char* name;
        unsigned columns, rows;
    } cases[] = {
        {testdata::kTsJpegBaseline, 16384, 16400},
        {testdata::kTsJpegExtended, 16400, 8200},
        {testdata::kTsJpegLossless, 12000, 11200},
    };
    for (const auto& c : cases)
        ExpectOpensButNotEnlarged(dir, c.name, c.columns, c.rows, SetSize);
}

// RLE frames need their 64-byte header and two bytes for every 128 bytes of
// each segment: files declaring 128 MiB and more below that are refused
// before the toolkit allocates and decodes them; the files as written open.
TEST(DicomJpegFloor, ShortRleFilesDeclaringLargePicturesAreRefused)
{
    const std::string dir = testfiles::TempDir("dicom-rle-floor");
    struct {
        const char* name;
        unsigned columns, rows;
    } cases[] = {
        {testdata::kTsRleU8, 16400, 16384},
        {testdata::kTsRleU16, 8200, 8200},
        {testdata::kTsRleMultiFrameRgb, 3000, 2600},
    };
    for (const auto& c : cases)
        ExpectOpensButNotEnlarged(dir, c.name, c.columns, c.rows, SetRowsColumns);
}

// The toolkit decodes progressive frames without a bound on their scans:
// a frame of more scans than the raster reader takes is refused before it.
TEST(DicomJpegFloor, ProgressiveFramesOfTooManyScansAreRefused)
{
    const std::string dir = testfiles::TempDir("dicom-jpeg-scans");
    for (size_t scans : {500, 501}) {
        const std::string jpeg = dir + "/scans.jpg", dicom = dir + "/scans" + std::to_string(scans) + ".dcm";
        testfiles::WriteBytes(jpeg, manyscans::WithScans(48, 32, scans));
        ASSERT_EQ(std::system(("img2dcm -q '" + jpeg + "' '" + dicom + "'").c_str()), 0);
        CDicomInfo info;
        CPtrArray frames;
        EXPECT_EQ(info.ReadDicomFile(dicom.c_str(), &frames), scans == 500 ? 1 : 0) << scans;
        EXPECT_EQ(frames.GetSize(), scans == 500 ? 1 : 0) << scans;
        for (int i = 0; i < frames.GetSize(); ++i)
            delete[] static_cast<BYTE*>(frames.GetAt(i));
    }
}

// The toolkit's walk for the frames' precision never steps past a TEM marker:
// data whose walk meets one is refused, where the toolkit would stop
// answering. A TEM the walk passes over, or in a later frame, which the walk
// never reads, is left to the decoder, which skips it.
TEST(DicomJpegFloor, FramesWhosePrecisionWalkMeetsATemMarkerAreRefused)
{
    const std::string dir = testfiles::TempDir("dicom-jpeg-tem");
    struct {
        const char* name;
        int fragment;   // 1 is the first after the offset table
        size_t at;      // into the fragment, past SOI (2) or APP0 (20)
        std::vector<unsigned char> bytes;
        int opens;
    } cases[] = {
        {testdata::kTsJpegBaseline, 1, 2, {}, 1},
        {testdata::kTsJpegBaseline, 1, 2, {0xFF, 0x01}, 0},
        {testdata::kTsJpegBaseline, 1, 2, {0xFF, 0xFF, 0x01}, 0},      // a fill byte steps one
        {testdata::kTsJpegBaseline, 1, 20, {0xFF, 0x01}, 0},           // APP0 is skipped by its length
        {testdata::kTsJpegBaseline, 1, 6, {0xFF, 0x01}, 1},            // within APP0, never walked
        {testdata::kTsJpegBaselineMultiFrame, 1, 2, {0xFF, 0x01}, 0},
        {testdata::kTsJpegBaselineMultiFrame, 3, 2, {0xFF, 0x01}, 1},
    };
    const unsigned char pixelData[] = {0xE0, 0x7F, 0x10, 0x00}, item[] = {0xFE, 0xFF, 0x00, 0xE0};
    for (const auto& c : cases) {
        std::vector<unsigned char> file = Bytes(testdata::Path(c.name));
        auto at = std::search(std::search(file.begin(), file.end(), pixelData, pixelData + 4), file.end(), item, item + 4);
        for (int i = 0; i < c.fragment && at != file.end(); ++i) {
            const size_t length = at[4] | at[5] << 8 | at[6] << 16 | size_t(at[7]) << 24;
            at = std::search(at + 8 + std::ptrdiff_t(length), file.end(), item, item + 4);
        }
        ASSERT_NE(at, file.end()) << c.name;
        std::copy(c.bytes.begin(), c.bytes.end(), at + 8 + std::ptrdiff_t(c.at));
        const std::string path = dir + "/tem.dcm";
        testfiles::WriteBytes(path, file);
        EXPECT_EQ(ReadResult(path).first, c.opens) << c.name << " at " << c.at;
    }
}

// Pixel data in a nested item (an icon) is never shown, so it is never
// decoded: an icon the toolkit would stall on leaves the picture opening.
TEST(DicomJpegFloor, IconPixelDataIsNotDecoded)
{
    std::vector<unsigned char> file = Bytes(testdata::Path(testdata::kTsJpegBaseline));
    const unsigned char pixelData[] = {0xE0, 0x7F, 0x10, 0x00};
    const auto at = std::search(file.begin(), file.end(), pixelData, pixelData + 4);
    ASSERT_NE(at, file.end());
    const std::vector<unsigned char> icon = {
        0x88, 0, 0x00, 0x02, 'S', 'Q', 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,           // Icon Image Sequence
        0xFE, 0xFF, 0x00, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF,
        0x28, 0, 0x02, 0, 'U', 'S', 2, 0, 1, 0,
        0x28, 0, 0x04, 0, 'C', 'S', 12, 0, 'M', 'O', 'N', 'O', 'C', 'H', 'R', 'O', 'M', 'E', '2', ' ',
        0x28, 0, 0x10, 0, 'U', 'S', 2, 0, 8, 0,
        0x28, 0, 0x11, 0, 'U', 'S', 2, 0, 8, 0,
        0x28, 0, 0x00, 1, 'U', 'S', 2, 0, 8, 0,
        0x28, 0, 0x01, 1, 'U', 'S', 2, 0, 8, 0,
        0x28, 0, 0x02, 1, 'U', 'S', 2, 0, 7, 0,
        0x28, 0, 0x03, 1, 'U', 'S', 2, 0, 0, 0,
        0xE0, 0x7F, 0x10, 0x00, 'O', 'B', 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFE, 0xFF, 0x00, 0xE0, 0, 0, 0, 0,
        0xFE, 0xFF, 0x00, 0xE0, 8, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0x01, 0, 0, 0, 0,  // TEM after SOI
        0xFE, 0xFF, 0xDD, 0xE0, 0, 0, 0, 0,
        0xFE, 0xFF, 0x0D, 0xE0, 0, 0, 0, 0,
        0xFE, 0xFF, 0xDD, 0xE0, 0, 0, 0, 0,
    };
    file.insert(at, icon.begin(), icon.end());
    const std::string path = testfiles::TempDir("dicom-jpeg-icon") + "/icon.dcm";
    testfiles::WriteBytes(path, file);
    EXPECT_EQ(ReadResult(path), std::make_pair(1, 1));
}

namespace {

// Deflates in blocks that each end in a full flush: a block of zeros then
// comes out the same every time, so a data set of gigabytes is written from
// one block's bytes.
class RepeatingDeflate {
public:
    RepeatingDeflate() { deflateInit2(&m_stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
    ~RepeatingDeflate() { deflateEnd(&m_stream); }

    std::vector<unsigned char> Block(std::vector<unsigned char> in, int flush = Z_FULL_FLUSH)
    {
        std::vector<unsigned char> out(in.size() + in.size() / 100 + 1024);
        m_stream.next_in = in.data();
        m_stream.avail_in = static_cast<uInt>(in.size());
        m_stream.next_out = out.data();
        m_stream.avail_out = static_cast<uInt>(out.size());
        deflate(&m_stream, flush);
        out.resize(out.size() - m_stream.avail_out);
        return out;
    }

private:
    z_stream m_stream{};
};

std::vector<unsigned char> Inflated(const unsigned char* data, size_t size)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    std::vector<unsigned char> out(64 << 20);
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

}  // namespace

// A private value of the given length, its creator first; the value follows.
std::vector<unsigned char> PrivateValueHeader(unsigned length)
{
    return {0x29, 0, 0x10, 0, 'L', 'O', 4, 0, 'T', 'E', 'S', 'T', 0x29, 0, 0x00, 0x10, 'O', 'B', 0, 0,
            BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
}

// The toolkit holds a deflated data set whole in memory: one that inflates
// past the readers' pixel limit and a quarter more (a private value of 1.28
// GiB from a file of 1.3 MB) is refused before it is read. Deflated the same
// way without that value, the file opens; and stored plainly, where the
// toolkit leaves the value on disk, the same value does not keep it shut.
TEST(DicomJpegFloor, DeflatedDataSetsInflatingPastTheBoundAreRefused)
{
    const unsigned blockBytes = 16 << 20, largeBlocks = 82;
    const unsigned char pixelData[] = {0xE0, 0x7F, 0x10, 0x00};
    const std::vector<unsigned char> file = Bytes(testdata::Path(testdata::kTsDeflated));
    const size_t dataSet = 132 + 12 + (file[140] | file[141] << 8 | file[142] << 16 | size_t(file[143]) << 24);
    const std::vector<unsigned char> plain = Inflated(file.data() + dataSet, file.size() - dataSet);
    const size_t pixels = size_t(std::search(plain.begin(), plain.end(), pixelData, pixelData + 4) - plain.begin());
    ASSERT_LT(pixels, plain.size());
    const std::string dir = testfiles::TempDir("dicom-deflated-bound");
    for (unsigned blocks : {0u, largeBlocks}) {
        RepeatingDeflate deflater;
        std::vector<unsigned char> out(file.begin(), file.begin() + std::ptrdiff_t(dataSet));
        std::vector<unsigned char> head(plain.begin(), plain.begin() + std::ptrdiff_t(pixels));
        if (blocks) {
            const std::vector<unsigned char> value = PrivateValueHeader(blocks * blockBytes);
            head.insert(head.end(), value.begin(), value.end());
        }
        const std::vector<unsigned char> start = deflater.Block(head);
        out.insert(out.end(), start.begin(), start.end());
        const std::vector<unsigned char> zeros = deflater.Block(std::vector<unsigned char>(blockBytes));
        for (unsigned i = 0; i < blocks; ++i)
            out.insert(out.end(), zeros.begin(), zeros.end());
        const std::vector<unsigned char> end =
            deflater.Block(std::vector<unsigned char>(plain.begin() + std::ptrdiff_t(pixels), plain.end()), Z_FINISH);
        out.insert(out.end(), end.begin(), end.end());
        const std::string path = dir + "/deflated" + std::to_string(blocks) + ".dcm";
        testfiles::WriteBytes(path, out);
        EXPECT_EQ(ReadResult(path), blocks ? std::make_pair(0, 0) : std::make_pair(1, 1)) << blocks;
    }

    // The value's bytes are a hole in the file, which takes no room on disk.
    const std::vector<unsigned char> stored = Bytes(testdata::Path(testdata::kTsExplicitLE));
    const auto at = std::search(stored.begin(), stored.end(), pixelData, pixelData + 4);
    ASSERT_NE(at, stored.end());
    const std::vector<unsigned char> value = PrivateValueHeader(largeBlocks * blockBytes);
    const std::string path = dir + "/plain.dcm";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), at - stored.begin());
        out.write(reinterpret_cast<const char*>(value.data()), std::streamsize(value.size()));
        out.seekp(std::streamoff(largeBlocks) * blockBytes, std::ios::cur);
        out.write(reinterpret_cast<const char*>(&*at), stored.end() - at);
    }
    EXPECT_EQ(ReadResult(path), std::make_pair(1, 1));
    std::remove(path.c_str());
}
