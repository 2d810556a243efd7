#include "PixelDataGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include "JpegDataFloor.h"
#include "JpegScanLimit.h"
#include "PixelLimit.h"
#include "ToolkitJpegWalk.h"

namespace {

unsigned short TopLevelUint16(DcmDataset* dataset, const DcmTagKey& tag)
{
    Uint16 value = 0;
    dataset->findAndGetUint16(tag, value);
    return value;
}

long TopLevelFrameCount(DcmDataset* dataset)
{
    OFString text;
    if (dataset->findAndGetOFString(DCM_NumberOfFrames, text).bad())
        return 0;
    return std::strtol(text.c_str(), nullptr, 10);
}

unsigned long long ExpectedPixelBytes(DcmDataset* dataset)
{
    unsigned long long rows = TopLevelUint16(dataset, DCM_Rows);
    unsigned long long columns = TopLevelUint16(dataset, DCM_Columns);
    unsigned long long samples = TopLevelUint16(dataset, DCM_SamplesPerPixel);
    unsigned long long bits = TopLevelUint16(dataset, DCM_BitsAllocated);
    long frames = TopLevelFrameCount(dataset);
    if (samples == 0)
        samples = 1;
    if (frames < 1)
        frames = 1;
    return rows * columns * samples * bits * static_cast<unsigned long long>(frames) / 8;
}

// Huffman-coded frames whose file cannot hold the least data of the
// picture they declare are refused before the toolkit allocates and
// decodes them. The whole file bounds the compressed data from above.
bool JpegDataTooShort(DcmDataset* dataset, E_TransferSyntax syntax, const char* path)
{
    JpegDataFloor::Process process;
    switch (syntax) {
    case EXS_JPEGProcess1:
    case EXS_JPEGProcess2_4: process = JpegDataFloor::Process::Sequential; break;
    case EXS_JPEGProcess6_8:
    case EXS_JPEGProcess10_12: process = JpegDataFloor::Process::Progressive; break;
    case EXS_JPEGProcess14:
    case EXS_JPEGProcess14SV1: process = JpegDataFloor::Process::Lossless; break;
    default: return false;
    }
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    const unsigned long long frames = std::max(1L, TopLevelFrameCount(dataset));
    const unsigned long long leastBits = frames * JpegDataFloor::LeastBits(process, TopLevelUint16(dataset, DCM_Columns),
                                                                           TopLevelUint16(dataset, DCM_Rows));
    return JpegDataFloor::CannotHold(ExpectedPixelBytes(dataset), static_cast<unsigned long long>(status.st_size),
                                     leastBits);
}

// Each RLE frame starts with a 64-byte header, and a run of two bytes gives
// at most 128 bytes of one segment (one byte of every sample): a large
// picture whose whole file falls below that is refused before the toolkit
// allocates and decodes it.
bool RleDataTooShort(DcmDataset* dataset, E_TransferSyntax syntax, const char* path)
{
    struct stat status;
    if (syntax != EXS_RLELossless || stat(path, &status) != 0)
        return false;
    const unsigned long long pixels =
        static_cast<unsigned long long>(TopLevelUint16(dataset, DCM_Rows)) * TopLevelUint16(dataset, DCM_Columns);
    const unsigned long long segments = std::max<unsigned long long>(1, TopLevelUint16(dataset, DCM_SamplesPerPixel)) *
                                        ((TopLevelUint16(dataset, DCM_BitsAllocated) + 7ULL) / 8);
    const unsigned long long frames = std::max(1L, TopLevelFrameCount(dataset));
    const unsigned long long leastBytes = frames * (64 + segments * 2 * ((pixels + 127) / 128));
    return JpegDataFloor::CannotHold(ExpectedPixelBytes(dataset), static_cast<unsigned long long>(status.st_size),
                                     leastBytes * 8);
}

bool IsJpegSyntax(E_TransferSyntax syntax)
{
    switch (syntax) {
    case EXS_JPEGProcess1:
    case EXS_JPEGProcess2_4:
    case EXS_JPEGProcess6_8:
    case EXS_JPEGProcess10_12:
    case EXS_JPEGProcess14:
    case EXS_JPEGProcess14SV1: return true;
    default: return false;
    }
}

// The fragments of JPEG pixel data, the offset table first; none for other data.
DcmPixelSequence* JpegFragments(DcmDataset* dataset, E_TransferSyntax syntax)
{
    DcmElement* element = nullptr;
    DcmPixelSequence* fragments = nullptr;
    DcmPixelData* pixels = nullptr;
    if (!IsJpegSyntax(syntax) || dataset->findAndGetElement(DCM_PixelData, element, OFFalse).bad() ||
        !(pixels = dynamic_cast<DcmPixelData*>(element)) ||
        pixels->getEncapsulatedRepresentation(syntax, nullptr, fragments).bad())
        return nullptr;
    return fragments;
}

bool FragmentBytes(DcmPixelSequence* fragments, unsigned long index, const uint8_t*& bytes, size_t& size)
{
    DcmPixelItem* item = nullptr;
    Uint8* data = nullptr;
    if (fragments->getItem(item, index).bad() || item->getUint8Array(data).bad() || !data)
        return false;
    bytes = data;
    size = item->getLength();
    return true;
}

// The toolkit's JPEG decoders report no progress: frames of more scans than
// the bound are refused before any of them is decoded.
bool JpegHasTooManyScans(DcmDataset* dataset, E_TransferSyntax syntax)
{
    DcmPixelSequence* fragments = JpegFragments(dataset, syntax);
    if (!fragments)
        return false;
    // Frames may continue from one fragment into the next.
    std::vector<uint8_t> data;
    for (unsigned long i = 1; i < fragments->card(); ++i) {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (FragmentBytes(fragments, i, bytes, size))
            data.insert(data.end(), bytes, bytes + size);
    }
    return JpegScanLimit::Exceeded(data.data(), data.size());
}

// The toolkit takes every frame's precision from the first fragment alone.
bool JpegStallsTheToolkit(DcmDataset* dataset, E_TransferSyntax syntax)
{
    DcmPixelSequence* fragments = JpegFragments(dataset, syntax);
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    return fragments && FragmentBytes(fragments, 1, bytes, size) && ToolkitJpegWalk::Stalls(bytes, size);
}

}  // namespace

// No colour model has more than four samples: such data is refused before
// anything is decompressed for it.
bool PixelDataGuard::Refused(DcmDataset* dataset, E_TransferSyntax stored, const char* path)
{
    return ExpectedPixelBytes(dataset) > kMaxPixelBytes || TopLevelUint16(dataset, DCM_SamplesPerPixel) > 4 ||
           JpegDataTooShort(dataset, stored, path) || JpegHasTooManyScans(dataset, stored) ||
           JpegStallsTheToolkit(dataset, stored) || RleDataTooShort(dataset, stored, path);
}

void PixelDataGuard::DropNestedPixelData(DcmDataset* dataset)
{
    std::vector<DcmItem*> holders;
    DcmStack stack;
    while (dataset->nextObject(stack, OFTrue).good()) {
        DcmObject* object = stack.top();
        if (object->getTag() == DCM_PixelData && object->getParentItem() != dataset)
            holders.push_back(object->getParentItem());
    }
    for (DcmItem* holder : holders)
        holder->findAndDeleteElement(DCM_PixelData, OFFalse, OFFalse);
}
