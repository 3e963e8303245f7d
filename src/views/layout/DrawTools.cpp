/*
 * Turns mouse input in a chart or report view into selecting, moving, sizing and zooming, and into
 * new notes, freehand lines and pictures. The tools share the state in CDrawToolSet: the current
 * kind, the pointer mode, the handle and the drag points. The text and media tools set a mode and
 * a handle on the press and leave the dragging to the pointer tool's OnMouseMove. Device points
 * are converted to document units by the view before objects are touched. Notes and lines stay
 * open over several clicks, so Finish must close them before another tool takes over.
 */
#include "views/layout/DrawTools.h"

#include "foundation/StringLoader.h"
#include "layout/ChartState.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/DrawMediaObj.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutSection.h"
#include "layout/LegendBox.h"
#include "layout/TitleBox.h"
#include "reportdefs/RepPage.h"
#include "reports/GenRepDoc.h"
#include "ui/RecordPickService.h"
#include "ui/controls/LinkFlags.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/PictureBoxDialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRubberBand>
#include <QSaveFile>

#include <cstdlib>

namespace {

constexpr int kStrPicturePlaced = 2524;
constexpr int kStrNotePlaced = 2525;
constexpr int kStrChoosePicture = 1962;
constexpr int kHandleSlop = 4;

// One chooser serves the whole program. The reference lets SetPictureChooser exchange it in place;
// while it is empty, the media tool uses the file dialog.
CMediaTool::PictureChooser& InstalledPictureChooser()
{
    static CMediaTool::PictureChooser chooser;
    return chooser;
}

// The handle of a selected object under a device point (0 none).
int HandleAtPoint(CGenView& view, CDrawObj* object, QPoint device)
{
    const int page = view.IsPaged() ? object->m_nFirstPage : 0;
    for (int handle = 1; handle <= object->GetHandleCount(); ++handle) {
        // A slop of 4 makes each handle a square of 9 by 9 device pixels round its centre. Where
        // the squares of a small object overlap, the lowest handle number wins.
        const QPoint at = view.DocToDevice(object->GetHandle(handle), page);
        if (std::abs(at.x() - device.x()) <= kHandleSlop && std::abs(at.y() - device.y()) <= kHandleSlop)
            return handle;
    }
    return 0;
}

// Any paged view counts as a report here; the document's own type is tested only where its page
// records are needed.
bool IsReportDoc(CGenView& view)
{
    return view.IsPaged();
}

// A report object placed by a tool: the section of its page, a fixed place
// measured from the page's text area, where the page draws fixed objects.
QPoint ReportTextAreaOrigin(CGenView& view, int page)
{
    // Without a report document or a record for the page the origin is (0, 0), and places are then
    // measured from the page's own corner.
    if (const auto* report = dynamic_cast<const CGenRepDoc*>(view.Doc()))
        if (const CRepPage* record = report->PageRecord(page))
            return {record->m_TextArea.Normalized().left, record->m_TextArea.Normalized().top};
    return {};
}

// Must run before the object is handed to the document. With a text area starting at (100, 80), a
// point at (250, 200) is kept as 150 and 120, so the object follows the text area if the margins
// change.
void PlaceInReport(CGenView& view, CDrawObj& object, int page, QPoint point, int statusId)
{
    object.m_bFixedPosition = 1;
    object.m_pSection = view.Doc()->FindSectionAtPage(page);
    const QPoint origin = ReportTextAreaOrigin(view, page);
    object.m_nXOnPage = point.x() - origin.x();
    object.m_nYOnPage = point.y() - origin.y();
    const int section = object.m_pSection ? object.m_pSection->m_nSectionId : 0;
    // The text numbers its four values in order.
    QString text = ResString(statusId);
    // QString::arg fills %1 to %4, not %d. Each pass turns the first %d left into the next number,
    // so "%d/%d" becomes "%1/%2"; a text with fewer places ends the loop early.
    for (int n = 1; n <= 4; ++n) {
        const qsizetype at = text.indexOf(QStringLiteral("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QStringLiteral("%") + QString::number(n));
    }
    view.ShowStatus(text.arg(page).arg(section).arg(object.m_nXOnPage).arg(object.m_nYOnPage));
}

// A pasted picture has no file of its own, and pages keep only the paths of
// their pictures: it is written once, as PNG, into the first media folder
// that takes it, so the saved page shows it again. False when no folder
// took it (the picture is then shown only until the page is closed).
bool KeepPastedPictureFile(CDrawMediaObj& media, const QByteArray& bytes)
{
    // The stem is exact to the second only, so two pastes within one second need the numbering
    // below.
    const QString stem =
        QStringLiteral("Pasted picture %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    for (const QString& folder : media.MediaFolders()) {
        const QDir dir(folder);
        if (folder.isEmpty() || !dir.exists())
            continue;
        QString path = dir.filePath(stem + QStringLiteral(".png"));
        for (int n = 2; QFileInfo::exists(path) && n < 100; ++n)
            path = dir.filePath(QStringLiteral("%1 (%2).png").arg(stem).arg(n));
        // Still taken after the numbers 2 to 99: this folder is passed over rather than a file
        // overwritten.
        if (QFileInfo::exists(path))
            continue;
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save
        // leaves no half-written picture under the final name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !media.Picture().save(&file, "PNG") || !file.commit())
            continue;
        if (media.SetMediaFile(path, CDrawMediaObj::kPicture, stem))
            return true;
        // The file was written but the object did not take it. The file is removed, and the
        // picture is loaded from the bytes again because the next folder's save reads
        // media.Picture().
        QFile::remove(path);
        media.SetPictureData(bytes);
    }
    return false;
}

} // namespace

// --- The tool set -------------------------------------------------------------------

CDrawToolSet::CDrawToolSet()
{
    // The set owns its tools. FindDrawTool searches them by kind, so each kind should be added
    // once; a second tool of the same kind would never be found.
    m_tools.push_back(std::make_unique<CPointerTool>(*this));
    m_tools.push_back(std::make_unique<CZoomTool>(*this));
    m_tools.push_back(std::make_unique<CTextTool>(*this));
    m_tools.push_back(std::make_unique<CFreehandTool>(*this));
    m_tools.push_back(std::make_unique<CMediaTool>(*this));
}

CDrawToolSet::~CDrawToolSet() = default;

// Returns null for a kind that has no tool; the pointer stays owned by the set.
CDrawTool* CDrawToolSet::FindDrawTool(int kind) const
{
    for (const auto& tool : m_tools) {
        if (tool->Kind() == kind)
            return tool.get();
    }
    return nullptr;
}

CPointerTool* CDrawToolSet::Pointer() const
{
    // The static_cast is unchecked: it holds only as long as the tool registered under this kind
    // is of this class. The same goes for the three getters below.
    return static_cast<CPointerTool*>(FindDrawTool(CDrawTool::kPointer));
}
CTextTool* CDrawToolSet::Text() const
{
    return static_cast<CTextTool*>(FindDrawTool(CDrawTool::kText));
}
CFreehandTool* CDrawToolSet::Freehand() const
{
    return static_cast<CFreehandTool*>(FindDrawTool(CDrawTool::kFreehand));
}
CMediaTool* CDrawToolSet::Media() const
{
    return static_cast<CMediaTool*>(FindDrawTool(CDrawTool::kMedia));
}

// --- The base ---------------------------------------------------------------------------

CDrawTool::CDrawTool(CDrawToolSet& set, int kind) : m_set(set), m_nKind(kind)
{
    // The tools are built in the body of the set's constructor, when the set's own members already
    // exist and may be written.
    m_set.m_bSizingNew = false;
}

// Starts the state of one press. m_downPoint stays put until the next press, so the release can
// tell a click from a drag; m_lastPoint follows the mouse.
void CDrawTool::OnLButtonDown(CGenView&, Qt::KeyboardModifiers flags, QPoint point)
{
    m_set.m_bCaptured = true;
    m_set.m_downFlags = flags;
    m_set.m_downPoint = point;
    m_set.m_lastPoint = point;
}

void CDrawTool::OnLButtonDblClk(CGenView&, Qt::KeyboardModifiers, QPoint) {}

void CDrawTool::OnLButtonUp(CGenView& view, Qt::KeyboardModifiers, QPoint point)
{
    m_set.m_bCaptured = false;
    // Zoom and text stay the current tool after a click, so the user can go on zooming or typing.
    if (m_set.m_nCurrentKind == kZoom || m_set.m_nCurrentKind == kText)
        return;
    // A click without moving ends with the pointer tool.
    if (point == m_set.m_downPoint) {
        // The kind is set directly as well as by the posted command, so mouse events handled
        // before that command already see the pointer tool.
        m_set.m_nCurrentKind = kPointer;
        view.PostCommand(CGenView::kCmdPointerTool);
    }
    if (m_set.m_nPointerMode == CDrawToolSet::kModeMoving || m_set.m_nPointerMode == CDrawToolSet::kModeResizing)
        view.InvalidateAll();
}

void CDrawTool::OnRButtonDown(CGenView&, Qt::KeyboardModifiers, QPoint) {}

void CDrawTool::OnRButtonUp(CGenView&, Qt::KeyboardModifiers, QPoint)
{
    m_set.m_bCaptured = false;
}

void CDrawTool::OnMouseMove(CGenView& view, Qt::KeyboardModifiers, QPoint point, bool)
{
    m_set.m_lastPoint = point;
    view.viewport()->unsetCursor();
}

void CDrawTool::OnCancel(CGenView& view)
{
    if (m_set.m_nCurrentKind == kText || m_set.m_nCurrentKind == kFreehand) {
        // Finish comes before the kind is reset below, because the current kind is what names the
        // tool with unfinished work.
        if (CDrawTool* tool = m_set.FindDrawTool(m_set.m_nCurrentKind))
            tool->Finish(view);
    }
    m_set.m_nCurrentKind = kPointer;
    view.PostCommand(CGenView::kCmdPointerTool);
}

void CDrawTool::Finish(CGenView&) {}

void CDrawTool::ApplyOptions(CGenOptionsDoc*) {}

// Leaves the result in m_pAttachTarget, cleared first so that no target from an earlier press
// survives. On a report there is none, and placed objects get a fixed place on the page instead.
bool CDrawTool::FindAttachTarget(CGenView& view, QPoint point)
{
    m_pAttachTarget = nullptr;
    if (IsReportDoc(view))
        return false;
    const QList<CDrawObj*>& selection = view.Selection();
    // A single selected chart object is taken as the target wherever the press was. With another
    // single object the selection is cleared and the search below decides; with none or several
    // the search runs straight away.
    if (selection.size() == 1) {
        CDrawObj* only = selection.first();
        if (CGenDoc::IsAttachableChartObject(*only)) {
            m_pAttachTarget = only;
            view.Select(only, false);
            return true;
        }
        view.Select(nullptr, false);
    }
    // The chart object at or nearest the point, within what the window shows.
    int page = 0;
    const QPoint at = view.DeviceToDoc(point, &page);
    // The corners get a page variable of their own, since the search needs the page of the pressed
    // point.
    int cornerPage = 0;
    const QRect client = view.viewport()->rect();
    const QPoint from = view.DeviceToDoc(client.topLeft(), &cornerPage);
    const QPoint to = view.DeviceToDoc(client.bottomRight(), &cornerPage);
    const PageRect shown = PageRect{from.x(), from.y(), to.x() + 1, to.y() + 1}.Normalized();
    if (CDrawObj* near = view.Doc()->FindChartObjectNear(at, page, true, shown)) {
        m_pAttachTarget = near;
        view.Select(near, false);
        return true;
    }
    return false;
}

// --- Pointer ---------------------------------------------------------------------------------

void CPointerTool::OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    // Mode and handle are reset first: the tests below read kModeNone as "nothing was hit yet".
    m_set.m_nPointerMode = CDrawToolSet::kModeNone;
    m_set.m_nHandle = 0;
    const bool shift = flags & Qt::ShiftModifier;
    // Set by the media tool and good for one press. Handles and objects under the point are
    // ignored, so the press falls through to the rubber band branch and no existing object is
    // moved.
    if (m_bSkipNextPress) {
        m_bSkipNextPress = false;
    } else {
        // Handles are tested before objects, so a handle lying over another object still resizes
        // the selected one. The resize is recorded here, before the drag changes anything.
        if (view.Selection().size() == 1) {
            CDrawObj* only = view.Selection().first();
            if (const int handle = HandleAtPoint(view, only, point)) {
                m_set.m_nPointerMode = CDrawToolSet::kModeResizing;
                m_set.m_nHandle = handle;
                view.Edit().RecordResize(only, handle);
            }
        }
        if (m_set.m_nPointerMode == CDrawToolSet::kModeNone) {
            if (CDrawObj* hit = view.ObjectAtDevicePoint(point)) {
                m_set.m_nPointerMode = CDrawToolSet::kModeMoving;
                if (!view.Edit().IsSelected(hit)) {
                    view.Select(hit, shift);
                    if (hit->m_nFlags & CDrawObj::kHasLinked)
                        view.SelectLinked(hit);
                } else if (shift) {
                    // Shift on an object already selected takes it out of the selection, which is
                    // why the selection is tested again before the move is recorded.
                    view.Deselect(hit);
                }
                if (view.Edit().IsSelected(hit))
                    view.Edit().RecordMove(hit);
            }
        }
    }
    if (m_set.m_nPointerMode == CDrawToolSet::kModeNone) {
        // With Shift held the earlier selection is kept, and the rubber band adds to it.
        if (!shift)
            view.Select(nullptr, false);
        m_set.m_nPointerMode = CDrawToolSet::kModeRubberBand;
        // Created at first use as a child of the viewport, then only hidden and shown again by
        // later drags.
        if (!m_set.m_rubberBand)
            m_set.m_rubberBand = new QRubberBand(QRubberBand::Rectangle, view.viewport());
        m_set.m_rubberBand->setGeometry(QRect(point, QSize()));
        m_set.m_rubberBand->show();
    }
    // dragStart keeps the document point of the press for the whole drag; dragLast is moved on
    // with each step.
    m_set.m_dragStart = m_set.m_dragLast = doc;
    m_set.m_nDragPage = page;
    CDrawTool::OnLButtonDown(view, flags, point);
}

// Also called by the other tools, which rely on it for dragging. The cursor is changed only while
// the pointer tool itself is current, so the cross or text cursor set by the caller stays.
void CPointerTool::OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown)
{
    if (!m_set.m_bCaptured || !buttonDown) {
        if (m_set.m_nCurrentKind == kPointer && view.Selection().size() == 1
            && HandleAtPoint(view, view.Selection().first(), point)) {
            view.viewport()->setCursor(Qt::SizeAllCursor);
            return;
        }
        if (m_set.m_nCurrentKind == kPointer)
            CDrawTool::OnMouseMove(view, flags, point, buttonDown);
        else
            m_set.m_lastPoint = point;
        return;
    }
    if (m_set.m_nPointerMode == CDrawToolSet::kModeRubberBand) {
        // The band is a widget on the viewport and works in device points; it is not converted to
        // document units.
        if (m_set.m_rubberBand)
            m_set.m_rubberBand->setGeometry(QRect(m_set.m_downPoint, point).normalized());
        m_set.m_lastPoint = point;
        return;
    }
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    // The step is measured from the last position, not from the start, because MoveTo works on the
    // object's present position. From (100, 100) to (103, 98) every selected object moves by 3 and
    // -2; measuring from the start would add up earlier steps again.
    const QPoint delta = doc - m_set.m_dragLast;
    if (m_set.m_nPointerMode == CDrawToolSet::kModeMoving) {
        for (CDrawObj* object : view.Selection())
            object->MoveTo(object->m_position.Translated(delta.x(), delta.y()));
    } else if (m_set.m_nPointerMode == CDrawToolSet::kModeResizing && m_set.m_nHandle && view.Selection().size() == 1) {
        CDrawObj* object = view.Selection().first();
        if (m_set.m_bSizingNew) {
            // A new object takes the handle of the direction it is drawn in.
            const QPoint start = m_set.m_dragStart;
            // Handles 1, 3, 5 and 7 are the corners top left, top right, bottom right and bottom
            // left. Exactly level with or above the start point no case applies and the handle
            // stays as it was.
            int handle = m_set.m_nHandle;
            if (doc.x() > start.x() && doc.y() < start.y())
                handle = 3;
            else if (doc.x() > start.x() && doc.y() > start.y())
                handle = 5;
            else if (doc.x() < start.x() && doc.y() > start.y())
                handle = 7;
            else if (doc.x() < start.x() && doc.y() < start.y())
                handle = 1;
            // On a change of corner the old handle goes back to the start point, which keeps that
            // point fixed. Started at (100, 100) with handle 1 and dragged to (140, 130), handle 1
            // returns to (100, 100) and handle 5 goes to (140, 130).
            if (handle != m_set.m_nHandle) {
                object->MoveHandleTo(m_set.m_nHandle, start);
                m_set.m_nHandle = handle;
            }
        }
        object->MoveHandleTo(m_set.m_nHandle, doc);
    }
    m_set.m_dragLast = doc;
    m_set.m_lastPoint = point;
    view.InvalidateAll();
}

void CPointerTool::OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    view.SetLastClick(point, doc, page);
    if (m_set.m_bCaptured) {
        const int mode = m_set.m_nPointerMode;
        // Dragging a corner past the opposite one turns the rectangle inside out. It is put right
        // here, while m_nHandle still names the dragged handle; the handle is cleared at the end.
        if (mode == CDrawToolSet::kModeResizing && !view.Selection().isEmpty() && m_set.m_nHandle)
            view.Selection().last()->NormalizePosition(m_set.m_nHandle);
        if (mode == CDrawToolSet::kModeRubberBand) {
            if (m_set.m_rubberBand)
                m_set.m_rubberBand->hide();
            const QRect band = QRect(m_set.m_downPoint, m_set.m_lastPoint).normalized();
            // A QRect whose two corners coincide is 1 wide and 1 high, so a plain click selects
            // nothing here. The 1 added to right and bottom makes up for QRect's edges naming the
            // last pixel inside.
            if (band.width() > 1 || band.height() > 1)
                view.SelectWithinRect({band.left(), band.top(), band.right() + 1, band.bottom() + 1}, true);
        }
        // Compared with the start of the drag, so a click that moved nothing does not mark the
        // document as changed.
        if ((mode == CDrawToolSet::kModeMoving || mode == CDrawToolSet::kModeResizing) && doc != m_set.m_dragStart) {
            view.Doc()->SetModifiedFlag();
            view.Document()->UpdateAllViews(&view, 0, nullptr);
        }
    }
    // Called after the work above because it clears m_bCaptured and may switch back to the pointer
    // tool.
    CDrawTool::OnLButtonUp(view, flags, point);
    m_set.m_nHandle = 0;
}

void CPointerTool::OnLButtonDblClk(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    if (flags & Qt::ShiftModifier) {
        if (CDrawObj* hit = view.ObjectAtDevicePoint(point))
            view.Deselect(hit);
        return;
    }
    // Opens an object only when it is the sole selection; with several selected it would not be
    // clear which one is meant.
    if (view.Selection().size() == 1)
        view.OpenObject(*view.Selection().front());
}

// --- Zoom --------------------------------------------------------------------------------------

void CZoomTool::OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    view.SetLastClick(point, doc, page);
    // With no mode set, moving the mouse after this press drags nothing, although the object under
    // it has been selected.
    m_set.m_nPointerMode = CDrawToolSet::kModeNone;
    if (CDrawObj* hit = view.ObjectAtDevicePoint(point); hit && !view.Edit().IsSelected(hit))
        view.Select(hit, false);
    CDrawTool::OnLButtonDown(view, flags, point);
}

// The direction is 1 for the left button and -1 for the right. Without Shift the view goes one
// step. With Shift at a factor of exactly 1.0 it asks for 19 steps at once, and at another factor
// for zero steps. The click is stored first, in document units taken at the old zoom.
void CZoomTool::Zoom(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, int direction)
{
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    view.SetLastClick(point, doc, page);
    if (!(flags & Qt::ShiftModifier))
        view.ZoomByStep(direction, 19, true);
    else if (view.ZoomFactor() == 1.0f)
        view.ZoomByStep(19 * direction, 19, true); // the highest (lowest) step reached
    else
        view.ZoomByStep(0, 0, true);
}

void CZoomTool::OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    Zoom(view, flags, point, 1);
    CDrawTool::OnLButtonUp(view, flags, point);
}

// Selects as a left press does but starts no capture.
void CZoomTool::OnRButtonDown(CGenView& view, Qt::KeyboardModifiers, QPoint point)
{
    if (CDrawObj* hit = view.ObjectAtDevicePoint(point); hit && !view.Edit().IsSelected(hit))
        view.Select(hit, false);
}

void CZoomTool::OnRButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    Zoom(view, flags, point, -1);
    CDrawTool::OnRButtonUp(view, flags, point);
}

void CZoomTool::OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown)
{
    view.viewport()->setCursor(Qt::CrossCursor);
    // The button is always passed as up, so the pointer tool only notes the position and never
    // drags while zooming.
    if (CPointerTool* pointer = m_set.Pointer())
        pointer->OnMouseMove(view, flags, point, buttonDown && false);
}

// --- Text ------------------------------------------------------------------------------------------

CTextTool::CTextTool(CDrawToolSet& set) : CDrawTool(set, kText)
{
    m_font.lfFaceName = QStringLiteral("Arial");
    // EditorFontPixels divides by 720, which makes heights tenths of a point: 180 is 18 points.
    // The sign is dropped with abs wherever this file uses the height.
    m_font.lfHeight = -180;
    m_font.lfWeight = 700;
    m_font.lfItalic = true;
    m_font.lfPitchAndFamily = 0x22;
    m_font.colour = 0x0000FF;
}

void CTextTool::OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    // An open note is finished first; otherwise m_pNote would be overwritten while its editor is
    // still on the screen.
    if (m_bTyping)
        Finish(view);
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    CDrawObj* hit = view.ObjectAtDevicePoint(point);
    // A press on an existing note edits that note again. Its linked object becomes the attach
    // target, so Finish links it to the same object as before, and no resizing mode is set.
    if (auto* note = dynamic_cast<CDrawAnnotate*>(hit)) {
        m_set.m_nPointerMode = CDrawToolSet::kModeNone;
        m_pAttachTarget = note->m_pLinked;
        if (m_pAttachTarget)
            view.Select(m_pAttachTarget, false);
        else
            view.Select(nullptr, false);
        m_pNote = note;
    } else {
        FindAttachTarget(view, point);
        CDrawTool::OnLButtonDown(view, flags, point);
        auto created = std::make_unique<CDrawAnnotate>(PageRect{doc.x(), doc.y(), doc.x(), doc.y()}, m_font, view.Doc());
        created->m_text.clear();
        created->m_pOptions = view.Doc()->m_pOptions;
        created->m_nFlags |= kPlacedFlag;
        created->m_nFirstPage = page > 0 ? page : 1;
        if (IsReportDoc(view))
            PlaceInReport(view, *created, page, doc, kStrNotePlaced);
        // The document takes the object over here and created is empty afterwards, so everything
        // that goes through created, the report place included, has to be set above.
        m_pNote = static_cast<CDrawAnnotate*>(view.Doc()->AddObject(std::move(created)));
        view.Edit().RecordPlaced(m_pNote);
        m_set.m_nPointerMode = CDrawToolSet::kModeResizing;
        // Handle 5 is the bottom right corner, so dragging on from the press draws the note's
        // rectangle.
        m_set.m_nHandle = 5;
        m_set.m_dragStart = doc;
    }
    view.Select(m_pNote, true);
    m_set.m_dragLast = doc;
    // Set here for both cases: an existing note skips the base press, yet the release still tests
    // the capture.
    m_set.m_bCaptured = true;
    m_set.m_downPoint = point;
}

void CTextTool::OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown)
{
    view.viewport()->setCursor(Qt::IBeamCursor);
    if (CPointerTool* pointer = m_set.Pointer())
        pointer->OnMouseMove(view, flags, point, buttonDown);
}

void CTextTool::OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    // Has to come before the handle is reset, because the normalising needs to know which corner
    // was dragged.
    if (m_set.m_bCaptured && m_set.m_nPointerMode == CDrawToolSet::kModeResizing && m_pNote)
        m_pNote->NormalizePosition(m_set.m_nHandle);
    m_set.m_bCaptured = false;
    m_set.m_nHandle = 0;
    Q_UNUSED(flags);
    int page = 0;
    view.SetLastClick(point, view.DeviceToDoc(point, &page), page);
    if (m_bTyping)
        Finish(view);
    else if (m_pNote)
        OpenEditor(view);
}

void CTextTool::OpenEditor(CGenView& view)
{
    // The editor's letters are as high as the note's once drawn: a chart
    // draws its notes at its own font scale.
    const CChartState* chart = ChartStateOf(view.Doc());
    const int pixels = EditorFontPixels(m_font.lfHeight, view.ZoomFactor(), view.ScreenDpi(),
        chart ? chart->m_dFitRatio : 1.0);
    // Zoomed out far enough, the size falls to 0, which QFont::setPixelSize does not accept, so no
    // editor opens.
    if (pixels <= 0)
        return;
    const int least = std::abs(m_font.lfHeight);
    // Widens a new note that was clicked or barely dragged, so there is room to type. With height
    // -180 it becomes at least 180 wide and 60 high; a note that has text keeps its size.
    if (m_pNote->m_text.isEmpty() && m_pNote->m_position.Normalized().Width() < least) {
        PageRect r = m_pNote->m_position.Normalized();
        r.right = r.left + least;
        if (r.Height() < least / 3)
            r.bottom = r.top + least / 3;
        m_pNote->m_position = r;
    }
    PageRect device = view.DocRectToDevice(m_pNote->m_position, view.IsPaged() ? m_pNote->m_nFirstPage : 0);
    // The editor reaches down to the window's lower edge to leave room for more lines. Only the
    // device rectangle is changed, not the note's own position.
    device.bottom = view.viewport()->height();
    m_editor = new QPlainTextEdit(view.viewport());
    m_editor->setObjectName(QStringLiteral("noteEditor"));
    QFont font(m_font.lfFaceName);
    font.setPixelSize(pixels);
    font.setBold(m_font.lfWeight >= 700);
    font.setItalic(m_font.lfItalic);
    m_editor->setFont(font);
    m_editor->setPlainText(m_pNote->m_text);
    m_editor->setGeometry(device.ToQRect());
    m_editor->show();
    m_editor->setFocus();
    m_bTyping = true;
    // The editor stands in for the note: the note is neither drawn nor
    // shows handles until typing ends.
    m_pNote->m_bEditing = 1;
}

// Height 140 at zoom 1.0 and 96 dpi gives 18.67, and the added 0.5 rounds it to 19. At other zooms
// the fraction is cut off: at 0.25 the same height gives 4.67 and so 4.
int CTextTool::EditorFontPixels(int height, double zoom, int dpi, double fontScale)
{
    return int(std::abs(height) * zoom * dpi * fontScale / 720.0 + (zoom == 1.0 ? 0.5 : 0.0));
}

CDrawAnnotate* CTextTool::PlaceText(CGenView& view, const QString& text, QPoint device, QString* reason)
{
    // Text from another program: line ends made one kind, control
    // characters other than line feeds and tabs dropped.
    QString cleaned;
    cleaned.reserve(std::min<qsizetype>(text.size(), kMaxPastedText + 1));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A carriage return followed by a line feed is dropped, and a lone one becomes a line
        // feed: "a\r\nb\rc" becomes "a\nb\nc".
        if (c == QLatin1Char('\r')) {
            if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))
                cleaned.append(QLatin1Char('\n'));
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || !(c.category() == QChar::Other_Control))
            cleaned.append(c);
        // One character over the limit is enough to refuse the text below, so a huge clipboard is
        // not copied in full.
        if (cleaned.size() > kMaxPastedText)
            break;
    }
    // Trimmed for the test only; a text that is accepted keeps its leading and trailing blanks.
    if (cleaned.trimmed().isEmpty()) {
        if (reason)
            *reason = QStringLiteral("The clipboard holds no text.");
        return nullptr;
    }
    if (cleaned.size() > kMaxPastedText) {
        if (reason)
            *reason = QStringLiteral("The text is longer than %1 characters.").arg(kMaxPastedText);
        return nullptr;
    }
    int page = 0;
    const QPoint doc = view.DeviceToDoc(device, &page);
    // As wide as a typed note at least; three inches for a longer text.
    const int width = std::max(std::abs(m_font.lfHeight), cleaned.size() > 20 ? 300 : 0);
    auto created = std::make_unique<CDrawAnnotate>(
        PageRect{doc.x(), doc.y(), doc.x() + width, doc.y() + std::max(1, std::abs(m_font.lfHeight) / 3)}, m_font,
        view.Doc());
    created->m_text = cleaned;
    created->m_pOptions = view.Doc()->m_pOptions;
    created->m_nFlags |= kPlacedFlag;
    created->m_nFirstPage = page > 0 ? page : 1;
    created->m_bSizedInChart = 1;
    if (IsReportDoc(view))
        PlaceInReport(view, *created, page, doc, kStrNotePlaced);
    // The document owns the note from here on; the returned pointer is valid only while the note
    // stays in it.
    auto* note = static_cast<CDrawAnnotate*>(view.Doc()->AddObject(std::move(created)));
    view.Edit().RecordPlaced(note);
    return note;
}

void CTextTool::Finish(CGenView& view)
{
    if (!m_bTyping)
        return;
    // The flag and m_pNote are cleared before the editor and the views are touched, so a call that
    // comes back in from there returns at once.
    m_bTyping = false;
    CDrawAnnotate* note = m_pNote;
    m_pNote = nullptr;
    if (!note)
        return;
    QString text;
    if (m_editor) {
        text = m_editor->toPlainText();
        m_editor->hide();
        // Finish can be reached from an event of the editor itself, so the widget is deleted only
        // once control is back in the event loop.
        m_editor->deleteLater();
        m_editor = nullptr;
    } else {
        text = note->m_text;
    }
    note->m_text = text;
    note->m_bEditing = 0;
    note->m_bSizedInChart = 1;
    if (!text.isEmpty()) {
        // The link is made only for a note that has text, so an abandoned note leaves no flag on
        // the target. The second test keeps a note from being linked to itself.
        if (m_pAttachTarget && m_pAttachTarget != note) {
            view.Deselect(m_pAttachTarget);
            m_pAttachTarget->m_nFlags |= CDrawObj::kHasLinked;
            note->m_pLinked = m_pAttachTarget;
        }
        // A note without height on a page gets 25 units, a quarter of an inch.
        if (view.IsPaged() && note->m_position.Normalized().Height() < 1)
            note->m_position.bottom = note->m_position.Normalized().top + 25;
        view.Doc()->SetModifiedFlag();
    } else {
        // The empty note goes: this note, whatever else is selected.
        view.Edit().Forget(note);
        // The order matters: the edit record and the views let go of the note while it still
        // exists, and RemoveObject comes last. The pointer must not be used after that.
        view.Document()->UpdateAllViews(&view, CGenView::kHintRemoved, note);
        view.Doc()->RemoveObject(note, true);
    }
    m_pAttachTarget = nullptr;
    view.InvalidateAll();
}

void CTextTool::ApplyFont(CGenView& view)
{
    for (CDrawObj* object : view.Selection()) {
        if (auto* note = dynamic_cast<CDrawAnnotate*>(object))
            note->m_font = m_font;
    }
    // The note being typed may not be part of the selection, so it is handled on its own.
    if (m_bTyping && m_pNote)
        m_pNote->m_font = m_font;
    view.Doc()->SetModifiedFlag();
    view.InvalidateAll();
}

// --- Freehand ------------------------------------------------------------------------------------

CFreehandTool::CFreehandTool(CDrawToolSet& set) : CDrawTool(set, kFreehand)
{
    // A solid red pen two units wide.
    m_pen.style = 0;
    // Both widths are kept equal; ApplyPen likewise copies widthX into both.
    m_pen.widthX = m_pen.widthY = 2;
    m_pen.colour = 0x0000FF;
}

void CFreehandTool::OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    CDrawTool::OnLButtonDown(view, flags, point);
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    m_set.m_dragLast = doc;
    // A press on exactly the line's first point, in document units, ends the drawing instead of
    // adding a corner.
    if (m_pLine && !m_pLine->Points().isEmpty() && m_pLine->Points().first() == doc) {
        Finish(view);
        return;
    }
    // Only the first press creates a line and looks for an object to attach it to; later presses
    // go on with the same line and target.
    if (!m_pLine) {
        FindAttachTarget(view, point);
        auto line = std::make_unique<CDrawFreehand>(PageRect{doc.x(), doc.y(), doc.x(), doc.y()}, m_pen, view.Doc());
        line->m_pOptions = view.Doc()->m_pOptions;
        line->m_nFirstPage = page > 0 ? page : 1;
        line->m_nFlags |= kPlacedFlag;
        line->m_pLinked = m_pAttachTarget;
        m_pLine = static_cast<CDrawFreehand*>(view.Doc()->AddObject(std::move(line)));
        m_pLine->AddPoint(doc.x(), doc.y(), page);
        if (IsReportDoc(view) && page > 0) {
            // On a report page the line keeps its place from the page's
            // text area, as the other placed objects do.
            const QPoint origin = ReportTextAreaOrigin(view, page);
            m_pLine->m_nXOnPage = doc.x() - origin.x();
            m_pLine->m_nYOnPage = doc.y() - origin.y();
        }
        view.Select(m_pLine, true);
        view.Edit().RecordPlaced(m_pLine);
        view.Doc()->SetModifiedFlag();
    }
    // A corner one unit to the right, dragged from here on.
    m_pLine->AddPoint(doc.x() + 1, doc.y(), page);
    m_set.m_nPointerMode = CDrawToolSet::kModeResizing;
    m_set.m_nHandle = m_pLine->PointCount();
    view.InvalidateAll();
}

void CFreehandTool::OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown)
{
    view.viewport()->setCursor(Qt::CrossCursor);
    // Without an open line the pointer tool is told that the button is up, so a drag left over
    // from earlier moves nothing.
    if (!m_pLine) {
        if (CPointerTool* pointer = m_set.Pointer())
            pointer->OnMouseMove(view, flags, point, false);
        return;
    }
    if (!buttonDown)
        return;
    if (point.x() < 0 || point.y() < 0) {
        // The mouse left the window: the drawing ends unfinished.
        m_set.m_bCaptured = false;
        if (m_pAttachTarget)
            view.Deselect(m_pAttachTarget);
        view.Deselect(m_pLine);
        m_pLine = nullptr;
        return;
    }
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    // Each move with the button held hands its position to AddPoint, so the line follows the path
    // of the mouse and not just its end points.
    m_pLine->AddPoint(doc.x(), doc.y(), page);
    m_set.m_nHandle = m_pLine->PointCount();
    m_set.m_dragLast = doc;
    m_set.m_lastPoint = point;
    view.InvalidateAll();
}

// The base version must not be called: it ends with the pointer tool after a click without moving,
// and such clicks are how corners are set.
void CFreehandTool::OnLButtonUp(CGenView&, Qt::KeyboardModifiers, QPoint)
{
    // The line stays open: further presses add corners until it is finished.
}

void CFreehandTool::OnLButtonDblClk(CGenView& view, Qt::KeyboardModifiers, QPoint)
{
    Finish(view);
}

void CFreehandTool::Finish(CGenView& view)
{
    m_set.m_bCaptured = false;
    if (m_pLine) {
        const QList<QPoint>& points = m_pLine->Points();
        const qsizetype n = points.size();
        // Takes off the end point left by the last press: (10, 10), (40, 30), (41, 30) becomes
        // (10, 10), (40, 30). A line of only two points is left alone, since one point would draw
        // nothing.
        if (n > 2 && (points.at(n - 1) == points.at(n - 2) || points.at(n - 1) == points.at(n - 2) + QPoint(1, 0)))
            m_pLine->m_points.removeLast();
        if (m_pAttachTarget)
            view.Deselect(m_pAttachTarget);
        view.Deselect(m_pLine);
        m_pLine = nullptr;
    }
    // The pointer tool is chosen even when no line was open, so Finish also serves as a plain way
    // out of the tool.
    m_set.m_nCurrentKind = kPointer;
    view.PostCommand(CGenView::kCmdPointerTool);
    view.InvalidateAll();
}

void CFreehandTool::OnCancel(CGenView& view)
{
    CDrawTool::OnCancel(view);
    // The base calls Finish only while text or freehand is the current tool; this drops the line
    // in the other cases too.
    m_pLine = nullptr;
}

// Copies style, width and colour one by one, so other settings of a line's pen stay as they are.
// The document is marked changed only when a selected object is a line.
void CFreehandTool::ApplyPen(CGenView& view)
{
    for (CDrawObj* object : view.Selection()) {
        if (auto* line = dynamic_cast<CDrawFreehand*>(object)) {
            line->m_pen.style = m_pen.style;
            line->m_pen.widthX = line->m_pen.widthY = m_pen.widthX;
            line->m_pen.colour = m_pen.colour;
            view.Doc()->SetModifiedFlag();
        }
    }
    view.InvalidateAll();
}

// --- Media ---------------------------------------------------------------------------------------------

CMediaTool::PictureChooser CMediaTool::SetPictureChooser(PictureChooser chooser)
{
    // After the swap the parameter holds the former chooser. Returning it lets the caller put it
    // back later.
    std::swap(InstalledPictureChooser(), chooser);
    return chooser;
}

void CMediaTool::ApplyOptions(CGenOptionsDoc* options)
{
    m_pOptions = options;
    // Null clears the stored options but leaves the frame values from the last options in use.
    if (!options)
        return;
    // The same eleven places have a different order in the two kinds of options: the frame width
    // is v[7] for a report and v[4] for a chart. Reading with the wrong branch would mix up
    // colours and sizes without any error.
    const auto& v = options->m_further11;
    if (options->IsReportOptions()) {
        m_frame.frameColour = quint32(v[8]);
        m_frame.shadowColour = quint32(v[9]);
        m_frame.fillColour = quint32(v[10]);
        m_frame.shadowKind = v[3];
        m_frame.shadowOffset = v[4];
        m_frame.sideCode = v[5];
        m_frame.cornerCode = v[6];
        m_frame.frameWidth = v[7];
        m_frame.cornerFill = v[2];
        m_frame.margin = v[1];
        m_frame.cornerRadius = v[0];
    } else {
        // Chart options keep the picture frame values in the order of
        // their value numbers: 155 shadow kind, 156 shadow offset, 157 side
        // code, 158 corner code, 159 frame width, 168 frame colour, 169
        // shadow colour, 170 fill colour, 180 corner fill, 185 margin and
        // 186 corner radius.
        m_frame.shadowKind = v[0];
        m_frame.shadowOffset = v[1];
        m_frame.sideCode = v[2];
        m_frame.cornerCode = v[3];
        m_frame.frameWidth = v[4];
        m_frame.frameColour = quint32(v[5]);
        m_frame.shadowColour = quint32(v[6]);
        m_frame.fillColour = quint32(v[7]);
        m_frame.cornerFill = v[8];
        m_frame.margin = v[9];
        m_frame.cornerRadius = v[10];
    }
    m_frame.textGap = options->Size(18);
    m_frame.titlePosition = 0;
    m_frame.captionPosition = 0;
    m_frame.titleFont = options->m_font2;
    m_frame.captionFont = options->m_font1;
}

// Uses the same routine as the picture box dialog, so a frame set by the tool and one set in the
// dialog come out alike.
void CMediaTool::ApplyToPictureBox(CPictureBox& box) const
{
    CPictureBoxDialog::ApplyToPicture(m_frame, box);
}

void CMediaTool::ApplyToSelection(CGenView& view)
{
    for (CDrawObj* object : view.Selection()) {
        if (auto* box = dynamic_cast<CPictureBox*>(object)) {
            ApplyToPictureBox(*box);
            box->m_bSizedInChart = 1;
            view.Doc()->SetModifiedFlag();
        }
    }
    view.InvalidateAll();
}

void CMediaTool::OnLButtonDown(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    int page = 0;
    const QPoint doc = view.DeviceToDoc(point, &page);
    // Must come before the pointer's press below, which clears the selection that this search
    // reads.
    FindAttachTarget(view, point);
    CPointerTool* pointer = m_set.Pointer();
    // The pointer tool then ignores what lies under the point, and sets the capture and drag
    // points. The rubber band it starts is not wanted and is hidden at once.
    pointer->m_bSkipNextPress = true;
    pointer->OnLButtonDown(view, flags, point);
    if (m_set.m_rubberBand)
        m_set.m_rubberBand->hide();
    auto box = std::make_unique<CPictureBox>(PageRect{doc.x(), doc.y(), doc.x(), doc.y()}, view.Doc()->m_pOptions,
        view.Doc(), m_frame);
    box->m_nLevel = -1;
    box->m_nFlags |= kPlacedFlag;
    box->m_nFirstPage = page > 0 ? page : 1;
    box->StoreLayoutPosition();
    // A target exists only outside reports, so a box is either linked to a chart object or given a
    // fixed place on a page. On a chart without a target it gets neither.
    if (m_pAttachTarget)
        box->m_pLinked = m_pAttachTarget;
    else if (IsReportDoc(view))
        PlaceInReport(view, *box, page, doc, kStrPicturePlaced);
    m_pPlaced = static_cast<CPictureBox*>(view.Doc()->AddObject(std::move(box)));
    // Selected alone, because the pointer tool resizes only when exactly one object is selected.
    view.Select(m_pPlaced, false);
    ApplyToPictureBox(*m_pPlaced);
    m_set.m_nPointerMode = CDrawToolSet::kModeResizing;
    m_set.m_dragStart = m_set.m_dragLast = doc;
    // Handle 1 is just a start: with m_bSizingNew set, the pointer tool changes to the corner that
    // matches the direction of the drag.
    m_set.m_nHandle = 1;
    m_set.m_bSizingNew = true;
}

void CMediaTool::OnMouseMove(CGenView& view, Qt::KeyboardModifiers flags, QPoint point, bool buttonDown)
{
    view.viewport()->setCursor(Qt::CrossCursor);
    if (CPointerTool* pointer = m_set.Pointer())
        pointer->OnMouseMove(view, flags, point, buttonDown);
}

void CMediaTool::OnLButtonUp(CGenView& view, Qt::KeyboardModifiers flags, QPoint point)
{
    m_set.m_bSizingNew = false;
    if (view.Selection().isEmpty() || !m_pPlaced)
        return;
    m_set.Pointer()->OnLButtonUp(view, flags, point);
    CPictureBox* box = m_pPlaced;
    // Cleared before a picker opens: it runs its own event loop, and a release arriving meanwhile
    // must not handle this box a second time.
    m_pPlaced = nullptr;
    PageRect r = box->m_position.Normalized();
    // A click without dragging gives a box one inch square (a new box is
    // never less than a unit).
    if (r.Width() <= 1)
        r.right = r.left + 100;
    if (r.Height() <= 1)
        r.bottom = r.top + 100;
    box->m_position = r;
    box->m_nWidth = r.Width();
    box->m_nHeight = r.Height();
    // Recorded only now, with the final size, and before a picture is chosen. Cancelling the
    // choice leaves an empty frame in place.
    view.Edit().RecordPlaced(box);
    // With a family database the picture is one of its media records;
    // without one, a picture file.
    CTamrixDoc* database = view.Doc()->GetDatabaseDoc();
    CRecordPickService* pickers = GetRecordPickService();
    if (database && pickers) {
        RecordPickRequest request;
        request.doc = database;
        request.typeCode = LinkFlags::kCodeMedia;
        request.linkFlags = LinkFlags::kNoCreate;
        request.caption = ResString(kStrChoosePicture);
        request.parent = &view;
        int picked = 0;
        // Both tests are needed: the picker has to report success and have given a record number
        // above 0.
        if (pickers->PickRecord(request, picked) == 1 && picked > 0) {
            auto media = std::make_unique<CDrawMediaObj>(r, view.Doc()->m_pOptions, view.Doc());
            if (media->SetMediaRecord(picked))
                box->SetPicture(std::move(media), -1, view.IsPaged());
        }
    } else {
        const QString path = InstalledPictureChooser()
            ? InstalledPictureChooser()()
            : QFileDialog::getOpenFileName(&view, ResString(kStrChoosePicture), QString(),
                QStringLiteral("*.jpg *.jpeg *.png *.bmp *.gif"));
        if (!path.isEmpty()) {
            auto media = std::make_unique<CDrawMediaObj>(r, view.Doc()->m_pOptions, view.Doc());
            // The title is the file name without its last extension, so "a.b.jpg" gives "a.b".
            if (media->SetMediaFile(path, CDrawMediaObj::kPicture, QFileInfo(path).completeBaseName()))
                box->SetPicture(std::move(media), -1, view.IsPaged());
        }
    }
    m_set.m_nCurrentKind = kPointer;
    box->m_bSizedInChart = 1;
    view.Doc()->SetModifiedFlag();
    view.InvalidateAll();
    view.PostCommand(CGenView::kCmdPointerTool);
}

CPictureBox* CMediaTool::PlacePicture(CGenView& view, const QByteArray& bytes, QPoint device, QString* reason)
{
    // The bytes come from another program: decoded in memory, within the
    // reader's own allocation limit, before anything is added.
    int page = 0;
    const QPoint doc = view.DeviceToDoc(device, &page);
    auto media = std::make_unique<CDrawMediaObj>(PageRect{doc.x(), doc.y(), doc.x() + 1, doc.y() + 1},
        view.Doc()->m_pOptions, view.Doc());
    // Nothing has been added to the document yet, so a refused picture leaves it unchanged. The
    // sizes are tested because they are divided by below.
    if (!media->SetPictureData(bytes) || media->Picture().width() <= 0 || media->Picture().height() <= 0) {
        if (reason)
            *reason = media->LoadError();
        return nullptr;
    }
    // The result is not needed: when no folder takes the file, the picture is still placed from
    // memory.
    KeepPastedPictureFile(*media, bytes);
    // The picture's own size on a 96-dpi screen, no side above six inches.
    constexpr double kUnitsPerPixel = 100.0 / 96.0;
    constexpr int kLargestSide = 600;
    double w = media->Picture().width() * kUnitsPerPixel;
    double h = media->Picture().height() * kUnitsPerPixel;
    // Both sides shrink by the same factor: 1920 by 1080 pixels make 2000 by 1125 units, and these
    // become 600 by 337.
    if (const double largest = std::max(w, h); largest > kLargestSide) {
        w = w * kLargestSide / largest;
        h = h * kLargestSide / largest;
    }
    // A very thin picture can shrink to less than one unit; the least value of 1 keeps the
    // rectangle from being empty.
    const PageRect r{doc.x(), doc.y(), doc.x() + std::max(1, int(w)), doc.y() + std::max(1, int(h))};
    auto box = std::make_unique<CPictureBox>(r, view.Doc()->m_pOptions, view.Doc(), m_frame);
    box->m_nLevel = -1;
    box->m_nFlags |= kPlacedFlag;
    box->m_nFirstPage = page > 0 ? page : 1;
    box->m_nWidth = r.Width();
    box->m_nHeight = r.Height();
    box->StoreLayoutPosition();
    if (IsReportDoc(view))
        PlaceInReport(view, *box, page, doc, kStrPicturePlaced);
    auto* placed = static_cast<CPictureBox*>(view.Doc()->AddObject(std::move(box)));
    ApplyToPictureBox(*placed);
    // The picture was decoded in a rectangle of one unit and takes the box's rectangle here,
    // before the box takes it over.
    media->m_position = r;
    placed->SetPicture(std::move(media), -1, view.IsPaged());
    placed->m_bSizedInChart = 1;
    view.Edit().RecordPlaced(placed);
    return placed;
}
