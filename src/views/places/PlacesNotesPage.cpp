#include "views/places/PlacesNotesPage.h"

#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordTransaction.h"
#include "ui/DataExchange.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/places/PlacesView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kPlacesNotesTemplateId = 1628;
enum : int {
    kStrPlacesNotesCaption = 42821,
    kStrPlacesNotesGeneralNote = 42819,
    kStrPlacesNotesResearchNote = 42820,
};
const QString kPlacesNotesNoteOwner = QStringLiteral("P");

} // namespace

CPlacesNotesPage::CPlacesNotesPage(CPlacesView* view)
    : CMyPage(kPlacesNotesTemplateId, ResString(kStrPlacesNotesCaption))
    , m_view(view)
{
    generalNote = new CMyRichEditCtrl(this);
    generalNote->setObjectName(QStringLiteral("1573"));
    generalNote->SetReference(37, kPlacesNotesNoteOwner, QStringLiteral("G"), QStringLiteral("GR"));
    generalNote->SetEditFlags(13);
    researchNote = new CMyRichEditCtrl(this);
    researchNote->setObjectName(QStringLiteral("1234"));
    researchNote->SetReference(38, kPlacesNotesNoteOwner, QStringLiteral("R"), QStringLiteral("GR"));
    researchNote->SetEditFlags(13);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(ResString(kStrPlacesNotesGeneralNote) + QLatin1Char(':'), this));
    column->addWidget(generalNote, 1);
    column->addWidget(new QLabel(ResString(kStrPlacesNotesResearchNote) + QLatin1Char(':'), this));
    column->addWidget(researchNote, 1);
}

void CPlacesNotesPage::UpdateSheetTab()
{
    const int placeId = m_view->GetShownID();
    m_general.clear();
    m_research.clear();
    bool any = false;
    if (placeId > 0) {
        CNotesSet notes(m_view->places()->GetDatabase());
        any = notes.GetNoteText(kPlacesNotesNoteOwner, placeId, QStringLiteral("G"), m_general) != 0;
        any = notes.GetNoteText(kPlacesNotesNoteOwner, placeId, QStringLiteral("R"), m_research) != 0 || any;
    }
    generalNote->SetRecordId(placeId);
    researchNote->SetRecordId(placeId);
    SetTabMark(any ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CPlacesNotesPage::LoadRecord()
{
    UpdateSheetTab();
    CMyPage::LoadRecord();
}

void CPlacesNotesPage::DoDataExchange(CDataExchange& dx)
{
    DDX_RichText(dx, generalNote, m_general);
    DDX_RichText(dx, researchNote, m_research);
}

bool CPlacesNotesPage::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!CMyPage::SaveRecord())
        return false;
    const int placeId = m_view->GetShownID();
    if (placeId <= 0)
        return true;
    // Both notes are written or neither.
    CNotesSet notes(m_view->places()->GetDatabase());
    return RunAllOrNothing(notes.GetDatabase(), [&] {
        notes.SetNoteText(kPlacesNotesNoteOwner, placeId, QStringLiteral("G"), m_general, QString(), 0);
        notes.SetNoteText(kPlacesNotesNoteOwner, placeId, QStringLiteral("R"), m_research, QString(), 0);
        return true;
    });
}
