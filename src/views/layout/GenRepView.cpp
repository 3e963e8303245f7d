/*
 * Presents a report as separate paper pages, and paginates, prints and saves it or turns it into
 * web pages. The constructor paginates when needed before m_geometry takes the page count, and
 * scrolling, painting and the page commands then work from that count. The document need not be a
 * report, so report-only work tests it with a dynamic_cast first. Web output starts from the first
 * showEvent through a zero timer, and from then on m_bWebSwitch stops page painting while the
 * window waits to be closed.
 */
#include "views/layout/GenRepView.h"

#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"
#include "layout/MyDC.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepWebSettings.h"
#include "reports/GenRepDoc.h"
#include "ui/SaveFileDialog.h"
#include "ui/FrameHost.h"
#include "views/layout/GenWebView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/RegisterViews.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kStrReportFirstPage = 41836;
constexpr int kStrGoToPage = 2251;
constexpr int kReportPageGap = 14;

} // namespace

// The base constructor has already taken the document and built a caption. Both are done again at
// the end, because paging and the final page count are settled only here.
CGenRepView::CGenRepView(CPageLayoutDocument* document, QWidget* parent) : CGenView(document, parent)
{
    setObjectName(QStringLiteral("reportView"));
    m_geometry.m_bPaged = true;
    // A positive gap stored in the document is kept; only zero or a negative value is replaced.
    if (Doc()->m_nPageGap <= 0)
        Doc()->m_nPageGap = kReportPageGap;
    Doc()->m_nChartMarginTop = 0;
    // Pages come from pagination: a report that was not paginated yet is
    // laid out now, on the reference device the printer measures on too.
    // A web report's window hands its pages over and closes: it has no
    // paper pages unless its web pages need them.
    if (auto* report = dynamic_cast<CGenRepDoc*>(Doc());
        report && !report->IsPaginated() && report->NeedsPaginationForOutput())
        PaginateReport();
    m_geometry.TakeDocument(*Doc(), true);
    UpdateCaption();
}

// Stores the page as well as returning it. PaintPages calls this on each repaint, which is how
// CurrentPage() follows the scroll bars.
int CGenRepView::CalcCurrentPage()
{
    m_nCurrentPage = m_geometry.CalcCurrentPage(ScrollPosition());
    return m_nCurrentPage;
}

void CGenRepView::GoToPage(int page)
{
    if (page <= 0)
        return;
    // In a report of 5 pages a request for page 12 ends at page 5.
    page = std::min(page, PageCount());
    // Holds only until the next paint, which derives the page from the scroll position again.
    m_nCurrentPage = page;
    SetScrollPosition(m_geometry.ScrollOfPage(page));
    viewport()->update();
}

void CGenRepView::ArrangePages()
{
    // Must be read before UpdateScrollSizes, which changes the zoom, the columns and the scroll
    // units that the answer depends on.
    const int page = CalcCurrentPage();
    UpdateScrollSizes();
    if (m_nLastClickPage > 0) {
        // The clicked point stays under the mouse.
        const QPoint now = DocToDevice(m_lastClickDoc, m_nLastClickPage);
        // If the clicked point was at x = 300 and the new zoom puts it at 450, the scroll position
        // grows by 150 and the point is drawn at 300 again.
        SetScrollPosition(ScrollPosition() + now - m_lastClickDevice);
    } else {
        GoToPage(page);
    }
    viewport()->update();
}

// The centring flag is ignored: a report keeps its clicked point or its current page instead.
// Updates are off meanwhile so that no half-arranged state is painted.
void CGenRepView::RefreshAfterZoom(bool)
{
    setUpdatesEnabled(false);
    ArrangePages();
    setUpdatesEnabled(true);
    viewport()->update();
}

bool CGenRepView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdFirstPage:
    case kCmdLastPage:
    case kCmdNextPage:
    // Moving by page needs at least one object as well as pages, while going to a numbered page
    // needs only pages.
    case kCmdPreviousPage: return PageCount() > 0 && !Doc()->GetObjects().isEmpty();
    case kCmdGoToPage: return PageCount() > 0;
    case kCmdSaveAs: return dynamic_cast<CGenRepDoc*>(Doc()) != nullptr || CGenView::IsCommandEnabled(command);
    default: return CGenView::IsCommandEnabled(command);
    }
}

bool CGenRepView::OnCommand(int command)
{
    // Checked again here because a posted command may have become disabled by the time it runs.
    if (!IsCommandEnabled(command))
        return false;
    QScrollBar* v = verticalScrollBar();
    switch (command) {
    case kCmdFirstPage: v->setValue(0); break;
    case kCmdLastPage: v->setValue(v->maximum()); break;
    // Next and previous move by the scroll bar's page step set in UpdateScrollSizes, not to the
    // start of a numbered page. The scroll bar clamps the value at both ends.
    case kCmdNextPage: v->setValue(v->value() + v->pageStep()); break;
    case kCmdPreviousPage: v->setValue(v->value() - v->pageStep()); break;
    case kCmdGoToPage: {
        int page = CalcCurrentPage();
        // The built-in prompt starts at the current page and accepts 0, which is ignored here. A
        // cancelled prompt still counts as a handled command.
        if (PromptNumber(ResString(kStrGoToPage), page) && page > 0)
            GoToPage(page);
        break;
    }
    case kCmdSaveAs:
        if (!dynamic_cast<CGenRepDoc*>(Doc()))
            return CGenView::OnCommand(command);
        // The result of the save is not passed on: true means that the command was handled, not
        // that a file was written.
        SaveReport(true);
        return true;
    default: return CGenView::OnCommand(command);
    }
    viewport()->update();
    return true;
}

QString CGenRepView::CommandLabel(int command)
{
    // Relies on the four command numbers and their four strings running in the same order:
    // kCmdPreviousPage is 3 after kCmdFirstPage, so its label is string 41839.
    if (command >= kCmdFirstPage && command <= kCmdPreviousPage)
        return ResString(kStrReportFirstPage + command - kCmdFirstPage);
    return CGenView::CommandLabel(command);
}

void CGenRepView::showEvent(QShowEvent* event)
{
    CGenView::showEvent(event);
    if (m_bShownOnce)
        return;
    // One attempt per window: showing it again after hiding or minimising does not start the
    // hand-off a second time.
    m_bShownOnce = true;
    QPointer<CGenRepView> self(this);
    // The hand-off writes files and opens another window, so it waits until the show event is
    // over. The view may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->HandOffToWeb();
    });
}

// True means that the report was meant for the web, even when writing its pages failed; the window
// is closed in both cases. A second call returns false because m_bWebSwitch is already set.
bool CGenRepView::HandOffToWeb()
{
    auto* report = dynamic_cast<CGenRepDoc*>(Doc());
    if (m_bWebSwitch || !report || !report->Options() || !report->Options()->m_WebOutput)
        return false;
    m_bWebSwitch = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The pages go into the folder the user chose, the first named like the
    // others of the prefix. Each page is written beside its place and takes
    // it only when all are written; the earlier pages the new site does not
    // write again go after that, so a failure leaves the earlier site whole.
    // A stored report opened again names no folder of the user's: its pages
    // are shown from a folder of their own, kept for the web window.
    QString folderPath = report->m_webFolder;
    if (folderPath.isEmpty()) {
        QTemporaryDir own(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                              .filePath(QStringLiteral("Tamrix web XXXXXX")));
        // Otherwise the folder would be deleted when own leaves this block, before any page is
        // written into it.
        own.setAutoRemove(false);
        if (own.isValid())
            folderPath = own.path();
    }
    const QDir folder(folderPath);
    const QString path = folder.filePath(CGenRepDoc::SafePageName(report->m_webPrefix + QStringLiteral("00")) + QStringLiteral(".htm"));
    // The test for an empty path is needed: QDir takes an empty path as the working directory,
    // which exists, and the pages would land there.
    const bool saved = !folderPath.isEmpty() && folder.exists() && report->OnSaveDocument(path);
    if (saved)
        RepWebSettings::ApplyReplace(report->m_webEarlier);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        ShowErrorText(report->ErrorMessage().isEmpty() ? path : report->ErrorMessage());
    } else {
        QStringList pages;
        for (const QString& name : std::as_const(report->m_pageNames)) {
            if (!name.isEmpty())
                pages.append(CGenRepDoc::SafePageName(name));
        }
        // With no page names to go by, the names of the written files are used without their
        // extension: family00.htm gives family00, and the extension is added again when the first
        // page is opened.
        if (pages.isEmpty()) {
            for (const QString& written : std::as_const(report->m_webWrittenPages))
                pages.append(QFileInfo(written).completeBaseName());
        }
        const QString first = pages.isEmpty() ? path : folder.filePath(pages.first() + QStringLiteral(".htm"));
        const COptionsDoc* options = AppServices::options();
        if (options && options->Browser)
            CGenWebView::OpenFileInBrowser(first);
        else
            LayoutViews::OpenWebPages(first, pages);
    }
    // The report's own window never shows its pages.
    if (CFrameHost::Main()) {
        QPointer<CGenRepView> self(this);
        // Closing can destroy this view, so it waits until the current call has returned. The view
        // and the main window are both tested again at that time.
        QTimer::singleShot(0, this, [self] {
            if (self && CFrameHost::Main())
                CFrameHost::Main()->CloseView(self);
        });
    }
    return true;
}

void CGenRepView::PaginateReport()
{
    auto* report = dynamic_cast<CGenRepDoc*>(Doc());
    if (!report)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CMyDC measuring;
    // Laying out is not a change by the user. Without restoring the flag, merely opening or
    // reprinting a report would make SaveModified ask about saving.
    const bool modified = report->IsModified();
    report->Paginate(measuring);
    report->SetModifiedFlag(modified);
    QApplication::restoreOverrideCursor();
    // Takes only the new page count and measures; a caller that is already on screen must update
    // the scroll sizes itself, as OnUpdate does.
    m_geometry.TakeDocument(*Doc(), true);
}

void CGenRepView::OnUpdate(QObject* sender, int hint, CDrawObj* object)
{
    // The base class goes first, since it renews the printable area and page grid for the new
    // printer before the report is laid out again.
    CGenView::OnUpdate(sender, hint, object);
    // Another printer, other pages.
    if (hint == kHintPrinter && dynamic_cast<CGenRepDoc*>(Doc()) && !Doc()->Form().WritesWebPages()) {
        PaginateReport();
        UpdateScrollSizes();
        InvalidateAll();
    }
}

QList<SaveFileType> CGenRepView::ReportSaveTypes(const QStringList& filters)
{
    // The report's own types: the saved report and its outputs, each known
    // by the extension its filter names.
    QList<SaveFileType> types;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    for (const QString& filter : filters) {
        // Only the first extension of a filter counts, so "(*.htm *.html)" gives htm. A filter
        // without a recognised extension becomes a report document. The order of the filters is
        // kept.
        const QString extension = pattern.match(filter).captured(1).toLower();
        const FileKind kind = extension == QLatin1String("rtf") ? FileKind::Rtf
            : extension == QLatin1String("txt")                 ? FileKind::Text
            : extension.startsWith(QLatin1String("htm"))        ? FileKind::Html
                                                                : FileKind::ReportDocument;
        types.append({filter, extension, kind});
    }
    return types;
}

bool CGenRepView::SaveReport(bool replace)
{
    auto* report = dynamic_cast<CGenRepDoc*>(Doc());
    if (!report)
        return false;
    EndTextEntry();
    // The page view's prompt, when one is installed (tests answer it).
    PathPrompt installed = SetPathPrompt({});
    // SetPathPrompt can only swap, so the installed prompt is read by taking it out and is put
    // straight back.
    SetPathPrompt(installed);
    report->m_pathName = m_document->PathName();
    if (const COptionsDoc* options = AppServices::options())
        report->m_lastReportType = options->LastReportType;
    // The report decides on title, name and types and calls back for the question and the writing.
    // Both callbacks are lent for this one DoSave and cleared after it, because this one holds a
    // plain pointer to the view.
    report->m_savePrompt = [this, installed](int titleId, const QString& suggested, const QStringList& filters) {
        m_lastSaveFilters = filters;
        const QString title = ResString(titleId);
        if (installed)
            return installed(title, suggested);
        return AskSaveFileName(this, title, suggested, ReportSaveTypes(filters));
    };
    // The prompt runs an event loop in which the document may go away, so the writer and the error
    // check below both test the guarded pointer.
    QPointer<CPageLayoutDocument> document(m_document);
    report->m_saveWriter = [document](const QString& path) { return document && document->Save(path); };
    const bool saved = report->DoSave(QString(), replace);
    report->m_savePrompt = nullptr;
    report->m_saveWriter = nullptr;
    if (!saved) {
        if (document && !document->ErrorMessage().isEmpty())
            ShowErrorText(document->ErrorMessage());
        return false;
    }
    UpdateCaption();
    return true;
}

void CGenRepView::DrawPrintedPage(QPainter& painter, int page)
{
    auto* report = dynamic_cast<CGenRepDoc*>(Doc());
    if (!report) {
        CGenView::DrawPrintedPage(painter, page);
        return;
    }
    // PrintDocument has already scaled the painter to hundredths of an inch, so the page is drawn
    // at zoom 1, without a visible rectangle.
    CMyDC dc;
    dc.Prepare(&painter, 0, 0, true);
    dc.m_zoom = 1.0f;
    report->DrawPage(dc, this, page, nullptr);
}

void CGenRepView::PaintPages(QPainter& painter, const QRect& clip)
{
    if (m_bWebSwitch)
        return;
    const CGenDoc* doc = Doc();
    CalcCurrentPage();
    const QPoint scroll = ScrollPosition();
    // Document units are hundredths of an inch: at 96 dpi a paper width of 850 is 816 pixels
    // before the zoom, which goes to the drawing context separately.
    const double scale = ScreenDpi() / 100.0;
    for (int page = 1; page <= PageCount(); ++page) {
        const PageRect paper{0, 0, doc->m_nPaperWidth, doc->m_nPaperHeight};
        const QRect shadow = DocRectToDevice(paper.Translated(m_nPageShadow, m_nPageShadow), page).ToQRect();
        const QRect white = DocRectToDevice(paper, page).ToQRect();
        // Only the pages that meet the repainted area are visited.
        if (!white.united(shadow).intersects(clip))
            continue;
        painter.fillRect(shadow, Qt::black);
        painter.fillRect(white, Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(white.adjusted(0, 0, -1, -1));
        painter.save();
        // The clip is in window pixels, so it must be set before the painter is moved and scaled.
        // It keeps objects that stick out from spilling onto the grey or a neighbouring page.
        painter.setClipRect(white);
        painter.translate(-scroll);
        painter.scale(scale, scale);
        CMyDC dc;
        dc.Prepare(&painter);
        dc.m_zoom = m_zoom.m_fZoom;
        const QPoint origin = m_geometry.PageOrigin(page);
        dc.m_nPageOffsetX = origin.x();
        dc.m_nPageOffsetY = origin.y();
        if (auto* report = dynamic_cast<CGenRepDoc*>(Doc())) {
            const PageRect visible{0, 0, doc->m_nPaperWidth, doc->m_nPaperHeight};
            report->DrawPage(dc, this, page, &visible);
        } else {
            DrawObjects(dc, page);
        }
        painter.restore();
    }
}
