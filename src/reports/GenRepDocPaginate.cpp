// Pagination of a generated report, the drawing of one of its pages and its
// save command.
//
// Pagination lays the page objects out in list order on one flowing page
// per page record. What each object was given on each page (the flow
// position it started at) is remembered, so that drawing a page later puts
// every object exactly where pagination placed it, in any order.
#include "reports/GenRepDoc.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reports/HeaderFooterPlacement.h"
#include "reports/PagePartHeights.h"

#include "layout/DrawObj.h"
#include "layout/DrawTable.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "layout/RichBoxMeasurer.h"
#include "layout/RichTextFormatter.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// No report is this long; the bound only keeps a faulty object from paging
// on forever.
constexpr int kPaginateMaxPages = 1000000;
// The gap between a header or footer and its separator line.
constexpr int kSeparatorGap = 8;
// The filters of the file types a report is saved as.
const QString kReportFilter = QStringLiteral("Report files (*.trt)");
const QString kRtfFilter = QStringLiteral("Rich text files (*.rtf)");
const QString kTextFilter = QStringLiteral("Text files (*.txt)");
enum : int { kStrSaveReportAs = 441, kStrSaveReportCopyAs = 686 };

bool IsPlainDrawing(const CDrawObj* object)
{
    return qstrcmp(object->GetClassName(), "CDrawObj") == 0;
}

// Objects that keep their horizontal place when the report is paginated.
bool KeepsPageX(const CDrawObj* object)
{
    const char* name = object->GetClassName();
    return dynamic_cast<const CPictureBox*>(object) || qstrcmp(name, "CDrawObj") == 0
        || qstrcmp(name, "CDrawSegment") == 0 || qstrcmp(name, "CDrawFreehand") == 0;
}

QString PaginateRtfHead(const CGenRepDoc& report)
{
    return report.m_DocText.isEmpty() ? report.RtfProlog() : report.m_DocText;
}

// A document of the report's head and a body given in pieces, made in one
// piece: headers and footers make one for every part of every page.
QString PaginateRtfDocument(const QString& head, std::initializer_list<QStringView> body)
{
    static constexpr QStringView kClose = u"\n\\par }";
    qsizetype size = head.size() + kClose.size();
    for (const QStringView piece : body)
        size += piece.size();
    QString document;
    document.reserve(size);
    document += head;
    for (const QStringView piece : body)
        document += piece;
    document += kClose;
    return document;
}

QString PaginateRtfDocument(const CGenRepDoc& report, const QString& body)
{
    return PaginateRtfDocument(PaginateRtfHead(report), {body});
}

int MeasureRtfHeight(const QString& document, int width)
{
    PageRect rect{0, 0, std::max(1, width), 0};
    TheRichTextFormatter().DrawRichText(nullptr, document, 0, -1, &rect,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    return std::max(0, rect.Height());
}

} // namespace

void CGenRepDoc::SetUpFlowPage(CFlowPage& flow) const
{
    flow.documentText = m_DocText;
    // With endnotes the notes go to their own section only.
    flow.footnotesOff = m_options && m_options->m_Endnotes != 0;
    flow.pictureDistance = m_options ? std::max(0, MeasureToDeviceUnits(m_options->m_FormatSpacing[2], 1.0)) : 0;
}

CRepPage* CGenRepDoc::PageRecord(int page) const
{
    const int at = page - m_nPageRecordBase;
    if (at < 1 || at > int(m_pageRecords.size()))
        return nullptr;
    return m_pageRecords[size_t(at - 1)].get();
}

int CGenRepDoc::BlockGapAfter(int flow) const
{
    return flow > 0 ? std::max(0, m_blockGap) : 0;
}

namespace {

// The report's paper and margins, as the page records are set up from.
ReportPageSettings PaginationSettings(const CGenRepDoc& report)
{
    ReportPageSettings settings;
    settings.paperWidth = std::max(1, report.m_nPaperWidth);
    settings.paperHeight = std::max(1, report.m_nPaperHeight);
    settings.leftMargin = std::max(0, report.m_marginLeft);
    settings.topMargin = std::max(0, report.m_marginTop);
    settings.rightMargin = std::max(0, report.m_marginRight);
    settings.bottomMargin = std::max(0, report.m_marginBottom);
    settings.gutter = std::max(0, report.m_gutter);
    settings.mirrorMargins = report.m_mirrorMargins;
    return settings;
}

// Sets a page record up for its page and section: the section's margins
// when it has any, the report's otherwise; a text area of at least a unit.
void StartPageRecord(CRepPage& record, const ReportPageSettings& report, int page, CRepSection* section,
    CRepPage* previous, CDrawObj* previousLast)
{
    ReportPageSettings settings = report;
    record.InitPage(settings, page, section, previous, previousLast);
    const bool sectionMargins = section
        && (section->m_LeftMargin || section->m_RightMargin || section->m_TopMargin || section->m_BottomMargin);
    if (sectionMargins) {
        record.BeginPage(section, settings);
    } else {
        record.m_TopMargin = report.topMargin;
        record.m_BottomMargin = report.bottomMargin;
        int left = report.leftMargin, right = report.rightMargin;
        if (page % 2 == 0 && report.mirrorMargins)
            std::swap(left, right);
        record.m_TextArea = {left, record.m_TopMargin, report.paperWidth - right,
            report.paperHeight - record.m_BottomMargin};
        record.m_OuterArea = record.m_TextArea;
    }
    PageRect& area = record.m_TextArea;
    area.right = std::max(area.right, area.left + 1);
    area.bottom = std::max(area.bottom, area.top + 1);
    record.m_FlowPosition = 0;
}

bool HasTitlePage(const CGenRepDoc& report)
{
    return report.Options() && report.Options()->m_TitlePageOn;
}

int ReportNotePage(const CGenRepDoc& report)
{
    if (report.m_reportNote.isEmpty() || report.m_nReportNotePlace != 2)
        return 0;
    return HasTitlePage(report) ? 2 : 1;
}

} // namespace

void CGenRepDoc::LayOutHeadersFooters(CRepPage& record, ReportPageSettings& settings, bool draw, CMyDC* dc)
{
    auto* section = dynamic_cast<CRepSection*>(record.m_Section);
    if (!m_headersFootersOn || !section)
        return;
    const bool odd = record.m_PageNumber % 2 != 0;
    const QString firstNumber = m_options ? m_options->m_FirstPageNumberText : QString();
    const PageRect text = record.m_TextArea;
    QString head;
    // The page's number as its page fields show it, made for the first.
    QString number;
    for (const bool header : {true, false}) {
        const QStringList& parts = header ? (odd ? section->m_OddHeader : section->m_EvenHeader)
                                          : (odd ? section->m_OddFooter : section->m_EvenFooter);
        // Pagination only measures the parts: it keeps no document.
        QStringList documents;
        if (draw)
            documents.reserve(CRepSection::kPartCount);
        int height = 0;
        for (int i = 0; i < CRepSection::kPartCount; ++i) {
            static const QString kNoPart;
            const QString& part = i < parts.size() ? parts.at(i) : kNoPart;
            if (std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isSpace(); })) {
                if (draw)
                    documents.append(QString());
                continue;
            }
            static constexpr QStringView kAlign[CRepSection::kPartCount] = {u"\\ql ", u"\\qc ", u"\\qr "};
            if (head.isNull())
                head = PaginateRtfHead(*this);
            // Pagination measures the parts place by place, each the
            // report's head and a body of its own; a page drawn later
            // measures its own.
            if (m_partHeights && !draw) {
                const QString body = PaginateRtfDocument(QString(),
                    {u"\\pard", kAlign[i], PageFieldsShown(part, firstNumber, record.m_PageNumber, number)});
                height = std::max(height,
                    m_partHeights->Height(CPagePartHeights::Place(header, i, odd), head, body, text.Width()));
                continue;
            }
            QString document = PaginateRtfDocument(
                head, {u"\\pard", kAlign[i], WithPageNumber(part, firstNumber, record.m_PageNumber)});
            height = std::max(height, MeasureRtfHeight(document, text.Width()));
            if (draw)
                documents.append(std::move(document));
        }
        if (height <= 0)
            continue;
        const HeaderFooterPlace place = header ? PlaceHeader(height, record.m_TopMargin)
                                               : PlaceFooter(height, record.m_BottomMargin, record.m_PaperHeight);
        if (header) {
            record.m_TopMargin = place.margin;
            record.m_TextArea.top = std::max(record.m_TextArea.top, place.margin);
        } else {
            record.m_BottomMargin = place.margin;
            record.m_TextArea.bottom = std::min(record.m_TextArea.bottom, record.m_PaperHeight - place.margin);
        }
        record.m_TextArea.bottom = std::max(record.m_TextArea.bottom, record.m_TextArea.top + 1);
        if (!draw || !dc)
            continue;
        for (const QString& document : std::as_const(documents)) {
            if (document.isEmpty())
                continue;
            PageRect rect{text.left, place.top, text.right, place.top + height};
            TheRichTextFormatter().DrawRichText(dc, document, 0, -1, &rect, 0, 0xFFFFFF);
        }
        // The line that parts the header or footer from the text, when the
        // options' first (header) or fourth (footer) box setting asks for
        // one, with its value as width and its colour.
        const size_t setting = header ? 0 : 3;
        if (!m_options || m_options->m_BoxSetting[setting] <= 0)
            continue;
        const int width = m_options->m_BoxValue[setting];
        const quint32 colour = quint32(m_options->m_BoxColour[header ? 2 : 1]);
        const int y = header ? place.top + height + kSeparatorGap : place.top - kSeparatorGap;
        QPoint from(text.left, y), to(text.right, y);
        dc->LPtoDPPoint(from);
        dc->LPtoDPPoint(to);
        if (QPainter* painter = dc->Painter()) {
            painter->save();
            const int pixels = dc->IsPrinting() ? width : int(width * dc->m_zoom);
            QPen pen(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)), std::max(pixels, 0));
            pen.setCapStyle(Qt::FlatCap);
            painter->setPen(pen);
            painter->drawLine(from, to);
            painter->restore();
        }
    }
    settings.topMargin = record.m_TopMargin;
    settings.bottomMargin = record.m_BottomMargin;
}

namespace {

// A note, line or picture a user placed on a page with a drawing tool.
bool PaginatePlacedByHand(const CDrawObj& object)
{
    return object.m_bFixedPosition && (object.m_nFlags & CDrawObj::kPlacedByTool);
}

} // namespace

void CGenRepDoc::ResetPagination()
{
    for (CDrawObj* object : GetObjects()) {
        // What a user put on a page by hand stays on that page; the rest
        // flows again from the first page.
        if (!PaginatePlacedByHand(*object))
            object->m_nFirstPage = m_nPageRecordBase + 1;
        if (!KeepsPageX(object) && !object->m_bFixedPosition)
            object->m_nPageX = 0;
        if (auto* box = dynamic_cast<CRichBox*>(object)) {
            // Flowing blocks are measured again for the pages they meet.
            if (!box->m_bFixedPosition && !(box->m_nLayoutFlags & CRichBox::kFixedHeight)) {
                box->m_nHeight = 0;
                box->m_nPageCount = 1;
            }
        } else if (auto* table = dynamic_cast<CTableBox*>(object)) {
            // A table never measured (a writer leaves its rows at their
            // first height) is laid out when it is placed; one laid out
            // already keeps its rows.
            if (table->m_columnWidths.empty())
                table->m_nHeight = 0;
        } else {
            object->m_nPageCount = 1;
        }
    }
    m_pageRecords.clear();
    m_drawFlows.clear();
    m_bIndexBuilt = false;
}

void CGenRepDoc::BeginPaginating()
{
    // What the drawing objects read of the report while they are placed:
    // the paper and the margins of its pages.
    m_nOptionsPaperWidth = m_nPaperWidth;
    m_nOptionsPaperHeight = m_nPaperHeight;
    m_nMarginLeft = m_nPageMarginLeft;
    m_nMarginTop = m_nPageMarginTop;
    m_nMarginRight = m_nPageMarginRight;
    m_nMarginBottom = m_nPageMarginBottom;
    m_bPaginating = true;
    // The parts' kept documents serve one pagination: its device and its
    // pages.
    if (!m_partHeights)
        m_partHeights = std::make_unique<CPagePartHeights>();
    // An RTF report's boxes are measured in the fonts the report names:
    // with the report's own font table, not the default a box falls back to
    // without one, which measured every style in one face and made pages
    // that a word processor lays out differently. Plain text has no fonts:
    // its pages keep the boxes' default.
    if (m_DocText.isEmpty() && Format().WritesRtfFile())
        m_DocText = RtfProlog();
}

void CGenRepDoc::EndPaginating()
{
    AnchorFloatingPictures();
    m_nPagesDown = LaidOutPageCount();
    m_nDrawingHeight = m_nPaperHeight * m_nPagesDown;
    m_bRepaginate = false;
    RecalcPagedPositions();
    m_bPaginating = false;
    m_bPaginated = true;
}

int CGenRepDoc::Paginate(CMyDC& dc)
{
    const bool modified = IsModified();
    m_partHeights.reset();
    m_nPageRecordBase = 0;
    BeginPaginating();
    PaginatePass(dc);
    if (m_pContentsBlock) {
        // The contents learn their page numbers only now. When the text
        // they become takes more or less room than they were paginated
        // with, the pages after them move: paginate again with that text,
        // so that every number the contents show is the page it names.
        for (int round = 1;; ++round) {
            const ContentsRoom before = ContentsRoomOf(m_pContentsBlock);
            if (m_buildContents)
                m_buildContents();
            LayoutContentsBox(dc, m_pContentsBlock);
            if (round >= kContentsRounds || !ContentsMoved(before))
                break;
            PaginatePass(dc);
        }
    }
    m_partHeights.reset();
    EndPaginating();
    SetModifiedFlag(modified);
    if (m_updateViews)
        m_updateViews(0, nullptr);
    return 1;
}

bool CGenRepDoc::NeedsPaginationForOutput() const
{
    if (!Format().WritesWebPages())
        return true;
    if (m_pIndexBlock || SectionBox(kRefIndexBody))
        return true;
    return !std::all_of(GetObjects().begin(), GetObjects().end(),
        [](const CDrawObj* object) { return dynamic_cast<const CRichBox*>(object) != nullptr; });
}

void CGenRepDoc::PaginatePass(CMyDC& dc)
{
    ResetPagination();
    // The boxes ahead of the walk are measured on worker threads meanwhile;
    // each box takes its measurement from there when it comes to be placed.
    // The first walk after the body goes on with the measurer the body
    // handed its blocks to as it wrote them.
    // Pages laid out run by run walk with one measurer lent to them all.
    const bool afterWriting = m_writtenMeasurer != nullptr || m_pLentMeasurer != nullptr;
    std::unique_ptr<CRichBoxMeasurer> owned;
    if (!m_pLentMeasurer)
        owned = afterWriting ? std::move(m_writtenMeasurer) : std::make_unique<CRichBoxMeasurer>();
    CRichBoxMeasurer& measureAhead = m_pLentMeasurer ? *m_pLentMeasurer : *owned;
    const CRichBoxMeasurer::Scope measuring(measureAhead);
    const ReportPageSettings report = PaginationSettings(*this);
    const bool titlePage = HasTitlePage(*this);
    const int notePage = ReportNotePage(*this);

    CRepFlowPage flow;
    SetUpFlowPage(flow);
    CRepSection* section = nullptr;
    if (!GetObjects().isEmpty())
        section = dynamic_cast<CRepSection*>(GetObjects().first()->m_pSection);
    std::vector<std::unique_ptr<CDrawObj>> held;
    // Pictures laid out at the top of the next page, before the text they
    // were held behind continues there; reached later in the list, they are
    // passed over.
    QList<CDrawObj*> leading;
    std::set<const CDrawObj*> placedAhead;
    CDrawObj* previousLast = nullptr;

    qsizetype index = 0;
    // The pages written and freed before come first.
    const int firstPage = m_nPageRecordBase + 1;
    int pageCount = firstPage;
    for (int page = firstPage; page <= pageCount && page <= kPaginateMaxPages && !GetObjects().isEmpty(); ++page) {
        auto owned = std::make_unique<CRepPage>();
        CRepPage& record = *owned;
        CRepPage* previous = m_pageRecords.empty() ? nullptr : m_pageRecords.back().get();
        m_pageRecords.push_back(std::move(owned));
        StartPageRecord(record, report, page, section, previous, previousLast);
        record.m_Report = this;
        record.m_Options = m_options.get();
        ReportPageSettings settings = report;
        int noteHeight = 0;
        if (page == 1 && titlePage) {
            if (m_layoutTitlePage)
                m_layoutTitlePage(dc, record);
        } else if (page == notePage) {
            noteHeight = MeasureRtfHeight(PaginateRtfDocument(*this, m_reportNote), record.m_TextArea.Width())
                         + CFlowPage::kFootnoteGap;
        }
        LayOutHeadersFooters(record, settings, false, nullptr);
        flow.BeginRecord(record, noteHeight);

        int line = 0;
        CDrawObj* lastOnPage = nullptr;
        bool pageEnded = false;
        // The pictures held behind the last block start this page.
        for (CDrawObj* picture : std::as_const(leading)) {
            flow.flow = line;
            m_drawFlows[{picture, page}] = line;
            picture->m_nFirstPage = page;
            picture->DrawOnPage(dc, 1, 0, &flow);
            if (flow.flow >= 0)
                line = flow.flow + BlockGapAfter(flow.flow);
            placedAhead.insert(picture);
            lastOnPage = picture;
        }
        leading.clear();

        while (!pageEnded && index < GetObjects().size()) {
            measureAhead.QueueAhead(GetObjects(), index);
            CDrawObj* object = GetObjects().at(index);
            if (object == m_pIndexBlock && !m_bIndexBuilt) {
                m_bIndexBuilt = true;
                if (m_buildIndex)
                    m_buildIndex();
            }
            if (placedAhead.count(object) || object->IsHidden()) {
                ++index;
                continue;
            }
            if (!object->IsOnPage(page)) {
                if (object->m_nFirstPage > page) {
                    object->m_nFirstPage = page;
                    object->m_nPageCount = std::max(1, object->m_nPageCount);
                    continue;
                }
                ++index;
                if (index < GetObjects().size())
                    if (auto* next = dynamic_cast<CRepSection*>(GetObjects().at(index)->m_pSection))
                        section = next;
                continue;
            }
            auto* box = dynamic_cast<CRichBox*>(object);
            auto* picture = dynamic_cast<CPictureBox*>(object);
            const bool table = dynamic_cast<CTableBox*>(object) != nullptr;
            flow.flow = line;
            // A table stands below the pictures the text flows around.
            if (table) {
                flow.ClearFloats();
                line = flow.flow;
            }
            const int before = line;
            m_drawFlows[{object, page}] = line;
            object->DrawOnPage(dc, 1, 0, &flow);
            const int result = flow.flow;
            bool notPlaced = result == -2 || (result == -1 && !box && !table);
            // Nothing fits on a page that holds nothing yet: the object
            // stays, so that the pages cannot run on forever.
            if (notPlaced && !lastOnPage && before <= 0) {
                notPlaced = false;
                if (picture)
                    picture->m_nFirstPage = page;
            }
            const bool continues = result == -1 && !notPlaced;

            // A picture that does not fit waits while the text after it
            // fills the page.
            if (notPlaced && picture && held.empty()) {
                CDrawObj* next = index + 1 < GetObjects().size() ? GetObjects().at(index + 1) : nullptr;
                // A floating picture always lets the text after it go on:
                // the text flows beside it wherever it lands.
                const bool waits = picture->IsFloating() || !dynamic_cast<CRichBox*>(lastOnPage);
                if (waits && dynamic_cast<CRichBox*>(next) && !next->m_bNewOutputPage) {
                    picture->m_nFirstPage = page + 1;
                    held.push_back(RemoveObject(picture, false));
                    m_drawFlows.erase({object, page});
                    line = before;
                    continue;
                }
            }
            if (!held.empty()) {
                // The block after the held pictures was laid out.
                std::vector<std::unique_ptr<CDrawObj>> pictures = std::move(held);
                held.clear();
                const CDrawObj* after = object;
                if (notPlaced) {
                    // It did not fit either: the pictures go back before it
                    // and start the next page.
                    after = index > 0 ? GetObjects().at(index - 1) : object;
                }
                QList<CDrawObj*> inserted;
                for (auto& owned : pictures) {
                    CDrawObj* raw = InsertObjectAfter(std::move(owned), after);
                    raw->m_nFirstPage = page + 1;
                    inserted.append(raw);
                    after = raw;
                }
                if (notPlaced) {
                    index = GetObjects().indexOf(inserted.first());
                    pageCount = std::max(pageCount, page + 1);
                    break;
                }
                if (continues)
                    leading = inserted;
                else
                    inserted.first()->m_bNewOutputPage = 1;
            }

            if (!notPlaced && !continues) {
                // Placed: what placing it kept goes.
                if (box)
                    box->ForgetNumbering();
                lastOnPage = object;
                record.m_LinkedObject = object;
                if (result != before && result >= 0)
                    line = result + BlockGapAfter(result);
                ++index;
                if (index < GetObjects().size()) {
                    CDrawObj* next = GetObjects().at(index);
                    if (auto* nextSection = dynamic_cast<CRepSection*>(next->m_pSection))
                        section = nextSection;
                    // The next object continues on this page, or starts the
                    // next when it asks for a new page.
                    if (!placedAhead.count(next) && !PaginatePlacedByHand(*next)) {
                        next->m_nFirstPage = page;
                        if (next->m_bNewOutputPage) {
                            next->m_nFirstPage = page + 1;
                            pageCount = std::max(pageCount, page + 1);
                            pageEnded = true;
                        }
                    }
                }
            } else if (continues) {
                lastOnPage = object;
                record.m_LinkedObject = object;
                pageCount = std::max(pageCount, page + 1);
                pageEnded = true;
            } else {
                // Not placed: it starts the next page.
                if (box && box->m_nFirstPage <= page)
                    box->m_nPageCount = std::max(box->m_nPageCount, page + 2 - box->m_nFirstPage);
                else if (!box && !table)
                    object->m_nFirstPage = std::max(object->m_nFirstPage, page + 1);
                m_drawFlows.erase({object, page});
                pageCount = std::max(pageCount, page + 1);
                pageEnded = true;
            }
        }
        flow.EndRecord();
        previousLast = lastOnPage;
        if (index >= GetObjects().size() && leading.isEmpty() && !flow.HasPendingContent())
            break;
    }
    if (afterWriting)
        m_nBoxesMeasuredWhileWritten = measureAhead.WrittenTakenCount();
    m_bPaginationEndedClean = index >= GetObjects().size() && held.empty() && leading.isEmpty()
                              && !flow.HasPendingContent();
    // Pictures still held when the objects ran out go back at the end.
    for (auto& owned : held) {
        CDrawObj* raw = AddObject(std::move(owned));
        raw->m_nFirstPage = LaidOutPageCount();
    }
    held.clear();

    if (m_pageRecords.empty()) {
        auto record = std::make_unique<CRepPage>();
        StartPageRecord(*record, report, firstPage, section, nullptr, nullptr);
        record->m_Report = this;
        record->m_Options = m_options.get();
        m_pageRecords.push_back(std::move(record));
    }
}

CGenRepDoc::ContentsRoom CGenRepDoc::ContentsRoomOf(const CDrawObj* block) const
{
    ContentsRoom room;
    room.pages = std::max(1, block->m_nPageCount);
    if (const auto* box = dynamic_cast<const CRichBox*>(block); box && !box->m_pieceRects.isEmpty())
        room.bottom = box->m_pieceRects.last().bottom;
    return room;
}

bool CGenRepDoc::ContentsMoved(const ContentsRoom& before) const
{
    const ContentsRoom now = ContentsRoomOf(m_pContentsBlock);
    if (now.pages != before.pages)
        return true;
    if (now.bottom == before.bottom)
        return false;
    // A change within its last page moves only what follows on that page.
    const int lastPage = m_pContentsBlock->m_nFirstPage + now.pages - 1;
    const qsizetype at = GetObjects().indexOf(m_pContentsBlock);
    for (qsizetype i = at + 1; i >= 1 && i < GetObjects().size(); ++i) {
        const CDrawObj* next = GetObjects().at(i);
        if (next->IsHidden() || IsScreenOnly(next))
            continue;
        return next->m_nFirstPage == lastPage;
    }
    return false;
}

void CGenRepDoc::AnchorFloatingPictures()
{
    QList<CPictureBox*> pending;
    for (CDrawObj* object : GetObjects()) {
        if (IsScreenOnly(object) || object->m_bFixedPosition)
            continue;
        auto* picture = dynamic_cast<CPictureBox*>(object);
        if (picture) {
            picture->m_pAnchor = nullptr;
            if (picture->IsFloating()) {
                pending.append(picture);
                continue;
            }
        } else if (!dynamic_cast<CRichBox*>(object) && !dynamic_cast<CTableBox*>(object)) {
            continue;
        }
        // The paragraph the pictures before it on its page are placed from.
        for (CPictureBox* floating : std::as_const(pending))
            if (floating->m_nFirstPage == object->m_nFirstPage)
                floating->m_pAnchor = object;
        pending.clear();
    }
}

void CGenRepDoc::LayoutContentsBox(CMyDC& dc, CDrawObj* block)
{
    if (!block)
        return;
    auto* section = dynamic_cast<CRepSection*>(block->m_pSection);
    const ReportPageSettings report = PaginationSettings(*this);
    if (auto* box = dynamic_cast<CRichBox*>(block); box && !(box->m_nLayoutFlags & CRichBox::kFixedHeight))
        box->m_nHeight = 0;
    CRepFlowPage flow;
    SetUpFlowPage(flow);
    const int first = block->m_nFirstPage;
    const int last = first + std::max(1, block->m_nPageCount) - 1;
    for (int page = first; page <= last; ++page) {
        CRepPage* record = PageRecord(page);
        if (!record)
            break;
        CRepPage* previous = PageRecord(page - 1);
        StartPageRecord(*record, report, page, section, previous, previous ? previous->m_LinkedObject : nullptr);
        record->m_Report = this;
        record->m_Options = m_options.get();
        ReportPageSettings settings = report;
        LayOutHeadersFooters(*record, settings, false, nullptr);
        flow.BeginRecord(*record);
        const auto started = m_drawFlows.find({block, page});
        flow.flow = page == first && started != m_drawFlows.end() ? started->second : 0;
        m_drawFlows[{block, page}] = flow.flow;
        block->DrawOnPage(dc, 1, 0, &flow);
        flow.EndRecord();
    }
}

void CGenRepDoc::RecalcPagedPositions()
{
    for (CDrawObj* object : GetObjects()) {
        const CRepPage* record = PageRecord(object->m_nFirstPage);
        if (!record)
            continue;
        const PageRect area = record->m_TextArea;
        if (auto* picture = dynamic_cast<CPictureBox*>(object)) {
            picture->SetPagePosition(area.left + picture->m_nXOnPage, area.top + picture->m_nYOnPage);
        } else if (IsPlainDrawing(object) && !object->m_bFixedPosition) {
            const auto started = m_drawFlows.find({object, object->m_nFirstPage});
            const int y = started != m_drawFlows.end() ? std::max(0, started->second) : object->m_nYOnPage;
            object->m_position = PageRect{area.left + object->m_nXOnPage, area.top + y,
                area.left + object->m_nXOnPage + object->m_nWidth, area.top + y + object->m_nHeight};
        }
    }
    m_bReposition = false;
}

void CGenRepDoc::DrawPage(CMyDC& dc, QObject* view, int page, const PageRect* clip)
{
    Q_UNUSED(view);
    if (m_bPrinterContext != dc.IsPrinting())
        m_bPrinterContext = !m_bPrinterContext;
    if (m_bRepaginate && !m_bPaginating) {
        CMyDC measuring;
        Paginate(measuring);
    }
    if (m_bReposition)
        RecalcPagedPositions();
    if (m_bPaginating || page < 1 || page > int(m_pageRecords.size()))
        return;
    m_pDrawClip = clip;
    const CRepPage& stored = *m_pageRecords[size_t(page - 1)];
    const bool titlePage = page == 1 && HasTitlePage(*this);

    // A copy of the record to draw on, so that drawing never changes what
    // pagination left.
    CRepPage record;
    record.CopyFrom(stored);
    record.m_PageNumber = stored.m_PageNumber;
    record.m_Section = stored.m_Section;
    record.m_TextArea = stored.m_TextArea;
    record.m_TopMargin = stored.m_TopMargin;
    record.m_BottomMargin = stored.m_BottomMargin;
    record.m_FlowPosition = 0;
    const int notePage = ReportNotePage(*this);
    int noteHeight = 0;
    if (page == notePage && !titlePage)
        noteHeight = MeasureRtfHeight(PaginateRtfDocument(*this, m_reportNote), record.m_TextArea.Width())
                     + CFlowPage::kFootnoteGap;
    CRepFlowPage flow;
    SetUpFlowPage(flow);
    flow.BeginRecord(record, noteHeight);

    // The page border of the options goes under everything on the page.
    DrawPageBorder(dc);
    for (const bool firstPass : {true, false}) {
        if (firstPass) {
            if (!titlePage) {
                // The stored record has the margins the headers left: lay
                // them out again on a copy to draw them.
                CRepPage headers;
                headers.CopyFrom(stored);
                headers.m_PageNumber = stored.m_PageNumber;
                headers.m_Section = stored.m_Section;
                headers.m_TextArea = stored.m_TextArea;
                const ReportPageSettings report = PaginationSettings(*this);
                StartPageRecord(headers, report, page, dynamic_cast<CRepSection*>(stored.m_Section), nullptr, nullptr);
                ReportPageSettings settings = report;
                LayOutHeadersFooters(headers, settings, true, &dc);
            } else if (m_drawTitlePage) {
                m_drawTitlePage(dc, record);
            }
        }
        for (CDrawObj* object : GetObjects()) {
            if (object->IsHidden() || !object->IsOnPage(page))
                continue;
            // Plain drawings (frames, fills) go under everything else.
            if (IsPlainDrawing(object) != firstPass)
                continue;
            const auto started = m_drawFlows.find({object, page});
            flow.flow = started != m_drawFlows.end() ? started->second : 0;
            object->DrawOnPage(dc, 0, 0, &flow);
        }
    }

    // The footnotes placed on the page and the report note.
    if (!stored.m_FootnoteText.isEmpty() && stored.m_FootnoteHeight > 0) {
        const PageRect area = record.m_TextArea;
        const int bottom = area.bottom - noteHeight;
        PageRect rect{area.left, bottom - stored.m_FootnoteHeight + CFlowPage::kFootnoteGap, area.right, bottom};
        QPoint from(rect.left, rect.top - CFlowPage::kFootnoteGap / 2), to(rect.left + rect.Width() / 3, from.y());
        dc.LPtoDPPoint(from);
        dc.LPtoDPPoint(to);
        if (QPainter* painter = dc.Painter()) {
            painter->save();
            painter->setPen(QPen(Qt::black, 0));
            painter->drawLine(from, to);
            painter->restore();
        }
        TheRichTextFormatter().DrawRichText(&dc, PaginateRtfDocument(*this, stored.m_FootnoteText), 0, -1, &rect,
            CRichTextFormatter::kKeepBottom, 0xFFFFFF);
    }
    if (noteHeight > 0) {
        const PageRect area = record.m_TextArea;
        PageRect rect{area.left, area.bottom - noteHeight + CFlowPage::kFootnoteGap, area.right, area.bottom};
        TheRichTextFormatter().DrawRichText(&dc, PaginateRtfDocument(*this, m_reportNote), 0, -1, &rect,
            CRichTextFormatter::kKeepBottom, 0xFFFFFF);
    }
    m_pDrawClip = nullptr;
}

// --- Saving ------------------------------------------------------------------------------

QString CGenRepDoc::SuggestedSaveName(const QString& pathName, const QString& title, const QString& extension)
{
    if (!pathName.isEmpty())
        return pathName;
    QString name = title;
    static const QString cut = QStringLiteral("#%;\"/\\:");
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (cut.contains(name.at(i))) {
            name.truncate(i);
            break;
        }
    }
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    if (name.isEmpty())
        return QString();
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

bool CGenRepDoc::DoSave(const QString& path, bool replace)
{
    QString name = path;
    QString extension;
    if (name.isEmpty()) {
        name = m_pathName;
        extension = QFileInfo(name).suffix().toLower();
        if (extension.isEmpty())
            extension = m_lastReportType.isEmpty() ? QStringLiteral("trt") : m_lastReportType.toLower();
        if (m_fromRtfFile)
            extension = QStringLiteral("rtf");
        if (name.isEmpty() && replace)
            name = SuggestedSaveName(QString(), m_title, extension);
        else if (m_fromRtfFile && !name.isEmpty())
            name = QFileInfo(name).path() + QLatin1Char('/') + QFileInfo(name).completeBaseName()
                   + QStringLiteral(".rtf");
        QStringList filters;
        if (m_fromRtfFile)
            filters = {kRtfFilter, kTextFilter};
        else if (extension == QLatin1String("rtf"))
            filters = {kRtfFilter, kReportFilter, kTextFilter};
        else if (extension == QLatin1String("txt"))
            filters = {kTextFilter, kReportFilter, kRtfFilter};
        else
            filters = {kReportFilter, kRtfFilter, kTextFilter};
        if (!m_savePrompt)
            return false;
        for (;;) {
            const QString chosen = m_savePrompt(replace ? kStrSaveReportAs : kStrSaveReportCopyAs, name, filters);
            if (chosen.isEmpty())
                return false;
            // A report read from RTF has nothing a report file could keep.
            if (m_fromRtfFile && QFileInfo(chosen).suffix().compare(QLatin1String("trt"), Qt::CaseInsensitive) == 0) {
                const QFileInfo info(chosen);
                name = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".rtf");
                continue;
            }
            name = chosen;
            // A name typed without an extension takes the first type's.
            if (QFileInfo(name).suffix().isEmpty())
                name += QLatin1Char('.') + filters.first().section(QStringLiteral("*."), 1).section(u')', 0, 0);
            break;
        }
        const bool existed = QFileInfo::exists(name);
        const bool saved = m_saveWriter ? m_saveWriter(name) : OnSaveDocument(name);
        if (!saved) {
            // Only a file this save made is removed; one that was there
            // before stays as it was.
            if (!existed)
                QFile::remove(name);
            return false;
        }
    } else {
        const bool saved = m_saveWriter ? m_saveWriter(name) : OnSaveDocument(name);
        if (!saved)
            return false;
    }
    if (replace) {
        m_pathName = name;
        if (!Format().IsPlainText() && m_addRecentFile)
            m_addRecentFile(name);
    }
    return true;
}
