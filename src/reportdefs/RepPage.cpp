/*
 * Hands out the room on a report page and keeps what is left of it. InitPage and BeginPage set the
 * margins and the text area, and ResetAreas then cuts that area into bands, so it has to come
 * after BeginPage. Occupy takes placed objects out of the bands, FindSpace looks for room for an
 * object, and NextFlowArea, Grow and Shrink let text run down through what remains. They share
 * m_FreeAreas, a list kept from top to bottom, and m_FlowPosition. CRepFlowPage lends a page
 * record to the flow layout and writes the result back, while Serialize stores references as ids
 * that Bind turns into pointers again.
 */
#include "reportdefs/RepPage.h"

#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"

#include <algorithm>

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kUnitsPerInch = 100;
constexpr int kRectBytes = 16;

// a / b rounded up, for a >= 0 and b > 0.
qint64 CeilDiv(qint64 a, qint64 b)
{
    // Adding b - 1 first makes any remainder count as a whole step: 7 / 2 becomes (7 + 1) / 2 = 4,
    // while 6 / 2 stays 3.
    return (a + b - 1) / b;
}

// One loop serves both directions, so the edges are read in the order they are written: left, top,
// right, bottom. Changing the order would make stored pages unreadable.
void SerializeRect(CLayoutArchive& archive, PageRect& rect)
{
    for (int* edge : {&rect.left, &rect.top, &rect.right, &rect.bottom}) {
        if (archive.IsStoring())
            archive.WriteInt(*edge);
        else
            *edge = archive.ReadInt();
    }
}

// The comparisons are strict, so rectangles that merely touch do not overlap. Occupy relies on
// this: the pieces it splits off end exactly at the placed object's edge and must not be cut
// again.
bool Overlaps(const PageRect& area, const PageRect& rect)
{
    return area.top < rect.bottom && rect.top < area.bottom && area.left < rect.right && rect.left < area.right;
}

} // namespace

// The flow position and the float bottoms are not reset here but in ClearFlow. ClearFlow also
// drops the carried object, so calling it after this method would lose the one passed in.
void CRepPage::InitPage(const ReportPageSettings& report, int pageNumber, CRepSection* section, CRepPage* previous,
    CDrawObj* carried)
{
    m_PageNumber = pageNumber;
    m_Section = section;
    m_KeyId = section ? section->m_KeyId : 0;
    // Without a section the page keeps the options it already had, while its key id becomes 0.
    if (section)
        m_Options = section->m_Options;
    m_PaperWidth = report.paperWidth;
    m_PaperHeight = report.paperHeight;
    m_LeftMargin = report.leftMargin;
    m_RightMargin = report.rightMargin;
    m_TopMargin = section ? section->m_TopMargin : report.topMargin;
    m_BottomMargin = section ? section->m_BottomMargin : report.bottomMargin;
    m_Gutter = report.gutter;
    m_MirrorMargins = report.mirrorMargins;

    m_FootnoteText.clear();
    m_PendingFootnotes.clear();
    m_FootnoteHeight = 0;
    m_FreeAreas.clear();
    m_FootnoteEndPos = -1;
    m_FootnotePlacedPos = 0;
    m_CarriedObject = carried;
    m_NextFootnote = 0;
    m_FootnoteStartPos = 0;
    // Footnotes from m_NextFootnote on move to this page and are cut from the previous one, so
    // none is held twice. With five pending and m_NextFootnote at 3, this page gets the last two
    // and the previous page keeps three.
    if (previous && previous->m_NextFootnote >= 0 && previous->m_NextFootnote < previous->m_PendingFootnotes.size()) {
        m_PendingFootnotes = previous->m_PendingFootnotes.mid(previous->m_NextFootnote);
        previous->m_PendingFootnotes.resize(previous->m_NextFootnote);
        // The part of the footnote text the previous page had no room for;
        // nothing when that page never measured any.
        m_FootnoteStartPos = std::max(0, previous->m_FootnoteEndPos - previous->m_FootnotePlacedPos);
    }
}

void CRepPage::ClearFlow()
{
    m_FlowPosition = 0;
    m_FloatBottom.fill(0);
    m_RowTop = m_RowBottom = m_RowOffset = 0;
    m_CarriedObject = nullptr;
}

void CRepPage::BeginPage(const CRepSection* section, ReportPageSettings& report)
{
    m_TopMargin = report.topMargin;
    m_BottomMargin = report.bottomMargin;
    if (section) {
        // Mirrored even pages swap the sides so that the gutter stays at the binding. With a
        // gutter of 25, a left margin of 100 and a right margin of 75, an odd page gets 125 and
        // 75, an even one 75 and 125.
        const bool evenMirrored = m_PageNumber % 2 == 0 && m_MirrorMargins;
        if (!evenMirrored) {
            report.leftMargin = m_Gutter + section->m_LeftMargin;
            report.rightMargin = section->m_RightMargin;
            report.outerLeft = section->m_OuterLeft + m_Gutter;
            report.outerRight = section->m_OuterRight;
        } else {
            report.leftMargin = section->m_RightMargin;
            report.rightMargin = m_Gutter + section->m_LeftMargin;
            report.outerLeft = section->m_OuterRight;
            report.outerRight = section->m_OuterLeft + m_Gutter;
        }
    }
    // The running margins in the report are used even without a section; they are then whatever
    // the caller or an earlier page left there.
    m_TextArea = {report.leftMargin, m_TopMargin, m_PaperWidth - report.rightMargin, m_PaperHeight - m_BottomMargin};
    m_OuterArea = {report.outerLeft, m_TopMargin, m_PaperWidth - report.outerRight, m_PaperHeight - m_BottomMargin};
}

void CRepPage::ResetAreas()
{
    m_FreeAreas.clear();
    // The bands join without gaps and the last one is cut at the bottom: a text area from 100 to
    // 1050 gives nine bands of 100 and one from 1000 to 1050.
    for (int top = m_TextArea.top; top < m_TextArea.bottom; top += kBandHeight)
        m_FreeAreas.append({m_TextArea.left, top, m_TextArea.right, std::min(top + kBandHeight, m_TextArea.bottom)});
}

// Splits each touched area into the parts above, beside and below the object. An object at 100 to
// 300 across and 130 to 180 down, in a band from 100 to 750 across and 100 to 200 down, leaves
// full-width strips at 100 to 130 and 180 to 200, and between them a strip from 300 to 750.
void CRepPage::Occupy(const PageRect& placed)
{
    for (qsizetype i = 0; i < m_FreeAreas.size(); ++i) {
        if (!Overlaps(m_FreeAreas[i], placed))
            continue;
        if (m_FreeAreas[i].top < placed.top) {
            PageRect above = m_FreeAreas[i];
            above.bottom = placed.top;
            m_FreeAreas.insert(i, above);
            // The insertion moved the area being cut one place on, so the index follows it.
            ++i;
            m_FreeAreas[i].top = placed.top;
        }
        if (m_FreeAreas[i].bottom > placed.bottom) {
            PageRect below = m_FreeAreas[i];
            below.top = placed.bottom;
            m_FreeAreas.insert(i + 1, below);
            m_FreeAreas[i].bottom = placed.bottom;
        }
        // Taken only after the insertions above, which may move the list's elements and leave an
        // earlier reference dangling.
        PageRect& area = m_FreeAreas[i];
        // An area stays one rectangle, so only one side can be kept; when both are equally wide it
        // is the right one.
        if (area.left < placed.left && placed.right < area.right) {
            // The object sits inside the area: the wider side stays free.
            if (placed.left - area.left > area.right - placed.right)
                area.right = placed.left;
            else
                area.left = placed.right;
            continue;
        }
        if (placed.left <= area.left && placed.right >= area.right) {
            m_FreeAreas.removeAt(i);
            // Steps back so that the loop's increment lands on the area that moved into the freed
            // place.
            --i;
            continue;
        }
        if (area.left < placed.left && placed.left < area.right)
            area.right = placed.left;
        if (area.left < placed.right && placed.right < area.right)
            area.left = placed.right;
    }
}

// Walks down the areas and joins neighbours into a run until it is wide and high enough, then cuts
// the run to the wanted size. A 250 high object at the top of an empty page joins three bands of
// 100 and takes the first 250. On entry rect holds the size and the highest allowed top; on return
// it holds the place found.
bool CRepPage::FindSpace(PageRect& rect, int alignment)
{
    const PageRect wanted = rect;
    const int width = wanted.Width();
    const int height = wanted.Height();
    // A rectangle that already reaches past the text area asks to use the margin. Only areas that
    // touch that edge of the text area are widened to the outer limit, since elsewhere an object
    // stands in between.
    const bool intoLeftMargin = wanted.left < m_TextArea.left;
    const bool intoRightMargin = wanted.right > m_TextArea.right;

    bool inRun = false;
    PageRect run;
    for (const PageRect& area : std::as_const(m_FreeAreas)) {
        if (area.bottom <= wanted.top)
            continue;
        int spanLeft = area.left, spanRight = area.right;
        const bool atLeft = area.left == m_TextArea.left;
        const bool atRight = area.right == m_TextArea.right;
        if (intoLeftMargin && atLeft) {
            spanLeft = m_OuterArea.left;
            if (atRight)
                spanRight = m_OuterArea.right;
        }
        if (intoRightMargin && atRight) {
            spanRight = m_OuterArea.right;
            if (atLeft)
                spanLeft = m_OuterArea.left;
        }
        if (spanRight - spanLeft < width) {
            inRun = false;
            continue;
        }
        // A run is unbroken: past a gap (an object across the whole width)
        // it starts again.
        if (inRun && area.top > run.bottom)
            inRun = false;
        if (!inRun) {
            // An object reaching into the margin keeps its own outer edge instead of moving out to
            // the limit.
            run.left = intoLeftMargin ? wanted.left : spanLeft;
            run.right = intoRightMargin ? wanted.right : spanRight;
            run.top = std::max(area.top, wanted.top);
            run.bottom = area.bottom;
            inRun = true;
        } else {
            // The run narrows to what its areas have in common; an edge lying on the text area's
            // own edge sets no new limit.
            if (spanLeft != m_TextArea.left)
                run.left = std::max(run.left, spanLeft);
            if (spanRight != m_TextArea.right)
                run.right = std::min(run.right, spanRight);
            if (run.Width() < width) {
                inRun = false;
                continue;
            }
            run.bottom = std::max(run.bottom, area.bottom);
        }
        if (run.Height() < height)
            continue;

        run.bottom = run.top + height;
        switch (alignment) {
        case kAlignCentre:
            // Widens the right side by as much as the left reaches into the margin, which keeps
            // the centre on the text area's. With text from 100 to 750, a run from 50 to 750
            // becomes 50 to 800, and a 700 wide object lands at 75 to 775.
            if (run.left < m_TextArea.left && run.right == m_TextArea.right)
                run.right += m_TextArea.left - run.left;
            run.left += (run.Width() - width) / 2;
            run.right = run.left + width;
            break;
        case kAlignRight:
            run.left = run.right - width;
            break;
        default:
            run.right = run.left + width;
            break;
        }
        rect = run;
        return true;
    }
    // With no room found, rect becomes an empty strip at the usable bottom. This counts as success
    // only for an object without height.
    rect = m_TextArea;
    rect.top = rect.bottom = UsableBottom();
    return height == 0;
}

int CRepPage::UsableBottom() const
{
    return m_TextArea.bottom - (m_MeasuringFootnotes ? 0 : m_FootnoteHeight);
}

// Finds where text goes on at the flow position and moves that position past areas too narrow to
// use, so a call can change the page even when it returns kNoArea.
int CRepPage::NextFlowArea(PageRect& rect, int minimumWidth)
{
    if (minimumWidth < 0)
        minimumWidth = kDefaultFlowWidth;
    for (qsizetype i = 0; i < m_FreeAreas.size(); ++i) {
        const PageRect& area = m_FreeAreas[i];
        // Worked out anew for each area because skipping a narrow one moves the flow position.
        const int flow = m_TextArea.top + m_FlowPosition;
        if (area.bottom <= flow)
            continue;
        // The minimum is waived when the text area itself is narrower, since otherwise no area
        // could ever hold text.
        if (area.Width() < minimumWidth && m_TextArea.Width() >= minimumWidth) {
            m_FlowPosition = area.bottom - m_TextArea.top;
            continue;
        }
        rect = area;
        if (rect.top < flow)
            rect.top = flow;
        else
            m_FlowPosition = area.top - m_TextArea.top;
        rect.bottom = std::min(rect.bottom, UsableBottom());
        if (rect.bottom <= rect.top)
            break;
        if (i + 1 == m_FreeAreas.size())
            return kLastArea;
        const PageRect& next = m_FreeAreas[i + 1];
        // As wide means that the next area covers both sides of this one, the same condition Grow
        // sets before it takes room from below.
        return next.left <= area.left && next.right >= area.right ? kNextAsWide : kNextNarrower;
    }
    rect = m_TextArea;
    rect.top = m_TextArea.bottom;
    return kNoArea;
}

int CRepPage::FindArea(const PageRect& area) const
{
    for (qsizetype i = 0; i < m_FreeAreas.size(); ++i) {
        const PageRect& candidate = m_FreeAreas[i];
        // The top is left out because NextFlowArea may have lowered it to the flow position in the
        // caller's copy; the sides and the bottom still identify the area.
        if (candidate.left == area.left && candidate.right == area.right && candidate.bottom == area.bottom)
            return int(i);
    }
    return -1;
}

// Takes the height from the tops of the areas below. Growing an area that ends at 200 by 150, over
// bands 200 to 300 and 300 to 400, uses up the first and leaves 350 to 400 of the second.
bool CRepPage::Grow(PageRect& area, int height)
{
    if (height == 0)
        return true;
    if (height < 0 || area.bottom + height > UsableBottom())
        return false;
    const int found = FindArea(area);
    if (found < 0)
        return false;
    // First see that the following areas hold the height, then take it.
    int remaining = height;
    qsizetype last = found;
    for (qsizetype i = found + 1; i < m_FreeAreas.size() && remaining > 0; ++i) {
        const PageRect& next = m_FreeAreas[i];
        if (next.left > area.left || next.right < area.right)
            return false;
        remaining -= std::min(remaining, next.Height());
        last = i;
    }
    if (remaining > 0)
        return false;
    remaining = height;
    for (qsizetype i = found + 1; i <= last; ++i) {
        PageRect& next = m_FreeAreas[i];
        const int take = std::min(remaining, next.Height());
        remaining -= take;
        next.top += take;
    }
    // Runs backwards so that a removal does not shift the areas still to be checked; the grown
    // area comes before them and keeps its index.
    for (qsizetype i = last; i > found; --i)
        if (m_FreeAreas[i].Height() <= 0)
            m_FreeAreas.removeAt(i);
    m_FreeAreas[found].bottom += height;
    area.bottom += height;
    return true;
}

// Gives the lowest part of an area to the one below. The caller's rectangle keeps its old bottom,
// so it must be updated before it can be matched again.
bool CRepPage::Shrink(const PageRect& area, int height)
{
    const int found = FindArea(area);
    if (found < 0 || found + 1 >= m_FreeAreas.size())
        return false;
    PageRect& current = m_FreeAreas[found];
    PageRect& next = m_FreeAreas[found + 1];
    height = std::clamp(height, 0, current.Height());
    // The area below may not be wider than this one, or it would gain room at the sides that was
    // never free at that height.
    if (next.left < area.left || next.right > area.right)
        return false;
    current.bottom -= height;
    next.top -= height;
    return true;
}

bool CRepPage::ExtendToBottom(PageRect& area, int& height)
{
    // The caller gets the height asked for even when Grow refuses it; it is negative when the area
    // already ends below the usable bottom.
    height = UsableBottom() - area.bottom;
    return Grow(area, height);
}

int CRepPage::ClearFloats(int gridTwips)
{
    // Negative flow positions are the states kPageFull and kDeferred, not places on the page, so
    // nothing is moved.
    if (m_FlowPosition < 0 || m_TextArea.top + m_FlowPosition >= m_TextArea.bottom)
        return 0;
    qint64 distance = qint64(*std::max_element(m_FloatBottom.begin(), m_FloatBottom.end())) - m_FlowPosition;
    if (distance <= 0)
        return 0;
    // Rounds up to whole grid lines in twips, then back to page units, again upwards so the text
    // never ends up short of the line. A distance of 30 is 432 twips, which a grid of 240 makes
    // 480, or 34 units.
    if (gridTwips > 0) {
        qint64 twips = CeilDiv(distance * kTwipsPerInch, kUnitsPerInch);
        twips = CeilDiv(twips, gridTwips) * gridTwips;
        distance = CeilDiv(twips * kUnitsPerInch, kTwipsPerInch);
    }
    m_FlowPosition += int(distance);
    return int(distance);
}

bool CRepPage::HasPendingFootnotes() const
{
    if (m_MeasuringFootnotes)
        return false;
    // Either part of the footnote text is still unplaced or whole footnotes are waiting. A fresh
    // page, with end -1 and placed 0, has no text left over.
    return m_FootnotePlacedPos < m_FootnoteEndPos || m_NextFootnote < m_PendingFootnotes.size();
}

int CRepPage::CurrentFootnotePosition(int objectId) const
{
    if (m_NextFootnote < 0 || m_NextFootnote >= m_PendingFootnotes.size())
        return -1;
    const RepFootnote& next = m_PendingFootnotes[m_NextFootnote];
    return next.objectId == objectId ? next.referencePos : -1;
}

void CRepPage::CopyFrom(const CRepPage& page)
{
    m_PageMark = page.m_PageMark;
    m_PaperWidth = page.m_PaperWidth;
    m_PaperHeight = page.m_PaperHeight;
    m_LeftMargin = page.m_LeftMargin;
    m_TopMargin = page.m_TopMargin;
    m_RightMargin = page.m_RightMargin;
    m_BottomMargin = page.m_BottomMargin;
    m_Gutter = page.m_Gutter;
    m_MirrorMargins = page.m_MirrorMargins;
    m_FreeAreas = page.m_FreeAreas;
}

void CRepPage::Serialize(CLayoutArchive& archive, int version)
{
    const auto number = [&archive](int& value) {
        if (archive.IsStoring())
            archive.WriteInt(value);
        else
            value = archive.ReadInt();
    };
    // The order of this list is the order in the file, so a field cannot be moved or inserted
    // without breaking stored pages.
    for (int* value : {&m_PageMark, &m_KeyId, &m_PageNumber, &m_PaperWidth, &m_PaperHeight, &m_LeftMargin,
             &m_TopMargin, &m_RightMargin, &m_BottomMargin, &m_Gutter, &m_MirrorMargins})
        number(*value);
    if (archive.IsStoring())
        archive.WriteString(m_FootnoteText);
    else
        m_FootnoteText = archive.ReadString();
    // Only the first two of the four float bottoms are stored.
    for (int* value : {&m_FlowPosition, &m_FootnoteHeight, &m_FloatBottom[0], &m_FloatBottom[1], &m_PageMarkB})
        number(*value);
    SerializeRect(archive, m_TextArea);
    SerializeRect(archive, m_OuterArea);
    for (int* value : {&m_RowTop, &m_RowBottom, &m_RowOffset})
        number(*value);

    if (archive.IsStoring()) {
        // Falls back to the id that was read when there is no pointer, so a page stored before
        // Bind keeps its references.
        archive.WriteInt(m_CarriedObject ? m_CarriedObject->m_nId : m_nCarriedObjectId);
        archive.WriteInt(m_LinkedObject ? m_LinkedObject->m_nId : m_nLinkedObjectId);
        archive.WriteInt(m_Section ? m_Section->m_nSectionId : m_nSectionId);
        archive.WriteInt(int(m_FreeAreas.size()));
        for (PageRect area : std::as_const(m_FreeAreas))
            SerializeRect(archive, area);
        return;
    }
    m_nCarriedObjectId = archive.ReadInt();
    m_nLinkedObjectId = archive.ReadInt();
    m_nSectionId = archive.ReadInt();
    m_FreeAreas.clear();
    // Older records end here, and the free areas stay empty until ResetAreas builds them.
    if (version < ReportVersion::kFreeAreas)
        return;
    const qint64 count = archive.ReadCount(kRectBytes);
    for (qint64 i = 0; i < count && !archive.Failed(); ++i) {
        PageRect area;
        SerializeRect(archive, area);
        m_FreeAreas.append(area);
    }
}

// Looks the references up by id, so the report's objects and sections must be in place first.
// Without a report, only the two pointers passed in are set.
void CRepPage::Bind(CGenDoc* report, CRepOptionsDoc* options)
{
    m_Report = report;
    m_Options = options;
    if (!report)
        return;
    m_CarriedObject = report->FindObject(m_nCarriedObjectId);
    m_LinkedObject = report->FindObject(m_nLinkedObjectId);
    m_Section = m_nSectionId ? report->FindSection(m_nSectionId) : nullptr;
}

// Turns the text area back into margins, since the flow page works from the paper's edges. The
// record is held by pointer until the next BeginRecord and must outlive its use here.
void CRepFlowPage::BeginRecord(CRepPage& record, int bottomReserve)
{
    m_pRecord = &record;
    paperWidth = record.m_PaperWidth;
    paperHeight = record.m_PaperHeight;
    marginLeft = record.m_TextArea.left;
    marginTop = record.m_TextArea.top;
    marginRight = record.m_PaperWidth - record.m_TextArea.right;
    // Leaves at least one unit of content: a reserve of 900 in a text area 800 high becomes 799.
    m_nBottomReserve = std::clamp(bottomReserve, 0, std::max(0, record.m_TextArea.Height() - 1));
    marginBottom = record.m_PaperHeight - record.m_TextArea.bottom + m_nBottomReserve;
    BeginPage(record.m_PageNumber);
    // Goes on from the record's own position; the negative page states start at the top.
    flow = std::max(record.m_FlowPosition, 0);
}

void CRepFlowPage::EndRecord()
{
    if (!m_pRecord)
        return;
    m_pRecord->m_FlowPosition = flow;
    m_pRecord->m_FootnoteText = FootnoteText();
    m_pRecord->m_FootnoteHeight = FootnoteHeight();
    // The floating pictures of the page: the lowest bottom on each side
    // (left first, then right: the two the record keeps), and the text
    // area's free areas with the pictures' bands cut out.
    m_pRecord->m_FloatBottom.fill(0);
    m_pRecord->m_FloatBottom[0] = SideBottom(kSideLeft);
    m_pRecord->m_FloatBottom[1] = SideBottom(kSideRight);
    // The bands are rebuilt before the pictures are cut out, so cuts from an earlier pass do not
    // add up.
    m_pRecord->ResetAreas();
    for (const PageRect& band : SideAreas())
        m_pRecord->Occupy(band);
}
