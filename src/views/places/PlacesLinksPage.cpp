/*
 * Sets up the shared links tab for places by handing it columns, filters and callbacks.
 * ListPlaceReferences finds the records, and PlaceLinkRows turns them into the tab's rows, packing
 * into the kind text of each what is needed to open it. Opening goes the other way: ReferenceOfRow
 * unpacks the row and TargetOfReference names the view and record to show.
 */
#include "views/places/PlacesLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ViewKind.h"
#include "places/PlaceLookups.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/places/PlacesView.h"

namespace {

constexpr int kPlacesLinksTemplateId = 1630;
enum : int {
    kStrPlacesLinksCaption = 42822,
    kStrAllNames = 42823,
    kStrVariantNames = 42824,
    kStrPlacesLinksKinds = 42825,
    kPlacesLinksNameFilterId = 1848,
};
constexpr int kPlacesLinksHeaders[5] = {1796, 1835, 1868, 1869, 41523};
constexpr int kPlacesLinksWidths[5] = {60, 65, 110, 100, 210};
// The kind filter's entries 1 to 7 each list one kind of record.
constexpr int kPlacesLinksKindEntries = 7;

// A listed row keeps what its record is opened by: the kind of reference,
// the item it names and a field code's text kind.
QString KindOfReference(const PlaceReferenceRow& row)
{
    // Kind 3, item 12 and code X give "3|12|X". ReferenceOfRow finds the parts by their place, so
    // the two must change together.
    return QStringLiteral("%1|%2|%3").arg(int(row.kind)).arg(row.itemData).arg(row.code);
}

PlaceReferenceRow ReferenceOfRow(const LinkRow& row)
{
    PlaceReferenceRow reference;
    reference.id = row.id;
    for (int column = 0; column < 4; ++column)
        reference.texts.at(size_t(column)) = row.texts.value(column);
    const QStringList parts = row.kind.split(QLatin1Char('|'));
    reference.kind = PlaceRefKind(parts.value(0).toInt());
    reference.itemData = parts.value(1).toInt();
    reference.code = parts.value(2);
    return reference;
}

int KindBitsOfEntry(int entry)
{
    // Entry 3 gives 1 << 3 = 8, the bit of one kind. Entry 0 and entries past the last kind list
    // every kind.
    return entry >= 1 && entry <= kPlacesLinksKindEntries ? 1 << entry : kPlaceRefAll;
}

// The references to the place through the name filter's value (0 every
// name, -1 all but the standard name, else one name) and the kind filter's
// entry.
QList<LinkRow> PlaceLinkRows(CPlacesView* view, int place, int name, int filter)
{
    QList<PlaceReferenceRow> references;
    ListPlaceReferences(*view->places()->GetDatabase(), place, name, KindBitsOfEntry(filter), 0, &references);
    QList<LinkRow> rows;
    for (const PlaceReferenceRow& reference : std::as_const(references)) {
        rows.append({reference.id, KindOfReference(reference),
            {reference.texts.at(0), reference.texts.at(1), reference.texts.at(2), reference.texts.at(3)}});
    }
    return rows;
}

CLinksTab::Setup PlacesLinksSetup(CPlacesView* view)
{
    CLinksTab::Setup setup;
    setup.templateId = kPlacesLinksTemplateId;
    setup.caption = ResString(kStrPlacesLinksCaption);
    setup.listFlags = CMyListCtrl::kFullRowSelect;
    for (int column = 0; column < 5; ++column) {
        setup.columns.append({ResString(kPlacesLinksHeaders[column]), kPlacesLinksWidths[column],
            LinkFlags::kOpenBits});
    }
    // The dates and templates run longer than the widths they start with.
    setup.fitColumns = true;
    setup.filters = ResString(kStrPlacesLinksKinds).split(QLatin1Char(';'));
    setup.partFilterWord = QStringLiteral("nameFilter");
    setup.partFilterId = kPlacesLinksNameFilterId;
    // Matches the two entries that head the list built in partFilter, all names and variant names;
    // the place's own names follow them.
    setup.partFilterFixed = 2;
    setup.partFilter = [view](int place) {
        DbDatabase& db = *view->places()->GetDatabase();
        QList<CLinksTab::FilterEntry> entries{{ResString(kStrAllNames), 0}, {ResString(kStrVariantNames), -1}};
        CPlacesNamesSet names(&db);
        names.Open();
        for (int id : NamesOfPlace(db, place))
            entries.append({names.GetFullName(id, -1, kPlaceShowWellknown), id});
        return entries;
    };
    setup.partRows = [view](int place, int name, int filter) { return PlaceLinkRows(view, place, name, filter); };
    setup.rows = [view](int place, int filter) { return PlaceLinkRows(view, place, 0, filter); };
    // Asks for the number alone, so no list is passed to be filled.
    setup.count = [view](int place) {
        return ListPlaceReferences(*view->places()->GetDatabase(), place, 0, kPlaceRefAll, kPlaceRefCountOnly, nullptr);
    };
    setup.open = [view](const LinkRow& row) {
        const PlaceRefTarget target = TargetOfReference(*view->places()->GetDatabase(), ReferenceOfRow(row));
        if (target.viewKind < 0)
            return false;
        // A place without a page of its own to open is shown in this view; other targets go
        // through OpenInWindow.
        if (target.viewKind == kViewPlaces && target.page < 0)
            return view->GoToRecord(target.recordId, false);
        return CLinksTab::OpenInWindow(*view, target.viewKind, target.recordId, target.page, target.subId);
    };
    return setup;
}

} // namespace

// The setup is built before the base class exists, so it works from view and not from this. It
// only captures the pointer; places() is first called when the tab uses a callback, and the view
// must still be there then.
CPlacesLinksPage::CPlacesLinksPage(CPlacesView* view)
    : CLinksTab(*view, PlacesLinksSetup(view))
    , m_view(view)
{
}

PlaceRefTarget CPlacesLinksPage::TargetOfRow(int row) const
{
    // A row outside the list gives the default target, which stands for none.
    if (row < 0 || row >= list->GetItemCount())
        return {};
    return TargetOfReference(*m_view->places()->GetDatabase(), ReferenceOfRow(RowAt(row)));
}
