/*
 * Gives a record view its table, header boxes and pages. The constructor opens the table and wires
 * the number and name boxes, OnInitialUpdate seeks the record last kept for the view kind before
 * the base class starts up, and ShowRecord keeps the shown number for the next opening.
 * TransferData passes through the pages that hold data and stops at the first that refuses.
 * Derived classes supply the name look-up and the picker.
 */
#include "views/research/ResearchRecordView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "model/IDNameSet.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "ui/Commands.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include <QLineEdit>

namespace {

constexpr int kStrResearchRecordNoSuchNumber = 589;
constexpr int kStrResearchRecordNoSuchName = 590;

} // namespace

CResearchRecordView::CResearchRecordView(CTamrixDoc& document, int viewKind, std::unique_ptr<CIDNameSet> table,
    QWidget* parent)
    : CMyDaoRecordView(&document, viewKind, parent)
    , m_table(std::move(table))
{
    // Seek compares its value with the key of the current index, so PrimaryKey is set before the
    // later seeks by record number.
    if (m_table->OpenChecked() && m_table->SetIndex(QStringLiteral("PrimaryKey"), false)) {
        try {
            if (!m_table->IsEOF())
                m_table->MoveFirst();
        } catch (const DbException&) {
            // An empty table: the view opens on a new record
        }
    }
    numberField()->setReadOnly(false);
    // editingFinished also comes when the box merely loses the focus. isModified is set by typing
    // and cleared by setText, so leaving an untouched box goes nowhere.
    connect(numberField(), &QLineEdit::editingFinished, this, [this] {
        if (numberField()->isModified())
            GoToTypedNumber(numberField()->text());
    });
    nameField()->setReadOnly(false);
    connect(nameField(), &QLineEdit::editingFinished, this, [this] {
        if (nameField()->isModified() && !nameField()->text().trimmed().isEmpty())
            GoToTypedName(nameField()->text());
    });
    connect(this, &CMyDaoRecordView::browseListRequested, this, [this] { EditBrowseListWithPicker(); });
}

CResearchRecordView::~CResearchRecordView()
{
    // The pages go with the sheet; the table must outlive their last save.
    CancelRecord();
}

bool CResearchRecordView::DatabaseOpen(CTamrixDoc* document)
{
    return document->GetDatabase() != nullptr;
}

void CResearchRecordView::AddPages(std::initializer_list<CMyPage*> pages)
{
    for (CMyPage* page : pages) {
        page->SetOwnerView(this);
        sheet()->AddPage(page);
    }
}

CIDNameSet* CResearchRecordView::OnGetRecordset()
{
    return m_table && m_table->IsOpen() ? m_table.get() : nullptr;
}

bool CResearchRecordView::SeekRecord(int id)
{
    m_table->Reopen();
    m_table->SetIndex(QStringLiteral("PrimaryKey"), false);
    try {
        if (id > 0 && m_table->Seek(QStringLiteral("="), {id}))
            return true;
        // EOF and BOF together mean a table without rows; MoveFirst is tried only when there is a
        // row to move to.
        if (!m_table->IsEOF() || !m_table->IsBOF())
            m_table->MoveFirst();
    } catch (const DbException&) {
        // A table that cannot seek shows its first row or none.
    }
    return false;
}

void CResearchRecordView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    const int last = database()->GetLastRecordID(viewKind());
    if (m_table->IsOpen() && !(m_table->IsEOF() && m_table->IsBOF()) && last > 0 && last != NO_VALUE) {
        try {
            if (!m_table->Seek(QStringLiteral("="), {last}))
                m_table->MoveFirst();
        } catch (const DbException&) {
            // The last record gone or unreadable: the view opens on its first.
        }
    }
    CMyDaoRecordView::OnInitialUpdate();
}

bool CResearchRecordView::ShowRecord()
{
    // Before initialisation nothing is stored, so the number kept from the last time is still
    // there when OnInitialUpdate reads it.
    if (isInitialised() && GetShownID() > 0)
        database()->SetLastRecordID(viewKind(), GetShownID());
    return CMyDaoRecordView::ShowRecord();
}

bool CResearchRecordView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    for (CMyPage* page : sheet()->allPages()) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

bool CResearchRecordView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdClearKindMarks:
        return database() != nullptr;
    case kCmdBrowseList:
        return true;
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CResearchRecordView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdClearKindMarks:
        database()->SetRecordMark(0, viewKind(), CRecordsetOwner::kMarkClear);
        return true;
    case kCmdBrowseList:
        return EditBrowseListWithPicker() != 0;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

bool CResearchRecordView::GoToTypedNumber(const QString& text)
{
    bool number = false;
    const int id = text.trimmed().toInt(&number);
    // Text that is no number gives id 0 and number false, so "12a" is reported with 0, while "-5"
    // is reported as -5. The number already shown succeeds without a move.
    if (number && id > 0 && id == GetShownID())
        return true;
    // The record shown afterwards is compared too: landing on another record counts as not found.
    if (number && id > 0 && GoToRecord(id, true) && GetShownID() == id)
        return true;
    ErrorBoxRes(kStrResearchRecordNoSuchNumber, number ? id : 0);
    RefreshHeader();
    return false;
}

bool CResearchRecordView::GoToFoundRecord(int id, const QString& typed)
{
    if (id <= 0) {
        ErrorBoxResStr(kStrResearchRecordNoSuchName, typed);
        RefreshHeader();
        return false;
    }
    // No move follows here, so the header has to be refreshed to replace the typed text with the
    // record's own.
    if (id == GetShownID()) {
        RefreshHeader();
        return true;
    }
    return GoToRecord(id, false);
}
