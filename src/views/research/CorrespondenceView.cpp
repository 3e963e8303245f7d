#include "views/research/HeaderLookups.h"
#include "views/research/CorrespondenceView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CorrespondenceSet.h"
#include "model/RecordsetOwner.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/CorrespondenceDetailsPage.h"
#include "views/research/CorrespondenceLinksPage.h"
#include "views/research/CorrespondenceLogPage.h"
#include "views/research/CorrespondencePickDialog.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrKindName = 468,
    kStrNewCommand = 2728,
    kStrDeleteCommand = 2729,
    kStrNoSuchName = 590,
    kStrDeleteSeveral = 1820,
    kStrBrowseCaption = 1822,
};

// Shared by every correspondence window: one move at a time.
bool g_moving = false;

} // namespace

CCorrespondenceView::CCorrespondenceView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewCorrespondence, parent)
    , m_set(std::make_unique<CCorrespondenceSet>(document.GetDatabase()))
{
    SetKindStrings(kStrKindName, kStrNewCommand, kStrDeleteCommand);
    if (m_set->OpenChecked())
        m_set->SetIndex(QStringLiteral("PrimaryKey"), false);
    try {
        if (m_set->IsOpen() && !m_set->IsEOF())
            m_set->MoveFirst();
    } catch (const DbException&) {
        // an empty table: the view opens on a new record
    }
    m_log = new CCorrespondenceLogPage(this);
    m_details = new CCorrespondenceDetailsPage(this);
    m_links = new CCorrespondenceLinksPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_log, m_details, m_links}) {
        page->SetOwnerView(this);
        sheet()->AddPage(page);
    }
    numberField()->setReadOnly(false);
    connect(numberField(), &QLineEdit::editingFinished, this, [this] {
        if (numberField()->isModified())
            GoToTypedNumber(numberField()->text());
    });
    nameField()->setReadOnly(false);
    connect(nameField(), &QLineEdit::editingFinished, this, [this] {
        if (nameField()->isModified())
            GoToTypedName(nameField()->text());
    });
    connect(this, &CMyDaoRecordView::browseListRequested, this, [this] { EditBrowseListWithPicker(); });
}

CCorrespondenceView::~CCorrespondenceView()
{
    // The pages go with the sheet; the set must outlive their last save.
    CancelRecord();
}

void CCorrespondenceView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewCorrespondence, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CCorrespondenceView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

CIDNameSet* CCorrespondenceView::OnGetRecordset()
{
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CCorrespondenceView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    const int last = database()->GetLastRecordID(kViewCorrespondence);
    const bool empty = !m_set->IsOpen() || (m_set->IsEOF() && m_set->IsBOF());
    if (!empty && last > 0 && last != NO_VALUE) {
        try {
            if (!m_set->Seek(QStringLiteral("="), {last}))
                m_set->MoveFirst();
        } catch (const DbException&) {
        }
    }
    CMyDaoRecordView::OnInitialUpdate();
    if (empty && m_set->IsOpen() && m_set->GetEditMode() == dbEditNone) {
        m_set->AddNew();
        ShowRecord();
    }
}

bool CCorrespondenceView::ShowRecord()
{
    if (isInitialised() && m_set->IsOpen() && m_set->GetEditMode() != dbEditAdd && !m_set->IsEOF() && !m_set->IsBOF())
        database()->SetLastRecordID(kViewCorrespondence, m_set->m_ID);
    return CMyDaoRecordView::ShowRecord();
}

bool CCorrespondenceView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    for (CMyPage* page : sheet()->allPages()) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

bool CCorrespondenceView::SaveRecord()
{
    if (!m_set || !m_set->IsOpen() || m_set->GetEditMode() == dbEditNone)
        return true;
    if (!SavePages())
        return false;
    return WriteRecord();
}

bool CCorrespondenceView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        return m_set && m_set->IsOpen();
    case kCmdClearKindMarks:
        return database() != nullptr;
    case kCmdBrowseList:
        return true;
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CCorrespondenceView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        return MoveInLog(command);
    case kCmdClearKindMarks:
        database()->SetRecordMark(0, kViewCorrespondence, CRecordsetOwner::kMarkClear);
        return true;
    case kCmdBrowseList:
        return EditBrowseListWithPicker() != 0;
    case kCmdNewRecord:
        if (sheet()->GetActivePage() == m_links && !sheet()->SetActivePage(m_log))
            return false;
        return CMyDaoRecordView::OnCommand(command);
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

bool CCorrespondenceView::MoveInLog(int command)
{
    if (g_moving || !SaveRecord())
        return false;
    g_moving = true;
    const QList<int> ids = m_log->RowIds();
    const int current = ids.indexOf(GetShownID());
    int target = 0;
    const auto firstFrom = [&ids](int from, int step) {
        for (int row = from; row >= 0 && row < ids.size(); row += step) {
            if (ids.at(row) > 0)
                return ids.at(row);
        }
        return 0;
    };
    switch (command) {
    case kCmdFirstRecord: target = firstFrom(0, 1); break;
    case kCmdLastRecord: target = firstFrom(int(ids.size()) - 1, -1); break;
    case kCmdNextRecord: target = current >= 0 ? firstFrom(current + 1, 1) : 0; break;
    default: target = current >= 0 ? firstFrom(current - 1, -1) : 0; break;
    }
    const bool moved = target > 0 && target != GetShownID() && GoToRecord(target, true);
    g_moving = false;
    return moved;
}

bool CCorrespondenceView::DeleteRecords(const QList<int>& ids)
{
    if (ids.isEmpty() || GetOptionsDoc().Editing == 1)
        return false;
    if (!ConfirmBox(ResString(kStrDeleteSeveral), int(ids.size())))
        return false;
    const int shown = GetShownID();
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    if (!DeleteCorrespondenceRecords(m_set->GetDatabase(), ids)) {
        ShowRecord();
        return false;
    }
    m_log->MarkForRefill();
    m_set->Reopen();
    m_set->SetIndex(QStringLiteral("PrimaryKey"), false);
    bool placed = false;
    try {
        if (!ids.contains(shown) && shown > 0)
            placed = m_set->Seek(QStringLiteral("="), {shown});
        if (!placed)
            placed = m_set->Seek(QStringLiteral(">="), {shown});
        if (!placed && !(m_set->IsEOF() && m_set->IsBOF())) {
            m_set->MoveLast();
            placed = true;
        }
    } catch (const DbException&) {
        placed = false;
    }
    UpdateCaption(true);
    if (!placed) {
        sheet()->SetActivePage(m_log);
        m_set->AddNew();
    }
    ShowRecord();
    return true;
}

int CCorrespondenceView::EditBrowseListWithPicker()
{
    CCorrespondencePickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrBrowseCaption);
    picker.m_SavedExtra = &m_pickFilter;
    const int result = EditBrowseList(picker, m_runPicker);
    if (result != CPickDialog::kPickCancel && result != 0) {
        m_log->MarkForRefill();
        ShowRecord();
    }
    return result;
}

bool CCorrespondenceView::GoToTypedNumber(const QString& text)
{
    return GoToTypedNumberIn<CCorrespondenceSet>(*this, m_set->GetDatabase(), text);
}

bool CCorrespondenceView::GoToTypedName(const QString& text)
{
    CCorrespondenceSet lookup(m_set->GetDatabase());
    const int id = lookup.OpenChecked() ? lookup.FindByName(text, true) : 0;
    if (id <= 0) {
        ErrorBoxResStr(kStrNoSuchName, text);
        RefreshHeader();
        return false;
    }
    if (id == GetShownID()) {
        RefreshHeader();
        return true;
    }
    return GoToRecord(id, false);
}
