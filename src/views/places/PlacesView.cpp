#include "views/places/PlacesView.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ViewKind.h"
#include "platform/db/DbException.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "views/places/PlacesGeneralPage.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesNamesPage.h"
#include "views/places/PlacesNotesPage.h"

#include <QLineEdit>

namespace {

enum : int {
    kStrKindName = 570,
    kStrNewPlace = 2718,
    kStrDeletePlace = 2719,
    kStrNewRecord = 41572,
};

// The settlement level a place gets when nothing else decides.
constexpr int kDefaultLevel = 5;

} // namespace

CPlacesView::CPlacesView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewPlaces, parent)
    , m_places(std::make_unique<CPlacesSet>(document.GetDatabase()))
{
    SetKindStrings(kStrKindName, kStrNewPlace, kStrDeletePlace);
    m_places->Open();
    m_places->SetIndex(QStringLiteral("PrimaryKey"), false);
    try {
        m_places->MoveFirst();
    } catch (const DbException&) {
        // no places: the view opens on a new one
    }
    m_general = new CPlacesGeneralPage(this);
    m_names = new CPlacesNamesPage(this);
    m_notes = new CPlacesNotesPage(this);
    m_links = new CPlacesLinksPage(this);
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_names, m_notes, m_links}) {
        page->SetOwnerView(this);
        page->SetMarkKind(kViewPlaces);
        sheet()->AddPage(page);
    }
}

CPlacesView::~CPlacesView()
{
    // The pages go with the sheet; the set must outlive their last save.
    CancelRecord();
}

void CPlacesView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewPlaces, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CPlacesView(*database);
        view->OnInitialUpdate();
        return view;
    });
}

CIDNameSet* CPlacesView::OnGetRecordset()
{
    return m_places && m_places->IsOpen() ? m_places.get() : nullptr;
}

void CPlacesView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    const int last = database()->GetLastRecordID(kViewPlaces);
    CMyDaoRecordView::OnInitialUpdate();
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
}

int CPlacesView::CurrentLevel() const
{
    const bool hasRow = m_places->GetEditMode() == dbEditAdd || (!m_places->IsBOF() && !m_places->IsEOF());
    const int level = hasRow ? LongOrZero(m_places->m_Level) : 0;
    return level >= 1 && level <= kSiteLevel ? level : kDefaultLevel;
}

bool CPlacesView::ShowRecord()
{
    if (m_places->GetEditMode() == dbEditAdd && m_newLevel > 0) {
        m_places->m_Level = m_newLevel;
        m_newLevel = 0;
    }
    if (const int id = GetShownID(); id > 0)
        database()->SetLastRecordID(kViewPlaces, id);
    return CMyDaoRecordView::ShowRecord();
}

bool CPlacesView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_names, m_notes, m_links}) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

void CPlacesView::RefreshHeader()
{
    if (!m_places || !m_places->IsOpen())
        return;
    const bool adding = m_places->GetEditMode() == dbEditAdd;
    const bool hasRow = !adding && !m_places->IsBOF() && !m_places->IsEOF();
    QString name;
    if (hasRow) {
        CPlacesNamesSet names(m_places->GetDatabase());
        names.Open();
        if (names.HasNameFlags(m_places->m_ID, kNameStandard))
            name = names.GetFullName(names.m_ID, -1, kPlaceKeepDefault | kPlaceShowWellknown);
    }
    numberField()->setText(adding ? ResString(kStrNewRecord) : hasRow ? QString::number(m_places->m_ID) : QString());
    nameField()->setText(name);
    numberField()->setEnabled(hasRow);
    nameField()->setEnabled(hasRow);
}

bool CPlacesView::SaveRecord()
{
    if (!m_places || !m_places->IsOpen() || m_places->GetEditMode() == dbEditNone)
        return true;
    if (m_places->GetEditMode() == dbEditAdd && m_general->nameEdit->text().trimmed().isEmpty()) {
        // A new place without a name is dropped, never written.
        CancelRecord();
        return true;
    }
    if (!TransferData(true))
        return false;
    // The pages write their own rows; a refusal keeps the user on the page
    // that refused, but the others still save what they hold.
    bool pagesSaved = true;
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_names, m_notes})
        pagesSaved = page->SaveRecord() && pagesSaved;
    if (m_places->GetEditMode() == dbEditAdd) {
        // The general page commits a new place with its name; one still
        // new has none and is dropped.
        CancelRecord();
        return true;
    }
    if (!WriteRecord())
        return false;
    RefreshHeader();
    return pagesSaved;
}

bool CPlacesView::NewPlace(int level)
{
    m_newLevel = level;
    if (!OnRecordNew()) {
        m_newLevel = 0;
        return false;
    }
    return true;
}

bool CPlacesView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    if (command == kCmdNewRecord)
        return NewPlace(CurrentLevel());
    if (command == kCmdAddItem) {
        if (sheet()->GetActivePage() == m_names) {
            m_names->OnPageCommand34084();
            return true;
        }
        return NewPlace(CurrentLevel() + 1);
    }
    return CMyDaoRecordView::OnCommand(command);
}

bool CPlacesView::IsCommandEnabled(int command)
{
    if (command == kCmdAddItem) {
        const CMyPage* page = sheet()->GetActivePage();
        if (page == m_names)
            return true;
        return page == m_general && GetShownID() > 0 && CurrentLevel() < kSiteLevel;
    }
    if (command == kCmdDeleteItem)
        return false;
    return CMyDaoRecordView::IsCommandEnabled(command);
}
