/*
 * Supplies the shared links tab with what it needs to list, filter, open and remove the links to
 * one media record. MediaLinksSetup hands the tab a set of functions, and the tab calls them with
 * the media id, the filter index or a row. MediaLinkRows builds each row with the linked record's
 * id and reference letter, and OpenMediaLink and the delete functions work from those two values
 * later. The letters, the filter names and the enum in the header share one order, so a new kind
 * must go into all three at the same position.
 */
#include "views/media/MediaLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "media/MediaStrip.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/PlacesSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/media/MediaView.h"

#include <iterator>

namespace {

constexpr int kMediaLinksTemplateId = 1590;
constexpr int kStrMediaLinksId = 1796;
// The letter each filter entry keeps (the first keeps all).
const char* const kFilterLetters[] = {"", "I", "F", "E", "P", "S", "R"};
// The pages the individual view opens a family and an event on.
constexpr int kFamilyPage = 5;
// An event row passes this page together with the event's own id, so that the person's page can go
// to that event.
constexpr int kEventPage = 6;

// Looks the record up by its reference letter in the matching table. The result is empty when the
// letter is none of the six or the record is not found, and the row is still listed then.
QString MediaLinkDescription(DbDatabase* db, const QString& refType, int ref)
{
    // Takes the set as a temporary, so each table is opened for this one lookup and gone when the
    // return statement ends.
    const auto nameOf = [ref](CIDNameSet&& set) {
        set.Open();
        return set.FindByID(ref) ? set.GetDisplayName() : QString();
    };
    if (refType == QLatin1String("I"))
        return nameOf(CIndividualsSet(db));
    if (refType == QLatin1String("F"))
        return nameOf(CFamSet(db));
    if (refType == QLatin1String("P"))
        return nameOf(CPlacesSet(db));
    if (refType == QLatin1String("S"))
        return nameOf(CSourcesSet(db));
    if (refType == QLatin1String("R"))
        return nameOf(CResearchersSet(db));
    // Events do not go through nameOf because their text comes from FormatParticipants rather than
    // GetDisplayName.
    if (refType == QLatin1String("E")) {
        CEventsSet events(db);
        events.Open();
        return events.FindByID(ref) ? events.FormatParticipants(0, 6, 0) : QString();
    }
    return QString();
}

QList<LinkRow> MediaLinkRows(DbDatabase* db, int mediaId, int filter)
{
    QList<LinkRow> rows;
    // Clamps the filter to the seven letters: -1 becomes 0 and keeps every kind, 3 keeps the
    // letter E, and 9 becomes 6 and keeps R.
    const int kept = qBound(0, filter, int(std::size(kFilterLetters)) - 1);
    CMediaLinkSet labels(db);
    for (const MediaLinkRef& link : LinksToMedia(db, mediaId)) {
        if (kept != CMediaLinksPage::kAll && link.refType != QLatin1String(kFilterLetters[kept]))
            continue;
        labels.m_RefType = link.refType;
        // The label depends on m_RefType, which must be set first. A letter without a label gives
        // no row.
        const int labelId = labels.GetRefTypeLabelId();
        if (labelId == 0)
            continue;
        rows.append({link.ref, link.refType, {ResString(labelId), MediaLinkDescription(db, link.refType, link.ref)}});
    }
    return rows;
}

// Opens the linking record: a family on its father's (else mother's)
// family page, an event on its person's events page.
bool OpenMediaLink(CMediaView* view, const LinkRow& row)
{
    DbDatabase* db = view->media()->GetDatabase();
    // An individual's row matches no branch below and keeps these values: its own id as the
    // target, no page and no item.
    int kind = kViewIndividuals;
    int target = row.id;
    int page = -1;
    int item = 0;
    if (row.kind == QLatin1String("F")) {
        CFamSet families(db);
        families.Open();
        if (!families.FindByID(row.id))
            return false;
        // A father id below 1 counts as no father: with father 0 and mother 12 the window opens on
        // person 12.
        target = LongOrZero(families.m_Father) >= 1 ? families.m_Father : families.m_Mother;
        page = kFamilyPage;
    } else if (row.kind == QLatin1String("E")) {
        CEventsSet events(db);
        events.Open();
        if (!events.FindByID(row.id))
            return false;
        // The target is a person while the row holds the event, so m_Other is used from 1 up and
        // m_Primary otherwise, and the event id travels separately as the item.
        target = LongOrZero(events.m_Other) >= 1 ? events.m_Other : events.m_Primary;
        page = kEventPage;
        item = row.id;
    } else if (row.kind == QLatin1String("S")) {
        kind = kViewSources;
    } else if (row.kind == QLatin1String("P")) {
        kind = kViewPlaces;
    } else if (row.kind == QLatin1String("R")) {
        kind = kViewResearchers;
    }
    return CLinksTab::OpenInWindow(*view, kind, target, page, item);
}

CLinksTab::Setup MediaLinksSetup(CMediaView* view)
{
    CLinksTab::Setup setup;
    setup.templateId = kMediaLinksTemplateId;
    setup.caption = CMediaLinksPage::tr("Links");
    // The shared strings of these headings say "Tag" and "Name" elsewhere;
    // here they name the kind of record and what it is.
    setup.columns = {{ResString(kStrMediaLinksId), 60, 0, Qt::AlignRight}, {CMediaLinksPage::tr("Kind"), 100},
        {CMediaLinksPage::tr("Description"), 400, LinkFlags::kStretch}};
    setup.listFlags = 1;
    setup.widthSlots = {68, 69, 70};
    // The position chosen here arrives in MediaLinkRows as the filter, so the order must follow
    // kFilterLetters: Events at 3 selects "E".
    setup.filters = {CMediaLinksPage::tr("All records"), CMediaLinksPage::tr("Individuals"),
        CMediaLinksPage::tr("Families"), CMediaLinksPage::tr("Events"), CMediaLinksPage::tr("Places"),
        CMediaLinksPage::tr("Sources"), CMediaLinksPage::tr("Researchers")};
    setup.rows = [view](int id, int filter) { return MediaLinkRows(view->media()->GetDatabase(), id, filter); };
    // Counts the links of the medium without regard to the filter.
    setup.count = [view](int id) { return int(LinksToMedia(view->media()->GetDatabase(), id).size()); };
    setup.open = [view](const LinkRow& row) { return OpenMediaLink(view, row); };
    setup.deleteQuestion = [](const LinkRow& row) {
        // Both texts go in with a single arg call, so a %2 inside the kind's label is not replaced
        // in turn. They are the label and description that MediaLinkRows stored.
        return QStringLiteral("DELETE link from this media to \r\n%1 {||b %2}?").arg(row.texts.value(0), row.texts.value(1));
    };
    setup.removeLink = [](DbDatabase& db, int mediaId, const LinkRow& row) {
        CMediaLinkSet links(&db);
        return links.DeleteLinks(row.kind, row.id, mediaId);
    };
    return setup;
}

} // namespace

CMediaLinksPage::CMediaLinksPage(CMediaView* view)
    : CLinksTab(*view, MediaLinksSetup(view))
{
    // A second pointer to the list the base class owns, not a list of its own.
    linkList = list;
}
