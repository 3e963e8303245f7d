// The device context every chart, report page and drawing object draws
// through, over a QPainter: the page-to-device mapping with zoom and page
// offset, line styles (dashes and waves) whose pattern runs on across lines
// and curves, elliptical arcs made of Bezier pieces, ring sectors, extents,
// arrow heads and the framed boxes with shaped corners (DrawShape).
//
// Coordinates given to the drawing operations are device units (the
// painter's); page units are mapped with LPtoDPPoint / LPtoDPRect. Angles
// are thousandths of a degree (360000 a turn) or radians; 0 points right and
// angles grow counter-clockwise as seen on the page.
//
// Guarantees:
//   * Mapping rounds to the nearest unit, halves upward (-2.5 to -2, 2.5 to 3).
//   * A pattern set by SetLineStyle runs on from line to line and curve to
//     curve until MoveTo restarts it.
//   * Path operations between BeginPath and EndPath only collect; nothing is
//     drawn until the path is filled or stroked.
//   * Nothing here asks the user anything: a context without a painter
//     draws nothing.
#pragma once

#include "layout/PageRect.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <array>
#include <functional>

class QPainter;

class CMyDC
{
public:
    CMyDC() = default;
    CMyDC(const CMyDC&) = delete;
    CMyDC& operator=(const CMyDC&) = delete;

    void Prepare(QPainter* painter, int circularLayout = 0, int orientation = 0, bool printing = false);
    QPainter* Painter() const { return m_pPainter; }
    bool IsPrinting() const { return m_bPrinting; }

    // --- Mapping ----------------------------------------------------------------
    float m_zoom = 1.0f;
    int m_nPageOffsetX = 0, m_nPageOffsetY = 0;
    int m_nCircular = 0;
    int m_nOrientation = 0;
    // Page to device. Device coordinates have no 16-bit limit here, so the
    // mapping always succeeds; the result says so for callers that test it.
    bool LPtoDPPoint(QPoint& point, bool full = false) const;
    bool LPtoDPRect(PageRect& rect, bool full = false) const;
    void DPtoLPRect(PageRect& rect, bool full = false) const;
    static void ScaleRect(PageRect& rect, double factor);
    // Whether any of a device rectangle lies on the painter's device.
    bool IsRectVisible(const PageRect& rect) const;
    // Rounds to the nearest integer, halves upward.
    static int Round(double value);

    // --- Pens, brushes, lines -----------------------------------------------------
    void SetPen(const QPen& pen) { m_pen = pen; }
    const QPen& Pen() const { return m_pen; }
    void SetBrush(const QBrush& brush) { m_brush = brush; }
    const QBrush& Brush() const { return m_brush; }
    void MoveTo(int x, int y);
    bool LineTo(int x, int y);
    // One cubic piece from the pen position through the three points.
    bool PolyBezierTo(const QPointF* points, int count);
    QPointF CurrentPosition() const { return m_cur; }
    void Rectangle(const PageRect& rect);

    void BeginPath();
    void EndPath() { m_bInPath = false; }
    void CloseFigure();
    void FillPath();
    bool StrokePath();
    void AbortPath();
    const QPainterPath& Path() const { return m_path; }
    // The path without the points that lie on a straight run between their
    // neighbours (and without repeated points): the same figure in fewer
    // points. A subpath keeps its ends, curves stay as they are.
    static QPainterPath WithoutStraightRunPoints(const QPainterPath& path);

    // Line styles: 0 solid (a wave with an amplitude), 1 and 6 dashes, 2 and 7
    // dots, 3 to 5 and 8 to 10 dash-dot forms; styles above 5 double the gap.
    void SetLineStyle(int style, int width, quint32 colour, int amplitude, bool variant);
    int PatternLength() const { return m_nPatternLength; }
    int PatternEntry(int index) const { return m_pattern[size_t(index)]; }
    int PatternIndex() const { return m_nPatternIndex; }
    double PatternRemaining() const { return m_dRemaining; }

    // --- Arcs -------------------------------------------------------------------
    void SetArcFrame(int cx, int cy, int rx, int ry, double rotation);
    // The arc frame's centre (device units) and rotation (radians).
    QPoint ArcCentre() const { return QPoint(m_frame.cx, m_frame.cy); }
    double ArcRotation() const { return m_frame.rotation; }
    void SaveArcFrame() { m_savedFrame = m_frame; }
    void RestoreArcFrame() { m_frame = m_savedFrame; }
    void OffsetArcCentre(int dx, int dy);
    void PointOnArc(int radius, int angle, double* x, double* y) const;
    void PointOnArcRad(int radius, double angle, double* x, double* y) const;
    void ArcTo(int radius, int start, int sweep);
    void ArcToRad(int radius, double start, double end);
    void ArcSegment(int radius, int start, int sweep, bool bContinue, int x1 = 0, int y1 = 0, int x2 = 0, int y2 = 0);
    void ArcSegmentRad(int radius, double start, double end, bool bContinue);
    void RadialLine(int r1, int r2, int angle);
    void RadialLineRad(int r1, int r2, double angle);
    void DrawSector(int rInner, int rOuter, int start, int sweep, bool bOutline, bool bFill);
    void DrawSectorRad(int rInner, int rOuter, double start, double end, bool bOutline, bool bFill);
    void BeginExtentCollection();
    void AddSectorExtent(int rInner, int rOuter, double start, double end);
    PageRect EndExtentCollection();
    bool IsSectorVisible(int, int, double, double) const { return true; }
    void DrawArrowHead(int x0, int y0, int x1, int y1, int size);
    // The Bezier pieces the last ArcSegment was drawn with.
    int LastArcPieces() const { return m_nLastArcPieces; }

    // --- Framed boxes -------------------------------------------------------------
    // Draws content clipped to the box (a picture); given the box's left, top.
    using ContentDraw = std::function<void(CMyDC&, int left, int top)>;
    void DrawShape(int left, int top, int right, int bottom, int cornersA, int cornersB, int fillA, int fillB,
        quint32 cornerColour, int radius, bool bFill, int sides, const ContentDraw& content = {});
    // A four-cornered figure: corners 0 top right, 1 top left, 2 bottom left,
    // 3 bottom right as given; the reference rectangle sizes the corners.
    void DrawQuadShape(const PageRect& reference, const std::array<QPoint, 4>& corners, int codesA, int codesB,
        int fillA, int fillB, quint32 cornerColour, int radius, bool bFill, int sides,
        const ContentDraw& content = {});

private:
    // Fills (without the line pattern) and strokes a path the function
    // builds afresh for each.
    void FillAndStroke(const std::function<void()>& buildPath, bool outline, bool fill);
    // Whether StrokePath draws with a line of no width (one device pixel).
    bool StrokesHairline() const;
    struct ArcFrame {
        int cx = 0, cy = 0, extra = 0;
        double ratio = 1.0, rotation = 0.0;
    };
    struct Corner;
    void RawMove(QPointF point);
    void RawLine(QPointF point);
    void RawBezier(QPointF c1, QPointF c2, QPointF end);
    void AdvancePattern();
    void PatternedLine(QPoint from, QPoint to);
    void WaveLine(QPoint from, QPoint to);
    void PatternedBezier(QPointF p0, QPointF c1, QPointF c2, QPointF p3);
    void BezierPiece(QPointF start, QPointF end, QPointF middle, QPointF tangentStart, QPointF tangentEnd,
        bool bContinue);
    void DrawFigure(const std::array<QPointF, 4>& m, const std::array<int, 4>& codes, const std::array<int, 4>& fills,
        const std::array<int, 4>& radii, quint32 cornerColour, bool bFill, int sides, QPointF centre, double halfW,
        double halfH, int left, int top, const ContentDraw& content);

    QPainter* m_pPainter = nullptr;
    bool m_bPrinting = false;
    QPen m_pen = QPen(Qt::black, 0);
    QBrush m_brush = QBrush(Qt::white);
    QPointF m_cur;
    QPointF m_figureStart;
    bool m_bInPath = false;
    QPainterPath m_path;

    std::array<int, 8> m_pattern{};
    int m_nPatternLength = 0;
    int m_nPatternIndex = 0;
    double m_dRemaining = 0;
    int m_nLineWidth = 0;
    quint32 m_outlineColour = 0;
    int m_nAmplitude = 0;

    ArcFrame m_frame, m_savedFrame;
    int m_nLastArcPieces = 0;
    int m_nSavedPatternLength = 0;
    PageRect m_collected;
    bool m_bCollecting = false;
    std::array<bool, 4> m_pairStart{};
};
