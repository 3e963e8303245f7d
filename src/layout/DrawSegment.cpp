/*
 * Draws a polyline whose two ends can be tied to other drawing objects. While an end is tied, its
 * y is an offset from the linked object; Place turns it into a position within the page content
 * and drops both links. The first pass must run before that, because SplitAcrossPages needs both
 * links to cut the line into one piece per page. Loaded links are ids until AfterLoad looks up the
 * objects.
 */
#include "layout/DrawSegment.h"

#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/ReportState.h"
#include "layout/RichBox.h"

#include <algorithm>

CDrawSegment::CDrawSegment() = default;

CDrawSegment::CDrawSegment(const PageRect& position, const LogPen& pen, CGenDoc* owner)
    : CDrawFreehand(position, pen, owner)
{
}

// The object must not be null. With m_nFirstPage 3, a box whose trimmed text starts with the page
// break gives 4, other objects 3.
int CDrawSegment::FirstPageOf(const CDrawObj* object)
{
    // A text box that starts with a page break begins a page later.
    const auto* box = dynamic_cast<const CRichBox*>(object);
    const bool pageBreak = box && box->m_text.trimmed().startsWith(QLatin1String("\\page"));
    return object->m_nFirstPage + (pageBreak ? 1 : 0);
}

void CDrawSegment::RecalcPosition(CMyDC* dc)
{
    if (m_points.isEmpty()) {
        CDrawObj::RecalcPosition(dc);
        return;
    }
    int left = m_points[0].x(), top = m_points[0].y(), right = left, bottom = top;
    for (const QPoint& point : std::as_const(m_points)) {
        left = std::min(left, point.x());
        top = std::min(top, point.y());
        right = std::max(right, point.x());
        bottom = std::max(bottom, point.y());
    }
    // The bounding box of the points is the layout position the base works from: (100,50),
    // (100,300), (400,300) give x 100, y 50, width 300 and height 250.
    m_nPageX = left;
    m_nPageY = top;
    m_nWidth = right - left;
    m_nHeight = bottom - top;
    // Taken before the base call replaces m_position; m_offset is the shift of this one call, not
    // a running sum.
    const PageRect before = m_position;
    CDrawObj::RecalcPosition(dc);
    m_offset = QPoint(m_position.left - before.left, m_position.top - before.top);
}

CDrawSegment* CDrawSegment::CloneSegment()
{
    // Built without an owner, so the id stays 0 until the copy is added to the document.
    auto copy = std::make_unique<CDrawSegment>(m_position, m_pen, nullptr);
    copy->m_pOptions = m_pOptions;
    copy->m_pOwner = m_pOwner;
    copy->m_pDatabaseDoc = m_pDatabaseDoc;
    copy->m_pSection = m_pSection;
    copy->m_nPageCount = m_nPageCount;
    copy->m_nFirstPage = m_nFirstPage;
    copy->m_nOutputPage = m_nOutputPage;
    copy->m_nFlags = m_nFlags;
    copy->m_bFixedPosition = m_bFixedPosition;
    copy->m_nYOnPage = m_nYOnPage;
    copy->m_nXOnPage = m_nXOnPage;
    copy->m_pStart = m_pStart;
    copy->m_pEnd = m_pEnd;
    for (const QPoint& point : std::as_const(m_points))
        copy->AddPoint(point.x(), point.y(), 0, false);
    if (!m_pOwner)
        return nullptr;
    // Adding a piece while paginating is not an edit, so the document's modified state is put back
    // afterwards.
    const bool modified = m_pOwner->IsModified();
    auto* added = static_cast<CDrawSegment*>(m_pOwner->InsertObjectAfter(std::move(copy), this));
    m_pOwner->SetModifiedFlag(modified);
    return added;
}

void CDrawSegment::SplitAcrossPages(ReportPage*)
{
    if (!m_pStart || !m_pEnd || m_points.size() < 2 || !m_pOwner)
        return;
    const bool fromBottom = (m_nFlags & kFromBottom) != 0;
    // A line from the bottom of its start object begins on that object's last page: first page 2
    // with 3 pages gives 4.
    const int i = fromBottom ? FirstPageOf(m_pStart) + m_pStart->m_nPageCount - 1 : FirstPageOf(m_pStart);
    const int j = FirstPageOf(m_pEnd);
    if (i == j) {
        m_nFirstPage = i;
        return;
    }
    const CReportState* report = ReportStateOf(m_pOwner);
    // The height between the margins: within a page, y runs from 0 at the content top to b at its
    // bottom.
    const int b = report ? report->m_nOptionsPaperHeight - report->m_nMarginTop - report->m_nMarginBottom
                         : m_pOwner->m_nPaperHeight - m_pOwner->m_nPageMarginTop - m_pOwner->m_nPageMarginBottom;
    // With only two points, corner and end are the same point.
    const qsizetype corner = 1, end = m_points.size() - 1;
    const QPoint start = m_points[0];
    // The copies go right after this segment, the last page first, so the
    // pieces follow each other in page order.
    const int low = std::min(i, j), high = std::max(i, j);
    // For pages 2 to 4, the copy for 4 is inserted first and the copy for 3 then goes in before
    // it, giving 2, 3, 4. This segment is changed only after the loop, so each copy starts from
    // the original points and links.
    for (int page = high; page > low; --page) {
        CDrawSegment* copy = CloneSegment();
        if (!copy)
            return;
        copy->m_nFirstPage = page;
        QList<QPoint>& points = copy->m_points;
        const bool last = page == high;
        if (i < j) {
            // Down from the top of the page, to the bottom or to the end.
            copy->m_pStart = nullptr;
            points[0].setY(0);
            if (!last) {
                copy->m_pEnd = nullptr;
                points[end].setX(points[0].x());
                points[end].setY(points[0].y() + b);
                points[corner].setY(points[0].y() + b);
            }
        } else {
            // Up from the bottom of the page, to the top or to the start.
            copy->m_pEnd = nullptr;
            points[end].setY(0);
            points[corner].setY(0);
            points[end].setX(points[corner].x());
            if (!last) {
                copy->m_pStart = nullptr;
                points[0].setY(b);
                points[0].setX(points[end].x());
            }
        }
        copy->RecalcPosition(nullptr);
    }
    // This segment becomes the piece on the lowest page and keeps only the link to the object
    // there. Every piece now lacks a link, so a further split returns at once.
    m_nFirstPage = low;
    if (i < j) {
        m_pEnd = nullptr;
        m_points[end].setY(b);
        m_points[corner].setY(b);
        m_points[end].setX(m_points[corner].x());
    } else {
        m_pStart = nullptr;
        m_points[0].setY(b);
        m_points[0].setX(start.x());
    }
    RecalcPosition(nullptr);
}

void CDrawSegment::Place(ReportPage* page)
{
    m_nFlags |= kDrawn;
    const int pageTop = page ? page->content.top : 0;
    const bool linked = m_pStart || m_pEnd;
    if (m_pEnd && m_points.size() >= 2) {
        const int dy = m_pEnd->m_position.top - pageTop;
        const qsizetype end = m_points.size() - 1;
        m_points[end].ry() += dy;
        // The corner moves with the end, which keeps the leg between them at its slope. With two
        // points it is the end itself and must not move twice.
        if (end > 1)
            m_points[1].ry() += dy;
    }
    if (m_pStart && !m_points.isEmpty()) {
        int dy = m_pStart->m_position.top - pageTop;
        if (m_nFlags & kFromBottom)
            dy += m_pStart->m_nHeight;
        m_points[0].ry() += dy;
    }
    if (linked) {
        // The offsets are now used up; a link left in place would add them again on the next call.
        m_pStart = m_pEnd = nullptr;
        RecalcPosition(nullptr);
    }
}

void CDrawSegment::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page)
{
    if (IsHidden())
        return;
    if (pass1) {
        SplitAcrossPages(page);
        return;
    }
    if (pass2)
        return;
    // Runs before the page test, so a segment that is not on this page is also marked drawn and
    // loses its links.
    Place(page);
    if (!page || !IsOnPage(page->number))
        return;
    // The points are relative to the page content, so its corner is added only for drawing.
    const QPoint shift(page->content.left, page->content.top);
    DrawPoints(dc, m_points, shift, false);
}

void CDrawSegment::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        if (m_pStart || m_pEnd) {
            // Never saved linked: placed on a page with the report's margins.
            ReportPage temporary;
            const CReportState* report = ReportStateOf(m_pOwner);
            temporary.content = report ? PageRect{report->m_nMarginLeft, report->m_nMarginTop,
                                    report->m_nOptionsPaperWidth - report->m_nMarginRight,
                                    report->m_nOptionsPaperHeight - report->m_nMarginBottom}
                                       : PageRect{};
            // Must come before the base writes its record, so that the placed points are saved.
            // Place clears both links, so the ids written below are 0.
            Place(&temporary);
        }
        CDrawFreehand::Serialize(archive);
        if (archive.Form().KeepsRecords() && archive.FileVersion() >= kVersionLinkedId) {
            archive.WriteInt(m_pStart ? m_pStart->m_nId : 0);
            archive.WriteInt(m_pEnd ? m_pEnd->m_nId : 0);
        }
        return;
    }
    CDrawFreehand::Serialize(archive);
    // Cleared before the early return, so an older file or a failed read leaves no links from
    // before.
    m_pStart = m_pEnd = nullptr;
    m_nStoredStartId = m_nStoredEndId = 0;
    if (archive.Failed() || archive.FileVersion() < kVersionLinkedId)
        return;
    m_nStoredStartId = archive.ReadInt();
    m_nStoredEndId = archive.ReadInt();
}

void CDrawSegment::AfterLoad(CGenDoc* document)
{
    CDrawFreehand::AfterLoad(document);
    m_pStart = m_pEnd = nullptr;
    const int version = document ? document->m_nFileVersion : kVersionWithoutDocument;
    if (!document || version < kVersionLinkedId)
        return;
    // An id of 0 or the segment's own id gives no link.
    auto find = [&](int id) { return id && id != m_nId ? document->FindObject(id) : nullptr; };
    m_pStart = find(m_nStoredStartId);
    m_pEnd = find(m_nStoredEndId);
}
