// How deeply a DICOM file nests its sequences, found by walking the element
// headers of the stored bytes and skipping every value. The toolkit reads
// nested sequences recursively, so a file nesting thousands of them would
// exhaust the stack; this walk keeps its own stack of open containers.
// The toolkit also holds a deflated data set whole in memory once inflated,
// so the same walk measures how far such a data set inflates.
#pragma once

class SequenceDepthScan {
public:
    // Deepest nesting the readers accept; real files stay far below it.
    static const int kMaxDepth = 500;
    // Room for the largest pixel data the readers take, and more besides.
    static const unsigned long long kMaxInflatedBytes = (1ULL << 30) + (256ULL << 20);

    // Whether the file nests sequences deeper than maxDepth, or holds a
    // deflated data set that inflates past maxInflated bytes. Damaged data
    // ends the walk with what it found so far; the reader then judges it.
    static bool Refused(const char* path, int maxDepth = kMaxDepth,
                        unsigned long long maxInflated = kMaxInflatedBytes);
};
