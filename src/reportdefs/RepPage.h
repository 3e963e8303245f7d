// One printed page of a report: its geometry and the running layout state
// the paginator walks the report's objects with. Objects ask it where they
// may go: a flow position that moves down the page, a column of free areas
// that floating pictures cut into and text flows through, a row of
// side-by-side pictures and a footnote reserve at the bottom of the text
// area. A section keeps a page of its own to lay out its header and footer.
//
// All positions are page units (hundredths of an inch) from the paper's
// top-left corner, except the flow position, which counts from the top
// margin. RTF measures are twips (1440 per inch).
//
// Guarantees:
//   * Every operation on the free areas is a linear scan of the list; none
//     leaves an area with its bottom above its top.
//   * Grow and Shrink either do all they were asked or change nothing.
//   * FindSpace never hands out room across a gap in the free areas (where
//     a placed object covers the whole width): a run of areas must be
//     unbroken.
//   * The page record is read within the archive's bytes: the count of free
//     areas is checked against the bytes left before anything is made.
#pragma once

#include "layout/FlowPage.h"
#include "layout/PageRect.h"

#include <QList>
#include <QString>

#include <array>

class CGenDoc;
class CDrawObj;
class CLayoutArchive;
class CLayoutSection;
class CRepOptionsDoc;
class CRepSection;

// The report's page settings a page is set up from, and the running margins
// and outer limits that BeginPage sets for the page being filled.
struct ReportPageSettings {
    int paperWidth = 850, paperHeight = 1100;
    int leftMargin = 100, topMargin = 100, rightMargin = 100, bottomMargin = 100;
    int gutter = 0;
    int mirrorMargins = 0;
    int outerLeft = 0, outerRight = 0;
};

// A footnote whose reference lies on a page.
struct RepFootnote {
    int objectId = 0;
    int referencePos = 0; // of the footnote's mark in the object's text
    QString rtf;
    int reserved = 0;
    friend bool operator==(const RepFootnote&, const RepFootnote&) = default;
};

class CRepPage
{
public:
    // Flow positions the objects set for the paginator.
    enum : int { kPageFull = -1, kDeferred = -2 };
    // Results of NextFlowArea.
    enum : int { kNoArea = 0, kLastArea = 1, kNextAsWide = 2, kNextNarrower = 4 };
    // Alignments of FindSpace.
    enum : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
    static constexpr int kBandHeight = 100;
    static constexpr int kDefaultFlowWidth = 150;

    // Sets the page up from the report's settings and the section, and takes
    // over the previous page's footnotes that it had no room for.
    void InitPage(const ReportPageSettings& report, int pageNumber, CRepSection* section, CRepPage* previous,
        CDrawObj* carried);
    void ClearFlow();
    void SetFlowPosition(int position) { m_FlowPosition = position; }
    // Applies the section's margins for this page's parity to the report's
    // running margins and sets the text and outer areas.
    void BeginPage(const CRepSection* section, ReportPageSettings& report);

    void ResetAreas();
    void Occupy(const PageRect& placed);
    bool FindSpace(PageRect& rect, int alignment);
    int NextFlowArea(PageRect& rect, int minimumWidth = -1);
    bool Grow(PageRect& area, int height);
    bool Shrink(const PageRect& area, int height);
    bool ExtendToBottom(PageRect& area, int& height);
    int ClearFloats(int gridTwips);

    bool HasPendingFootnotes() const;
    int CurrentFootnotePosition(int objectId) const;
    // The bottom of the text area less the footnote reserve (no reserve while
    // footnotes are measured).
    int UsableBottom() const;

    // The paper, margins and free areas of another page.
    void CopyFrom(const CRepPage& page);

    // The page record; reading takes the file version (free areas from
    // 3400), storing writes the newest form. Stored objects and the section
    // are looked up by id in the report when one is given.
    void Serialize(CLayoutArchive& archive, int version);
    void Bind(CGenDoc* report, CRepOptionsDoc* options);

    int m_PageMark = 0;
    int m_KeyId = 0;
    int m_PageNumber = 0;
    int m_PaperWidth = 0, m_PaperHeight = 0;
    int m_LeftMargin = 0, m_TopMargin = 0, m_RightMargin = 0, m_BottomMargin = 0;
    int m_Gutter = 0;
    int m_MirrorMargins = 0;
    int m_NextFootnote = 0;
    int m_FootnoteStartPos = 0;
    int m_FootnoteEndPos = -1;
    int m_FootnotePlacedPos = 0;
    QString m_FootnoteText;
    QList<RepFootnote> m_PendingFootnotes;
    int m_FootnoteHeight = 0;
    std::array<int, 4> m_FloatBottom{};
    int m_PageMarkB = 0;
    PageRect m_TextArea;
    PageRect m_OuterArea;
    int m_RowTop = 0, m_RowBottom = 0, m_RowOffset = 0;
    CDrawObj* m_CarriedObject = nullptr;
    int m_FlowPosition = 0;
    int m_MeasuringFootnotes = 0;
    CGenDoc* m_Report = nullptr;
    CRepOptionsDoc* m_Options = nullptr;
    CLayoutSection* m_Section = nullptr;
    QList<PageRect> m_FreeAreas;
    CDrawObj* m_LinkedObject = nullptr;

    // The ids read for the references, until Bind finds them.
    int m_nCarriedObjectId = 0, m_nLinkedObjectId = 0, m_nSectionId = 0;

private:
    int FindArea(const PageRect& area) const;
};

// A page record seen as the flowing page the page objects place themselves
// on: the record's text area is the content, and what the objects leave
// (the flow position, the footnotes placed) goes back into the record. One
// adapter serves every page of a pagination, so footnotes that did not fit
// on one page wait for the next.
class CRepFlowPage : public CFlowPage
{
public:
    // Starts the record's page: content from its text area less the room
    // reserved at the bottom (the report note), the flow at the top.
    void BeginRecord(CRepPage& record, int bottomReserve = 0);
    // Copies the flow position and the footnotes placed on the page into
    // the record; the reserve is added to the footnote height.
    void EndRecord();
    CRepPage* Record() const { return m_pRecord; }
    int BottomReserve() const { return m_nBottomReserve; }

private:
    CRepPage* m_pRecord = nullptr;
    int m_nBottomReserve = 0;
};
