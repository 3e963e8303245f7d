// A drawing object: a polyline drawn with the object's pen. The user draws
// it with the freehand tool, the RTF import makes one from an RTF drawing
// object, and reports use it for lines. Points are page units; the drawing
// offset is added to each when drawn.
//
// Guarantees:
//   * The point count and the capacity fit the 16-bit fields of the record:
//     a line never takes more than kMaxPoints points, so a saved line always
//     reads back.
//   * A record whose points run past the bytes left fails the read instead
//     of allocating for them.
#pragma once

#include "layout/DrawObj.h"

#include <QList>
#include <QPoint>

#include <memory>

class CDrawFreehand : public CDrawObj
{
public:
    static constexpr int kSchema = 0;
    // The array grows by this many points.
    static constexpr int kGrowBy = 10;
    // The most points a line holds (its capacity stays within 16 bits).
    static constexpr int kMaxPoints = 65530;

    // An empty line for loading.
    CDrawFreehand();
    // A new line in the rectangle with the pen; the pen is on, the brush off.
    CDrawFreehand(const PageRect& position, const LogPen& pen, CGenDoc* owner = nullptr);

    const char* GetClassName() const override { return "CDrawFreehand"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void WriteOutputForm(CLayoutArchive& archive) override;

    // Adds a point while drawing (page 0: no page). False when the point was
    // refused: on another page than the first, equal to the last one, or
    // beyond kMaxPoints.
    bool AddPoint(int x, int y, int page, bool updateBounds = true);
    // The position becomes the points' bounds; 1 when it changed.
    int RecalcBounds();

    int GetHandleCount() const override { return int(m_points.size()); }
    QPoint GetHandle(int handle) const override;
    void MoveHandleTo(int handle, QPoint point) override;
    void MoveTo(const PageRect& rect) override;
    void Offset(int dx, int dy) override;
    bool Intersects(const PageRect& rect, int page) const override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;
    void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page) override;
    // A copy with the same position, pen, brush and points; CloneInto adds
    // it to the document.
    virtual std::unique_ptr<CDrawFreehand> Clone() const;
    CDrawFreehand* CloneInto(CGenDoc& document) const;

    int PointCount() const { return int(m_points.size()); }
    int Capacity() const { return m_nCapacity; }
    const QList<QPoint>& Points() const { return m_points; }
    // How many points were refused for lying on another page.
    int RefusedPoints() const { return m_nRefused; }

    QList<QPoint> m_points;
    QPoint m_offset;

protected:
    void CopyLineTo(CDrawFreehand& copy) const;
    void DrawPoints(CMyDC& dc, const QList<QPoint>& points, QPoint shift, bool scalePen);
    void WriteLineRecord(CLayoutArchive& archive);
    void ReadLineRecord(CLayoutArchive& archive);

    int m_nCapacity = 0;
    int m_nRefused = 0;
};
