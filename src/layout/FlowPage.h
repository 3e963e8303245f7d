// A report page as the objects that flow over pages see it: its paper and
// margins, the content rectangle, the flow position (a y from the content's
// top where the next object goes), the free area below it, the footnotes
// waiting for the page and the area they take at its bottom. The report's
// paginator keeps one page and begins each new page on it, so footnotes not
// placed on one page carry over to the next.
//
// The free room is the content below the flow position less the footnote
// area, less the side areas that floating pictures reserve: beside such a
// picture the text flows in the narrower band that is left, below it at the
// full width again.
//
// Guarantees:
//   * PlaceBox never gives an area above the flow position or below the
//     footnote area.
//   * A footnote taller than the room left is still placed on a page on
//     which nothing else was placed yet, so no footnote can push the text
//     on forever.
//   * PlaceBox never gives an area that overlaps a reserved side area, and
//     an area never changes its width: it ends where a side area begins or
//     ends.
#pragma once

#include "layout/DrawObj.h"

#include <QList>
#include <QString>

#include <deque>

class CRichTextFormatter;

class CFlowPage : public ReportPage
{
public:
    // The gap between the text and the footnote area.
    static constexpr int kFootnoteGap = 30;
    // The flow position of an object put off to a later page.
    static constexpr int kDeferredFlow = -2;

    CFlowPage();
    ~CFlowPage() override;

    // Starts page number: the content from the paper and margins, the flow
    // at the top, the reserved footnote area empty, the footnotes placed on
    // the last page forgotten (those still waiting stay).
    void BeginPage(int pageNumber);

    void SetFlowPosition(int y) { flow = y; }
    // The first free area at or below the flow position, at least minWidth
    // wide (-1: 150); its top moves the flow position down to it. 0 with an
    // empty area at the content bottom when none is left, else 1 (the last
    // block).
    virtual int PlaceBox(PageRect& area, int minWidth);
    // Extends the area down by extra when the page has the room.
    virtual bool FitsOnPage(PageRect& area, int extra);
    // Gives height at the bottom of a placed area back to the page.
    virtual bool ShrinkArea(const PageRect& area, int height);
    // The character position of the mark of the next waiting footnote when
    // it belongs to box; -1 otherwise and while footnotes are being placed.
    virtual int GetFootnoteLimit(const CDrawObj* box) const;
    // Places the next waiting footnote of box in the footnote area when it
    // fits below the flow position; false (and the area grown to the room
    // left) when it does not.
    virtual bool AddFootnoteSeparator(CDrawObj* box);
    // Whether footnotes still wait for a page.
    virtual bool HasPendingContent() const;
    // Moves the flow position down to the next multiple of the line spacing
    // (twips); the distance moved.
    virtual int AlignToLineGrid(int lineSpacingTwips);

    // Side areas of floating pictures. Sides: 0 left, 2 right.
    enum : int { kSideLeft = 0, kSideRight = 2 };
    // Reserves the band (page units, from the paper's top-left) beside the
    // text: refused when it reaches below the free room or overlaps a band
    // reserved before.
    virtual bool ReserveSideArea(const PageRect& band, int side);
    // The lowest bottom of the bands of a side (from the content top; 0
    // when none), and of all sides.
    int SideBottom(int side) const;
    int FloatBottom() const;
    // Moves the flow position below every side area; the distance moved.
    int ClearFloats();
    const QList<PageRect>& SideAreas() const { return m_sideAreas; }
    // Footnotes stay in the text as marks and go to the report's notes
    // section (endnotes): none is queued for the page foot.
    bool footnotesOff = false;
    // The distance kept between floating pictures and the text (page units).
    int pictureDistance = 0;
    // A row of pictures side by side (from the content's top-left): its
    // top and bottom, where its next picture goes, and the flow position
    // it left (anything placed since ends the row).
    int rowTop = 0, rowBottom = 0, rowNextX = 0;
    int rowEndFlow = -1;

    // Footnotes of a box: the character position of each mark and the
    // footnote's RTF text, queued in text order.
    void QueueFootnote(const CDrawObj* box, int position, const QString& text);
    bool HasQueuedFootnotes(const CDrawObj* box) const;
    // The footnotes placed on this page (RTF paragraphs) and the height of
    // their area with its gap.
    const QString& FootnoteText() const { return m_footnoteText; }
    int FootnoteHeight() const { return m_nReserved; }
    // The rectangle the footnote area is drawn in.
    PageRect FootnoteArea() const;

    int paperWidth = 850, paperHeight = 1100;
    int marginLeft = 100, marginTop = 100, marginRight = 100, marginBottom = 100;
    // The content reaching further left by the outdent of the report.
    PageRect wideContent;
    int outdent = 0;
    // The RTF header footnotes are measured with (the report's).
    QString documentText;
    bool placingFootnotes = false;

private:
    struct Waiting {
        const CDrawObj* box = nullptr;
        int position = 0;
        QString text;
    };
    int FreeBottom() const { return content.bottom - m_nReserved; }
    int MeasureFootnotes(const QString& text) const;

    std::deque<Waiting> m_waiting;
    QString m_footnoteText;
    int m_nReserved = 0;
    int m_nFootnotesHeight = 0;
    int m_nFootnotesPlaced = 0;
    std::deque<const CDrawObj*> m_queuedBoxes;
    QList<PageRect> m_sideAreas;
    QList<int> m_sideOfArea;
};
