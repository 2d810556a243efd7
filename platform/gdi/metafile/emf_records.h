// The enhanced metafile's record types, and the float fields its records
// hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdi/metafile/record_reader.h"

namespace gdi {

enum : uint32_t {
    kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5,
    kPolylineTo = 6, kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10,
    kSetViewportExt = 11, kSetViewportOrg = 12, kSetBrushOrg = 13, kEof = 14, kSetPixelV = 15, kSetMapMode = 17,
    kSetBkMode = 18, kSetPolyFillMode = 19, kSetRop2 = 20, kSetStretchBltMode = 21,
    kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveTo = 27,
    kExcludeClipRect = 29, kIntersectClipRect = 30, kScaleViewportExt = 31,
    kScaleWindowExt = 32, kSaveDc = 33, kRestoreDc = 34, kSetWorldTransform = 35,
    kModifyWorldTransform = 36, kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39,
    kDeleteObject = 40, kEllipse = 42, kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46,
    kPie = 47, kSelectPalette = 48, kCreatePalette = 49, kRealizePalette = 52, kLineTo = 54,
    kArcTo = 55, kSetMiterLimit = 58, kBeginPath = 59, kEndPath = 60, kCloseFigure = 61, kFillPath = 62,
    kStrokeAndFillPath = 63, kStrokePath = 64, kAbortPath = 68, kExtSelectClipRgn = 75,
    kBitBlt = 76, kStretchBlt = 77, kStretchDiBits = 81, kCreateFont = 82, kExtTextOutA = 83,
    kExtTextOutW = 84, kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87,
    kPolyBezierTo16 = 88, kPolylineTo16 = 89, kPolyPolyline16 = 90, kPolyPolygon16 = 91,
    kCreateMonoBrush = 93, kCreateDibPatternBrush = 94, kExtCreatePen = 95,
    kMaskBlt = 78, kPlgBlt = 79, kSetDiBitsToDevice = 80, kAlphaBlend = 114, kTransparentBlt = 116,
    kGradientFill = 118,
    kPolyTextOutA = 96, kPolyTextOutW = 97, kSmallTextOut = 108, kSetTextJustification = 120,
    kAngleArc = 41, kPolyDraw = 56, kSetArcDirection = 57, kPolyDraw16 = 92,
    kOffsetClipRgn = 26, kSelectClipPath = 67, kFillRgn = 71, kFrameRgn = 72, kInvertRgn = 73, kPaintRgn = 74,
};

// A record's float at the offset; 0 for one that is not finite.
float F32(const RecordReader& r, size_t offset);

}  // namespace gdi
