/*
 * Lists the events that use the shown tag and opens a person from a chosen event.
 * EventTagLinksSetup hands the base tab its columns and three callbacks; the row and count
 * callbacks share EventsOfTag, while the open callback goes through PersonOfRow. The callbacks
 * read the view's tag recordset when they run, so they follow the record shown at that moment.
 */
#include "views/eventtags/EvtTagsLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordTypes.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "ui/controls/LinkResolver.h"
#include "views/eventtags/EvtTagsView.h"

namespace {

constexpr int kEvtTagsLinksTemplateId = 1721;
constexpr int kStrEvtTagsLinksCaption = 41867;
// The dates in the form the preferences give the screen.
constexpr unsigned kDateOption = 0;

// The events of the shown tag code (rows unless counting); their number,
// at most one when stopping at the first.
int EventsOfTag(CEvtTagsView* view, QList<LinkRow>* out, bool stopAtFirst)
{
    const QString tag = view->tags()->m_Tag;
    const int secondary = view->tags()->m_Secondary;
    if (tag.isEmpty())
        return 0;
    DbDatabase* db = view->tags()->GetDatabase();
    CEventsSet events(db);
    events.OpenByTag(tag);
    CPlacesNamesSet places(db);
    // Place names are needed for the rows alone, so a mere count does not open the set.
    const bool placesOpen = out && places.OpenChecked();
    int count = 0;
    for (; !events.IsEOF(); events.MoveNext()) {
        // The walk compares case: a code in another letter case is another tag's.
        if (events.m_Tag != tag)
            continue;
        ++count;
        if (out) {
            QString place = events.m_PlaceModifier;
            // A null or zero place, or one that is not found, leaves the modifier by itself. With
            // both present they are joined by a space: "near" and "Leeds" give "near Leeds".
            if (placesOpen && LongOrZero(events.m_Place) > 0 && places.SetIndex(QStringLiteral("PrimaryKey"), true)
                && places.Seek(QStringLiteral("="), {events.m_Place})) {
                if (!place.isEmpty())
                    place += QLatin1Char(' ');
                place += places.GetFullName(0, -1, 32);
            }
            out->append({events.m_ID, QString(),
                {FormatDate(LongOrZero(events.m_SortDate), events.m_Date, kDateOption), place,
                    events.FormatParticipants(0, 6, secondary)}});
        }
        if (stopAtFirst)
            break;
    }
    return count;
}

CLinksTab::Setup EventTagLinksSetup(CEvtTagsView* view, CEvtTagsLinksPage* page)
{
    CLinksTab::Setup setup;
    setup.templateId = kEvtTagsLinksTemplateId;
    setup.caption = ResString(kStrEvtTagsLinksCaption);
    setup.columns = {{ResString(1796), 60, 0, Qt::AlignRight}, {ResString(41641), 110}, {ResString(570), 290},
        {ResString(462), 500, LinkFlags::kStretch}};
    setup.listFlags = 1;
    setup.widthSlots = {204, 205, 206, 207};
    setup.sorted = true;
    setup.sortDefault = 1;
    setup.rows = [view](int, int) {
        QList<LinkRow> rows;
        EventsOfTag(view, &rows, false);
        return rows;
    };
    // Gives 0 or 1 and not the full number, which spares a walk through all events of a common
    // tag.
    setup.count = [view](int) { return EventsOfTag(view, nullptr, true); };
    // page is still under construction when this is captured, so the setup function may store the
    // pointer but must not use it.
    setup.open = [view, page](const LinkRow& row) {
        const int person = page->PersonOfRow(page->list->FindItemByData(row.id));
        return person > 0 && GetLinkResolver().OpenRecord(view->database(), kTypeIndividual, person);
    };
    return setup;
}

} // namespace

CEvtTagsLinksPage::CEvtTagsLinksPage(CEvtTagsView* view)
    : CLinksTab(*view, EventTagLinksSetup(view, this))
    , m_view(view)
{
    eventList = list;
}

// The person to open for a list row, or 0 when the index is out of range, the event is gone or it
// names nobody. Callers must treat 0 as nothing to open.
int CEvtTagsLinksPage::PersonOfRow(int row)
{
    const int id = row >= 0 && row < eventList->GetItemCount() ? eventList->GetRowData(row) : 0;
    if (id < 1)
        return 0;
    CEventsSet events(m_view->tags()->GetDatabase());
    events.Open();
    if (!events.FindByID(id))
        return 0;
    // With a secondary kind of 1 the event's m_Other comes first; otherwise, or when that is
    // empty, m_Primary and then m_Spouse are tried. A primary of 0 and a spouse of 12 give 12.
    if (m_view->tags()->m_Secondary == 1 && LongOrZero(events.m_Other) >= 1)
        return events.m_Other;
    if (LongOrZero(events.m_Primary) >= 1)
        return events.m_Primary;
    return LongOrZero(events.m_Spouse) >= 1 ? events.m_Spouse : 0;
}
