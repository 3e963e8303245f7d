// A drawing object of a page-layout document: the base of chart boxes,
// pictures, rich-text boxes, tables, titles, legends, annotations and lines.
// It holds the drawn rectangle (the position) and the page-relative layout
// position it is computed from, the placement on report pages, pen, brush and
// border, and the links to the owning document, the options, a box group, a
// report section and a linked object. Page units are hundredths of an inch;
// colours are 0x00BBGGRR.
//
// Guarantees:
//   * The file record is read by the archive's file version: the linked
//     object id only from version 3108. Ids read stay ids until AfterLoad,
//     which turns them into pointers of the owner (null when nothing
//     matches).
//   * Writing through a document whose output format is RTF, HTML or text
//     writes the object's output form instead of its record.
#pragma once

#include "layout/LayoutObject.h"
#include "layout/PageRect.h"

#include <QPoint>
#include <QString>

class CGenDoc;
class CGenOptionsDoc;
class CLayoutGroup;
class CLayoutSection;
class CMyDC;
class CTamrixDoc;

// The page of a report the paginator hands to DrawOnPage.
// Polymorphic so that the report's own page, which adds the free areas and
// footnotes flowing objects ask for, can be told from it.
struct ReportPage {
    virtual ~ReportPage() = default;
    int number = 1;
    PageRect content;   // the content rectangle of the page
    int flow = 0;       // where the next flowing object goes (-1: the page is full)
    int lineTop1 = 0, lineTop2 = 0, lineExtent = 0;
};

// The pen and brush as the file stores them.
struct LogPen {
    int style = 6; // inside the frame
    int widthX = 1, widthY = 1;
    quint32 colour = 0;
};
struct LogBrush {
    int style = 0; // solid
    quint32 colour = 0xC0C0C0;
    int hatch = 0;
};

class CDrawObj : public CLayoutObject
{
public:
    static constexpr int kSchema = 0;
    // Flags of the base; the others belong to the subclasses.
    // kPlacedByTool marks notes, lines and pictures a user placed with a
    // drawing tool (chart boxes give the bit a meaning of their own).
    enum : int { kHidden = 0x1, kDrawn = 0x400, kHasLinked = 0x800, kNoHitTest = 0x1000, kPlacedByTool = 0x4000 };
    // Versions that change the record.
    static constexpr int kVersionLinkedId = 3108;
    static constexpr int kVersionWithoutDocument = 3107;

    // An empty object for loading: id 0, a red pen.
    CDrawObj();
    // A new object at the rectangle; the id is the owner's next one (0 until
    // the object is added to a document when no owner is given).
    explicit CDrawObj(const PageRect& position, CGenDoc* owner = nullptr);

    const char* GetClassName() const override { return "CDrawObj"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    // The RTF, HTML or text form of the object (the base: an empty frame).
    virtual void WriteOutputForm(CLayoutArchive& archive);

    virtual int GetHandleCount() const { return 8; }
    virtual QPoint GetHandle(int handle) const;
    virtual void SetLineColor(quint32 colour);
    virtual void SetFillColor(quint32 colour);
    virtual void NormalizePosition(int handle);
    virtual void Offset(int dx, int dy);
    virtual int GetLevel() const;
    virtual void Scale(double factor);
    virtual void RecalcPosition(CMyDC* dc);
    // For objects on the chart's top row (placement 1) or bottom row (2):
    // placed as in an upright chart without the layout offset, the bottom
    // row moved down by twice that offset; other placements as usual.
    void RecalcRowPosition(CMyDC* dc, int placement);
    virtual void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page);
    virtual void Draw(CMyDC& dc, int pass1, int pass2);
    // The hit test: a handle number (selected) or 1 inside; point in page units.
    virtual int HitTest(QPoint point, int page, bool selected, double zoom = 1.0) const;
    virtual bool Intersects(const PageRect& rect, int page) const;
    virtual void MoveTo(const PageRect& rect);
    virtual void MoveHandleTo(int handle, QPoint point);
    virtual int GetHeight() const { return m_nHeight; }
    // Whether one of the object's texts contains the text. Without match
    // case the text comes upper-cased and the object compares its texts
    // upper-cased too. An object without texts never contains it.
    virtual bool ContainsText(const QString& text, bool matchCase) const;
    virtual bool IsBefore(const CDrawObj& other) const;
    virtual void AfterLoad(CGenDoc* document);

    bool IsOnPage(int page) const;
    void NotifyChanged();
    int GetLinkX() const;
    void StoreLayoutPosition();
    void CentreAcross(int width, const CDrawObj* previous);

    bool IsHidden() const { return (m_nFlags & kHidden) != 0; }
    void SetHidden(bool hidden) { m_nFlags = hidden ? (m_nFlags | kHidden) : (m_nFlags & ~kHidden); }
    // Ids kept from the file until AfterLoad.
    int StoredGroupId() const { return m_nStoredGroupId; }
    // Drops the ids kept from a file (an object pasted into another document).
    void ForgetStoredLinks() { m_nStoredGroupId = m_nStoredLinkedId = 0; }

    int m_nId = 0;
    PageRect m_position; // as stored (may be unnormalised)
    PageRect m_second;
    CGenDoc* m_pOwner = nullptr;
    CTamrixDoc* m_pDatabaseDoc = nullptr;
    int m_bPen = 1;
    LogPen m_pen;
    int m_bBrush = 1;
    LogBrush m_brush;
    int m_nBorderStyle = 1;
    int m_nBorderWidth = 0;
    quint32 m_fillColour = 0xFFFFFF;
    quint32 m_borderColour = 0;
    int m_nBackColourIndex = 1;
    int m_nBorderColourIndex = 0;
    CDrawObj* m_pLinked = nullptr;
    CGenOptionsDoc* m_pOptions = nullptr;
    int m_nStyleIndex = 0;
    void* m_pStyle = nullptr;
    CLayoutGroup* m_pGroup = nullptr;
    int m_nFlags = 0;
    int m_nLevel = 0;
    int m_nNaturalWidth = 0;
    int m_nWidth = 0;
    int m_nWidth2 = 0, m_nWidth3 = 0;
    int m_nPageX = 0, m_nPageY = 0;
    int m_nHeight = 0;
    int m_nSavedWidth = 0, m_nSavedHeight = 0;
    PageRect m_savedRect;
    int m_nFurther1 = 0, m_nFurther2 = 0;
    int m_nFirstPage = 1;
    CLayoutSection* m_pSection = nullptr;
    int m_nPageValue = 1;
    int m_nOutputPage = 1;
    int m_nPageCount = 1;
    int m_nYOnPage = 0, m_nXOnPage = 0;
    int m_nSavedValue = 0;
    int m_bSizedInChart = 0;
    int m_bSizedInReport = 0;
    int m_bNewOutputPage = 0;
    int m_bFixedPosition = 0;
    int m_nWrap = 0;
    int m_nSavedValue3 = 0;
    double m_dLeftAngle = 0.0, m_dRightAngle = 0.0;

protected:
    // Whether the object lies on a circular chart (its owner's, else its
    // options' flag).
    bool IsCircular() const;

private:
    void WriteRecord(CLayoutArchive& archive);
    void ReadRecord(CLayoutArchive& archive);
    int Orientation() const;
    double LayoutScale() const;

    int m_nStoredGroupId = 0;
    int m_nStoredLinkedId = 0;
};
