/*
 * Shows a chart or report document in a scrolling window where it can be selected, edited,
 * searched, printed and saved. Points pass between document and window through m_geometry with the
 * zoom and scroll position, so UpdateScrollSizes has to run after a change of zoom, paper or
 * window size. Menu, key and posted commands meet in OnCommand, which asks IsCommandEnabled first,
 * while mouse events go to the current tool. m_edit keeps the selection and the undo steps, and
 * UpdateAllViews tells the document's other views what changed. Installed hooks can replace
 * dialogs and the path and number prompts.
 */
#include "views/layout/GenView.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawObj.h"
#include "layout/GenOptionsDoc.h"
#include "layout/GenDoc.h"
#include "layout/MyDC.h"
#include "layout/ObjectClipboard.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "model/ViewKind.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/SaveFileDialog.h"
#include "views/layout/FindObjectDialog.h"
#include "views/layout/LineStyleDialog.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/PictureBoxDialog.h"
#include "prefs/OptionsDoc.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRubberBand>
#include <QScrollBar>
#include <QStatusBar>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kStrChartLabel = 41675;
constexpr int kStrReportLabel = 41676;
constexpr int kStrPasteFailed = 41447;
constexpr int kStrSaveChangesTo = 41744; // "Save changes to %s?"
constexpr int kStrUntitledDocument = 688;
constexpr int kMaxCaptionTitle = 200;

// One runner shared by all page views, created on first use. While it is empty, RunDialog shows
// the real dialog.
CGenView::DialogRunner& InstalledDialogRunner()
{
    static CGenView::DialogRunner runner;
    return runner;
}

CGenView::PathPrompt& InstalledPathPrompt()
{
    static CGenView::PathPrompt prompt;
    return prompt;
}

CGenView::NumberPrompt& InstalledNumberPrompt()
{
    static CGenView::NumberPrompt prompt;
    return prompt;
}

// The page views alive, for the toolbar they share.
QList<CGenView*>& LivePageViews()
{
    // Holds plain pointers: the constructor adds the view and the destructor removes it, so no
    // entry outlives its window.
    static QList<CGenView*> views;
    return views;
}

QColor ColourOfRef(quint32 colour)
{
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. The top byte is
    // ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace

// The former runner is returned, so a caller can put it back when done.
CGenView::DialogRunner CGenView::SetDialogRunner(DialogRunner runner)
{
    std::swap(InstalledDialogRunner(), runner);
    return runner;
}

// The value is both the starting number and the result. When the built-in dialog is cancelled,
// getInt returns the starting number, so the value stays as it was and the result is false.
bool CGenView::PromptNumber(const QString& prompt, int& value)
{
    if (InstalledNumberPrompt())
        return InstalledNumberPrompt()(prompt, value);
    bool ok = false;
    value = QInputDialog::getInt(this, windowTitle(), prompt, value, 0, 1000000, 1, &ok);
    return ok;
}

int CGenView::RunDialog(QDialog& dialog)
{
    if (InstalledDialogRunner())
        return InstalledDialogRunner()(dialog);
    return dialog.exec();
}

CGenView::PathPrompt CGenView::SetPathPrompt(PathPrompt prompt)
{
    std::swap(InstalledPathPrompt(), prompt);
    return prompt;
}

CGenView::NumberPrompt CGenView::SetNumberPrompt(NumberPrompt prompt)
{
    std::swap(InstalledNumberPrompt(), prompt);
    return prompt;
}

CGenView::CGenView(CPageLayoutDocument* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document), m_zoom(96)
{
    setObjectName(QStringLiteral("pageView"));
    LivePageViews().append(this);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // repainted area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_zoom = CViewZoom(ScreenDpi());
    m_zoom.m_zoomText = CViewZoom::ZoomText(1.0f);
    m_geometry.m_nDpi = ScreenDpi();
    m_geometry.TakeDocument(*Doc(), m_document->IsReport());
    if (!m_geometry.m_bPaged)
        Doc()->CalcPrintableArea();
    // A view gets no hint about a change it announced itself; after calling UpdateAllViews it has
    // to refresh on its own.
    connect(m_document, &CPageLayoutDocument::updated, this, [this](QObject* sender, int hint, CDrawObj* object) {
        if (sender != this)
            OnUpdate(sender, hint, object);
    });
    // Undo steps and the selection refer to objects of the document, so neither may be kept once
    // the document has purged its objects.
    connect(m_document, &CPageLayoutDocument::purged, this, [this] {
        m_edit.ClearUndo();
        m_edit.ClearSelection();
        viewport()->update();
    });
    if (CMediaTool* media = m_tools.Media())
        media->ApplyOptions(Doc()->m_pOptions);
    // Virtual calls made in this constructor reach only this class, not a derived view, which
    // therefore has to refresh its caption after its own set-up.
    UpdateCaption();
    // The main window's zoom box follows the active page view.
    if (CFrameHost::Main()) {
        if (auto* frame = dynamic_cast<QWidget*>(CFrameHost::Main()))
            SetZoomBox(frame->findChild<QComboBox*>(QStringLiteral("zoomBox")));
    }
    // The window has no final size yet, so the scroll ranges are worked out once the event loop
    // runs. With this view as the context, the timer is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { UpdateScrollSizes(); });
}

CGenView::~CGenView()
{
    // Must come before ShowPageToolBar(false): while this view is still listed, the list is never
    // empty and the bar would stay after the last window closed.
    LivePageViews().removeAll(this);
    if (m_findDialog)
        delete m_findDialog;
    ShowPageToolBar(false);
}

void CGenView::ShowPageToolBar(bool show)
{
    // A null host casts to null, so this one test also covers running without a main window.
    auto* frame = dynamic_cast<QWidget*>(CFrameHost::Main());
    if (!frame)
        return;
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("chartToolBar"));
    if (!bar)
        return;
    // The bar stays while another chart or report window is open.
    if (!show && !LivePageViews().isEmpty())
        return;
    bar->setVisible(show);
}

void CGenView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    ShowPageToolBar(true);
}

CGenDoc* CGenView::Doc() const
{
    return m_document->Doc();
}

int CGenView::ScreenDpi() const
{
    // Falls back to 96 without a viewport or with a resolution of zero or less, so scale factors
    // built from it are never zero.
    const int dpi = viewport() ? viewport()->logicalDpiY() : 96;
    return dpi > 0 ? dpi : 96;
}

QString CGenView::ReportOrChartLabel(bool report)
{
    return ResString(report ? kStrReportLabel : kStrChartLabel);
}

QString CGenView::Caption() const
{
    QString title = m_document->Title();
    // A longer title is cut to 200 characters and gets three dots, 203 in all.
    if (title.size() > kMaxCaptionTitle)
        title = title.left(kMaxCaptionTitle) + QStringLiteral("...");
    const QString label = ReportOrChartLabel(IsPaged()).toUpper();
    if (label.isEmpty())
        return title;
    // The label Report with the title Sales gives REPORT "Sales"; with an empty label the title
    // stands alone.
    return QStringLiteral("%1 \"%2\"").arg(label, title);
}

void CGenView::UpdateCaption()
{
    const QString caption = Caption();
    setWindowTitle(caption);
    emit captionChanged(caption);
}

// --- Zoom ---------------------------------------------------------------------------

void CGenView::SetZoomBox(QComboBox* box)
{
    m_zoomBox = box;
    if (!box)
        return;
    // Every page view connects to the same box of the main window, so each handler first checks
    // that its own window is the active one. Otherwise one choice would zoom all open charts and
    // reports.
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (m_bZoomBoxGuard || !isVisible() || !hasFocusInActiveChild())
            return;
        // Set before setFocus, because focusInEvent would otherwise write this view's old zoom
        // back into the box just as the user's choice is being applied.
        m_bZoomBoxGuard = true;
        setFocus();
        ApplyZoomBox(index, m_zoomBox->itemText(index), true);
        m_bZoomBoxGuard = false;
    });
    if (QLineEdit* edit = box->lineEdit()) {
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (m_bZoomBoxGuard || !isVisible() || !hasFocusInActiveChild())
                return;
            m_bZoomBoxGuard = true;
            // With -1 no list entry is meant, so ApplyZoomBox goes by the typed text alone.
            ApplyZoomBox(-1, m_zoomBox->currentText(), true);
            m_bZoomBoxGuard = false;
        });
    }
}

// Judges by the active child window rather than by keyboard focus, which is in the zoom box while
// the user picks a zoom. Without a main window or an active child, the view counts as active.
bool CGenView::hasFocusInActiveChild() const
{
    CFrameHost* host = CFrameHost::Main();
    if (!host || !host->ActiveChildFrame())
        return true;
    return host->ActiveChildFrame()->widget() == this || host->ActiveChildFrame()->isAncestorOf(this);
}

void CGenView::ApplyZoomBox(int selection, const QString& text, bool refresh)
{
    if (selection == CViewZoom::kBoxRealSize) {
        ZoomByStep(0, 0, refresh);
    } else if (selection == CViewZoom::kBoxFitPage || selection == CViewZoom::kBoxFitAll) {
        SetZoomFactor(FitZoom(selection), false, refresh);
    } else if (ScreenDpi() == 96 && selection >= CViewZoom::kBoxFirstStep) {
        if (const std::optional<int> step = CViewZoom::StepOfBoxEntry(selection))
            ZoomByStep(0, *step, refresh);
    } else if (const std::optional<float> factor = CViewZoom::TypedFactor(text)) {
        // The box keeps the typed text.
        SetZoomFactor(*factor, false, refresh);
    }
    // Only a choice from the list is remembered; focusInEvent uses it to show the same entry when
    // this view becomes active again.
    if (selection >= 0)
        m_zoom.m_nBoxSelection = selection;
}

void CGenView::ZoomByStep(int delta, int step, bool refresh)
{
    m_zoom.ZoomByStep(delta, step);
    // The box is rewritten only when the zoom came from elsewhere. While the guard is set, the box
    // itself started the change and keeps what the user chose.
    if (m_zoomBox && !m_bZoomBoxGuard) {
        m_bZoomBoxGuard = true;
        m_zoomBox->setEditText(m_zoom.m_zoomText);
        m_bZoomBoxGuard = false;
    }
    if (refresh)
        RefreshAfterZoom(false);
}

void CGenView::SetZoomFactor(float factor, bool centreDrawing, bool refresh)
{
    m_zoom.SetZoomFactor(factor);
    if (refresh)
        RefreshAfterZoom(centreDrawing);
}

float CGenView::FitZoom(int mode) const
{
    FitInput in;
    in.clientWidth = viewport()->width();
    in.clientHeight = viewport()->height();
    in.dpi = ScreenDpi();
    in.leftInset = m_geometry.m_nLeftInset;
    in.topInset = m_geometry.m_nTopInset;
    const CGenDoc* doc = Doc();
    // At least 1, so a document without a paper size does not pass a zero size into the fit.
    in.paperWidth = std::max(1, doc->m_nPaperWidth);
    in.paperHeight = std::max(1, doc->m_nPaperHeight);
    in.pageGap = doc->m_nPageGap;
    in.report = IsPaged();
    in.pageCount = m_geometry.m_nPageCount;
    in.pagesAcross = m_geometry.m_nPagesAcross;
    in.pagesDown = m_geometry.m_nPagesDown;
    in.printableWidth = doc->m_nPrintableWidth;
    in.printableHeight = doc->m_nPrintableHeight;
    return FitZoomFactor(mode, in);
}

void CGenView::RefreshAfterZoom(bool centreDrawing)
{
    setUpdatesEnabled(false);
    UpdateScrollSizes();
    if (centreDrawing) {
        const QSize size = m_geometry.DrawingSize();
        // The insets are taken off because document points are counted from inside them: a drawing
        // 1000 wide with a left inset of 20 is centred on x = 480.
        ScrollToDocPoint(QPoint(size.width() / 2 - m_geometry.m_nLeftInset, size.height() / 2 - m_geometry.m_nTopInset),
            0, true);
    } else {
        // Without centring, the last clicked point moves to the middle of the window, so repeated
        // zooming closes in on it.
        ScrollToDocPoint(m_lastClickDoc, m_nLastClickPage, true);
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

// --- Geometry and scrolling -------------------------------------------------------------

QPoint CGenView::ScrollPosition() const
{
    // One scroll bar step stands for m_nScaleX or m_nScaleY pixels: a bar value of 250 at scale 4
    // is pixel 1000.
    return QPoint(horizontalScrollBar()->value() * m_nScaleX, verticalScrollBar()->value() * m_nScaleY);
}

// The division drops the remainder, so at scale 4 pixel 1003 is stored as 250 and read back as
// 1000. Negative positions become 0, and the bars clamp anything beyond their range.
void CGenView::SetScrollPosition(QPoint pixels)
{
    horizontalScrollBar()->setValue(std::max(0, pixels.x()) / m_nScaleX);
    verticalScrollBar()->setValue(std::max(0, pixels.y()) / m_nScaleY);
}

QPoint CGenView::DocToDevice(QPoint point, int page) const
{
    return m_geometry.DocToDevice(point, page, ScrollPosition());
}

PageRect CGenView::DocRectToDevice(const PageRect& rect, int page) const
{
    return m_geometry.DocRectToDevice(rect, page, ScrollPosition());
}

QPoint CGenView::DeviceToDoc(QPoint device, int* page) const
{
    return m_geometry.DeviceToDoc(device, page, ScrollPosition());
}

PageRect CGenView::DeviceRectToDoc(const PageRect& rect, int* page) const
{
    return m_geometry.DeviceRectToDoc(rect, page, ScrollPosition());
}

void CGenView::UpdateScrollSizes()
{
    m_geometry.m_fZoom = m_zoom.m_fZoom;
    m_geometry.m_nDpi = ScreenDpi();
    // Columns and rows follow from this window's width, not from the document, so they are carried
    // across TakeDocument. A paged view then works them out anew for the current width.
    const int columns = m_geometry.m_nPageColumns, rows = m_geometry.m_nPageRows;
    m_geometry.TakeDocument(*Doc(), m_geometry.m_bPaged);
    m_geometry.m_nPageColumns = columns;
    m_geometry.m_nPageRows = rows;
    if (m_geometry.m_bPaged)
        m_geometry.CalcColumns(viewport()->width());
    const ScrollSizes sizes = m_geometry.ComputeScrollSizes(viewport()->size());
    // Read while the old scale still holds. After the change, a bar value of 100 that meant pixel
    // 100 at scale 1 would read as pixel 400 at scale 4.
    const QPoint keep = ScrollPosition();
    m_nScaleX = sizes.scaleX;
    m_nScaleY = sizes.scaleY;
    horizontalScrollBar()->setRange(0, sizes.LimitX());
    horizontalScrollBar()->setPageStep(std::max(1, sizes.page.width()));
    // About 16 pixels for each arrow step: at scale 4 that is 4 units. At scales above 16 the
    // division gives 0 and is raised to 1, so that the arrows still move.
    horizontalScrollBar()->setSingleStep(std::max(1, 16 / m_nScaleX));
    verticalScrollBar()->setRange(0, sizes.LimitY());
    verticalScrollBar()->setPageStep(std::max(1, sizes.page.height()));
    verticalScrollBar()->setSingleStep(std::max(1, 16 / m_nScaleY));
    // Puts the old pixel position back in the new units; it ends at the nearest reachable place if
    // the range has shrunk.
    SetScrollPosition(keep);
}

void CGenView::ScrollToDocPoint(QPoint point, int page, bool centre)
{
    // DocToDevice answers relative to the current scroll position, so adding that position back
    // gives a place in the whole drawing that does not depend on where the window stands.
    QPoint target = DocToDevice(point, page) + ScrollPosition();
    if (centre)
        target -= QPoint(viewport()->width() / 2, viewport()->height() / 2);
    SetScrollPosition(QPoint(std::max(0, target.x()), std::max(0, target.y())));
    viewport()->update();
}

void CGenView::CentreOnObject(CDrawObj* object)
{
    if (!object)
        return;
    const PageRect r = object->m_position.Normalized();
    // In a report the object's page is needed to place the point; a chart is one drawing across
    // all its sheets and uses page 0.
    ScrollToDocPoint(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), IsPaged() ? object->m_nFirstPage : 0, true);
}

// --- Selection and edits -------------------------------------------------------------

void CGenView::InvalidateAll()
{
    viewport()->update();
}

void CGenView::Select(CDrawObj* object, bool add)
{
    m_edit.Select(object, add);
    InvalidateAll();
}

void CGenView::Deselect(CDrawObj* object)
{
    m_edit.Deselect(object);
    InvalidateAll();
}

// The conversion to document units also finds the page of the rectangle, which is passed on
// together with it.
void CGenView::SelectWithinRect(const PageRect& deviceRect, bool add)
{
    int page = 0;
    const PageRect rect = DeviceRectToDoc(deviceRect, &page);
    m_edit.SelectWithinRect(*Doc(), rect, page, add);
    InvalidateAll();
}

bool CGenView::SelectLinked(CDrawObj* owner)
{
    const bool any = m_edit.SelectLinked(*Doc(), owner);
    InvalidateAll();
    return any;
}

CDrawObj* CGenView::ObjectAtDevicePoint(QPoint device, int* page) const
{
    int found = 0;
    const QPoint point = DeviceToDoc(device, &found);
    if (page)
        *page = found;
    const QList<CDrawObj*>& objects = Doc()->GetObjects();
    // Searched from the end: DrawObjects paints in list order, so the last object that fits is the
    // one seen on top.
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        CDrawObj* object = objects.at(i);
        if (object->m_nFlags & (CDrawObj::kHidden | CDrawObj::kNoHitTest))
            continue;
        // Objects on different report pages can have the same coordinates, so one on another page
        // than the point is passed over.
        if (IsPaged() && object->m_nFirstPage != found)
            continue;
        // Normalised first, since a rectangle may be stored with its sides swapped, and a test
        // between swapped sides would miss.
        if (object->m_position.Normalized().Contains(point.x(), point.y()))
            return object;
    }
    return nullptr;
}

void CGenView::DeleteSelection()
{
    EndTextEntry();
    // The other views drop each object from their own selections before it is deleted. This view
    // is the sender and gets no hint, so the selection being walked through does not change under
    // the loop.
    for (CDrawObj* object : m_edit.Selection())
        m_document->UpdateAllViews(this, kHintRemoved, object);
    m_edit.DeleteSelection(*Doc());
    InvalidateAll();
}

void CGenView::Undo()
{
    if (!m_edit.CanUndo())
        return;
    m_edit.Undo(*Doc());
    // This hint has no case of its own in OnUpdate, so a plain page view just repaints.
    m_document->UpdateAllViews(this, kHintObjects, nullptr);
    InvalidateAll();
}

void CGenView::SelectAll()
{
    EndTextEntry();
    m_edit.SelectAll(*Doc());
    InvalidateAll();
}

void CGenView::Copy()
{
    QList<CDrawObj*> objects;
    for (CDrawObj* object : m_edit.Selection()) {
        if (!object->IsHidden())
            objects.append(object);
    }
    // With nothing visible selected, the clipboard keeps its former content.
    if (objects.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ObjectClipboard::kMimeType), ObjectClipboard::Write(objects, *Doc()));
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

bool CGenView::Paste()
{
    EndTextEntry();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(ObjectClipboard::kMimeType);
    if (!data)
        return false;
    // The program's own format comes first; pictures and text are looked at only when it is
    // absent.
    if (!data->hasFormat(type))
        return PasteOutsideData(*data);
    // Cleared before pasting, so that afterwards exactly the pasted objects are selected and can
    // be moved or deleted together.
    m_edit.ClearSelection();
    const ObjectClipboard::PasteResult result = ObjectClipboard::Paste(data->data(type), *Doc());
    if (!result.error.isEmpty()) {
        ShowErrorText(ResString(kStrPasteFailed) + QStringLiteral("\n") + result.error);
        return false;
    }
    for (CDrawObj* object : result.added)
        m_edit.Select(object, true);
    // Pasted objects may change the extent of the drawing, so the scroll ranges are worked out
    // again before the repaint.
    UpdateScrollSizes();
    m_document->UpdateAllViews(this, kHintObjects, nullptr);
    InvalidateAll();
    return true;
}

namespace {

// The encoded picture formats taken from another program, in the order tried.
constexpr const char* kPastedPictureTypes[] = {"image/png", "image/jpeg", "image/bmp", "image/gif"};

bool HasPastedPicture(const QMimeData& data)
{
    if (data.hasImage())
        return true;
    for (const char* kind : kPastedPictureTypes) {
        if (data.hasFormat(QString::fromLatin1(kind)))
            return true;
    }
    return false;
}

} // namespace

bool CGenView::ClipboardHasOutsideData(const QMimeData& data)
{
    // Text made only of spaces or line breaks does not count. IsCommandEnabled uses this same
    // test, so Paste is offered for just the data that PasteOutsideData tries to place.
    return HasPastedPicture(data) || (data.hasText() && !data.text().trimmed().isEmpty());
}

bool CGenView::PasteOutsideData(const QMimeData& data)
{
    if (!ClipboardHasOutsideData(data))
        return false;
    // Placed where an inserted object goes: near the window's top left corner.
    const QPoint at(10, 10);
    QString reason;
    CDrawObj* added = nullptr;
    // A clipboard that offers both a picture and text is pasted as a picture.
    if (HasPastedPicture(data)) {
        // The picture as the other program encoded it where it gave one;
        // else the clipboard's own picture, written out to be read back.
        QByteArray bytes;
        // The first listed format that is present wins, so PNG is taken before JPEG when both are
        // offered.
        for (const char* kind : kPastedPictureTypes) {
            if (data.hasFormat(QString::fromLatin1(kind))) {
                bytes = data.data(QString::fromLatin1(kind));
                break;
            }
        }
        // Also reached when an offered format delivered no bytes, in which case the clipboard's
        // decoded picture is tried.
        if (bytes.isEmpty()) {
            const QImage image = qvariant_cast<QImage>(data.imageData());
            QBuffer buffer(&bytes);
            if (!image.isNull() && buffer.open(QIODevice::WriteOnly))
                image.save(&buffer, "PNG");
        }
        added = m_tools.Media()->PlacePicture(*this, bytes, at, &reason);
    } else {
        added = m_tools.Text()->PlaceText(*this, data.text(), at, &reason);
    }
    if (!added) {
        ShowErrorText(ResString(kStrPasteFailed) + QStringLiteral("\n") + reason);
        return false;
    }
    // The old selection is given up only after the object was placed, so a failed paste leaves it
    // as it was.
    m_edit.ClearSelection();
    m_edit.Select(added, true);
    Doc()->SetModifiedFlag();
    UpdateScrollSizes();
    m_document->UpdateAllViews(this, kHintObjects, nullptr);
    InvalidateAll();
    return true;
}

// With both flags false this opens the dialog; otherwise it steps on from the last match. Returns
// true only when a visible object was found, selected and scrolled to the middle.
bool CGenView::Find(bool next, bool previous)
{
    EndTextEntry();
    // Taken before the selection is cleared below, since the dialog is told which object was
    // selected when the search began.
    CDrawObj* start = m_edit.Selection().isEmpty() ? nullptr : m_edit.Selection().first();
    bool found = false;
    if (!next && !previous) {
        // Created once and then reused, so that its last match is still there for find next and
        // find previous.
        if (!m_findDialog)
            m_findDialog = new CFindObjectDialog(this);
        m_findDialog->SetDocument(Doc());
        m_findDialog->SetSelectedObject(start);
        m_edit.ClearSelection();
        found = RunDialog(*m_findDialog) == QDialog::Accepted && m_findDialog->CurrentObject();
    } else if (m_findDialog) {
        m_findDialog->SetSelectedObject(start);
        m_edit.ClearSelection();
        found = next ? m_findDialog->FindNext() : m_findDialog->FindPrevious();
    }
    // A match that has been deleted is still in the document's list, but hidden; it is not
    // selected and the search counts as failed.
    if (found && m_findDialog->CurrentObject() && !m_findDialog->CurrentObject()->IsHidden()) {
        Select(m_findDialog->CurrentObject(), false);
        CentreOnObject(m_findDialog->CurrentObject());
    } else {
        found = false;
    }
    InvalidateAll();
    // Posted rather than called, so the pointer tool comes back after the running command has
    // finished.
    PostCommand(kCmdPointerTool);
    return found;
}

// --- Tools -----------------------------------------------------------------------------

void CGenView::SetCurrentTool(int kind, int command)
{
    // Must come before the kind changes, because EndTextEntry acts only while the text tool is the
    // current one.
    EndTextEntry();
    // Leaving the freehand tool finishes a line still being drawn; choosing the freehand tool
    // again leaves the line open.
    if (CFreehandTool* freehand = m_tools.Freehand(); freehand && kind != CDrawTool::kFreehand && freehand->Line())
        freehand->Finish(*this);
    m_tools.m_nCurrentKind = kind;
    m_nToolCommand = command;
}

// Called ahead of work that reads, saves or prints the document, so that text still being typed is
// taken into account. With any other tool it does nothing.
void CGenView::EndTextEntry()
{
    if (m_tools.m_nCurrentKind == CDrawTool::kText)
        m_tools.Text()->Finish(*this);
}

// The same point is kept in both systems: a report compares the window position with the document
// position to hold the point still after a zoom, and a chart centres on the document position.
void CGenView::SetLastClick(QPoint device, QPoint doc, int page)
{
    m_lastClickDevice = device;
    m_lastClickDoc = doc;
    m_nLastClickPage = page;
}

void CGenView::ShowStatus(const QString& text)
{
    if (auto* frame = qobject_cast<QMainWindow*>(window()); frame && frame->statusBar())
        frame->statusBar()->showMessage(text);
}

// Runs the command from the event loop, after the current event is done. Whether it is enabled is
// decided then, not now, and nothing happens if the view has gone.
void CGenView::PostCommand(int command)
{
    QPointer<CGenView> self(this);
    QTimer::singleShot(0, this, [self, command] {
        if (self)
            self->OnCommand(command);
    });
}

// --- Commands ---------------------------------------------------------------------------

bool CGenView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdCancelTool:
    case kCmdPointerTool:
    case kCmdZoomTool:
    case kCmdTextTool:
    case kCmdMediaTool:
    case kCmdFreehandTool:
    case kCmdToolLineA:
    case kCmdToolLineB:
    case kCmdTextFont:
    case kCmdFreehandPen:
    case kCmdMediaSettings:
    case kCmdPrint:
    case kCmdPrintDirect:
    case kCmdPrintPreview:
    case kCmdSaveAs:
        return true;
    case kCmdFind: return !IsPaged();
    case kCmdFindNext:
    // Stepping needs a dialog that was opened before in this window, since the search terms and
    // the last match are kept there.
    case kCmdFindPrevious: return !IsPaged() && m_findDialog;
    case kCmdSelectAll: return !Doc()->GetObjects().isEmpty();
    case kCmdClear:
    case kCmdDelete:
    case kCmdCut:
    case kCmdCopy: return !m_edit.Selection().isEmpty();
    case kCmdPaste: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data
            && (data->hasFormat(QString::fromLatin1(ObjectClipboard::kMimeType)) || ClipboardHasOutsideData(*data));
    }
    case kCmdUndo: return m_edit.CanUndo();
    // The query window of the family file the chart or report was made from.
    case kCmdQuery: return Doc()->GetDatabaseDoc() && CFrameHost::Main();
    default: return false;
    }
}

bool CGenView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdCancelTool:
        // The tool is told first and the kind is then set directly. SetCurrentTool would instead
        // call Finish on open text or on a freehand line.
        if (CDrawTool* tool = m_tools.Current())
            tool->OnCancel(*this);
        m_tools.m_nCurrentKind = CDrawTool::kPointer;
        m_nToolCommand = kCmdPointerTool;
        if (m_tools.m_rubberBand)
            m_tools.m_rubberBand->hide();
        break;
    case kCmdPointerTool: SetCurrentTool(CDrawTool::kPointer, command); break;
    case kCmdZoomTool: SetCurrentTool(CDrawTool::kZoom, command); break;
    case kCmdTextTool: SetCurrentTool(CDrawTool::kText, command); break;
    case kCmdMediaTool: SetCurrentTool(CDrawTool::kMedia, command); break;
    case kCmdFreehandTool: SetCurrentTool(CDrawTool::kFreehand, command); break;
    case kCmdToolLineA:
    case kCmdToolLineB:
        EndTextEntry();
        m_nToolCommand = command;
        break;
    case kCmdTextFont: {
        if (m_tools.m_nCurrentKind != CDrawTool::kText)
            SetCurrentTool(CDrawTool::kText, kCmdTextTool);
        CTextTool* text = m_tools.Text();
        QFont current(text->m_font.lfFaceName);
        // The height is held in tenths of a point, with a minus sign when set here: -120 is 12
        // points. Zero is raised to 1, because a point size must be positive.
        current.setPointSizeF(std::max(1, std::abs(text->m_font.lfHeight)) / 10.0);
        current.setBold(text->m_font.lfWeight >= 700);
        current.setItalic(text->m_font.lfItalic);
        QFontDialog dialog(current, this);
        if (RunDialog(dialog) == QDialog::Accepted) {
            const QFont chosen = dialog.selectedFont();
            text->m_font.lfFaceName = chosen.family();
            // The added 0.5 rounds to the nearest tenth: 10.5 points become -105.
            text->m_font.lfHeight = -int(chosen.pointSizeF() * 10 + 0.5);
            // Only two weights are written back, so accepting the dialog turns a weight of 600
            // into 400.
            text->m_font.lfWeight = chosen.bold() ? 700 : 400;
            text->m_font.lfItalic = chosen.italic();
            text->ApplyFont(*this);
        }
        break;
    }
    case kCmdFreehandPen: {
        if (m_tools.m_nCurrentKind != CDrawTool::kFreehand)
            SetCurrentTool(CDrawTool::kFreehand, kCmdFreehandTool);
        CFreehandTool* freehand = m_tools.Freehand();
        CLineStyleDialog dialog(this);
        dialog.m_nWidth = freehand->m_pen.widthX;
        dialog.m_Color = freehand->m_pen.colour;
        dialog.m_nStyle = freehand->m_pen.style;
        if (RunDialog(dialog) == QDialog::Accepted) {
            freehand->m_pen.widthX = freehand->m_pen.widthY = dialog.m_nWidth;
            freehand->m_pen.colour = dialog.m_Color;
            freehand->m_pen.style = dialog.m_nStyle;
        }
        freehand->ApplyPen(*this);
        break;
    }
    case kCmdMediaSettings: {
        if (m_tools.m_nCurrentKind != CDrawTool::kMedia)
            SetCurrentTool(CDrawTool::kMedia, kCmdMediaTool);
        CMediaTool* media = m_tools.Media();
        // A copy, because the dialog also gets a pointer to the live frame and needs the former
        // values beside it.
        const PictureFrame defaults = media->m_frame;
        // Margin, radius and gap are shown in the user's measurement unit.
        const bool metric = GetOptionsDoc().MeasurementSystem != 0;
        CPictureBoxDialog dialog(&media->m_frame, defaults, m_edit.Selection(), metric, this);
        if (RunDialog(dialog) == QDialog::Accepted) {
            dialog.Store();
            media->ApplyToSelection(*this);
        }
        break;
    }
    case kCmdFind: Find(false, false); break;
    case kCmdFindNext: Find(true, false); break;
    case kCmdFindPrevious: Find(false, true); break;
    case kCmdSelectAll: SelectAll(); break;
    case kCmdClear:
    case kCmdDelete: DeleteSelection(); break;
    case kCmdCut:
        // The order matters: deleted objects are hidden, and Copy leaves hidden objects out.
        Copy();
        DeleteSelection();
        break;
    case kCmdCopy: Copy(); break;
    case kCmdPaste: Paste(); break;
    case kCmdUndo: Undo(); break;
    case kCmdQuery:
        // IsCommandEnabled has just made sure that the main window and the database document both
        // exist.
        CFrameHost::Main()->OpenView(kViewQuery, Doc()->GetDatabaseDoc(),
            CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        break;
    case kCmdPrint:
    case kCmdPrintDirect: {
        EndTextEntry();
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        // Direct printing skips the dialog and goes to the printer that QPrinter picks by default.
        if (command == kCmdPrintDirect || RunDialog(dialog) == QDialog::Accepted)
            PrintDocument(printer);
        break;
    }
    case kCmdPrintPreview: PrintPreview(); break;
    case kCmdSaveAs: {
        EndTextEntry();
        const QString title = m_document->Title();
        QString path;
        if (InstalledPathPrompt())
            path = InstalledPathPrompt()(title, m_document->PathName());
        else
            // The one document a plain page view saves is a chart.
            path = AskSaveFileName(this, title, m_document->PathName(), {SaveFileTypes::Chart()});
        // An empty path means that the prompt was cancelled. The command still returns true, as it
        // does when SaveAs fails after showing its message.
        if (!path.isEmpty())
            SaveAs(path);
        break;
    }
    default: return false;
    }
    return true;
}

// A document with a path is written there without a question; one without a path goes through the
// Save As command, which a derived view such as the report view handles in its own way.
bool CGenView::SaveDocument()
{
    const QString path = m_document->PathName();
    if (!path.isEmpty())
        return SaveAs(path);
    return OnCommand(kCmdSaveAs);
}

// True means that the window may close: nothing was changed, the changes were saved, or the user
// gave them up. Cancel and an unfinished save both return false and keep it open.
bool CGenView::SaveModified()
{
    CGenDoc* doc = Doc();
    if (!doc || !doc->IsModified())
        return true;
    QString name = QFileInfo(m_document->PathName()).fileName();
    if (name.isEmpty())
        name = m_document->Title();
    if (name.isEmpty())
        name = ResString(kStrUntitledDocument);
    switch (YesNoCancelBox(ResString(kStrSaveChangesTo), name)) {
    case IDCANCEL: return false;
    // The flag is tested too, because the Save As command returns true even when its prompt was
    // cancelled, and closing then would lose the changes.
    case IDYES: return SaveDocument() && !doc->IsModified();
    default:
        // The changes are given up, so the flag is cleared and a further close does not ask again.
        doc->SetModifiedFlag(false);
        return true;
    }
}

void CGenView::closeEvent(QCloseEvent* event)
{
    // The window's frame passes one close on more than once: a close the
    // user refused is refused again without asking until the event passed.
    if (m_closeRefused) {
        event->ignore();
        return;
    }
    // Done before the modified flag is looked at, so text still being typed can count as a change.
    EndTextEntry();
    if (!SaveModified()) {
        m_closeRefused = true;
        // The refusal lasts until the event loop runs again; after that a new close asks the user
        // once more.
        QTimer::singleShot(0, this, [this] { m_closeRefused = false; });
        event->ignore();
        return;
    }
    QAbstractScrollArea::closeEvent(event);
}

bool CGenView::SaveAs(const QString& path)
{
    if (!m_document->Save(path)) {
        ShowErrorText(m_document->ErrorMessage());
        return false;
    }
    UpdateCaption();
    return true;
}

// --- Update hints ------------------------------------------------------------------------

void CGenView::OnUpdate(QObject* sender, int hint, CDrawObj* object)
{
    Q_UNUSED(sender);
    switch (hint) {
    case kHintPageArea:
        UpdateScrollSizes();
        break;
    case kHintRemoved:
        if (object) {
            // The object was deleted in another view, so it must not stay selected in this one.
            m_edit.Deselect(object);
        }
        break;
    case kHintPrinter:
        if (!Doc()->Form().WritesWebPages()) {
            // The order matters: the known printer metrics are given up first, then the printable
            // area and the page grid are worked out, and last the scroll ranges, which take their
            // figures from the document.
            Doc()->m_bPrinterMetricsKnown = 0;
            Doc()->CalcPrintableArea();
            Doc()->CalcPageGrid();
            Doc()->m_nPageFlag1 = 1;
            UpdateScrollSizes();
        }
        break;
    default: break;
    }
    InvalidateAll();
}

// --- Painting ------------------------------------------------------------------------------

void CGenView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, ColourOfRef(m_backgroundColour));
    PaintPages(painter, clip);
    // Drawn last, so the handles lie on top of every object.
    DrawSelection(painter);
}

void CGenView::PaintPaperSheets(QPainter& painter, const QRect& clip)
{
    const CGenDoc* doc = Doc();
    const int across = std::max(1, doc->m_nPagesAcross), down = std::max(1, doc->m_nPagesDown);
    // Sheets overlap by their margins so that the drawing runs on without a break: paper 850 wide
    // with no gap and margins of 25 on each side gives a step of 800.
    const int stepX = doc->m_nPaperWidth + doc->m_nPageGap - (doc->m_nPageMarginLeft + doc->m_nPageMarginRight);
    const int stepY = doc->m_nPaperHeight + doc->m_nPageGap - (doc->m_nPageMarginTop + doc->m_nPageMarginBottom);
    // Each page on grey, its shadow under it.
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            const PageRect page{column * stepX, row * stepY, column * stepX + doc->m_nPaperWidth,
                row * stepY + doc->m_nPaperHeight};
            const PageRect shadow = DocRectToDevice(page.Translated(m_nPageShadow, m_nPageShadow), 0);
            if (!shadow.ToQRect().intersects(clip))
                continue;
            painter.fillRect(shadow.ToQRect(), Qt::black);
            const QRect white = DocRectToDevice(page, 0).ToQRect();
            painter.fillRect(white, Qt::white);
            painter.setPen(QPen(Qt::black, 1));
            // One pixel less to the right and below, because drawRect with a one-pixel pen would
            // otherwise draw its frame just outside the white area.
            painter.drawRect(white.adjusted(0, 0, -1, -1));
        }
    }
}

void CGenView::PaintPages(QPainter& painter, const QRect& clip)
{
    const CGenDoc* doc = Doc();
    // The pages first, then the drawing across them.
    PaintPaperSheets(painter, clip);
    CMyDC dc;
    painter.save();
    const QPoint scroll = ScrollPosition();
    // Moved before it is scaled, since the scroll position is in pixels and must not be scaled
    // itself.
    painter.translate(-scroll);
    const double scale = ScreenDpi() / 100.0;
    painter.scale(scale, scale);
    dc.Prepare(&painter, doc->m_nCircular);
    dc.m_zoom = m_zoom.m_fZoom;
    dc.m_nPageOffsetX = m_geometry.m_nLeftInset;
    dc.m_nPageOffsetY = m_geometry.m_nTopInset;
    // QRect's right and bottom are the last pixels inside: a clip 100 wide from 0 has right = 99,
    // so 1 is added to reach its true edge.
    const PageRect visible = DeviceRectToDoc({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}, nullptr);
    DrawObjects(dc, 0, &visible);
    painter.restore();
}

// Paints in list order, so later objects cover earlier ones, which ObjectAtDevicePoint relies on.
// Page 0 draws the objects of all pages, and without a visible rectangle, as in printing, nothing
// is left out for its position.
void CGenView::DrawObjects(CMyDC& dc, int page, const PageRect* visible)
{
    // Shadows, frames and texts may reach a little beyond an object's
    // rectangle; circular drawings are never culled.
    constexpr int kCullMargin = 60;
    const bool cull = visible && !Doc()->m_nCircular;
    for (CDrawObj* object : Doc()->GetObjects()) {
        // Deleted objects stay in the list for undo, never on the page.
        if (object->IsHidden())
            continue;
        if (page > 0 && object->m_nFirstPage != page)
            continue;
        if (cull) {
            const PageRect r = object->m_position.Normalized();
            // With the visible area starting at x = 1000, an object ending at 940 is still drawn,
            // while one ending at 939 is skipped.
            if (r.right + kCullMargin < visible->left || r.left - kCullMargin > visible->right
                || r.bottom + kCullMargin < visible->top || r.top - kCullMargin > visible->bottom)
                continue;
        }
        object->Draw(dc, 0, 0);
    }
}

bool CGenView::ShowsTracker(const CDrawObj& object)
{
    if (object.IsHidden())
        return false;
    const auto* note = dynamic_cast<const CDrawAnnotate*>(&object);
    // An annotation decides for itself whether it shows handles; any other visible object shows
    // them.
    return !note || note->ShowsTracker();
}

int CGenView::TrackerHalfSize(const CDrawObj& object)
{
    // Three units of the layout, which in circular charts are finer than
    // the page units the view draws in by the layout scale: on the screen
    // the same few pixels in every chart.
    const double scale = object.m_pOptions && object.m_pOptions->m_dLayoutScale > 0
        ? object.m_pOptions->m_dLayoutScale : 1.0;
    // At a layout scale of 2.5, three units are cut to 7, and 7 / 2.5 = 2.8 rounds to 3. A very
    // small scale could give 0, which is raised to 1 so that the handle stays visible.
    return std::max(1, int(std::lround(int(scale * 3) / scale)));
}

void CGenView::DrawTrackerHandle(QPainter& painter, QPoint centre, int halfSize)
{
    // Inverted, so the handle shows on any colour beneath it.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    // White in difference mode turns each colour into its opposite, so black becomes white. A half
    // size of 3 gives a square of 6 by 6 pixels.
    painter.fillRect(QRect(centre - QPoint(halfSize, halfSize), QSize(2 * halfSize, 2 * halfSize)), Qt::white);
    painter.restore();
}

void CGenView::DrawSelection(QPainter& painter)
{
    for (CDrawObj* object : m_edit.Selection()) {
        if (!ShowsTracker(*object))
            continue;
        const int page = IsPaged() ? object->m_nFirstPage : 0;
        const int half = TrackerHalfSize(*object);
        // Handles are numbered from 1 up to and including the count. DocToDevice already allows
        // for scrolling, so the painter is not moved here.
        for (int handle = 1; handle <= object->GetHandleCount(); ++handle)
            DrawTrackerHandle(painter, DocToDevice(object->GetHandle(handle), page), half);
    }
}

void CGenView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width can change the number of report columns as well as the scroll ranges.
    UpdateScrollSizes();
}

void CGenView::scrollContentsBy(int, int)
{
    // The whole window is drawn again rather than scrolled.
    viewport()->update();
}

// --- Mouse and keys ------------------------------------------------------------------------

void CGenView::mousePressEvent(QMouseEvent* event)
{
    CDrawTool* tool = m_tools.Current();
    if (!tool)
        return;
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        tool->OnLButtonDown(*this, event->modifiers(), point);
    } else if (event->button() == Qt::RightButton && m_tools.m_nCurrentKind == CDrawTool::kZoom) {
        tool->OnRButtonDown(*this, event->modifiers(), point);
    }
    event->accept();
}

void CGenView::mouseReleaseEvent(QMouseEvent* event)
{
    CDrawTool* tool = m_tools.Current();
    if (!tool)
        return;
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        tool->OnLButtonUp(*this, event->modifiers(), point);
    } else if (event->button() == Qt::RightButton) {
        int page = 0;
        // Remembered for every tool, in document units, so the point stays valid when the view is
        // scrolled or zoomed later.
        m_lastRightClickDoc = DeviceToDoc(point, &page);
        if (m_tools.m_nCurrentKind == CDrawTool::kZoom)
            tool->OnRButtonUp(*this, event->modifiers(), point);
    }
    event->accept();
}

void CGenView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CDrawTool* tool = m_tools.Current();
    if (!tool)
        return;
    const QPoint point = event->position().toPoint();
    // Qt sends this event in place of the second press, so the tool sees a double click there and
    // not another button down.
    if (event->button() == Qt::LeftButton)
        tool->OnLButtonDblClk(*this, event->modifiers(), point);
    else if (event->button() == Qt::RightButton && m_tools.m_nCurrentKind == CDrawTool::kZoom)
        tool->OnRButtonUp(*this, event->modifiers(), point);
    event->accept();
}

void CGenView::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves arrive without a button held too; the last argument tells the
    // tool whether the left one is down.
    if (CDrawTool* tool = m_tools.Current())
        tool->OnMouseMove(*this, event->modifiers(), event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void CGenView::contextMenuEvent(QContextMenuEvent* event)
{
    // With the zoom tool the right button zooms out.
    if (m_tools.m_nCurrentKind == CDrawTool::kZoom)
        return;
    QPoint at = event->pos();
    // Opened by the keyboard, the menu has no mouse position to go by. It appears at the lower
    // left of the first selected object, or in the window's corner when nothing is selected.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (!m_edit.Selection().isEmpty()) {
            const CDrawObj* first = m_edit.Selection().first();
            const PageRect r = DocRectToDevice(first->m_position, IsPaged() ? first->m_nFirstPage : 0);
            at = QPoint(r.left, r.bottom);
        } else {
            at = QPoint(0, 0);
        }
    } else if (CDrawObj* object = ObjectAtDevicePoint(at); object && !m_edit.IsSelected(object)) {
        // A right click on an unselected object selects that one alone. On a selected object the
        // whole selection stays, so the menu's commands apply to all of it.
        Select(object, false);
        // Painted at once, so the new handles are on screen before the menu opens.
        viewport()->repaint();
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pageViewMenu"));
    const struct {
        int command;
        const char* text;
    } items[] = {{kCmdCut, "Cu&t"}, {kCmdCopy, "&Copy"}, {kCmdPaste, "&Paste"}, {kCmdClear, "&Delete"},
        {kCmdUndo, "&Undo"}, {0, nullptr}, {kCmdSelectAll, "Select &All"}, {kCmdFind, "&Find..."},
        {kCmdMediaSettings, "Picture &Frame..."}, {0, nullptr}, {kCmdPrintPreview, "Print Pre&view"}};
    for (const auto& item : items) {
        // A command of 0 stands for a separator.
        if (!item.command) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromLatin1(item.text));
        action->setData(item.command);
        action->setEnabled(IsCommandEnabled(item.command));
    }
    const QList<int> own = ContextCommands();
    if (!own.isEmpty())
        menu.addSeparator();
    for (const int command : own) {
        QAction* action = menu.addAction(CommandLabel(command));
        action->setData(command);
        action->setEnabled(IsCommandEnabled(command));
    }
    // The result is null when the menu is closed without a choice, and then no command runs.
    if (QAction* chosen = menu.exec(viewport()->mapToGlobal(at)))
        OnCommand(chosen->data().toInt());
}

void CGenView::keyPressEvent(QKeyEvent* event)
{
    // Any key clears the message left in the status bar by an earlier action.
    ShowStatus(QString());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The keys handled here return without calling the base class, which would otherwise scroll a
    // second time for the same key.
    switch (event->key()) {
    case Qt::Key_Escape: OnCommand(kCmdCancelTool); return;
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ShiftModifier)
            OnCommand(kCmdCut);
        else
            OnCommand(kCmdDelete);
        return;
    case Qt::Key_PageUp:
        // With Ctrl the four keys go to the four corners: Page Up to the top right, Page Down to
        // the bottom right, Home to the top left and End to the bottom left. Without Ctrl they
        // move by half a page step.
        if (ctrl) {
            h->setValue(h->maximum());
            v->setValue(0);
        } else {
            v->setValue(v->value() - v->pageStep() / 2);
        }
        return;
    case Qt::Key_PageDown:
        if (ctrl) {
            h->setValue(h->maximum());
            v->setValue(v->maximum());
        } else {
            v->setValue(v->value() + v->pageStep() / 2);
        }
        return;
    case Qt::Key_Home:
        if (ctrl) {
            h->setValue(0);
            v->setValue(0);
        } else {
            h->setValue(h->value() - h->pageStep() / 2);
        }
        return;
    case Qt::Key_End:
        if (ctrl) {
            h->setValue(0);
            v->setValue(v->maximum());
        } else {
            h->setValue(h->value() + h->pageStep() / 2);
        }
        return;
    case Qt::Key_Left: h->setValue(h->value() - (ctrl ? h->pageStep() : h->singleStep())); return;
    case Qt::Key_Right: h->setValue(h->value() + (ctrl ? h->pageStep() : h->singleStep())); return;
    case Qt::Key_Up: v->setValue(v->value() - (ctrl ? v->pageStep() : v->singleStep())); return;
    case Qt::Key_Down: v->setValue(v->value() + (ctrl ? v->pageStep() : v->singleStep())); return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CGenView::focusInEvent(QFocusEvent* event)
{
    m_bActive = true;
    // The zoom box shows this view's zoom.
    if (m_zoomBox && !m_bZoomBoxGuard) {
        m_bZoomBoxGuard = true;
        // The box is shared, so each view writes its own zoom there on getting the focus: the
        // remembered list entry if the box has that index, otherwise the zoom text.
        if (m_zoom.m_nBoxSelection >= 0 && m_zoom.m_nBoxSelection < m_zoomBox->count())
            m_zoomBox->setCurrentIndex(m_zoom.m_nBoxSelection);
        else
            m_zoomBox->setEditText(m_zoom.m_zoomText);
        m_bZoomBoxGuard = false;
    }
    QAbstractScrollArea::focusInEvent(event);
}

void CGenView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
}

bool CGenView::viewportEvent(QEvent* event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// --- Printing ---------------------------------------------------------------------------

int CGenView::PrintPageCount() const
{
    const CGenDoc* doc = Doc();
    if (IsPaged())
        return std::max(1, m_geometry.m_nPageCount);
    // A chart 3 sheets across and 2 down prints 6 pages. A grid that was never worked out counts
    // as one page, so printing gives at least one.
    return std::max(1, doc->m_nPagesAcross) * std::max(1, doc->m_nPagesDown);
}

bool CGenView::PrintDocument(QPrinter& printer)
{
    EndTextEntry();
    const CGenDoc* doc = Doc();
    // Coordinates then start at the corner of the paper and not at the printer's margin;
    // DrawPrintedPage adds the printer offsets itself. These settings come before begin() so that
    // the first page already has them.
    printer.setFullPage(true);
    // Paper sizes are hundredths of an inch: 850 by 1100 becomes 8.5 by 11 inches.
    printer.setPageSize(QPageSize(QSizeF(doc->m_nPaperWidth / 100.0, doc->m_nPaperHeight / 100.0), QPageSize::Inch));
    // The size already says which way the paper lies, so a document 1100 wide and 850 high prints
    // wide. Landscape here would swap the sides again.
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int pages = PrintPageCount();
    // A chart of thousands of pages prints for minutes: the progress window
    // tells how far it is and its Cancel stops after the page in hand.
    CProgressWnd& progress = AppServices::progress();
    CProgressWnd::ScopedState keepProgress(progress);
    progress.SetCaption(tr("Printing"));
    progress.SetRange(pages);
    progress.Reset();
    progress.Show();
    bool cancelled = false;
    for (int page = 1; page <= pages; ++page) {
        progress.SetMessage(tr("Page %1 of %2").arg(page).arg(pages));
        if (AppServices::pumpMessages() != 0) {
            cancelled = true;
            break;
        }
        // The printer begins with its first page already open, so a new one is asked for only from
        // the second page on.
        if (page > 1 && !printer.newPage())
            break;
        // Each page starts from the unscaled painter. Without the save and restore, the second
        // page would be scaled twice. At 600 dpi one document unit is 6 printer dots.
        painter.save();
        const double scale = printer.resolution() / 100.0;
        painter.scale(scale, scale);
        DrawPrintedPage(painter, page);
        painter.restore();
        progress.SetPos(page);
    }
    if (cancelled) {
        // Aborted before the painter ends, because ending it normally would complete the print job
        // with the pages drawn so far.
        printer.abort();
        painter.end();
        return false;
    }
    return painter.end();
}

// The caller has scaled the painter to document units, so zoom 1 gives true size. A paged document
// draws the objects of the one page; a chart draws everything, shifted so that this page's part
// falls on the paper.
void CGenView::DrawPrintedPage(QPainter& painter, int page)
{
    const CGenDoc* doc = Doc();
    CMyDC dc;
    dc.Prepare(&painter, doc->m_nCircular, 0, true);
    dc.m_zoom = 1.0f;
    if (IsPaged()) {
        DrawObjects(dc, page);
        return;
    }
    // A chart's page shows its part of the drawing: pages step by their
    // printable size.
    const int across = std::max(1, doc->m_nPagesAcross);
    // Pages run along each row first: with 3 across, page 5 is column 1 of row 1, both counted
    // from 0. With a printable width of 800, the drawing is then moved 800 to the left.
    const int column = (page - 1) % across, row = (page - 1) / across;
    dc.m_nPageOffsetX = doc->m_nPrinterOffsetX - column * std::max(1, doc->m_nPrintableWidth);
    dc.m_nPageOffsetY = doc->m_nPrinterOffsetY - row * std::max(1, doc->m_nPrintableHeight);
    DrawObjects(dc, 0);
}

void CGenView::PrintPreview()
{
    EndTextEntry();
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("printPreview"));
    // The preview asks for the pages whenever it has to build them, for instance after a change of
    // page settings, and hands over its own printer. Preview and paper therefore go through the
    // same PrintDocument.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintDocument(*target); });
    RunDialog(preview);
}
