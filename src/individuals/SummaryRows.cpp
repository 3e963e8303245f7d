/*
 * Prepares the rows of the summary page. The Read functions fetch child links and witness entries
 * from the database, and the others work on plain lists to choose the parent link, merge children
 * and arrange the grid. ReadWitnessEntries builds its list through InsertWitnessEntry, which gives
 * the date order that ArrangeSummaryGrid relies on when it merges witnesses with events.
 */
#include "individuals/SummaryRows.h"

#include "platform/db/DbDatabase.h"

#include <algorithm>

namespace {

constexpr int kBasicType = 0x80;
constexpr int kAttributeType = 0x400;
constexpr int kWitnessPrivate = 0x08; // [Witnesses].[Surety] bit

} // namespace

int SexIndexOfText(const QString& sex)
{
    if (sex == QLatin1String("M"))
        return 0;
    if (sex == QLatin1String("F"))
        return 1;
    if (sex == QLatin1String("U"))
        return 2;
    if (sex == QLatin1String("O"))
        return 3;
    // Any other text, a lower-case letter or an empty string included, has no index.
    // SexTextOfIndex turns this -1 into "U", so the way there and back does not keep such a text.
    return -1;
}

QString SexTextOfIndex(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("M");
    case 1:
        return QStringLiteral("F");
    case 3:
        return QStringLiteral("O");
    default:
        return QStringLiteral("U");
    }
}

// With the filter on, the first selected link is shown, or -1 when none is selected. With it off,
// the first preferred link wins, else the last one; an empty list again gives -1.
int ChooseShownParentLink(const QList<ParentLinkInfo>& links, bool filterOn)
{
    if (filterOn) {
        for (int at = 0; at < links.size(); ++at) {
            if (links[at].selected)
                return at;
        }
        return -1;
    }
    for (int at = 0; at < links.size(); ++at) {
        if (links[at].flags & kChildLinkPreferred)
            return at;
    }
    return int(links.size()) - 1;
}

// Gives one row per child, in the order the children are first met, however many families link to
// him.
QList<ChildRowInfo> CollectChildRows(const QList<ChildLinkInfo>& links, int currentFamily)
{
    QList<ChildRowInfo> rows;
    for (const ChildLinkInfo& link : links) {
        if (link.child <= 0)
            continue;
        auto known = std::find_if(rows.begin(), rows.end(), [&](const ChildRowInfo& row) { return row.child == link.child; });
        if (known == rows.end()) {
            rows.append({link.child, link.family, link.family != currentFamily, (link.flags & kChildLinkHidden) != 0});
            continue;
        }
        // One hidden link is enough to highlight the row; later links do not take it back.
        if (link.flags & kChildLinkHidden)
            known->highlighted = true;
        // Met again through the current family: that family's birth is shown.
        if (link.family == currentFamily && currentFamily != 0) {
            // With current family 5, child 7 met first through family 3 starts as marked with
            // family 3 and ends as unmarked with family 5.
            known->marked = false;
            known->family = currentFamily;
        }
    }
    return rows;
}

// Inserts before the first later date, so entries of equal date keep the order in which they were
// added.
void InsertWitnessEntry(QList<WitnessEntry>& entries, const WitnessEntry& entry)
{
    auto after = std::find_if(entries.begin(), entries.end(), [&](const WitnessEntry& at) { return at.sortDate > entry.sortDate; });
    entries.insert(after, entry);
}

// Returns event values as they are and witnessed events as negative ids. Witnesses must come in
// sorted by date, because pending only moves forward.
QList<int> ArrangeSummaryGrid(const QList<SummaryEventInfo>& events, const QList<WitnessEntry>& witnesses,
    const SummaryGridOptions& options)
{
    QList<int> rows;
    int pending = 0;
    for (const SummaryEventInfo& event : events) {
        // A placeholder is added where it stands, without letting earlier witnesses in before it
        // and whatever the options say.
        if (event.placeholder) {
            rows.append(event.value);
            continue;
        }
        const bool basic = event.typeFlags & kBasicType;
        // A type with both bits counts as basic and stays. A hidden event is left before the
        // merge, so its witnesses wait for the next shown one.
        if (options.hideAttributes && (event.typeFlags & kAttributeType) && !basic)
            continue;
        // Witnesses of the same date go before the event. Events 11 and 12 dated 5 and 9, with
        // witnessed events 30 and 31 dated 5 and 12, give -30, 11, 12, -31. When basic events are
        // sorted first, they pull no witnesses up among themselves.
        if (!(options.sortBasicEventsFirst && basic)) {
            while (pending < witnesses.size() && witnesses[pending].sortDate <= event.sortDate)
                rows.append(-witnesses[pending++].event);
        }
        rows.append(event.value);
    }
    while (pending < witnesses.size())
        rows.append(-witnesses[pending++].event);
    return rows;
}

QList<ChildLinkInfo> ReadChildLinks(DbDatabase& db, const QList<int>& families)
{
    QList<ChildLinkInfo> links;
    for (const int family : families) {
        if (family <= 0)
            continue;
        // The join drops links whose child has no [Individuals] row. Links follow the order of
        // families, then the link id.
        const QList<QVariantList> rows = db.Query(
            QStringLiteral("SELECT l.[Child Ref], l.[Flags] FROM [Child to Family Links] l"
                           " JOIN [Individuals] i ON i.[ID] = l.[Child Ref] WHERE l.[Family Ref] = ? ORDER BY l.[ID]"),
            {family});
        for (const QVariantList& row : rows)
            links.append({row.at(0).toInt(), family, row.at(1).toInt()});
    }
    return links;
}

QList<WitnessEntry> ReadWitnessEntries(DbDatabase& db, int individual, const std::function<bool(int eventId)>& inSelection)
{
    QList<WitnessEntry> entries;
    if (individual <= 0)
        return entries;
    // Reading by [ID] settles ties: witness rows with the same sort date end up in id order, since
    // each is inserted after its equals.
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT w.[ID], w.[Event ID], e.[Sort Date], w.[Surety] FROM [Witnesses] w"
                       " JOIN [Events] e ON e.[ID] = w.[Event ID] WHERE w.[Ind ID] = ? ORDER BY w.[ID]"),
        {individual});
    for (const QVariantList& row : rows) {
        const int event = row.at(1).toInt();
        // An empty function means no filter, and every event is taken.
        if (inSelection && !inSelection(event))
            continue;
        InsertWitnessEntry(entries, {row.at(0).toInt(), event, row.at(2).toInt(), (row.at(3).toInt() & kWitnessPrivate) != 0});
    }
    return entries;
}
