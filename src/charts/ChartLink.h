// A link of a chart: the connector drawn between two page objects, from a
// child's box to a parent's box, between the boxes of a couple, or between a
// box and the picture beside it. Links are not page objects: the chart
// document keeps them in its own list, stores them in the chart file (no
// class tag before the record) and gives the couple links their lanes.
//
// Guarantees:
//   * The record stores its ends as object ids; Resolve turns them into the
//     chart's objects, and an id that names none leaves that end empty (such
//     a link is never drawn).
//   * The number is read and written only from file version 3107.
//   * A style index beyond the chart's style sets draws with the base style.
#pragma once

#include <QList>
#include <QPolygon>
#include <QString>

class CChartOptionsDoc;
class CChartStyleSet;
class CDrawObj;
class CGenChartDoc;
class CLayoutArchive;
class CMyDC;
class QPoint;

class CLink
{
public:
    static constexpr int kNumberVersion = 3107;
    // Type bits.
    enum : int {
        kParentChild = 0x1,
        kCoupleAlt = 0x4,
        kCouple = 0x8,
        kFirstChild = 0x10,
        kPatternB = 0x20,
        kPatternA = 0x40,
        kMarked = 0x80,
        kSideBySide = 0x100,
        kOtherGroup = 0x200,
        kPicture = 0x400,
    };
    // Drawing kinds.
    enum : int { kKindNone = 0, kKindChild = 1, kKindJoined = 2, kKindNumbered = 4, kKindSideBySide = 8, kKindPicture = 0x400 };

    CLink() = default;
    CLink(CDrawObj* first, CDrawObj* second, int type, CChartOptionsDoc* options, CGenChartDoc* chart);

    void Serialize(CLayoutArchive& archive);
    // After a chart file was read: the ends and the style set.
    void Resolve(CGenChartDoc* chart);
    // Recomputes the style index from the two boxes' style bits.
    void UpdateStyle();
    // Draws the link with its labels: 0 when nothing could be drawn (an end
    // missing or hidden, no line style, a child not below its parent).
    int Draw(CMyDC& dc);
    // The lines Draw would draw, as polylines on the device (in a circular
    // chart the ring context's); false when nothing would be drawn.
    bool DevicePath(CMyDC& dc, QList<QPolygon>& lines) const;
    // The facing points of a side-by-side couple's boxes (level with each
    // other in one generation); false when the boxes stand at one place.
    bool GetCoupleEnds(QPoint& first, QPoint& second) const;
    // The facing points of a picture and its box; false when they stand at
    // one place.
    bool GetPictureEnds(QPoint& first, QPoint& second) const;
    // The kind the link is drawn as (see the kinds above; none when hidden).
    int DrawingKind() const;
    bool IsCouple() const { return (m_nType & (kCouple | kCoupleAlt)) != 0; }
    // Lane assignment: 1 when other starts inside this link, -1 when it
    // starts before and ends inside, else 0.
    int CompareSpan(const CLink& other) const;
    // The positions of the two ends along the sibling axis.
    int FirstPosition() const;
    int SecondPosition() const;
    // The style set the link draws with (the base style when its index is
    // beyond the chart's sets).
    const CChartStyleSet* StyleSet() const;

    // The number of a couple link as letters: 1 A ... 26 Z, 27 AA.
    static QString NumberLetters(int number);
    // The number label: "(" letters ")".
    QString NumberLabel() const;

    // Where a label's top-left corner lies from its end, in device units:
    // beside the end, off the line, on the side the chart's direction and
    // kind leave free. No place (false) in circular charts, where labels
    // follow the rings.
    struct LabelMetrics {
        int ascent = 0;  // a
        int average = 0; // w, the average character width
        int width = 0;   // cx, the text's extent
        int height = 0;  // cy
    };
    struct LabelSituation {
        bool second = false;        // the second end's label
        int kind = kKindChild;      // drawing kind
        int orientation = 2;        // 0 to 3; other values circular
        bool ancestorChart = false; // the chart type is 1
        bool parentPlacementOne = false;
        bool otherBefore = false; // the other end lies before this one (x)
        bool otherAbove = false;  // the other end lies above this one (y)
    };
    static bool LabelOffset(const LabelSituation& situation, const LabelMetrics& metrics, QPoint& offset);
    // The couple links' display (0 hidden, 2 short numbered stubs, other
    // values full routes).
    enum : int { kCoupleLinksHidden = 0, kCoupleLinkStubs = 2 };
    int CoupleLinkDisplay() const;

    int m_nType = 0;
    QString m_strFirstLabel;
    QString m_strSecondLabel;
    CDrawObj* m_pFirst = nullptr;
    CDrawObj* m_pSecond = nullptr;
    int m_nNumber = 0;
    int m_nGeneration = 0;
    int m_nOverlapDepth = 0;
    int m_nLane = 0;
    int m_nReserved = 1;
    int m_nStyleIndex = 0;
    CChartOptionsDoc* m_pChartOptions = nullptr;
    CGenChartDoc* m_pChart = nullptr;

    // Ids as stored, until Resolve.
    int m_nStoredFirst = 0;
    int m_nStoredSecond = 0;
};
