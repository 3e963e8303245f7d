// Text for circular charts, drawn through the device context around its
// arc frame (SetArcFrame: the centre in device units, radii in device
// units, angles in radians, 0 pointing right, growing counter-clockwise as
// seen on the page):
//   * text along a circle or along a radius (DrawTextOnCircle);
//   * strings warped into the band between two concentric arcs
//     (DrawArcText): each glyph outline is bent with the arcs; into a
//     vector file (PDF, printer, SVG) each character is written as text,
//     turned, scaled and placed where its warped outline would be;
//   * text flowed into the rectangles of a ring sector (CTextRegion).
// Fonts are descriptions in tenths of a point; a point is 100/72 page units.
//
// Guarantees:
//   * Nothing here asks the user anything: an arc that cannot be sampled
//     (fewer than two points, or more samples than kMaxArcSamples) draws
//     nothing, says so in the result and is logged once per process.
//   * A context without a painter draws nothing.
#pragma once

#include "layout/PageRect.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class CLogFontEx;
class CMyDC;
class QFont;
class QPainterPath;
class QPolygonF;

// DrawTextOnCircle flags.
enum : unsigned { kCircleTextFit = 0x10 };
// The most samples an arc of warped text may take.
constexpr int kMaxArcSamples = 64000;

// Draws text from the point (r1, a1) toward (r2, a2) (reversed: from the
// second point), rotated along the circle (r1 == r2) or along the radius;
// with kCircleTextFit lines that are too long wrap onto further lines
// outward (inward when reversed) or turned on. Returns the height used:
// lines times the line height (device units).
int DrawTextOnCircle(CMyDC& dc, const QString& text, const CLogFontEx& font, unsigned flags, int r1, int r2,
    double a1, double a2, int indent, bool reverse);

// Outcome of DrawArcText.
enum class ArcTextResult { Drawn, NothingToDraw, TooFewPoints, TooManySamples };
// Draws the strings, each in its font, one after another, warped into the
// band from radius to radius plus the text height between the two angles.
ArcTextResult DrawArcText(CMyDC& dc, const QStringList& texts, const QList<CLogFontEx>& fonts, quint32 colour,
    quint32 background, int radius, double start, double end, bool flip);

// The samples of a flattened path: one per pixel step along each segment,
// with extra samples on diagonal steps so that they follow the path's
// length. Empty when the path has fewer than two points or would take more
// than max samples (the count is given back either way).
std::vector<QPoint> SamplePath(const QPolygonF& points, int max, int* count = nullptr);

// How often DrawArcText refused an arc since the program started.
int ArcTextRefusals();

// A ring sector's region that text flows into, band after band.
class CTextRegion
{
public:
    // Keeps the sector's region (inner radius 0: a pie slice) as the
    // context's arc frame places it; false when it holds no rectangle.
    bool SetTextRegionSector(CMyDC& dc, int rInner, int rOuter, double innerStart, double innerEnd,
        double outerStart, double outerEnd);
    // Flows text into the region in the painter's font: a new band starts
    // at the next rectangle, otherwise the text goes on beside the last.
    // False when the region is used up before the text.
    bool DrawTextInRegion(CMyDC& dc, const QString& text, bool newBand, int lineHeight, int format);
    void FreeTextRegion();

    const QList<QRect>& Rectangles() const { return m_rects; }
    // The lines drawn, each with its rectangle (device units).
    struct DrawnLine {
        QRect rect;
        QString text;
    };
    const QList<DrawnLine>& DrawnLines() const { return m_drawn; }

private:
    bool NextBand(int lineHeight);

    QList<QRect> m_rects;
    int m_nIndex = 0;
    QRect m_band;
    bool m_bBand = false;
    QList<DrawnLine> m_drawn;
};
