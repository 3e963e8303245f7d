/*
 * Hands out the room on a page from top to bottom, beside side areas and above the footnotes.
 * BeginPage must run first, since the other methods measure from the content rectangle it sets.
 * The flow position counts down from the top of that rectangle, while areas and bands are in page
 * coordinates, and a negative flow yields no room. Footnotes wait in a queue, and placing one
 * raises the height reserved at the foot of the page.
 */
#include "layout/FlowPage.h"

#include "layout/RichTextFormatter.h"

#include <algorithm>

namespace {

constexpr int kDefaultMinWidth = 150;
const QString kFootnoteSeparator = QStringLiteral("\\chftnsep ");
const QString kFootnoteHeader = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs20 ");

} // namespace

CFlowPage::CFlowPage() = default;
CFlowPage::~CFlowPage() = default;

// Resets what belongs to one page. The queue of waiting footnotes is left alone, so a footnote
// that found no room is still first in line on the next page.
void CFlowPage::BeginPage(int pageNumber)
{
    number = pageNumber;
    content = PageRect{marginLeft, marginTop, paperWidth - marginRight, paperHeight - marginBottom};
    wideContent = content;
    wideContent.left = std::max(0, content.left - outdent);
    flow = 0;
    lineTop1 = lineTop2 = lineExtent = 0;
    m_footnoteText.clear();
    m_nReserved = 0;
    m_nFootnotesHeight = 0;
    m_nFootnotesPlaced = 0;
    m_sideAreas.clear();
    m_sideOfArea.clear();
    rowTop = rowBottom = rowNextX = 0;
    rowEndFlow = -1;
}

// Returns 1 with the free rectangle at the flow position, or 0 with an area of no height at the
// content's bottom. The flow moves only when a band beside a side area is too narrow, and that
// move stays even if the result is 0.
int CFlowPage::PlaceBox(PageRect& area, int minWidth)
{
    if (minWidth < 0)
        minWidth = kDefaultMinWidth;
    // A content narrower than the least width still takes its text.
    minWidth = std::min(minWidth, content.Width());
    int top = content.top + std::max(flow, 0);
    // Each round passes one band beside a side area; the bands are finite.
    for (qsizetype round = 0; round <= m_sideAreas.size() * 2 + 1; ++round) {
        if (flow < 0 || top >= FreeBottom())
            break;
        int left = content.left, right = content.right;
        int bottom = FreeBottom();
        for (const PageRect& side : std::as_const(m_sideAreas)) {
            // The top edge counts as inside and the bottom edge does not, so a flow position
            // exactly at a side area's bottom is already past it.
            if (side.top <= top && top < side.bottom) {
                // Beside the picture: the text keeps the wider side.
                if (side.left - content.left >= content.right - side.right)
                    right = std::min(right, side.left);
                else
                    left = std::max(left, side.right);
                bottom = std::min(bottom, side.bottom);
            } else if (side.top > top) {
                // Stopping at the next side area keeps the width the same over the whole height of
                // the area.
                bottom = std::min(bottom, side.top);
            }
        }
        // With content from 100 to 750 and a picture from 100 to 640, 110 is left, less than the
        // default 150, so the search restarts at the band's bottom.
        if (right - left < minWidth) {
            // Too narrow for text: the flow goes on below the band.
            top = bottom;
            flow = top - content.top;
            continue;
        }
        area = PageRect{left, top, right, bottom};
        return 1;
    }
    area = PageRect{content.left, content.bottom, content.right, content.bottom};
    return 0;
}

// Grows the area downwards when it returns true and leaves it unchanged otherwise. An area from
// 100 to 200 asking for 50 more is refused if a side area starts at 240, but not for one starting
// at 250.
bool CFlowPage::FitsOnPage(PageRect& area, int extra)
{
    if (extra <= 0)
        return true;
    if (area.bottom + extra > FreeBottom())
        return false;
    // An area never grows past the top or bottom of a side area: the width
    // of the room changes there.
    for (const PageRect& side : std::as_const(m_sideAreas)) {
        for (const int edge : {side.top, side.bottom}) {
            if (edge > area.top && edge < area.bottom + extra)
                return false;
        }
    }
    area.bottom += extra;
    return true;
}

bool CFlowPage::ReserveSideArea(const PageRect& band, int side)
{
    if (band.Height() <= 0 || band.Width() <= 0 || band.bottom > FreeBottom())
        return false;
    for (const PageRect& other : std::as_const(m_sideAreas)) {
        // The comparisons are strict, so bands that only touch may both be reserved.
        if (other.left < band.right && band.left < other.right && other.top < band.bottom && band.top < other.bottom)
            return false;
    }
    m_sideAreas.append(band);
    // Both lists must grow together, because SideBottom pairs them by index.
    m_sideOfArea.append(side);
    return true;
}

int CFlowPage::SideBottom(int side) const
{
    int bottom = 0;
    for (qsizetype i = 0; i < m_sideAreas.size(); ++i)
        if (m_sideOfArea[i] == side)
            bottom = std::max(bottom, m_sideAreas[i].bottom - content.top);
    return bottom;
}

int CFlowPage::FloatBottom() const
{
    return std::max(SideBottom(kSideLeft), SideBottom(kSideRight));
}

int CFlowPage::ClearFloats()
{
    if (flow < 0)
        return 0;
    const int moved = std::max(0, FloatBottom() - flow);
    flow += moved;
    return moved;
}

bool CFlowPage::ShrinkArea(const PageRect& area, int height)
{
    // The free block is everything below the flow position: what a box
    // gives back is free again once the flow position is above it.
    return height >= 0 && height <= area.Height();
}

// Only the first waiting footnote counts, which keeps footnotes in the order they were queued; -1
// means that this box has no limit now.
int CFlowPage::GetFootnoteLimit(const CDrawObj* box) const
{
    if (placingFootnotes || m_waiting.empty() || m_waiting.front().box != box)
        return -1;
    return m_waiting.front().position;
}

int CFlowPage::MeasureFootnotes(const QString& text) const
{
    const QString header = documentText.isEmpty() ? kFootnoteHeader : documentText;
    // The last footnote's paragraph mark ends the text.
    QString body = text.trimmed();
    // A paragraph mark is added again below, so one left here would be measured twice.
    if (body.endsWith(QLatin1String("\\par")))
        body.chop(4);
    PageRect rect{0, 0, content.Width(), 0};
    TheRichTextFormatter().DrawRichText(nullptr, header + kFootnoteSeparator + body + QStringLiteral("\n\\par }"), 0,
        -1, &rect, CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    return rect.Height();
}

// Takes one footnote per call, and only if the first one waiting belongs to the box.
bool CFlowPage::AddFootnoteSeparator(CDrawObj* box)
{
    if (m_waiting.empty() || m_waiting.front().box != box)
        return false;
    // Footnotes are paragraphs of their own: their heights add up.
    const int height = MeasureFootnotes(m_waiting.front().text);
    const int needed = m_nFootnotesHeight + height + kFootnoteGap;
    const int below = content.top + std::max(flow, 0);
    // A page with nothing on it takes the footnote however tall it is; otherwise it would be
    // refused on every page.
    const bool pageEmpty = flow <= 0 && m_nFootnotesPlaced == 0;
    if (below + needed > content.bottom && !pageEmpty) {
        // A refusal reserves all that is left below the flow position.
        m_nReserved = std::max(m_nReserved, content.bottom - below);
        return false;
    }
    m_footnoteText += m_waiting.front().text;
    m_nFootnotesHeight += height;
    m_nReserved = std::min(needed, content.Height());
    ++m_nFootnotesPlaced;
    m_waiting.pop_front();
    return true;
}

bool CFlowPage::HasPendingContent() const
{
    return !placingFootnotes && !m_waiting.empty();
}

// Moves the flow down to the next multiple of the line spacing, rounding up in both units. At flow
// 105 with spacing 240, 1512 twips become 1680, which is 117, so the result is 12.
int CFlowPage::AlignToLineGrid(int lineSpacingTwips)
{
    if (flow <= 0 || flow >= content.Height() || lineSpacingTwips <= 0)
        return 0;
    const int twips = flow * 1440 / 100;
    const int grid = (twips + lineSpacingTwips - 1) / lineSpacingTwips * lineSpacingTwips;
    const int y = (grid * 100 + 1439) / 1440;
    const int moved = y - flow;
    flow = y;
    return moved;
}

void CFlowPage::QueueFootnote(const CDrawObj* box, int position, const QString& text)
{
    if (footnotesOff)
        return;
    // The box is remembered separately because its entry here goes away once the footnote is
    // placed, while HasQueuedFootnotes must still answer true.
    m_waiting.push_back({box, position, text});
    if (std::find(m_queuedBoxes.begin(), m_queuedBoxes.end(), box) == m_queuedBoxes.end())
        m_queuedBoxes.push_back(box);
}

bool CFlowPage::HasQueuedFootnotes(const CDrawObj* box) const
{
    return std::find(m_queuedBoxes.begin(), m_queuedBoxes.end(), box) != m_queuedBoxes.end();
}

PageRect CFlowPage::FootnoteArea() const
{
    // The reserved height already includes the gap, so the text starts below it.
    return PageRect{content.left, content.bottom - m_nReserved + kFootnoteGap, content.right, content.bottom};
}
