#include "views/eventtags/EvtTagsLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/LanguageRows.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordTypes.h"
#include "ui/controls/LinkResolver.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsView.h"

#include <QVBoxLayout>

namespace {

constexpr int kEvtTagsLinksTemplateId = 1721;
constexpr int kStrEvtTagsLinksCaption = 41867;
constexpr unsigned kDateOption = 16;

} // namespace

CEvtTagsLinksPage::CEvtTagsLinksPage(CEvtTagsView* view)
    : CMyPage(kEvtTagsLinksTemplateId, ResString(kStrEvtTagsLinksCaption))
    , m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    eventList = new CMyListCtrl(this);
    eventList->setObjectName(QStringLiteral("1258"));
    layout->addWidget(eventList);
    connect(eventList, &CMyListCtrl::notify, this, [this](const ListNotification& note) {
        if (note.code == kNotifyOpen)
            OpenRow(note.row);
        else if (note.code == kNotifySorted)
            eventList->SaveSortColumn(kEvtTagsLinksTemplateId);
    });
}

CEvtTagsLinksPage::~CEvtTagsLinksPage() = default;

void CEvtTagsLinksPage::SetupControls()
{
    eventList->SetListFlags(1);
    eventList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(1796), 60, QString(), Qt::AlignRight);
    eventList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(41641), 110);
    eventList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(570), 290);
    eventList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(462), 500);
    ApplyColumnWidths();
    eventList->SetSortColumn(CMyListCtrl::LoadSortColumn(kEvtTagsLinksTemplateId, 1));
}

void CEvtTagsLinksPage::ApplyColumnWidths()
{
    eventList->ApplyColumnWidthSlots({204, 205, 206, 207});
}

int CEvtTagsLinksPage::FillEvents(bool countOnly, bool stopAtFirst)
{
    if (!m_events)
        m_events = std::make_unique<CEventsSet>(m_view->tags()->GetDatabase());
    const QString tag = m_view->tags()->m_Tag;
    const int secondary = m_view->tags()->m_Secondary;
    if (!countOnly)
        eventList->DeleteAll();
    m_count = 0;
    if (tag.isEmpty())
        return 0;
    m_events->OpenByTag(tag);
    CPlacesNamesSet places(m_view->tags()->GetDatabase());
    const bool placesOpen = !countOnly && places.OpenChecked();
    for (; !m_events->IsEOF(); m_events->MoveNext()) {
        // The walk compares case: a code in another letter case is another tag's.
        if (m_events->m_Tag != tag)
            continue;
        ++m_count;
        if (!countOnly) {
            const int row = eventList->InsertItem(eventList->GetItemCount(), QString::number(m_events->m_ID), m_events->m_ID);
            eventList->SetItemText(row, 1, FormatDate(LongOrZero(m_events->m_SortDate), m_events->m_Date, kDateOption));
            QString place = m_events->m_PlaceModifier;
            if (placesOpen && LongOrZero(m_events->m_Place) > 0 && places.SetIndex(QStringLiteral("PrimaryKey"), true)
                && places.Seek(QStringLiteral("="), {m_events->m_Place})) {
                if (!place.isEmpty())
                    place += QLatin1Char(' ');
                place += places.GetFullName(0, -1, 32);
            }
            eventList->SetItemText(row, 2, place);
            eventList->SetItemText(row, 3, m_events->FormatParticipants(0, 6, secondary));
        }
        if (stopAtFirst)
            break;
    }
    if (!countOnly)
        eventList->SortByColumn(-1000);
    return m_count;
}

void CEvtTagsLinksPage::LoadRecord()
{
    FillEvents(false, false);
    CMyPage::LoadRecord();
}

void CEvtTagsLinksPage::UpdateSheetTab()
{
    SetTabMark(FillEvents(true, true) > 0 ? 1 : 0);
}

int CEvtTagsLinksPage::PersonOfRow(int row)
{
    const int id = eventList->GetRowData(row);
    if (id < 1 || !m_events)
        return 0;
    m_events->ReopenDefault();
    if (!m_events->FindByID(id))
        return 0;
    if (m_view->tags()->m_Secondary == 1 && LongOrZero(m_events->m_Other) >= 1)
        return m_events->m_Other;
    if (LongOrZero(m_events->m_Primary) >= 1)
        return m_events->m_Primary;
    return LongOrZero(m_events->m_Spouse) >= 1 ? m_events->m_Spouse : 0;
}

bool CEvtTagsLinksPage::OpenRow(int row)
{
    const int person = PersonOfRow(row);
    return person > 0 && GetLinkResolver().OpenRecord(m_view->database(), kTypeIndividual, person);
}
