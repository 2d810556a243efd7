// Plays the records of an enhanced metafile: its picture frame, in the
// reference device's pixels, is mapped onto the destination rectangle.
// The records of state, mapping, objects and regions play in emf_player;
// shapes, curves and paths in emf_shapes; text, bitmaps, blends and
// gradients in emf_text_bitmaps.
#pragma once

#include "gdi/metafile/metafile_player.h"

namespace gdi {

class EmfPlayer : public MetafilePlayer {
public:
    EmfPlayer(HDC dc, const RECT& dest, const ENHMETAHEADER& header);
    // bytes: the whole metafile, from its header record on.
    void Play(const uint8_t* bytes, size_t size);

protected:
    PointD ReferenceToDevice(const PointD& p) const override;

private:
    void SetReferenceResolution(const ENHMETAHEADER& header);
    void PlayRecord(uint32_t type, const RecordReader& r);
    bool PlayState(uint32_t type, const RecordReader& r);
    bool PlayMapping(uint32_t type, const RecordReader& r);
    bool PlayObject(uint32_t type, const RecordReader& r);
    bool PlayShape(uint32_t type, const RecordReader& r);
    bool PlayPoly(uint32_t type, const RecordReader& r);
    bool PlayPath(uint32_t type, const RecordReader& r);
    bool PlayTextOrBitmap(uint32_t type, const RecordReader& r);
    bool PlayBlendOrGradient(uint32_t type, const RecordReader& r);
    void PlayGradient(const RecordReader& r);
    bool PlayMoreText(uint32_t type, const RecordReader& r);
    bool PlayRegion(uint32_t type, const RecordReader& r);
    void SelectClipPath(int mode);
    HGDIOBJ ObjectAt(uint32_t index) const;
    static bool TextObjectFits(const RecordReader& r, size_t at, size_t unit);
    void DrawTextObject(const RecordReader& r, size_t at, size_t dataStart, size_t unit, bool advanced);
    void SelectClipRects(const RecordReader& r);
    void ModifyWorld(const RecordReader& r, uint32_t mode);
    std::vector<PointD> Points(const RecordReader& r, size_t offset, size_t count, bool small) const;
    void AddToPath(const std::vector<PointD>& points, bool newFigure);
    void FinishPath(bool fill, bool stroke);
    void StrokeFigure(const std::vector<PointD>& figure, bool closed);
    bool PlayCurve(uint32_t type, const RecordReader& r);
    void ContinueWith(const std::vector<PointD>& points);
    void ContinuePath(const std::vector<PointD>& points);
    void MoveCurrent(const PointD& to);
    void PlayPolyDraw(const RecordReader& r, bool small);
    void DrawFigures(const std::vector<std::vector<PointD>>& figures, const std::vector<bool>& closed);
    void ClearPath();
    void AddClosedFigure(std::vector<PointD> points);
    // A rectangle's, an ellipse's or a round rectangle's outline.
    void AddShapeToPath(std::vector<PointD> counterClockwise);
    void AddArcToPath(ArcKind kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                      int yEnd);

    double m_frameLeft, m_frameTop, m_scaleX, m_scaleY;
    PointD m_position{0, 0};
    PointD m_figureStart{0, 0};  // where the figure last moved to began
    bool m_inPath = false;
    std::vector<std::vector<PointD>> m_path;
    std::vector<bool> m_closed;  // each figure of the path: closed by its record
    // The path's figures on the device, as the transform placed each point
    // when it was added: what a clip path selects.
    std::vector<std::vector<POINT>> m_devicePath;
    size_t m_pathPoints = 0;
};

}  // namespace gdi
