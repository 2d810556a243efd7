// What the toolkit's decoders are spared. They report no progress and
// allocate what a file declares, so pixel data that would keep them busy for
// minutes or for ever, or take far more memory than its file suggests, is
// refused before they see it.
#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcxfer.h>

class PixelDataGuard {
public:
    // Whether the data set's own pixel data, stored in the given syntax in
    // the file at path, is refused.
    static bool Refused(DcmDataset* dataset, E_TransferSyntax stored, const char* path);

    // Pixel data in nested items (icons) is never shown. The toolkit would
    // decode it along with the data set's own, which the checks alone hold,
    // so it is dropped first.
    static void DropNestedPixelData(DcmDataset* dataset);
};
