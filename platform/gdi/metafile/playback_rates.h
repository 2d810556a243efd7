// The rates of a metafile's playback count, read by the count's own
// sources and by the tests that hold it to the work the GDI meters:
// whoever tunes the count finds them here, and no drawing code prices its
// own work.
#pragma once

namespace gdi {

// Playback work in nanoseconds, as bench_metafile_play measures our
// rasteriser on a desktop core of the build people run (-O2) on a small
// picture, a page and the largest picture, idle and with other work running
// beside it, each rate above the worst that was seen. A drawing that would
// take more than two and a half seconds, with the picture's own set-up, is
// refused; any picture a person drew plays whole.
const double kPicturePixel = 25;     // a pixel of the picture: allocated, cleared and handed over
const double kShape = 400;           // a drawing call: its objects, regions and clip tests
const double kSavedState = 1500;     // a saved state of the device context, kept until restored
const double kCopiedPixel = 0.5;     // a 32-bit pixel filled by a plain copy
const double kCombined32Pixel = 1;   // a 32-bit pixel read back and combined by a raster operation
const double kCombinedPixel = 5;     // a pixel of any other depth, or combined by a ternary operation
const double kShapeRow = 150;        // a row of a shape's region: built, cut by the outline, painted
const double kBorderRow = 900;       // a row of an ellipse's border, cut out of its region
const double kCombinedRow = 150;     // a row of the area so far, as one more ring joins it
const double kRegionRow = 40;        // a row of a region built whole, seen or not
const double kCrossing = 24;         // an edge of a polygon crossing a row
const double kSegment = 60;          // a segment of a pen's path, clipped to the picture
const double kWalkedStep = 24;       // a pixel along a thin pen's path, painted as it is walked
const double kFarWalkedStep = 32;    // ... on a picture larger than the cache: most steps miss it
const double kCacheBytes = 16 << 20;
const double kStrokeStep = 16;       // a pixel along any other pen's path, gathered into rows
const double kStrokeRow = 170;       // ... and each row it crosses: a span of its own
const double kFarPatternRow = 200;   // ... more where a brush paints it on a picture larger than the cache: read back, it misses
const double kSortedSpan = 12;       // ... times log2 of the spans a row holds, in thousands
const double kPenPoint = 100;        // a vertex of a wide pen, per pixel of its width: its round join
const double kGlyph = 700;           // a glyph: looked up, measured, its runs painted
const double kGlyphPixel = 0.3;      // a pixel of a glyph's cell
const double kGlyphRow = 25;         // a row of a glyph's cell: its runs found and painted
const double kFarGlyphRow = 150;     // ... on a picture larger than the cache: each row misses it
const double kFontOpened = 0.2e6;    // a font first drawn with: its faces sized
const double kNameResolved = 0.2e6;  // a face name first drawn with: looked up in the font configuration
const double kRenderedPixel = 1;     // a pixel of a glyph's cell, each time it is rendered
const double kDibPixel = 2.4;        // a pixel of a stretched bitmap
const double kBrushedDibPixel = 20;  // ... more where its operation reads the brush: combined with it a pixel at a time
const double kPatternPixel = 1;      // a 32-bit pixel copied from a brush's pattern
const double kCombinedPatternPixel = 6;  // any other pixel a pattern paints
const double kPatternConverted = 6;  // a pixel of a pattern's row, converted to the picture's
const double kPatternMade = 4;       // a pixel of a pattern brush's bitmap, read and copied
const double kBlendPixel = 9;        // a pixel blended with a bitmap's: both read, weighed, written
const double kKeyedPixel = 6;        // a pixel of a bitmap with a key colour: compared, copied
const double kMaskedPixel = 12;      // a pixel of a masked bitmap: its bit read, combined by its operation
const double kParallelogramPixel = 12;  // a pixel of a bitmap on a parallelogram: its source found
const double kShadedPixel = 0.5;     // a pixel of a gradient's rectangle: its row's or column's colour copied
const double kGradientPixel = 8;     // a pixel of a gradient's triangle: shaded, written
const double kGradientRow = 100;     // a row of a gradient's triangle or rectangle: its span found
const double kGradientMesh = 600;    // a gradient's rectangle or triangle: set up
const double kGradientVertex = 40;   // a gradient's vertex: read and placed on the device
const double kCurvePoint = 20;       // a point of a flattened curve: found, kept, placed on the device
// A band or span of the clip, as it is copied and combined, and as every
// later drawing tests against it.
const double kClipPart = 128;
const double kClipPiece = 9;         // a piece of a drawing the clip cuts out, painted on its own
const double kRegionSpan = 35;       // a span of a region's row, painted on its own
const double kRegionPart = 10;       // a band or span of a region, copied and passed over as it is painted
const double kFramePart = 60;        // a band or span of a region, each time shrinking it to its frame passes it
const double kRegionRect = 800;      // a rectangle of a region: read, made a region of its own
const double kJoinedPart = 20;       // a band or span of two regions joined, or of what they make
const double kSelectedPart = 60;     // a band or span of a region selected as the clip: gathered, joined, copied

}  // namespace gdi
