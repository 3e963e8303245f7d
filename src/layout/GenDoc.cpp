/*
 * Keeps the drawing objects, groups and sections of a paged drawing, finds them by id, page or
 * point, works out how many sheets it needs, and stores or reads it all as one versioned record.
 * The objects are held as raw pointers that the document owns, the groups and sections through
 * unique_ptr. Page geometry runs in order: GetPrinterMetrics fills paper and offsets,
 * CalcPrintableArea fits the margins and sets the usable size, and CalcPageGrid divides the
 * drawing by that size. Loading has two steps, ReadPageBase for the data and ResolveObjectLinks
 * for what depends on complete lists. The printer source is shared by all documents of the
 * process.
 */
#include "layout/GenDoc.h"

#include "layout/DrawObj.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/LayoutSection.h"
#include "layout/Measurement.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Versions that change the page base.
constexpr int kVersionSectionFlags = 3011;
constexpr int kVersionReserved = 3018;
constexpr int kVersionCentring = 3113;
constexpr int kVersionNoObsoleteArray = 3200;

// Update hints of the views.
constexpr int kHintObjectsRemoved = 2048;

// The smallest record of a group and of a section.
constexpr qint64 kGroupRecordSize = 12;
constexpr qint64 kSectionRecordSize = 8;
// Passed with the record sizes above when a count is read, so that a count from a damaged file has
// a limit before the loop starts.
constexpr qint64 kMaxGroupsOrSections = 1'000'000;

// One source for the whole process, made on first use. It is returned by reference so that
// SetPrinterSource can exchange it in place.
CGenDoc::PrinterSource& Source()
{
    static CGenDoc::PrinterSource source = [] { return std::optional<PrinterCaps>(CGenDoc::ReferenceDeviceCaps()); };
    return source;
}

// Also shared by the process, so the missing printer is logged once for all documents together,
// not once for each.
int& NoPrinterCount()
{
    static int count = 0;
    return count;
}

// Pages needed for an extent: a division rounded up, never by zero.
int PagesFor(int extent, int usable)
{
    if (usable <= 0)
        return 1;
    // An extent of 1700 on a usable 650 gives 2 with 400 left over, so 3 pages. A negative extent
    // above -650 gives 0, which CalcPageGrid raises to 1.
    int pages = extent / usable;
    if (extent % usable > 0)
        ++pages;
    return pages;
}

} // namespace

CGenDoc::CGenDoc() = default;

CGenDoc::~CGenDoc()
{
    ClearContents();
}

void CGenDoc::ClearContents()
{
    // The list holds plain pointers, so clearing it alone would leak the objects. They go before
    // the sections, which they may still point to through m_pSection.
    qDeleteAll(m_objects);
    m_objects.clear();
    m_groups.clear();
    m_sections.clear();
}

std::unique_ptr<CLayoutGroup> CGenDoc::NewGroup() const
{
    return std::make_unique<CLayoutGroup>();
}

std::unique_ptr<CLayoutSection> CGenDoc::NewSection() const
{
    return std::make_unique<CLayoutSection>();
}

// Without a callback set this does nothing, so a document with no views needs no special case in
// its callers.
void CGenDoc::Notify(int hint, CDrawObj* object)
{
    if (m_updateViews)
        m_updateViews(hint, object);
}

// --- Objects -------------------------------------------------------------------

CDrawObj* CGenDoc::AddObject(std::unique_ptr<CDrawObj> object)
{
    return InsertObjectAfter(std::move(object), nullptr);
}

// Takes over the object and ties it to this document. The returned pointer is for use only: the
// document deletes the object unless RemoveObject or TakeObjects gives it back.
CDrawObj* CGenDoc::InsertObjectAfter(std::unique_ptr<CDrawObj> object, const CDrawObj* existing)
{
    if (!object)
        return nullptr;
    CDrawObj* raw = object.release();
    // Id 0 means not numbered yet. An object that brings an id keeps it, and the counter is not
    // moved past that id here.
    if (raw->m_nId == 0)
        raw->m_nId = TakeObjectId();
    raw->m_pOwner = this;
    // Options the object already has are kept, while its database is replaced by the document's in
    // every case.
    if (!raw->m_pOptions)
        raw->m_pOptions = m_pOptions;
    raw->m_pDatabaseDoc = m_pDatabaseDoc;
    // A null existing, or one that is not in this list, gives -1 and the object goes to the end.
    const qsizetype at = existing ? m_objects.indexOf(const_cast<CDrawObj*>(existing)) : -1;
    if (at < 0)
        m_objects.append(raw);
    else
        m_objects.insert(at + 1, raw);
    SetModifiedFlag();
    return raw;
}

// Hands ownership back to the caller. Null means the object was not in this list and nothing
// changed, so the caller must not take it as removed.
std::unique_ptr<CDrawObj> CGenDoc::RemoveObject(CDrawObj* object, bool notify)
{
    if (!object || !m_objects.removeOne(object))
        return nullptr;
    if (notify) {
        SetModifiedFlag();
        // The views are told while the object still exists but is no longer in the list, so they
        // can still read its place from the pointer.
        Notify(kHintObjectsRemoved, object);
    }
    return std::unique_ptr<CDrawObj>(object);
}

// Takes the half-open range from..to out of the list, with both ends clamped: of 5 objects, 3 to 9
// takes indexes 3 and 4, and a to below from takes none. The document is not marked modified and
// no view is told.
std::vector<std::unique_ptr<CDrawObj>> CGenDoc::TakeObjects(qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, m_objects.size());
    to = std::clamp<qsizetype>(to, from, m_objects.size());
    std::vector<std::unique_ptr<CDrawObj>> taken;
    taken.reserve(size_t(to - from));
    for (qsizetype i = from; i < to; ++i)
        taken.emplace_back(m_objects.at(i));
    // Only the pointers leave the list here; the objects now belong to the unique_ptrs in taken.
    m_objects.remove(from, to - from);
    return taken;
}

// Puts objects back as they are: unlike InsertObjectAfter it gives no ids, owner, options or
// database and sets no modified flag. It therefore suits objects that were set up before, such as
// those from TakeObjects. Null entries are skipped.
void CGenDoc::AppendObjects(std::vector<std::unique_ptr<CDrawObj>> objects)
{
    for (auto& object : objects)
        if (object)
            m_objects.append(object.release());
}

CDrawObj* CGenDoc::FindObject(int id) const
{
    // 0 is the id of an object not numbered yet, so it must not match the first such object in the
    // list.
    if (id == 0)
        return nullptr;
    for (CDrawObj* object : m_objects)
        if (object->m_nId == id)
            return object;
    return nullptr;
}

CLayoutGroup* CGenDoc::FindGroup(int id) const
{
    if (id == 0)
        return nullptr;
    for (const auto& group : m_groups)
        if (group->m_nGroupId == id)
            return group.get();
    return nullptr;
}

CLayoutSection* CGenDoc::FindSection(int id) const
{
    if (id == 0)
        return nullptr;
    for (const auto& section : m_sections)
        if (section->m_nSectionId == id)
            return section.get();
    return nullptr;
}

CLayoutSection* CGenDoc::FindSectionAtPage(int page) const
{
    // An object with first page 3 and 2 pages covers pages 3 and 4. The first object that covers
    // the page decides, even when its own section is null.
    for (const CDrawObj* object : m_objects)
        if (page >= object->m_nFirstPage && page < object->m_nFirstPage + object->m_nPageCount)
            return object->m_pSection;
    return nullptr;
}

// The group must not be null. The returned pointer stays good while more groups are added, since
// the list moves only the unique_ptrs and not the groups themselves.
CLayoutGroup* CGenDoc::AddGroup(std::unique_ptr<CLayoutGroup> group)
{
    if (group->m_nGroupId == 0)
        group->m_nGroupId = TakeGroupId();
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

CLayoutSection* CGenDoc::AddSection(std::unique_ptr<CLayoutSection> section)
{
    if (section->m_nSectionId == 0)
        section->m_nSectionId = TakeSectionId();
    m_sections.push_back(std::move(section));
    return m_sections.back().get();
}

CDrawObj* CGenDoc::ObjectAtPoint(QPoint point, int page) const
{
    // Walked from the end, so where objects overlap the one later in the list is found.
    for (qsizetype i = m_objects.size() - 1; i >= 0; --i) {
        CDrawObj* object = m_objects.at(i);
        if (object->m_nFlags & (CDrawObj::kHidden | CDrawObj::kNoHitTest))
            continue;
        const PageRect& r = object->m_position;
        if (m_nCircular) {
            // The horizontal extent is an arc at the top radius, scaled to
            // the radius of the point.
            if (!(r.top <= point.y() && point.y() <= r.bottom && r.left <= point.x()))
                continue;
            // With left 100, right 200 and top 50, a point at y 100 is matched against 200 to 400:
            // x 300 hits, x 150 does not. A top of 0 cannot be divided by, so such an object is
            // taken on the check above alone. The page plays no part in a circular drawing.
            if (r.top > 0) {
                const int from = int(std::floor(double(r.left) / r.top * point.y() + 0.5));
                const int to = int(std::floor(double(r.right) / r.top * point.y() + 0.5));
                if (point.x() < from || point.x() > to)
                    continue;
            }
            return object;
        }
        // The point is tested as a square of one unit, because Intersects compares rectangles.
        if (object->Intersects(PageRect{point.x(), point.y(), point.x() + 1, point.y() + 1}, page))
            return object;
    }
    return nullptr;
}

bool CGenDoc::IsAttachableChartObject(const CDrawObj& object)
{
    // The whole name is compared, so an object whose class reports any other name does not count,
    // even if it derives from one of these.
    const std::string_view name = object.GetClassName();
    return name == "CBox" || name == "CPictureBox" || name == "CTitleBox" || name == "CLegendBox";
}

// Looks for the nearest attachable object by testing a rectangle around the point that grows until
// it touches one. Within one round the object later in the list wins, whichever is closer.
CDrawObj* CGenDoc::FindChartObjectNear(QPoint point, int page, bool strict, const PageRect& clientArea) const
{
    const auto isCandidate = [](const CDrawObj* object) {
        return (object->m_nFlags & CDrawObj::kDrawn) && IsAttachableChartObject(*object);
    };
    // Without a candidate the loop below would widen the search to the size of the whole drawing
    // for nothing, testing every object in each round.
    if (std::none_of(m_objects.cbegin(), m_objects.cend(), isCandidate))
        return nullptr;
    PageRect search{point.x(), point.y(), point.x() + 1, point.y() + 1};
    for (;;) {
        for (qsizetype i = m_objects.size() - 1; i >= 0; --i) {
            CDrawObj* object = m_objects.at(i);
            if (!isCandidate(object) || !object->Intersects(search, page))
                continue;
            // The client area matters only for a strict search on page 0. An object outside it is
            // passed over and the search goes on.
            if (!strict || page != 0 || object->Intersects(clientArea, page))
                return object;
        }
        // Both sides must have reached the drawing's size before the search gives up. It grows by
        // 4 across and 2 down in each round, so from one unit in a drawing of 800 by 600 the
        // height decides, after 300 rounds.
        if (search.Width() >= m_nDrawingWidth && search.Height() >= m_nDrawingHeight)
            return nullptr;
        search.left -= 2;
        search.right += 2;
        search.top -= 1;
        search.bottom += 1;
    }
}

void CGenDoc::SetDrawingOrigin(int x, int y)
{
    // The objects are moved by the difference, not to the origin: going from x 10 to x 25 shifts
    // each by 15. Setting the same origin again therefore moves nothing.
    const int dx = x - m_nOriginX;
    const int dy = y - m_nOriginY;
    m_nOriginX = x;
    m_nOriginY = y;
    if (dx == 0 && dy == 0)
        return;
    for (CDrawObj* object : std::as_const(m_objects))
        object->Offset(dx, dy);
}

bool CGenDoc::MoveLinkedObjects(CDrawObj* owner, int dx, int dy)
{
    bool moved = false;
    for (CDrawObj* object : std::as_const(m_objects)) {
        // An object linked to itself is left out, so the owner is never shifted here along with
        // those that hang on it.
        if (object->m_pLinked != owner || object == owner)
            continue;
        object->MoveTo(object->m_position.Translated(dx, dy));
        moved = true;
    }
    // The flag is dropped once the list shows that nothing is linked to the owner any more; it is
    // never set here.
    if (!moved && owner)
        owner->m_nFlags &= ~CDrawObj::kHasLinked;
    return moved;
}

// The order of the arguments matters: with right standing before left the gap is not positive and
// the answer is false.
bool CGenDoc::IsClearBetween(const CDrawObj* left, const CDrawObj* right) const
{
    if (!left || !right || left->GetLevel() != right->GetLevel())
        return false;
    // The width includes the spacing after the object. At page x 100, width 120 and spacing 20 the
    // object ends at 200, so with right at 300 the gap is 200 to 300.
    const int gapStart = left->m_nPageX + left->m_nWidth - m_nHorzSpacing;
    const int gapEnd = right->m_nPageX;
    if (gapEnd <= gapStart)
        return false;
    const int level = left->GetLevel();
    for (const CDrawObj* other : m_objects) {
        if (other == left || other == right || other->GetLevel() != level)
            continue;
        if (QLatin1String(other->GetClassName()) == QLatin1String("CPictureBox"))
            continue;
        // Both comparisons are strict: an object that only touches an end of the gap does not
        // block it.
        if (other->m_nPageX < gapEnd && other->m_nPageX + other->m_nWidth - m_nHorzSpacing > gapStart)
            return false;
    }
    return true;
}

// Unlike IsClearBetween this works on the drawn rectangles and takes the two objects in either
// order.
bool CGenDoc::IsClearPath(const CDrawObj* first, const CDrawObj* second) const
{
    if (!first || !second || first->m_nLevel != second->m_nLevel)
        return false;
    // Orientations 1 and 3 measure the gap from top to bottom. The others, and a document without
    // options, measure it from left to right.
    const bool horizontal = m_pOptions && (m_pOptions->m_nOrientation == 1 || m_pOptions->m_nOrientation == 3);
    PageRect a = first->m_position.Normalized();
    PageRect b = second->m_position.Normalized();
    // Along the axis of the layout the gap runs between the two; across it
    // the centre of one must lie within the other.
    const auto along = [horizontal](const PageRect& r) {
        return horizontal ? std::pair{r.top, r.bottom} : std::pair{r.left, r.right};
    };
    const auto across = [horizontal](const PageRect& r) {
        return horizontal ? std::pair{r.left, r.right} : std::pair{r.top, r.bottom};
    };
    // Puts the object that starts first along the axis in a, so that the gap runs from the end of
    // a to the start of b.
    if (along(b).first < along(a).first)
        std::swap(a, b);
    const int gapStart = along(a).second;
    const int gapEnd = along(b).first;
    // The centre is that of a, after the swap. If a spans 100 to 200 across the axis, its centre
    // is 150: a b of 140 to 300 is accepted, one of 160 to 300 is refused.
    const int centre = (across(a).first + across(a).second) / 2;
    if (centre < across(b).first || centre > across(b).second || gapEnd <= gapStart)
        return false;
    for (const CDrawObj* other : m_objects) {
        if (other == first || other == second || other->m_nLevel != first->m_nLevel)
            continue;
        if (QLatin1String(other->GetClassName()) == QLatin1String("CPictureBox"))
            continue;
        const auto [from, to] = along(other->m_position.Normalized());
        // Only the position along the axis counts, so an object of the same level blocks the gap
        // however far to the side it lies.
        if (from < gapEnd && to > gapStart)
            return false;
    }
    return true;
}

// --- Page geometry ----------------------------------------------------------------

PrinterCaps CGenDoc::ReferenceDeviceCaps()
{
    // The PDF device: 600 dpi, Letter, a quarter inch unprintable on every side.
    return PrinterCaps{};
}

PrinterCaps CGenDoc::CapsOfPageLayout(const QPageLayout& layout, int dpiX, int dpiY)
{
    PrinterCaps caps;
    // GetPrinterMetrics takes a resolution of 0 or less as no printer and divides by it otherwise,
    // so it is kept at 1 or more.
    caps.dpiX = std::max(dpiX, 1);
    caps.dpiY = std::max(dpiY, 1);
    // The paper in millimetres (exact for metric and inch papers alike),
    // turned as the layout is, then in device dots.
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const QRectF millimetres = layout.paintRect(QPageLayout::Millimeter);
    // Letter paper is 215.9 mm wide: at 600 dpi that is 5100 dots.
    const auto dots = [](double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); };
    caps.physicalWidth = dots(paper.width(), caps.dpiX);
    caps.physicalHeight = dots(paper.height(), caps.dpiY);
    caps.offsetX = dots(millimetres.left(), caps.dpiX);
    caps.offsetY = dots(millimetres.top(), caps.dpiY);
    // Whole millimetres; a whole size stays whole despite the rounding of
    // the margins' conversion.
    caps.printableMmX = int(millimetres.width() + 1e-6);
    caps.printableMmY = int(millimetres.height() + 1e-6);
    return caps;
}

// Returns the source it replaces so that the caller can put it back; an empty one restores the
// reference device. A document that already knows its printer metrics keeps them until
// GetPrinterMetrics is called on it again.
CGenDoc::PrinterSource CGenDoc::SetPrinterSource(PrinterSource source)
{
    PrinterSource old = std::move(Source());
    Source() = source ? std::move(source)
                      : PrinterSource([] { return std::optional<PrinterCaps>(ReferenceDeviceCaps()); });
    return old;
}

int CGenDoc::NoPrinterReports()
{
    return NoPrinterCount();
}

void CGenDoc::GetPrinterMetrics()
{
    const std::optional<PrinterCaps> caps = Source()();
    // This path leaves m_bPrinterMetricsKnown as it was, so a document that has found no printer
    // yet asks again at the next CalcPrintableArea.
    if (!caps || caps->dpiX <= 0 || caps->dpiY <= 0) {
        // Called while painting and paging: logged once, never asked about.
        if (NoPrinterCount()++ == 0)
            qWarning("No printer is available: pages are laid out on Letter paper.");
        m_nPaperWidth = 850;
        m_nPaperHeight = 1100;
        m_nPrintableWidth = 799;
        m_nPrintableHeight = 1066;
        m_nPrinterOffsetX = 25;
        m_nPrinterOffsetY = 25;
        return;
    }
    // Page units are hundredths of an inch: 5100 dots at 600 dpi become 850.
    m_nPaperWidth = 100 * caps->physicalWidth / caps->dpiX;
    m_nPaperHeight = 100 * caps->physicalHeight / caps->dpiY;
    m_nPrinterOffsetX = caps->offsetX * 100 / caps->dpiX;
    m_nPrinterOffsetY = caps->offsetY * 100 / caps->dpiY;
    m_nPrintableWidth = 100 * caps->printableMmX * 10 / 254;
    m_nPrintableHeight = 100 * caps->printableMmY * 10 / 254;
    // A printer with even borders: the exact width rather than the one
    // rounded through millimetres.
    const int symmetricWidth = m_nPaperWidth - 2 * m_nPrinterOffsetX;
    // On paper 850 wide with an offset of 25, 203 printable millimetres convert to 799. The even
    // borders leave 800, which is also 203 whole millimetres, so 800 is used. When the borders
    // differ, the millimetres do not agree and the converted value stays.
    if (int(symmetricWidth * 0.254) == caps->printableMmX)
        m_nPrintableWidth = symmetricWidth;
    const int symmetricHeight = m_nPaperHeight - 2 * m_nPrinterOffsetY;
    if (int(symmetricHeight * 0.254) == caps->printableMmY)
        m_nPrintableHeight = symmetricHeight;
    // The printable size in device dots: 203 mm at 600 dpi is 4795. The product is made in 64 bits
    // because millimetres times a high resolution can grow large.
    const int pageWidth = int(qint64(caps->printableMmX) * caps->dpiX * 10 / 254);
    const int pageHeight = int(qint64(caps->printableMmY) * caps->dpiY * 10 / 254);
    m_bPrinterMetricsKnown = 1;
    if (pageWidth != m_nPrinterPageWidth || pageHeight != m_nPrinterPageHeight) {
        m_nPrinterPageWidth = pageWidth;
        m_nPrinterPageHeight = pageHeight;
    }
}

// Fits the margins to the paper and the printer, then derives the usable size, which is at least
// one unit each way. The order matters: the right and bottom margins are worked out from the left
// and top ones, so those must be raised to the printer's offsets first.
void CGenDoc::CalcPrintableArea()
{
    if (!m_bPrinterMetricsKnown)
        GetPrinterMetrics();
    // Paper sizes from a damaged file or printer never go below one unit.
    m_nPaperWidth = std::max(m_nPaperWidth, 1);
    m_nPaperHeight = std::max(m_nPaperHeight, 1);
    m_nPageMarginLeft = std::max(m_nPageMarginLeft, m_nPrinterOffsetX);
    m_nPageMarginTop = std::max(m_nPageMarginTop, m_nPrinterOffsetY);
    // With paper 850, left margin 25, right margin 0 and 800 printable, 825 would be left, so the
    // right margin becomes 25. The left margin stays, and the right one takes up the difference.
    if (m_nPaperWidth - m_nPageMarginRight - m_nPageMarginLeft > m_nPrintableWidth)
        m_nPageMarginRight = m_nPaperWidth - m_nPrintableWidth - m_nPageMarginLeft;
    if (m_nPaperHeight - m_nPageMarginTop - m_nPageMarginBottom > m_nPrintableHeight)
        m_nPageMarginBottom = m_nPaperHeight - m_nPrintableHeight - m_nPageMarginTop;
    // Margins that reach across the paper leave one unit to print on.
    if (m_nPageMarginLeft + m_nPageMarginRight >= m_nPaperWidth) {
        // On paper 850, margins of 500 and 400 become 500 and 349. A left margin of 900 is cut to
        // 849 and the right one becomes 0.
        m_nPageMarginLeft = std::clamp(m_nPageMarginLeft, 0, m_nPaperWidth - 1);
        m_nPageMarginRight = m_nPaperWidth - 1 - m_nPageMarginLeft;
    }
    if (m_nPageMarginTop + m_nPageMarginBottom >= m_nPaperHeight) {
        m_nPageMarginTop = std::clamp(m_nPageMarginTop, 0, m_nPaperHeight - 1);
        m_nPageMarginBottom = m_nPaperHeight - 1 - m_nPageMarginTop;
    }
    m_nUsableWidth = m_nPaperWidth - m_nPageMarginRight - m_nPageMarginLeft;
    m_nUsableHeight = m_nPaperHeight - m_nPageMarginTop - m_nPageMarginBottom;
    // The chart margins are only ever raised here, and only the left and top ones, so the chart
    // does not start outside the page margins.
    m_nChartMarginLeft = std::max(m_nChartMarginLeft, m_nPageMarginLeft);
    m_nChartMarginTop = std::max(m_nChartMarginTop, m_nPageMarginTop);
}

// Needs the usable size from CalcPrintableArea and the paged size of the drawing. The result is
// always true.
bool CGenDoc::CalcPageGrid()
{
    // The paged size includes the chart's margins. The smaller of page and chart margin is taken
    // off on each side, since that much of the border needs no room on a sheet.
    const int left = std::min(m_nPageMarginLeft, m_nChartMarginLeft);
    const int right = std::min(m_nPageMarginRight, m_nChartMarginRight);
    m_nPagesAcross = PagesFor(m_nPagedWidth - left - right, m_nUsableWidth);
    const int top = std::min(m_nPageMarginTop, m_nChartMarginTop);
    const int bottom = std::min(m_nPageMarginBottom, m_nChartMarginBottom);
    m_nPagesDown = PagesFor(m_nPagedHeight - top - bottom, m_nUsableHeight);
    if (m_pOptions) {
        // With overlap each page after the first repeats a strip: counted once
        // more from the first result, not iterated.
        const int overlapX = MeasureToDeviceUnits(m_pOptions->m_nHorzOverlap, 1.0);
        // A paged width of 1600 with 50 off each side fits 2 pages of 750. An overlap of 50 adds
        // one strip, 1550 in all, which needs 3.
        if (m_nPagesAcross > 0 && overlapX > 0)
            m_nPagesAcross = PagesFor(m_nPagedWidth + overlapX * (m_nPagesAcross - 1) - left - right, m_nUsableWidth);
        const int overlapY = MeasureToDeviceUnits(m_pOptions->m_nVertOverlap, 1.0);
        if (m_nPagesDown > 0 && overlapY > 0)
            m_nPagesDown = PagesFor(m_nPagedHeight + overlapY * (m_nPagesDown - 1) - top - bottom, m_nUsableHeight);
    }
    // An empty drawing is smaller than its margins and would give no page, but callers can count
    // on at least one each way.
    m_nPagesAcross = std::max(m_nPagesAcross, 1);
    m_nPagesDown = std::max(m_nPagesDown, 1);
    return true;
}

// --- The page base record ---------------------------------------------------------

void CGenDoc::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring())
        WritePageBase(archive);
    else
        ReadPageBase(archive);
}

// Must match ReadPageBase value for value, as the record carries no field names. m_nFileVersion
// picks the layout in both, so it has to be set before either runs.
void CGenDoc::WritePageBase(CLayoutArchive& archive)
{
    const int version = m_nFileVersion;
    archive.WriteInt(qint32(m_sections.size()));
    for (const auto& section : m_sections)
        section->Serialize(archive);
    archive.WriteListCount(m_objects.size());
    for (CDrawObj* object : std::as_const(m_objects))
        archive.WriteObject(object);
    archive.WriteString(m_DocText);
    for (int value : {m_nDrawingWidth, m_nDrawingHeight, m_nPrintableWidth, m_nPrintableHeight, m_nChartMarginLeft,
             m_nChartMarginTop, m_nChartMarginRight, m_nChartMarginBottom, m_nPaperWidth, m_nPaperWidth,
             m_nPaperHeight, m_nPrinterOffsetX, m_nPrinterOffsetY, m_nPageMarginLeft, m_nPageMarginTop,
             m_nPageMarginRight, m_nPageMarginBottom, m_nUsableWidth, m_nUsableHeight, m_nPagedWidth, m_nPagedHeight,
             m_nLayoutA, m_nLayoutB, m_nPageGap, m_nPagesAcross, m_nPagesDown, m_nGroupOffsetX})
        archive.WriteInt(value);
    // The two centring values stand between the group offsets, so an older layout is shifted from
    // here on if they are written or read at the wrong version.
    if (version >= kVersionCentring) {
        archive.WriteInt(m_nCentreX);
        archive.WriteInt(m_nCentreY);
    }
    for (int value : {m_nGroupOffsetY, m_nLayoutC, m_nLayoutD, m_nLayoutE, m_nLayoutF, m_nPageFlag1, m_nCircular})
        archive.WriteInt(value);
    if (version >= kVersionReserved)
        archive.WriteInt(0);
    // Older layouts carried an array no longer used: written empty so that
    // a document kept at such a version still reads back.
    if (version < kVersionNoObsoleteArray)
        archive.WriteInt(0);
    archive.WriteInt(qint32(m_groups.size()));
    for (const auto& group : m_groups)
        group->Serialize(archive);
    archive.WriteInt(m_nOutputFormat);
    archive.WriteInt(m_nPrinterPageWidth);
    archive.WriteInt(m_nPrinterPageHeight);
    archive.WriteInt(m_nLayoutG);
    archive.WriteInt(m_nLayoutH);
    archive.WriteInt(m_nNextObjectId);
    archive.WriteInt(m_nNextGroupId);
    archive.WriteInt(m_nNextSectionId);
}

// Replaces the whole contents. On failure the objects, groups and sections are cleared and the
// archive stays failed, but plain numbers read up to then keep their new values, so the caller
// must check the archive before using the document.
void CGenDoc::ReadPageBase(CLayoutArchive& archive)
{
    ClearContents();
    const int version = m_nFileVersion;
    const auto failed = [&] {
        if (!archive.Failed())
            return false;
        ClearContents();
        return true;
    };

    const qint64 sectionCount = archive.ReadCount(kSectionRecordSize, kMaxGroupsOrSections);
    for (qint64 i = 0; i < sectionCount && !archive.Failed(); ++i) {
        std::unique_ptr<CLayoutSection> section = NewSection();
        section->Serialize(archive);
        m_sections.push_back(std::move(section));
    }
    if (failed())
        return;
    // The first section gets the flag whatever the file says. Other sections lose it from version
    // 3011 on, while in older files they keep what was read.
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (i == 0)
            m_sections[i]->m_nFlags |= CLayoutSection::kFirstSection;
        else if (version >= kVersionSectionFlags)
            m_sections[i]->m_nFlags &= ~CLayoutSection::kFirstSection;
    }

    const qint64 objectCount = archive.ReadListCount();
    for (qint64 i = 0; i < objectCount && !archive.Failed(); ++i) {
        // The static_cast below relies on this test, which accepts only objects that are drawing
        // objects.
        std::unique_ptr<CLayoutObject> read
            = archive.ReadObject([](const CLayoutObject* made) { return dynamic_cast<const CDrawObj*>(made); });
        if (!read) {
            // An empty entry fails the load because the other methods use every pointer in
            // m_objects without a null check.
            if (!archive.Failed())
                archive.Fail(QStringLiteral("The list of drawing objects holds an empty entry."));
            break;
        }
        // Added directly rather than through InsertObjectAfter, so the stored ids stay as they are
        // and loading does not mark the document modified.
        m_objects.append(static_cast<CDrawObj*>(read.release()));
    }
    if (failed())
        return;

    m_DocText = archive.ReadString();
    int* const first27[] = {&m_nDrawingWidth, &m_nDrawingHeight, &m_nPrintableWidth, &m_nPrintableHeight,
        &m_nChartMarginLeft, &m_nChartMarginTop, &m_nChartMarginRight, &m_nChartMarginBottom, &m_nPaperWidth,
        &m_nPaperWidth, &m_nPaperHeight, &m_nPrinterOffsetX, &m_nPrinterOffsetY, &m_nPageMarginLeft,
        &m_nPageMarginTop, &m_nPageMarginRight, &m_nPageMarginBottom, &m_nUsableWidth, &m_nUsableHeight,
        &m_nPagedWidth, &m_nPagedHeight, &m_nLayoutA, &m_nLayoutB, &m_nPageGap, &m_nPagesAcross, &m_nPagesDown,
        &m_nGroupOffsetX};
    for (int* value : first27)
        *value = archive.ReadInt(); // the paper width twice: the second stays
    // Set to 0 first, so that a file older than the two values does not keep those of the document
    // loaded before.
    m_nCentreX = m_nCentreY = 0;
    if (version >= kVersionCentring) {
        m_nCentreX = archive.ReadInt();
        m_nCentreY = archive.ReadInt();
    }
    for (int* value : {&m_nGroupOffsetY, &m_nLayoutC, &m_nLayoutD, &m_nLayoutE, &m_nLayoutF, &m_nPageFlag1,
             &m_nCircular})
        *value = archive.ReadInt();
    m_nPageFlag2 = 0;
    m_nReserved = version >= kVersionReserved ? archive.ReadInt() : 0;
    if (version < kVersionNoObsoleteArray) {
        // The entries are read only to get past them, 4 bytes each, to where the groups begin.
        const qint64 obsolete = archive.ReadCount(4);
        for (qint64 i = 0; i < obsolete; ++i)
            archive.ReadInt();
    }
    if (failed())
        return;

    const qint64 groupCount = archive.ReadCount(kGroupRecordSize, kMaxGroupsOrSections);
    for (qint64 i = 0; i < groupCount && !archive.Failed(); ++i) {
        std::unique_ptr<CLayoutGroup> group = NewGroup();
        group->Serialize(archive);
        m_groups.push_back(std::move(group));
    }
    m_nOutputFormat = archive.ReadInt();
    m_nPrinterPageWidth = archive.ReadInt();
    m_nPrinterPageHeight = archive.ReadInt();
    m_nLayoutG = archive.ReadInt();
    m_nLayoutH = archive.ReadInt();
    // Held in locals until the record has proved whole, because the final counters also depend on
    // the ids that were loaded.
    const int nextObject = archive.ReadInt();
    const int nextGroup = archive.ReadInt();
    const int nextSection = archive.ReadInt();
    if (failed())
        return;
    if (!COutputForm::IsStoredCode(m_nOutputFormat)) {
        archive.Fail(QStringLiteral("The file names an unknown output format %1.").arg(m_nOutputFormat));
        // Called for its effect: the archive has just been made to fail, so this clears the
        // contents.
        failed();
        return;
    }

    // The counters continue above every id in this document, whatever the
    // file says, so that objects made later never repeat an id.
    int maxObject = 0, maxGroup = 0, maxSection = 0;
    for (const CDrawObj* object : std::as_const(m_objects))
        maxObject = std::max(maxObject, object->m_nId);
    for (const auto& group : m_groups)
        maxGroup = std::max(maxGroup, group->m_nGroupId);
    for (const auto& section : m_sections)
        maxSection = std::max(maxSection, section->m_nSectionId);
    // A stored 5 with a highest id of 9 gives 10, a stored 20 stays 20, and a stored -3 with no
    // ids gives 1, as 0 means no id. INT_MAX is returned as it is, since adding 1 would overflow.
    const auto next = [](int stored, int highest) {
        return highest == INT_MAX ? INT_MAX : std::max({stored, highest + 1, 1});
    };
    m_nNextObjectId = next(nextObject, maxObject);
    m_nNextGroupId = next(nextGroup, maxGroup);
    m_nNextSectionId = next(nextSection, maxSection);
}

// ReadPageBase does not call this. It is a step of its own for when all lists are full, so that a
// lookup by id does not depend on the order of the records in the file.
void CGenDoc::ResolveObjectLinks()
{
    for (CDrawObj* object : std::as_const(m_objects))
        object->AfterLoad(this);
    for (const auto& group : m_groups)
        group->ResolveIds(*this);
}

void CGenDoc::ReleaseDatabase()
{
    // Only pointers to this one database are cleared; an object that uses another keeps it. The
    // database itself is not deleted here.
    CTamrixDoc* const closing = m_pDatabaseDoc;
    for (CDrawObj* object : m_objects) {
        if (object->m_pDatabaseDoc == closing)
            object->m_pDatabaseDoc = nullptr;
    }
    // The options are handed to objects that bring none, so a pointer left in them would still be
    // reachable from many places.
    if (m_pOptions && m_pOptions->m_pDatabaseDoc == closing)
        m_pOptions->m_pDatabaseDoc = nullptr;
    m_pDatabaseDoc = nullptr;
}
