/*
 * Carries a page through its cycle: set-up on first activation, loading of the owner view's
 * record, and saving when the page is left. Values pass both ways through DoDataExchange, with a
 * flag giving the direction. m_holdsData steers the cycle: LoadRecord raises it, TransferData and
 * SaveRecord return true at once while it is down, and a successful save or CancelEdit lowers it.
 * The properties window and the help are reached through optional hooks of TheRecordViewHost, each
 * tested before it is called.
 */
#include "ui/MyPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/DataControlMenu.h"
#include "ui/DataExchange.h"
#include "ui/DialogFonts.h"
#include "ui/DlgInit.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCommands.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>

CMyPage::CMyPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_templateId(templateId)
{
    // Without this a child widget shows its parent's background, and the palette colour set in
    // SetBackColor would not appear.
    setAutoFillBackground(true);
}

namespace {

enum : int { kStrToggleMark = 1812, kStrMarkWhat = 655 };

} // namespace

CMyPage::~CMyPage()
{
    // The properties window must not follow a page that is gone.
    if (const auto& clear = TheRecordViewHost().clearPropertiesPage)
        clear(this);
}

bool CMyPage::OnInitDialog()
{
    // The lists are filled before UpdateData shows the members, so that a value can find its
    // entry; when the data cannot be applied, the exchange is skipped.
    const bool applied = m_dlgInitData.isEmpty() ? ApplyDlgInitResource() : ExecuteDlgInit(m_dlgInitData);
    return applied && UpdateData(false);
}

bool CMyPage::ApplyDlgInitResource()
{
    const QByteArray data = LoadDlgInitResource(m_templateId);
    return data.isEmpty() || ExecuteDlgInit(data);
}

bool CMyPage::ExecuteDlgInit(QByteArrayView data)
{
    const int codePage = UserInterfaceCodePage();
    return ExecuteDlgInitData(*this, data, {codePage, codePage});
}

void CMyPage::OnDeleteItem()
{
    qDebug("Not Implemented Yet...");
}

void CMyPage::OnAddItem()
{
    qDebug("Not Implemented Yet...");
}

void CMyPage::OnItemResearch()
{
    qDebug("Not Implemented Yet...");
}

CMySheet* CMyPage::sheet() const
{
    return m_ownerView ? m_ownerView->sheet() : nullptr;
}

bool CMyPage::OnSetActive()
{
    // SetupPage may return early without raising m_setUp, so the set-up is tried again at the next
    // activation.
    if (!m_setUp)
        SetupPage();
    LoadRecord();
    return true;
}

bool CMyPage::OnKillActive()
{
    // The tab mark and OnPageLeft follow only a successful save; a refusal ends here and the owner
    // view is not told that the page was left.
    if (!SaveRecord())
        return false;
    UpdateSheetTab();
    if (m_ownerView)
        m_ownerView->OnPageLeft(this);
    return true;
}

void CMyPage::SetupPage()
{
    // Pages are set up in the sheet's fonts, which it has only once it is
    // initialised.
    const CMySheet* host = sheet();
    if (host && !host->isInitialised())
        return;
    // Kept apart from m_setUp so that OnInitDialog runs once even if SetupPage is called again. A
    // failed run is not repeated.
    if (!m_initDone) {
        m_initDone = true;
        m_initFailed = !OnInitDialog();
        if (m_initFailed)
            setEnabled(false);
    }
    const COptionsDoc& options = GetOptionsDoc();
    const QFont labels = MakePointFont(options.LabelsFont);
    // The fonts are set first, so SetupControls and the layout already find them in place.
    SetDialogFont(this, MakePointFont(options.PrimaryFont), &labels, 0);
    SetupControls();
    m_layout.Reposition(this);
    m_setUp = true;
}

void CMyPage::NotifyViewChanged()
{
    if (m_ownerView)
        m_ownerView->OnPageChanged(0, 0);
}

void CMyPage::LoadRecord()
{
    if (!m_ownerView || !m_ownerView->isRecordShown())
        return;
    // Raised before the transfer below, because TransferData does nothing for a page that holds no
    // data.
    m_holdsData = true;
    // The field with the focus: a record shown anew has its text selected,
    // so that typing replaces it; a record written while the user types in
    // it (a new record saved on its first keys) shows the same text, and the
    // cursor stays where the typing goes on.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // An edit field that has the focus outside this page is left alone.
    if (edit && !isAncestorOf(edit))
        edit = nullptr;
    const QString before = edit ? edit->text() : QString();
    const int cursor = edit ? edit->cursorPosition() : 0;
    // -1 records that nothing was selected; the restore below then puts back only the cursor.
    const int selectionStart = edit && edit->hasSelectedText() ? edit->selectionStart() : -1;
    const int selectionLength = edit ? int(edit->selectedText().size()) : 0;
    LoadFields();
    TransferData(false);
    // The QPointer has also become null if loading deleted the edit field, so a page may rebuild
    // its controls in LoadFields or in the exchange.
    if (!edit)
        return;
    if (edit->text() != before) {
        edit->selectAll();
    } else if (selectionStart >= 0) {
        edit->setSelection(selectionStart, selectionLength);
    } else {
        edit->deselect();
        edit->setCursorPosition(cursor);
    }
}

void CMyPage::UpdateSheetTab()
{
    if (CMySheet* host = sheet())
        host->SetPageMark(this, m_tabMark != 0);
}

void CMyPage::CancelEdit()
{
    if (m_pageRecordset && m_pageRecordset->IsOpen() && m_pageRecordset->GetEditMode() != dbEditNone)
        m_pageRecordset->CancelUpdate();
    // Lowered even when no edit was pending, so that a following SaveRecord returns true without
    // taking anything from the controls.
    m_holdsData = false;
}

bool CMyPage::SaveRecord()
{
    if (!m_holdsData)
        return true;
    if (!TransferData(true))
        return false; // the page keeps its data for correction
    m_commitAccepted = true;
    // Controls that hold pending input commit it here; one that refuses
    // clears the flag through RefuseCommit.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        // Qt sends editingFinished on Enter or when the focus leaves the field. A save can come
        // while the focus is still there, so the signal is sent by hand.
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            emit edit->editingFinished();
    }
    if (!m_commitAccepted)
        return false;
    m_holdsData = false;
    return true;
}

bool CMyPage::SavesWithRecord() const
{
    return m_ownerView && m_ownerView->IsSavingShownRecord();
}

bool CMyPage::TransferData(bool save)
{
    if (!m_holdsData)
        return true;
    if (!save) {
        // Only the showing direction points the properties window at this page; a save leaves that
        // window as it is.
        if (const auto& show = TheRecordViewHost().showPageProperties)
            show(this);
    }
    return UpdateData(save);
}

void CMyPage::DoDataExchange(CDataExchange&)
{
}

bool CMyPage::UpdateData(bool save)
{
    // Each call gets a fresh exchange object, so a failure in an earlier run does not carry over.
    CDataExchange dx(save);
    DoDataExchange(dx);
    return !dx.failed();
}

bool CMyPage::RefreshControls()
{
    // What was typed is taken in first, since showing the data again would overwrite it; a refused
    // value stops here with the controls as they are.
    if (m_holdsData)
        return TransferData(true) && TransferData(false);
    // Raised only to get through the test in TransferData and lowered again whatever the result,
    // so that a later SaveRecord does not take this page for a loaded one.
    m_holdsData = true;
    const bool result = TransferData(false);
    m_holdsData = false;
    return result;
}

void CMyPage::SetBackColor(const QColor& colour)
{
    if (colour == m_backColor)
        return;
    m_backColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    update();
}

void CMyPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = FormatMessage(ResString(kStrToggleMark), ResString(kStrMarkWhat));
    state.enabled = CanToggleMark();
}

void CMyPage::ToggleMark()
{
    if (m_markKind < 0 || !m_ownerView)
        return;
    CIDNameSet* recordset = m_ownerView->OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return;
    // The controls are read before the mark is set, because the TransferData(false) at the end
    // fills them again.
    TransferData(true);
    // A recordset without an owning document gets no mark, but the header and the page are still
    // refreshed.
    if (CRecordsetOwner* owner = GetRecordsetDocument(recordset))
        owner->SetRecordMark(recordset->m_ID, m_markKind, CRecordsetOwner::kMarkRefreshLists);
    m_ownerView->RefreshHeader();
    TransferData(false);
}

void CMyPage::OnContextHelp()
{
    if (const auto& show = TheRecordViewHost().showHelpTopic)
        show(HelpTopic());
}

QWidget* CMyPage::ContextMenuTarget(const QPoint& pos)
{
    QWidget* child = childAt(pos);
    // A label or a frame belongs to the control it names: the menu is for
    // the controls that take the focus.
    while (child && child != this && child->focusPolicy() == Qt::NoFocus)
        child = child->parentWidget();
    // Reaching the page itself means that no control on the way up from the point takes the focus.
    if (!child || child == this || !child->isVisible())
        return this;
    child->setFocus(Qt::MouseFocusReason);
    return child;
}

void CMyPage::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for by key has no point to look under; (-1, -1) lies outside the page, so
    // ContextMenuTarget returns the page.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos() : QPoint(-1, -1);
    QWidget* target = ContextMenuTarget(at);
    if (target != this) {
        ShowDataControlMenu(target, event);
    } else {
        std::unique_ptr<QMenu> menu = MakeDataControlMenu(this);
        // exec returns only once the menu is closed, so the local pointer may own the menu.
        menu->exec(mapToGlobal(QPoint(0, 0)));
    }
    event->accept();
}

void CMyPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnContextHelp();
        event->accept();
        return;
    }
    // Escape is used up only while there is a new item to cancel; otherwise it goes on to QWidget,
    // which lets it pass to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CanCancelNewItem()) {
        CancelNewItem();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMyPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnResize(event->size().width(), event->size().height());
}

void CMyPage::OnResize(int, int)
{
    m_layout.Reposition(this);
}
