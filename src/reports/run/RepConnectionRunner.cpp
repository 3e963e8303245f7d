// Connection reports: the descendants of the first chosen person are
// collected as for any descendant report, then only the line of descent
// that leads to the second chosen person keeps entries of its own; it is
// numbered along that line.
#include "reports/run/RepConnectionRunner.h"

#include "reports/FamilyLinks.h"

#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"
#include "reports/run/RepRunContext.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QHash>

namespace {

// "Connection reports need two people, the second descended from the first."
constexpr int kStrConnectionNeedsTwo = 2244;

// Entry flag bits: an entry of its own further on; on the route; no entry
// of its own in this report.
constexpr unsigned kConnectionOwnEntry = 0x0001;
constexpr unsigned kConnectionOnRoute = 0x0200;
constexpr unsigned kConnectionRouteBits = kConnectionOwnEntry | kConnectionOnRoute;
constexpr unsigned kConnectionExcluded = 0x0004;

// Numbering systems whose numbers are given along the route.
bool ConnectionNumbersRoute(int scheme)
{
    return scheme == 1 || scheme == 2;
}

} // namespace

int RepConnectionRunner::SelectEntries(RepRunContext& context, const QList<CRepIndividual*>& entries) const
{
    const int scheme = context.options.m_NarrativeChoice[2];
    const int secondPerson = context.report.m_secondPerson;
    const bool renumber = ConnectionNumbersRoute(scheme);
    CRepIndividual* second = nullptr;
    for (CRepIndividual* entry : entries) {
        entry->flags &= ~kConnectionRouteBits;
        if (renumber) {
            entry->numberValue = 0;
            entry->number = CBigInt128(0);
            entry->numberInGeneration = 0;
            entry->label.clear();
        }
        if (!second && secondPerson > 0 && entry->id == secondPerson)
            second = entry;
    }
    // The second person must be a descendant reached from the first, and
    // not the first person himself.
    if (!second || entries.isEmpty() || second == entries.first()
        || !MarkConnectionRoute(context.database, second, entries, context.options.ContentSwitch(2) != 0)) {
        for (CRepIndividual* entry : entries)
            entry->flags &= ~kConnectionRouteBits;
        InfoBox(QStringLiteral("%s"), ResString(kStrConnectionNeedsTwo));
        return 0;
    }
    if (renumber)
        NumberConnectionRoute(entries.first(), entries);
    // Everyone off the route is only mentioned.
    for (CRepIndividual* entry : entries) {
        if (!(entry->flags & kConnectionOnRoute))
            entry->flags |= kConnectionExcluded;
    }
    return 1;
}

int RepConnectionRunner::MarkConnectionRoute(
    DbDatabase& db, CRepIndividual* entry, const QList<CRepIndividual*>& entries, bool includePrivate)
{
    if (!entry || entries.isEmpty())
        return 0;
    // Where each person stands in the list: of two parents in the report,
    // the one collected first is the one the person was reached through.
    QHash<int, int> position;
    for (int i = 0; i < entries.size(); ++i)
        position.insert(entries.at(i)->id, i);

    QList<CRepIndividual*> route{entry};
    CRepIndividual* current = entry;
    while (current != entries.first()) {
        CRepIndividual* through = nullptr;
        // Only people listed before the current one: the walk always moves
        // towards the first person, even in a database with a loop of
        // parents.
        int best = position.value(current->id);
        for (const RepParentLink& link : ParentLinks(db, current->id, includePrivate)) {
            for (const int parent : {link.father, link.mother}) {
                const auto found = position.constFind(parent);
                if (found == position.cend() || *found >= best)
                    continue;
                best = *found;
                through = entries.at(*found);
            }
        }
        if (!through)
            return 0;
        current->parent = through;
        route.append(through);
        current = through;
    }
    for (CRepIndividual* onRoute : std::as_const(route))
        onRoute->flags |= kConnectionRouteBits;
    return int(route.size());
}

void RepConnectionRunner::NumberConnectionRoute(CRepIndividual* first, const QList<CRepIndividual*>& entries)
{
    // The list runs generation by generation and the route holds one person
    // of each, so list order is route order.
    int next = 1;
    bool started = false;
    for (CRepIndividual* entry : entries) {
        started = started || entry == first;
        if (!started || !(entry->flags & kConnectionOnRoute))
            continue;
        entry->numberValue = next;
        entry->number = CBigInt128(next);
        entry->numberInGeneration = next;
        entry->FormatNumbering();
        ++next;
    }
}
