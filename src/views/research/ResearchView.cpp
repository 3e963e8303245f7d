#include "views/research/HeaderLookups.h"
#include "views/research/ResearchView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "views/research/ResearchLinksPage.h"
#include "views/research/ResearchPickDialog.h"
#include "views/research/ResearchSearchPage.h"
#include "views/research/ResearchTargetPage.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrKindName = 41498,
    kStrNewCommand = 2720,
    kStrDeleteCommand = 2721,
    kStrBrowseCaption = 2419,
    kStrNoSuchName = 590,
};

} // namespace

CResearchView::CResearchView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewResearch, parent)
    , m_set(std::make_unique<CResearchSet>(document.GetDatabase()))
{
    SetKindStrings(kStrKindName, kStrNewCommand, kStrDeleteCommand);
    if (m_set->OpenChecked()) {
        m_set->SetIndex(QStringLiteral("PrimaryKey"), false);
        try {
            if (!m_set->IsEOF())
                m_set->MoveFirst();
        } catch (const DbException&) {
        }
    }
    m_target = new CResearchTargetPage(this);
    m_searches = new CResearchSearchPage(this);
    m_links = new CResearchLinksPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_target, m_searches, m_links}) {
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
        if (nameField()->isModified() && !nameField()->text().trimmed().isEmpty())
            GoToTypedName(nameField()->text());
    });
    connect(this, &CMyDaoRecordView::browseListRequested, this, [this] { EditBrowseListWithPicker(); });
}

CResearchView::~CResearchView()
{
    CancelRecord();
}

void CResearchView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewResearch, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CResearchView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

CIDNameSet* CResearchView::OnGetRecordset()
{
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CResearchView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    const int last = database()->GetLastRecordID(kViewResearch);
    const bool empty = !m_set->IsOpen() || (m_set->IsEOF() && m_set->IsBOF());
    if (!empty && last > 0 && last != NO_VALUE) {
        try {
            if (!m_set->Seek(QStringLiteral("="), {last}))
                m_set->MoveFirst();
        } catch (const DbException&) {
        }
    }
    CMyDaoRecordView::OnInitialUpdate();
}

bool CResearchView::ShowRecord()
{
    if (isInitialised() && GetShownID() > 0)
        database()->SetLastRecordID(kViewResearch, GetShownID());
    return CMyDaoRecordView::ShowRecord();
}

bool CResearchView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    for (CMyPage* page : sheet()->allPages()) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

bool CResearchView::SaveRecord()
{
    if (!m_set || !m_set->IsOpen() || m_set->GetEditMode() == dbEditNone)
        return true;
    if (!TransferData(true))
        return false;
    if (m_set->GetEditMode() == dbEditAdd) {
        // A target never committed by its page goes.
        CancelRecord();
        return true;
    }
    if (!SavePages())
        return false;
    return WriteRecord();
}

int CResearchView::DeleteRecordWithLinks(int id)
{
    // The shown search goes with the target: its pending edit first.
    m_searches->CancelEdit();
    return CMyDaoRecordView::DeleteRecordWithLinks(id);
}

bool CResearchView::IsCommandEnabled(int command)
{
    switch (command) {
    case kCmdDeleteItem:
        return GetOptionsDoc().Editing != 1 && sheet()->GetActivePage() == m_searches;
    case kCmdResetTreeWidth:
        return sheet()->GetActivePage() != m_searches;
    case kCmdClearKindMarks:
        return database() != nullptr;
    case kCmdBrowseList:
    case kCmdCancelRecord:
        return true;
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CResearchView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdDeleteItem:
        return m_searches->DeleteShownSearch();
    case kCmdResetTreeWidth:
        if (CMyPage* page = sheet()->GetActivePage())
            page->ApplyColumnWidths();
        return true;
    case kCmdClearKindMarks:
        database()->SetRecordMark(0, kViewResearch, CRecordsetOwner::kMarkClear);
        return true;
    case kCmdBrowseList:
        return EditBrowseListWithPicker() != 0;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

int CResearchView::OpenTargetFor(int type, int mainId, int subId)
{
    CResearchSet lookup(m_set->GetDatabase());
    if (!lookup.OpenChecked())
        return 0;
    const int found = lookup.FindTarget(type, mainId, subId, QString());
    if (found > 0)
        return GoToRecord(found, true) ? found : 0;
    if (GetOptionsDoc().Editing == 1 || !SaveRecord())
        return 0;
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    sheet()->SetActivePage(m_target);
    m_set->AddNew();
    m_set->m_Type = type;
    m_set->m_MainID = mainId;
    m_set->m_SubID = subId;
    m_set->m_Name = m_set->GetDisplayName();
    if (!CommitNewRecord()) {
        CancelRecord();
        ShowRecord();
        return 0;
    }
    ShowRecord();
    m_target->FocusDescription();
    return GetShownID();
}

int CResearchView::EditBrowseListWithPicker()
{
    CResearchPickDialog picker(this);
    picker.m_Document = database();
    picker.m_Caption = ResString(kStrBrowseCaption);
    picker.m_SavedExtra = &m_pickFilter;
    return EditBrowseList(picker, m_runPicker);
}

bool CResearchView::GoToTypedNumber(const QString& text)
{
    return GoToTypedNumberIn<CResearchSet>(*this, m_set->GetDatabase(), text);
}

bool CResearchView::GoToTypedName(const QString& text)
{
    CResearchSet lookup(m_set->GetDatabase());
    const int id = lookup.OpenChecked() ? lookup.FindOrAddByText(text.trimmed(), true, false) : 0;
    if (id <= 0)
        ErrorBoxResStr(kStrNoSuchName, text);
    else if (id != GetShownID())
        return GoToRecord(id, false);
    RefreshHeader();
    return id > 0;
}
