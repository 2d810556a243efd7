// The work the GDI does as it draws, counted where it does it, a row or a
// span at a time, never a pixel: what the tests of metafile playback hold
// its count to. Each thread counts its own; nothing that draws reads it.
#pragma once

#include <cstdint>

namespace gdi {

struct WorkMeter {
    uint64_t targets = 0;      // drawing calls that found something to draw on
    uint64_t clipRects = 0;    // rectangles of a clip those calls copied
    uint64_t savedStates = 0;  // device context states saved

    // Pixels painted: 32-bit ones filled by a plain copy or combined by a
    // binary operation, others read and written through their format; those
    // a pattern paints, copied in runs or one at a time; the spans of
    // regions painted, and the pieces a clip of many rectangles cuts spans
    // into, painted each on its own.
    uint64_t copied32 = 0;
    uint64_t combined32 = 0;
    uint64_t combinedOther = 0;
    uint64_t patternCopied = 0;
    uint64_t patternCombined = 0;
    uint64_t spans = 0;
    uint64_t pieces = 0;
    // Pixels of a pattern's rows converted to a picture's, and of bitmaps
    // made from a caller's bits.
    uint64_t patternConverted = 0;
    uint64_t madePixels = 0;

    // Scan conversion: the rows scanned, the edges crossing them, and the
    // rows gathered into regions.
    uint64_t scannedRows = 0;
    uint64_t crossings = 0;
    uint64_t gatheredRows = 0;
    // Region operations: the bands and spans of both regions a combination
    // passes and of the one it makes, the spans of both it merges, the bands
    // it makes, and the regions made of a rectangle.
    uint64_t combinedParts = 0;
    uint64_t mergedSpans = 0;
    uint64_t madeBands = 0;
    uint64_t rectRegions = 0;

    // Pens: the segments of their paths, the steps a thin pen walks along
    // them, and the polylines and dashes a wide pen strokes, the rows it
    // scans along its segments and about its joins and caps.
    uint64_t segments = 0;
    uint64_t lineSteps = 0;
    uint64_t strokes = 0;
    uint64_t segmentRows = 0;
    uint64_t joinRows = 0;

    // Blits, each pixel written: stretched, and of those the pixels a raster
    // operation combines with the brush; blended, keyed, masked and on
    // parallelograms.
    uint64_t stretchedPixels = 0;
    uint64_t brushedPixels = 0;
    uint64_t blendedPixels = 0;
    uint64_t keyedPixels = 0;
    uint64_t maskedPixels = 0;
    uint64_t parallelogramPixels = 0;

    // Gradients: rectangles and triangles set up, the pixels a rectangle
    // shades across (those shaded down are painted as spans) and its rows,
    // and the pixels of triangles.
    uint64_t gradientShapes = 0;
    uint64_t shadedPixels = 0;
    uint64_t shadedRows = 0;
    uint64_t triangleShadedPixels = 0;

    // Curves: the points their flattening makes.
    uint64_t curvePoints = 0;

    // Text: glyphs painted and the rows and pixels of their images, the
    // pixels of glyphs rendered, fonts opened and face names resolved.
    uint64_t glyphs = 0;
    uint64_t glyphRows = 0;
    uint64_t glyphPixels = 0;
    uint64_t renderedPixels = 0;
    uint64_t fontsOpened = 0;
    uint64_t namesResolved = 0;
};

// The calling thread's meter, reached at a fixed offset from the thread's
// own storage: counting costs an add, in the library as in a program.
[[gnu::tls_model("initial-exec")]] inline thread_local WorkMeter workMeter;

}  // namespace gdi
