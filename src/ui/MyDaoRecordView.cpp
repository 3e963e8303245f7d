#include "ui/MyDaoRecordView.h"
#include "foundation/CountStrings.h"
#include "ui/ControlNames.h"

#include "database/MarkedRecords.h"
#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordTransaction.h"
#include "ui/ViewKinds.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/ActivationFlags.h"
#include "ui/Commands.h"
#include "ui/DialogFonts.h"
#include "ui/FrameCaption.h"
#include "ui/MyPage.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/MySheet.h"
#include "ui/PickDialog.h"
#include "ui/RecordViewCitations.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ViewButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <utility>

namespace {

// Strings of the view's messages and captions.
enum : int {
    kStrRecordNotFound = 589,     // no record with the ID %d
    kStrRecordWord = 592,         // "(%d %s)": the word after the record count
    kStrBrowseCount = 2121,       // the caption's count while a browse list is in force
    kStrConfirmDelete = 2622,     // delete the %s %d "%s"?
    kStrRecordsDeleted = 41835,
    kStrDeleteCaption = 41659,
    kStrNewRecordNumber = 41572,  // the number field of a record being added
    kStrBrowseListEnded = 41686,  // the last browse entry was deleted
    kStrRecordLocked = 41573,     // the record cannot be edited: shown read-only
};

// The header band: distance of its controls from the view's edges.
constexpr int kHeaderMargin = 10;
constexpr int kHeaderTop = 6;
// Controls of derived views that sit on the view's bottom edge.
constexpr int kBottomRowControls[] = {1181, 1185, 1208, 1184, 1183, 1993, 2065, 2064, 1111, 1114, 1656, 1248, 1242,
    1244, 1681};

// Swallows the focus-out events that QWidget's destructor sends while it
// closes a record view whose field has the focus. By then the derived view
// is already destroyed, so the fields' handlers (a look-up on leaving the
// number field, a page's save on leaving its field, an in-place editor's
// commit) would run on a half-destroyed view. A child of the view: it lives
// until QWidget's destructor deletes the children, after the close.
class TeardownFocusGuard : public QObject
{
public:
    explicit TeardownFocusGuard(QWidget* view)
        : QObject(view)
        , m_view(view)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusAboutToChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && (widget == m_view || m_view->isAncestorOf(widget));
    }

private:
    QWidget* m_view;
};

} // namespace

RecordViewHost& TheRecordViewHost()
{
    static RecordViewHost host;
    return host;
}

CMyDaoRecordView::CMyDaoRecordView(CTamrixDoc* document, int viewKind, QWidget* parent)
    : QWidget(parent)
    , m_database(document)
    , m_viewKind(viewKind)
    , m_backColor(QApplication::palette().color(QPalette::Button))
    , m_brushColor(m_backColor)
{
    BuildHeader();
    m_sheet = new CMySheet(this, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_sheet, 1);
    if (m_database) {
        connect(m_database, &CTamrixDoc::updateHint, this,
            [this](QObject* sender, int hint, QObject* object) { OnUpdate(sender, hint, object); });
    }
}

CMyDaoRecordView::~CMyDaoRecordView()
{
    new TeardownFocusGuard(this);
}

void CMyDaoRecordView::BuildHeader()
{
    // The band is placed by LayoutHeader, not by a layout: its rule keeps the
    // button at the right edge and lets the name field take what is left.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("header"));
    m_numberField = new QLineEdit(m_header);
    NameControl(m_numberField, u"recordNumberField", 1235);
    m_numberField->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), m_numberField));
    m_nameField = new QLineEdit(m_header);
    NameControl(m_nameField, u"recordNameField", 1234);
    m_nameField->setReadOnly(true);
    m_browseButton = new CViewButton(m_header);
    NameControl(m_browseButton, u"recordBrowseButton", 2048);
    connect(m_numberField, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int id = m_numberField->text().toInt(&ok);
        if (ok && id > 0)
            GoToRecord(id, false);
        else
            RefreshHeader();
    });
    connect(m_browseButton, &QToolButton::clicked, this, [this] {
        // The button shows whether a list is in force; a click asks for the
        // list, and the state follows what the list run decides.
        m_browseButton->SetCheck(m_browseActive);
        emit browseListRequested();
    });
}

void CMyDaoRecordView::LayoutHeader()
{
    // The fields take the height of the header font; the band holds them
    // with a margin above and below.
    const int fieldHeight = qMax(m_numberField->sizeHint().height(), m_nameField->sizeHint().height());
    m_header->setFixedHeight(fieldHeight + 2 * kHeaderTop);
    const int clientRight = width();
    const int numberWidth = qMax(90, m_numberField->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    m_numberField->setGeometry(kHeaderMargin, kHeaderTop, numberWidth, fieldHeight);
    int nameRight = clientRight - kHeaderMargin;
    if (!m_browseButton->isHidden()) {
        const QSize button = m_browseButton->sizeHint();
        m_browseButton->setGeometry(clientRight - kHeaderMargin - button.width(), kHeaderTop, button.width(),
            button.height());
        nameRight = m_browseButton->x();
    }
    const int nameLeft = m_numberField->geometry().right() + 1 + kHeaderMargin;
    m_nameField->setGeometry(nameLeft, kHeaderTop, qMax(0, nameRight - nameLeft), fieldHeight);
    // Controls of the bottom row keep their place across the view and sit
    // on its bottom edge.
    for (const int id : kBottomRowControls) {
        if (auto* control = FindControlWidget(this, id, Qt::FindDirectChildrenOnly)) {
            QRect at = control->geometry();
            at.moveTop(height() - kHeaderMargin - at.height());
            control->setGeometry(at);
        }
    }
}

void CMyDaoRecordView::SetHeaderLookups(const HeaderLookup& byNumber, const HeaderLookup& byName)
{
    const auto lookUpWhenChanged = [this](QLineEdit* field, const HeaderLookup& lookup) {
        connect(field, &QLineEdit::editingFinished, this, [field, lookup] {
            if (field->isModified())
                lookup(field->text());
        });
    };
    if (byNumber) {
        disconnect(m_numberField, &QLineEdit::returnPressed, this, nullptr);
        lookUpWhenChanged(m_numberField, byNumber);
    }
    if (byName) {
        m_nameField->setReadOnly(false);
        lookUpWhenChanged(m_nameField, byName);
    }
}

int CMyDaoRecordView::kindNameString() const
{
    const RecordKindInfo* row = FindKindOfView(m_viewKind);
    return !row ? 0 : row->singularId ? row->singularId : row->nameId;
}

int CMyDaoRecordView::newCommandString() const
{
    const RecordKindInfo* row = FindKindOfView(m_viewKind);
    return row ? row->newId : 0;
}

int CMyDaoRecordView::deleteCommandString() const
{
    const RecordKindInfo* row = FindKindOfView(m_viewKind);
    return row ? row->deleteId : 0;
}

// ---- Initialisation -------------------------------------------------------

void CMyDaoRecordView::OnInitialUpdate()
{
    if (m_initialised)
        return;
    CIDNameSet* recordset = OnGetRecordset();
    UpdateCaption(true);
    const COptionsDoc& options = GetOptionsDoc();
    if (m_fullSheet)
        m_header->hide();
    const QFont labels = MakePointFont(options.LabelsFont);
    SetDialogFont(m_header, MakePointFont(options.PrimaryFont), &labels, 0);
    RegisterLayout();
    m_sheet->OnInitDialog();
    LayoutHeader();
    // The window takes its kind's colour; a window made again after the
    // colours changed takes the new one.
    if (const auto& colourOf = TheRecordViewHost().backColourOf) {
        const QColor colour = colourOf(m_viewKind);
        if (colour.isValid())
            SetBackColor(colour, 0);
    }
    m_initialised = true;
    if (recordset && recordset->IsOpen() && !m_optionsView) {
        // An empty table opens on a new record ready to be typed into.
        if (recordset->IsBOF() && recordset->IsEOF() && recordset->GetEditMode() == dbEditNone)
            StartNewRecord();
    }
    ShowRecord();
}

// ---- The shown record -----------------------------------------------------

int CMyDaoRecordView::GetShownID()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen() || recordset->GetEditMode() == dbEditAdd)
        return 0;
    if (recordset->IsBOF() || recordset->IsEOF())
        return 0;
    return recordset->m_ID;
}

DbDatabase* CMyDaoRecordView::HostDatabase()
{
    if (CIDNameSet* recordset = OnGetRecordset())
        return recordset->GetDatabase();
    return m_database ? m_database->GetDatabase() : nullptr;
}

bool CMyDaoRecordView::IsAddingRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    return recordset && recordset->IsOpen() && recordset->GetEditMode() == dbEditAdd;
}

void CMyDaoRecordView::ReadScrollState(CIDNameSet* recordset)
{
    m_nextPossible = m_lastPossible = m_backwardPossible = false;
    if (!recordset || !recordset->IsOpen())
        return;
    const long count = recordset->GetRecordCount();
    if (recordset->GetEditMode() == dbEditAdd) {
        // A new record stands after the row that was current: every saved
        // row lies behind it.
        m_backwardPossible = count > 0;
        return;
    }
    if (recordset->GetEditMode() != dbEditNone || count <= 1)
        return;
    const DbBookmark here = recordset->GetBookmarkSafe();
    if (here == 0)
        return;
    try {
        recordset->MoveFirst();
        const DbBookmark first = recordset->GetBookmarkSafe();
        recordset->MoveLast();
        const DbBookmark last = recordset->GetBookmarkSafe();
        recordset->SetBookmarkSafe(here);
        m_backwardPossible = here != first;
        m_nextPossible = m_lastPossible = here != last;
    } catch (const DbException&) {
        recordset->SetBookmarkSafe(here); // an unreadable position: no moves offered
    }
}

bool CMyDaoRecordView::ShowRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    m_recordReadOnly = false;
    ReadScrollState(recordset);
    if (recordset && recordset->IsOpen() && recordset->GetEditMode() == dbEditNone && recordset->CanUpdate()
        && !recordset->IsBOF() && !recordset->IsEOF()) {
        try {
            recordset->Edit();
        } catch (const DbException& error) {
            // The record stays where it is, shown read-only: moving on to
            // another record or a blank new one would hide from the user
            // which record failed and invite typing into the wrong one.
            m_recordReadOnly = true;
            ErrorBoxResStr(kStrRecordLocked, error.GetDescription());
        }
    }
    for (CMyPage* page : m_sheet->allPages())
        page->UpdateSheetTab();
    m_recordShown = true;
    SetPagesReadOnly(m_recordReadOnly);
    if (CMyPage* page = m_sheet->GetActivePage(); page && m_sheet->isInitialised()) {
        if (!page->isSetUp())
            page->SetupPage();
        page->LoadRecord();
    }
    const bool result = TransferData(false);
    emit recordShown(GetShownID());
    return result;
}

void CMyDaoRecordView::SetPagesReadOnly(bool readOnly)
{
    for (CMyPage* page : m_sheet->allPages())
        page->setEnabled(!readOnly);
}

bool CMyDaoRecordView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    return true;
}

void CMyDaoRecordView::RefreshHeader()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return;
    const bool adding = recordset->GetEditMode() == dbEditAdd;
    const bool hasRow = adding || (!recordset->IsBOF() && !recordset->IsEOF());
    bool marked = false;
    if (adding || !hasRow) {
        m_numberField->setText(adding ? ResString(kStrNewRecordNumber) : QString());
        m_nameField->clear();
    } else {
        m_numberField->setText(QString::number(recordset->m_ID));
        // A record window's code is its records' type (RecordKindRegistry.h).
        if (m_database)
            marked = m_database->SetRecordMark(
                         recordset->m_ID, RecordTypeOfView(m_viewKind), CRecordsetOwner::kMarkQuery)
                > 0;
        m_nameField->setText(recordset->FormatDisplayName(0, 1, QString()));
    }
    const bool enabled = hasRow && !adding;
    m_numberField->setEnabled(enabled);
    m_nameField->setEnabled(enabled);
    m_browseButton->setEnabled(enabled);
    QFont font = m_nameField->font();
    font.setUnderline(marked);
    m_nameField->setFont(font);
    m_numberField->setFont(font);
}

void CMyDaoRecordView::HighlightRecordNumber(bool on)
{
    QPalette pal = m_numberField->palette();
    pal.setColor(QPalette::Base, on ? QApplication::palette().color(QPalette::Highlight)
                                    : QApplication::palette().color(QPalette::Base));
    m_numberField->setPalette(pal);
    m_numberField->update();
}

// ---- Saving -----------------------------------------------------------------

bool CMyDaoRecordView::SaveRecord()
{
    return false; // a view that does not say how it saves must not move
}

bool CMyDaoRecordView::SavePages()
{
    for (CMyPage* page : m_sheet->allPages()) {
        if (!page->SaveRecord())
            return false;
    }
    return true;
}

bool CMyDaoRecordView::SaveShownRecord()
{
    // A view without a row of its own saves its pages alone in the change.
    CIDNameSet* recordset = OnGetRecordset();
    if (recordset && (!recordset->IsOpen() || recordset->GetEditMode() == dbEditNone))
        return true;
    if (!TransferData(true))
        return false;
    if (recordset && recordset->GetEditMode() == dbEditAdd && DropsNewRecord()) {
        CancelRecord();
        return true;
    }
    // What was typed into the row, in the members alone for pages that are
    // not shown: put back into the row should the change fail.
    m_typedAdding = recordset && recordset->GetEditMode() == dbEditAdd;
    m_typedRow = recordset ? FieldValuesOf(*recordset) : QVariantList();
    QList<CMyPage*> holding;
    for (CMyPage* page : m_sheet->allPages()) {
        if (page->holdsData())
            holding << page;
    }
    m_savingShown = true;
    const bool saved = RunAllOrNothing(
        HostDatabase(), [&] { return SavePages() && WritePendingRows() && WriteRecord(); });
    m_savingShown = false;
    if (!saved) {
        // The pages saved let their data go; nothing was kept, so each
        // holds what it showed again.
        for (CMyPage* page : holding)
            page->HoldDataAgain();
        PendingRowsLost();
        RestoreFailedEdit();
        m_typedRow.clear();
        m_typedAdding = false;
        return false;
    }
    m_typedRow.clear();
    m_typedAdding = false;
    PendingRowsWritten();
    return true;
}

bool CMyDaoRecordView::WritePendingRows()
{
    for (CMyPage* page : m_sheet->allPages()) {
        if (!page->WritePendingRows())
            return false;
    }
    return true;
}

void CMyDaoRecordView::PendingRowsWritten()
{
    for (CMyPage* page : m_sheet->allPages())
        page->PendingRowsWritten();
}

void CMyDaoRecordView::PendingRowsLost()
{
    for (CMyPage* page : m_sheet->allPages())
        page->PendingRowsLost();
}

void CMyDaoRecordView::RestoreFailedEdit()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen() || recordset->GetEditMode() != dbEditNone)
        return;
    if (m_typedAdding && !m_typedRow.isEmpty()) {
        // A new record whose write was undone: it is being added again,
        // with what was typed.
        try {
            recordset->AddNew();
            for (int i = 0; i < m_typedRow.size() && i < recordset->GetFieldCount(); ++i) {
                if (m_typedRow.at(i).isValid() && recordset->GetFieldValue(i) != m_typedRow.at(i))
                    recordset->SetFieldValue(i, m_typedRow.at(i));
            }
        } catch (const DbException&) {
            return; // the record cannot be added again: the failed save was already shown
        }
        RefreshHeader();
        TransferData(true);
        return;
    }
    if (GetShownID() == 0)
        return;
    try {
        // The edit starts from the row as stored (a write of it undone with
        // the change would otherwise be taken for the stored values and never
        // be written again), and takes what was typed back: what the save
        // began with, or what the members still hold.
        const QVariantList typed = m_typedRow.isEmpty() ? FieldValuesOf(*recordset) : m_typedRow;
        recordset->Move(0);
        recordset->Edit();
        for (int i = 0; i < typed.size() && i < recordset->GetFieldCount(); ++i) {
            if (recordset->GetFieldValue(i) != typed.at(i))
                recordset->SetFieldValue(i, typed.at(i));
        }
    } catch (const DbException&) {
        return; // the row cannot be edited again: the failed save was already shown
    }
    TransferData(true);
}

QVariantList CMyDaoRecordView::FieldValuesOf(const DbRecordset& recordset)
{
    QVariantList values;
    try {
        for (int i = 0; i < recordset.GetFieldCount(); ++i)
            values << recordset.GetFieldValue(i);
    } catch (const DbException&) {
        return {}; // no current row: nothing typed to keep
    }
    return values;
}

bool CMyDaoRecordView::WriteRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return true;
    const int mode = recordset->GetEditMode();
    if (mode == dbEditNone)
        return true;
    if (!recordset->HasChangedFields()) {
        // Nothing typed: a new record is not written, an edit not saved.
        if (mode == dbEditAdd)
            CancelRecord();
        else
            recordset->CancelUpdate();
        return true;
    }
    recordset->Update();
    if (recordset->GetEditMode() != dbEditNone)
        return false; // refused: the set has said why, and the typed values stay
    if (mode == dbEditAdd) {
        recordset->SetBookmarkSafe(recordset->GetLastModifiedBookmark());
        UpdateCaption(true);
        RefreshHeader(); // the header names the record it now is
    }
    return true;
}

bool CMyDaoRecordView::CommitNewRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen() || recordset->GetEditMode() != dbEditAdd)
        return true;
    const long before = recordset->GetRecordCount();
    try {
        recordset->Update();
    } catch (const DbException& error) {
        // Every engine error fails the commit, "update without edit" too:
        // the new record was not written, and its typed values stay.
        ErrorBox("%s", error.GetDescription());
        return false;
    }
    // A save that did not end the add failed, whatever the engine called it.
    if (recordset->GetEditMode() != dbEditNone)
        return false;
    recordset->SetBookmarkSafe(recordset->GetLastModifiedBookmark());
    if (recordset->GetRecordCount() != before + 1) {
        const DbBookmark added = recordset->GetLastModifiedBookmark();
        recordset->Reopen();
        recordset->SetBookmarkSafe(added);
    }
    UpdateCaption(true);
    return true;
}

void CMyDaoRecordView::CancelRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (recordset && recordset->IsOpen() && recordset->GetEditMode() != dbEditNone)
        recordset->CancelUpdate();
    for (CMyPage* page : m_sheet->allPages())
        page->CancelEdit();
}

void CMyDaoRecordView::OnRecordCancel()
{
    if (GetOptionsDoc().Editing == 1)
        return;
    CancelRecord();
    ShowRecord();
}

void CMyDaoRecordView::RefreshRecordset()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!m_recordShown || ActivationFlags::pickerOpen() || !recordset || !recordset->IsOpen()
        || recordset->GetEditMode() == dbEditAdd)
        return;
    if (recordset->GetEditMode() != dbEditNone)
        recordset->CancelUpdate(); // the shown record was saved before the view was left
    recordset->Reopen();
}

// ---- Moving -----------------------------------------------------------------

bool CMyDaoRecordView::GoToRecord(int id, bool quiet)
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return false;
    if (id != 0 && id == GetShownID()) {
        if (!SaveRecord())
            return false;
        ShowRecord();
        return true;
    }
    if (!SaveRecord())
        return false;
    if (recordset->GetEditMode() != dbEditNone)
        recordset->CancelUpdate(); // saved: what is left pending holds no change

    const int fromId = GetShownID();
    CMyPage* page = m_sheet->GetActivePage();
    const int fromSubId = page ? page->GetSubItemID() : 0;
    const int pageIndex = m_sheet->GetActiveIndex();
    const DbBookmark remembered = recordset->GetBookmarkSafe();
    const QString oldIndex = recordset->GetCurrentIndex();
    if (page)
        page->OnLeaveRecord();

    bool found = false;
    DbBookmark target = remembered;
    if (recordset->SetIndex(QStringLiteral("PrimaryKey"), true)) {
        try {
            found = recordset->Seek(QStringLiteral("="), {id});
        } catch (const DbException&) {
            found = false;
        }
        if (found)
            target = recordset->GetBookmarkSafe();
    }
    if (!found && !quiet)
        ErrorBoxRes(kStrRecordNotFound, id);
    if (!oldIndex.isEmpty() && oldIndex != recordset->GetCurrentIndex())
        recordset->SetIndex(oldIndex, true);
    recordset->SetBookmarkSafe(target);

    const int shown = GetShownID();
    if (m_browseActive && !m_browseIDs.isEmpty()
        && (m_browseCursor < 0 || m_browseCursor >= m_browseIDs.size() || m_browseIDs.at(m_browseCursor) != shown)) {
        const qsizetype at = m_browseIDs.indexOf(shown);
        if (at >= 0)
            m_browseCursor = int(at);
    }
    ShowRecord();
    if (page && m_sheet->GetActiveIndex() == pageIndex && fromSubId > 0)
        page->SelectSubItem(fromSubId);
    if (found && !quiet && TheRecordViewHost().addHistoryEntry) {
        CMyPage* now = m_sheet->GetActivePage();
        TheRecordViewHost().addHistoryEntry(this, fromId, fromSubId, shown, now ? now->GetSubItemID() : 0,
            m_sheet->GetActiveIndex());
    }
    return found;
}

bool CMyDaoRecordView::OnMove(int command)
{
    const qsizetype n = m_browseIDs.size();
    if (m_browseActive && n > 0) {
        int target = -1;
        switch (command) {
        case kCmdFirstRecord: target = 0; break;
        case kCmdLastRecord: target = int(n - 1); break;
        case kCmdNextRecord: target = int(qMin<qsizetype>(m_browseCursor + 1, n - 1)); break;
        case kCmdPreviousRecord: target = qMax(m_browseCursor - 1, 0); break;
        default: return false;
        }
        const int before = m_browseCursor;
        m_browseCursor = target;
        if (GoToRecord(m_browseIDs.at(target), false))
            return true;
        m_browseCursor = before; // refused or missing: the cursor stays with the shown record
        return false;
    }
    if (CMyPage* page = m_sheet->GetActivePage())
        page->OnLeaveRecord();
    return MoveRecordset(command);
}

bool CMyDaoRecordView::MoveRecordset(int command)
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return false;
    if (!SaveRecord())
        return false;
    if (recordset->GetEditMode() != dbEditNone)
        recordset->CancelUpdate();
    try {
        switch (command) {
        case kCmdFirstRecord: recordset->MoveFirst(); break;
        case kCmdLastRecord: recordset->MoveLast(); break;
        case kCmdNextRecord:
            recordset->MoveNext();
            if (recordset->IsEOF())
                recordset->MoveLast();
            break;
        case kCmdPreviousRecord:
            recordset->MovePrev();
            if (recordset->IsBOF())
                recordset->MoveFirst();
            break;
        default: return false;
        }
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
    }
    ShowRecord();
    return true;
}

bool CMyDaoRecordView::IsCommandEnabled(int command)
{
    CIDNameSet* recordset = OnGetRecordset();
    const qsizetype n = m_browseIDs.size();
    const bool browsing = m_browseActive && n > 0;
    switch (command) {
    case kCmdNextRecord:
        if (browsing)
            return m_browseCursor + 1 < n;
        if (recordset && recordset->IsOpen()) {
            const long count = recordset->GetRecordCount();
            if (count == 0 && !recordset->IsEOF() && m_database
                && m_database->OfferDatabaseMaintenance(false, 0, QString()))
                return true;
            if (count > m_knownRecordCount)
                m_knownRecordCount = count;
        }
        return m_nextPossible;
    case kCmdLastRecord:
        return browsing ? m_browseCursor + 1 < n : m_lastPossible;
    case kCmdFirstRecord:
    case kCmdPreviousRecord:
        return browsing ? m_browseCursor > 0 : m_backwardPossible;
    case kCmdNewRecord:
    case kCmdDeleteRecord:
        return GetOptionsDoc().Editing != 1 && recordset != nullptr;
    case kCmdCancelRecord:
        return GetOptionsDoc().Editing != 1;
    case kCmdCancel: {
        const CMyPage* page = m_sheet->GetActivePage();
        return page && page->CanCancelNewItem();
    }
    case kCmdFind:
    case kCmdFindNext:
        // Find searches the focused text field or the database's notes: a
        // record window on an open database offers it, and the main window
        // runs it.
        return m_database && m_database->GetDatabase();
    case kCmdToggleMark: {
        CommandState state;
        if (const CMyPage* page = m_sheet->GetActivePage())
            page->OnUpdateToggleMark(state);
        return state.enabled;
    }
    default:
        // The edit, formatting, citation and research commands.
        return CRecordViewCommands::UpdateForView(*this, command).enabled;
    }
}

bool CMyDaoRecordView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        return OnMove(command);
    case kCmdNewRecord:
        return OnRecordNew();
    case kCmdDeleteRecord:
        OnRecordDelete();
        return true;
    case kCmdCancelRecord:
        OnRecordCancel();
        return true;
    case kCmdCancel:
        return m_sheet->GetActivePage()->CancelNewItem();
    case kCmdToggleMark:
        m_sheet->GetActivePage()->ToggleMark();
        return true;
    case kCmdFind:
    case kCmdFindNext:
        return false; // the main window's find settings do the search
    default:
        return CRecordViewCommands::RunForView(*this, command);
    }
}

QString CMyDaoRecordView::CommandText(int command) const
{
    if (command == kCmdToggleMark) {
        CommandState state;
        if (const CMyPage* page = m_sheet->GetActivePage())
            page->OnUpdateToggleMark(state);
        return state.text;
    }
    int stringId = command;
    if (command == kCmdNewRecord && newCommandString())
        stringId = newCommandString();
    else if (command == kCmdDeleteRecord && deleteCommandString())
        stringId = deleteCommandString();
    // "prompt\ncommand text": the part after the line feed names the command.
    return ResString(stringId).section(QLatin1Char('\n'), 1, 1);
}

QString CMyDaoRecordView::CommandLabel(int command)
{
    if (const int own = m_commandLabels.value(command))
        return ResString(own);
    if (command == kCmdToggleMark)
        return CommandText(command);
    return CRecordViewCommands::UpdateForView(*this, command).text;
}

// ---- New and delete ---------------------------------------------------------

void CMyDaoRecordView::StartNewRecord()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (recordset && recordset->IsOpen() && recordset->CanUpdate())
        recordset->AddNew();
}

void CMyDaoRecordView::ActivatePage(int index)
{
    m_sheet->SetActivePage(index);
}

bool CMyDaoRecordView::OnRecordNew()
{
    if (!TransferData(true))
        return false;
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return false;
    // What was typed into the record shown (a new one too) is saved first.
    if (!SaveRecord())
        return false;
    if (recordset->GetEditMode() == dbEditAdd) {
        // A new record left blank is the new record asked for.
        ActivatePage(0);
        FocusFirstField();
        return true;
    }
    if (recordset->GetEditMode() != dbEditNone)
        recordset->CancelUpdate();
    // The first page is where a new record starts; it holds no data now, so
    // leaving the current page cannot be refused.
    ActivatePage(0);
    StartNewRecord();
    ShowRecord();
    FocusFirstField();
    return recordset->GetEditMode() == dbEditAdd;
}

void CMyDaoRecordView::FocusFirstField()
{
    CMyPage* page = m_sheet->GetActivePage();
    if (!page)
        return;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (edit->isEnabled() && !edit->isReadOnly() && edit->isVisibleTo(page) && edit->focusPolicy() != Qt::NoFocus) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return;
        }
    }
}

int CMyDaoRecordView::DeleteRecordWithLinks(int id)
{
    CIDNameSet* recordset = OnGetRecordset();
    return recordset ? recordset->DeleteWithLinks(id, 0) : -1;
}

void CMyDaoRecordView::OnRecordDelete()
{
    CIDNameSet* recordset = OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return;
    if (recordset->GetEditMode() == dbEditAdd) {
        CancelRecord();
        if (!recordset->IsEOF() && !recordset->IsBOF())
            recordset->Move(0);
    } else {
        const int id = GetShownID();
        if (id == 0)
            return;
        QString kindName;
        if (const int word = kindNameString())
            LoadResString(kindName, word);
        const QString name = recordset->FormatDisplayName(0, 1, QString());
        QString question;
        LoadResString(question, kStrConfirmDelete, 0x80);
        if (!WarnConfirmText(FormatMessage(question, kindName, id, name)))
            return;
        if (recordset->GetEditMode() != dbEditNone)
            recordset->CancelUpdate();
        const int removed = DeleteRecordWithLinks(id);
        if (removed < 0) {
            ShowRecord(); // the reason was shown; the record stays
            return;
        }
        MessageBoxRes(1, kStrDeleteCaption, FormatText(ResCountString(kStrRecordsDeleted, {removed}), removed),
            ResString(kStrDeleteCaption));
        if (m_browseActive && !m_browseIDs.isEmpty()) {
            if (m_browseCursor >= 0 && m_browseCursor < m_browseIDs.size()) {
                m_browseIDs.removeAt(m_browseCursor);
                if (m_browseCursor < m_listedIDs.size())
                    m_listedIDs.removeAt(m_browseCursor);
            }
            if (m_browseCursor >= m_browseIDs.size())
                --m_browseCursor;
            if (m_browseCursor < 0) {
                InfoBoxRes(kStrBrowseListEnded);
                ClearBrowseList();
            } else {
                // The deleted row is gone: put the set on a row before going.
                recordset->Reopen();
                if (GoToRecord(m_browseIDs.at(m_browseCursor), false))
                    return;
            }
        }
        recordset->Reopen();
        try {
            if (!recordset->IsEOF())
                recordset->MoveNext();
            if (recordset->IsEOF() && !recordset->IsBOF())
                recordset->MovePrev();
        } catch (const DbException&) {
            // An empty set after the delete stands at its end: the view shows a new record.
        }
    }
    UpdateCaption(true);
    if (recordset->IsEOF() || recordset->IsBOF()) {
        ActivatePage(0);
        StartNewRecord();
    }
    ShowRecord();
}

// ---- Browse lists -----------------------------------------------------------

void CMyDaoRecordView::SetBrowseList(CIDNameSet* recordset)
{
    if (!recordset)
        return;
    QList<int> ids;
    if (recordset->IsOpen()) {
        const long count = recordset->GetRecordCount();
        ids.reserve(count);
        try {
            if (count > 0) {
                recordset->MoveFirst();
                while (!recordset->IsEOF()) {
                    ids.append(recordset->m_ID);
                    recordset->MoveNext();
                }
                recordset->MoveFirst();
            }
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
        }
    }
    SetBrowseIds(ids);
}

void CMyDaoRecordView::SetBrowseIds(const QList<int>& ids)
{
    if (ids.isEmpty()) {
        m_browseButton->SetCheck(false);
        m_browseActive = false;
        m_savedFilterPresent = false;
        m_browseIDs.clear();
        m_listedIDs.clear();
        m_browseCursor = -1;
        UpdateCaption(true);
        return;
    }
    m_browseButton->SetCheck(true);
    m_browseActive = true;
    m_savedFilterPresent = true;
    m_browseIDs = ids;
    m_listedIDs = ids;
    const int shown = GetShownID();
    const qsizetype at = m_browseIDs.indexOf(shown);
    if (at < 0) {
        m_browseCursor = 0;
        GoToRecord(m_browseIDs.first(), false);
    } else {
        m_browseCursor = int(at);
    }
    UpdateCaption(true);
}

void CMyDaoRecordView::ClearBrowseList()
{
    if (!m_browseActive)
        return;
    m_browseActive = false;
    m_savedFilterPresent = false;
    m_savedFilter = {};
    m_browseIDs.clear();
    m_listedIDs.clear();
    m_browseCursor = -1;
    m_browseButton->SetCheck(false);
    UpdateCaption(true);
    if (m_database)
        m_database->Marks().SetBrowseListSet(m_viewKind, m_browseIDs);
}

int CMyDaoRecordView::EditBrowseList(CPickDialog& picker, const PickerRunner& run)
{
    if (!m_browseButton || !SaveRecord())
        return 0;
    picker.m_BrowseListMode = true;
    picker.m_UseListAllowed = true;
    picker.m_ChosenID = GetShownID();
    picker.m_ResultIDs = &m_browseIDs;
    picker.m_ListedIDCopy = &m_listedIDs;
    if (m_savedFilterPresent) {
        picker.m_SavedFilter = m_savedFilter;
        picker.m_SavedFilterPresent = true;
    }
    const int result = run ? run(picker) : picker.DoModal();
    // The picker keeps no pointer into the view past its run.
    picker.m_ResultIDs = nullptr;
    picker.m_ListedIDCopy = nullptr;
    int toShow = result == CPickDialog::kPickCancel ? 0 : picker.m_ChosenID;
    if (result == CPickDialog::kPickList && m_browseIDs.isEmpty()) {
        // An empty list handed back browses nothing: the list ends.
        m_browseActive = true;
        ClearBrowseList();
    } else if (result == CPickDialog::kPickList) {
        m_savedFilter = picker.m_Filter;
        m_savedFilterPresent = true;
        m_browseActive = true;
        if (m_listedIDs.size() != m_browseIDs.size())
            m_listedIDs = m_browseIDs;
        if (picker.m_ListMode != CPickDialog::kListNames) {
            m_browseCursor = int(picker.m_ListedIDs.lastIndexOf(toShow));
            if (m_browseCursor < 0 || m_browseCursor >= m_browseIDs.size()) {
                m_browseCursor = 0;
                toShow = m_browseIDs.first();
            }
        } else if (m_browseCursor < 0 || m_browseCursor >= m_browseIDs.size()) {
            m_browseCursor = 0; // GoToRecord puts it on the record shown
        }
        UpdateCaption(true);
        if (m_database)
            m_database->Marks().SetBrowseListSet(m_viewKind, m_browseIDs);
    } else if (result == CPickDialog::kPickClear) {
        ClearBrowseList();
    }
    if (!m_browseActive)
        m_browseButton->SetCheck(false);
    else
        m_browseButton->SetCheck(true);
    if (toShow < 1 || toShow == GetShownID())
        ShowRecord();
    else
        GoToRecord(toShow, false);
    return result;
}

// ---- Caption ------------------------------------------------------------------

int CMyDaoRecordView::KindCaptionString() const
{
    return ViewCaptionId(m_viewKind);
}

void CMyDaoRecordView::UpdateCaption(bool withCount)
{
    QString title = m_database ? m_database->GetTitle() : QString();
    if (const int kindString = KindCaptionString()) {
        const QString kind = ResString(kindString);
        if (!kind.isEmpty())
            title += (title.isEmpty() ? QString() : QStringLiteral(": ")) + kind;
    }
    CIDNameSet* recordset = OnGetRecordset();
    if (withCount && recordset && recordset->IsOpen()) {
        QString count;
        if (m_browseActive)
            count = FormatMessage(ResString(kStrBrowseCount), int(m_browseIDs.size()));
        else
        {
            const long records = recordset->GetRecordCount();
            count = QString::asprintf("(%ld ", records) + ResString(kStrRecordWord, 0, records == 1 ? 0 : 1)
                + QLatin1Char(')');
        }
        title += QStringLiteral("  ") + count;
    }
    SetFrameTitle(title);
}

void CMyDaoRecordView::SetFrameTitle(const QString& text)
{
    m_frameTitle = text;
    setWindowTitle(text);
    SetFrameCaption(FrameOfView(this), text);
}

CMyPage* CMyDaoRecordView::PageOfNumber(int number) const
{
    return m_sheet ? m_sheet->GetPage(number) : nullptr;
}

// ---- Activation, hints, closing -------------------------------------------------

void CMyDaoRecordView::OnActivateView(bool activating)
{
    if (activating && m_database)
        AppServices::setActiveDatabase(m_database);
    // A window that has closed (its record saved and let go) or whose view
    // is not set up yet has nothing to save or show.
    if (m_closed || !m_initialised)
        return;
    if (ActivationFlags::skipActivation()) {
        // The activation that follows a pop-up choice: the pop-up's view
        // keeps its state, and the flags are spent.
        ActivationFlags::setSkipActivation(false);
        ActivationFlags::setPickerOpen(false);
        return;
    }
    // A picker or the font dialog moves the activation away and back: the
    // record is neither saved nor reloaded under it.
    if (ActivationFlags::fontDialogOpen() || ActivationFlags::pickerOpen())
        return;
    if (activating) {
        // A record that could not be saved when the view was left comes
        // back as the user left it, to be mended: reloading it would throw
        // away what was typed.
        // So does one activated again while it is being left: a page that
        // refuses to save puts the focus back on its field, which brings
        // its window back.
        const bool keepTyped = std::exchange(m_leftUnsaved, false) || m_leaving;
        if (!keepTyped)
            RefreshRecordset();
        UpdateCaption(true);
        if (TheRecordViewHost().setNewDeleteButtons)
            TheRecordViewHost().setNewDeleteButtons(m_viewKind);
        if (CMyPage* page = m_sheet->GetActivePage())
            page->OnViewActivated(true);
        if (!keepTyped)
            ShowRecord();
    } else {
        if (CMyPage* page = m_sheet->GetActivePage())
            page->OnViewActivated(false);
        // A refusal does not stop the deactivation (the page has said why).
        m_leaving = true;
        m_leftUnsaved = !SaveRecord();
        m_leaving = false;
    }
}

void CMyDaoRecordView::OnUpdate(QObject* sender, int hint, QObject* object)
{
    if (hint > 0 && !(hint & kHintDatabaseClosing)) {
        if (object && object != this && object->metaObject() != metaObject())
            return;
        if (hint & kHintRecreate) {
            SaveRecord();
            if (TheRecordViewHost().recreateView)
                TheRecordViewHost().recreateView(this, hint);
            return;
        }
        // Every window's caption is in sight on the frame's workspace, not
        // only the active one's: each counts its records again.
        if (hint & kHintCounts)
            UpdateCaption(true);
        if (hint & kHintMarks) {
            RefreshHeader();
            if (CMyPage* page = m_sheet->GetActivePage())
                page->RefreshControls();
        }
        return;
    }
    if (hint <= 0 && sender != this)
        update();
    // A closing database closes the options windows made for it (chart and
    // report options, database setup); record windows ignore it, since
    // the frame closes them itself.
    if (hint > 0 && (hint & kHintDatabaseClosing) && m_optionsView && m_database && object == m_database)
        CloseWithDatabase();
}

void CMyDaoRecordView::CloseWithDatabase()
{
    // Nothing of the file may be reached once it is gone, even when the
    // window stays because it was asked to and refused.
    disconnect(m_database, nullptr, this, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame)
        frame->close();
    else
        close();
    m_database = nullptr;
}

void CMyDaoRecordView::SetBackColor(const QColor& colour, int flags)
{
    const COptionsDoc& options = GetOptionsDoc();
    QColor use = colour;
    if (options.NoColors)
        use = QApplication::palette().color(QPalette::Button);
    else if (!options.NoShade)
        use = ToQColor(DarkenColor(FromQColor(colour), options.ShadeAmount));
    if (use != m_backColor || flags != m_colorFlags) {
        m_backColor = use;
        m_colorFlags = flags;
        m_brushColor = (flags & 1) ? ToQColor(DarkenColor(FromQColor(use), 40)) : use;
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_brushColor);
    setPalette(pal);
    setAutoFillBackground(true);
    update();
    // The sheet shades the colour by its own rule.
    m_sheet->SetBackColor(colour, flags);
}

int CMyDaoRecordView::AddCitation(int code, int ind1, int ind2, int ind3, int item, bool force)
{
    return CRecordViewCitations::AddCitation(*this, code, ind1, ind2, ind3, item, force);
}

int CMyDaoRecordView::OpenResearch(int kind, int mainId, int subId)
{
    return CRecordViewCitations::OpenResearch(*this, kind, mainId, subId);
}

void CMyDaoRecordView::SetActiveRichEdit(CMyRichEditCtrl* control)
{
    m_activeRichEdit = control;
    m_citationItemCode = control ? control->citationItemCode() : -1;
    if (control && (control->GetEditFlags() & CMyRichEditCtrl::kRecordData) && GetOptionsDoc().Editing == 1)
        control->SetReadOnly(true);
}

void CMyDaoRecordView::ReleaseActiveRichEdit()
{
    m_activeRichEdit = nullptr;
}

bool CMyDaoRecordView::PrepareClose()
{
    if (!SaveRecord())
        return false;
    GetOptionsDoc().SaveLastPage(m_viewKind, m_sheet->GetActiveIndex());
    for (CMyPage* page : m_sheet->allPages())
        page->OnViewClosing();
    // The last window going leaves the main window's empty area to redraw.
    if (const auto& count = TheRecordViewHost().countChildFrames; count && count() <= 1 && window() != this)
        window()->update();
    return true;
}

void CMyDaoRecordView::closeEvent(QCloseEvent* event)
{
    if (!PrepareClose()) {
        event->ignore();
        return;
    }
    CancelRecord(); // saved: nothing pending is left behind
    m_closed = true;
    QWidget::closeEvent(event);
}

void CMyDaoRecordView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout.Reposition(this);
    LayoutHeader();
}
