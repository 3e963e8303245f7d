/*
 * Reads the links between children and families from the database and turns them into ordered
 * lists. Looking up from a child, ParentLinks takes the rows from the run's records or from a
 * query, drops private ones and sorts the rest, and PreferredParentLink takes the first. Looking
 * down, ChildrenInBirthOrder reads and sorts one family, and ChildrenOfParent strings such lists
 * together. An id of zero or less gives an empty result without a query.
 */
#include "reports/FamilyLinks.h"

#include "reports/RunRecords.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <QScopeGuard>

#include <QSet>
#include <QVariant>

#include <algorithm>

namespace {

// A link counts as a birth link when both relations are birth, or when the
// user said so outright.
constexpr int kRelationBits = 0xFF;
constexpr int kBirthLink = 0x200;
constexpr int kPreferredLink = 0x100;

bool IsBirthLink(int flags)
{
    // The relation bits alone do not settle it: flags 0x203 hold relation 3 but still count as
    // birth through 0x200, while 0x003 does not.
    return (flags & kBirthLink) || (flags & kRelationBits) == 0;
}

} // namespace

RepParentLink ParentLinkOfRow(DbStatement& stmt)
{
    RepParentLink link;
    link.linkId = int(stmt.Int64(0));
    link.familyId = int(stmt.Int64(1));
    link.father = int(stmt.Int64(2));
    link.mother = int(stmt.Int64(3));
    link.flags = int(stmt.Int64(4));
    return link;
}

QList<RepParentLink> ParentLinks(DbDatabase& db, int child, bool includePrivate, CRepRunRecords* records)
{
    QList<RepParentLink> links;
    if (child <= 0)
        return links;
    if (!CRepRunRecords::ChildParentLinks(records, child, links)) {
        // Asked for every person a narrative names and for each spouse: one
        // kept statement, its columns read as numbers.
        DbStatement& stmt = db.CachedStatement(
            QStringLiteral("SELECT " REP_PARENT_LINK_COLUMNS " FROM [Child to Family Links] AS c JOIN [Families] AS f "
                           "ON f.[ID] = c.[Family Ref] WHERE c.[Child Ref] = ? ORDER BY c.[ID]"));
        // The database keeps this statement for later calls, so it is reset on every way out of
        // the block.
        const auto reset = qScopeGuard([&stmt] { stmt.Reset(); });
        stmt.BindInt64(1, child);
        while (stmt.Step())
            links.append(ParentLinkOfRow(stmt));
    }
    // Runs on both sources and before the sort, so a private link marked preferred cannot win when
    // private data is left out.
    links.removeIf([includePrivate](const RepParentLink& link) {
        return (link.flags & kRepPrivateLink) && !includePrivate;
    });
    // The link marked preferred wins; else the closest relation (birth
    // first); else the first entered.
    std::stable_sort(links.begin(), links.end(), [](const RepParentLink& a, const RepParentLink& b) {
        const bool preferredA = (a.flags & kPreferredLink) != 0;
        const bool preferredB = (b.flags & kPreferredLink) != 0;
        if (preferredA != preferredB)
            return preferredA;
        // Flags 0x102 (preferred, relation 2) come before 0x000; with no preferred mark, relation
        // 0 comes before 2. Equal links keep the order they were read in.
        return (a.flags & kRelationBits) < (b.flags & kRelationBits);
    });
    return links;
}

RepParentLink PreferredParentLink(DbDatabase& db, int child, bool includePrivate, CRepRunRecords* records)
{
    const QList<RepParentLink> links = ParentLinks(db, child, includePrivate, records);
    return links.isEmpty() ? RepParentLink() : links.first();
}

QList<RepChildLink> ChildrenInBirthOrder(DbDatabase& db, int family, bool includePrivate)
{
    struct Row
    {
        RepChildLink link;
        bool birth = true;
        int relation = 0;
        qint64 key = 0;
        qint64 sequence = 0;
    };
    QList<Row> rows;
    QSet<int> seen;
    if (family <= 0)
        return {};
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT c.[Child Ref], c.[ID], coalesce(c.[Flags], 0), coalesce(i.[From Date], 0), "
                            "coalesce(i.[Sequence], 0) FROM [Child to Family Links] AS c JOIN [Individuals] AS i "
                            "ON i.[ID] = c.[Child Ref] WHERE c.[Family Ref] = ? ORDER BY c.[ID]"),
             {family})) {
        Row r;
        r.link.childId = row.at(0).toInt();
        r.link.linkId = row.at(1).toInt();
        r.link.flags = row.at(2).toInt();
        // The first link that may be shown stands for a child linked twice. A private link passed
        // over below is not entered in seen, so a later open link of the same child still lists
        // it.
        if (r.link.childId <= 0 || seen.contains(r.link.childId))
            continue;
        if ((r.link.flags & kRepPrivateLink) && !includePrivate)
            continue;
        seen.insert(r.link.childId);
        r.birth = IsBirthLink(r.link.flags);
        r.relation = r.link.flags & kRelationBits;
        r.sequence = row.at(4).toLongLong();
        // An undated child competes with dated ones by its sequence: From Date 0 with Sequence 500
        // falls between children whose From Date is 400 and 600.
        r.key = row.at(3).toLongLong() != 0 ? row.at(3).toLongLong() : r.sequence;
        rows.append(r);
    }
    // Birth children first, then the others; within each by the relation,
    // the birth key and the sequence; equal children as they were entered.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.birth != b.birth)
            return a.birth;
        if (a.relation != b.relation)
            return a.relation < b.relation;
        if (a.key != b.key)
            return a.key < b.key;
        return a.sequence < b.sequence;
    });
    QList<RepChildLink> children;
    children.reserve(rows.size());
    for (const Row& r : std::as_const(rows))
        children.append(r.link);
    return children;
}

QList<RepChildLink> ChildrenOfParent(DbDatabase& db, int parent, bool includePrivate)
{
    QList<RepChildLink> children;
    if (parent <= 0)
        return children;
    // Repeats are caught within one family only, so a child linked to two families of the parent
    // is listed under both.
    for (const QVariantList& row :
         db.Query(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 ORDER BY [ID]"),
                  {parent}))
        children += ChildrenInBirthOrder(db, row.at(0).toInt(), includePrivate);
    return children;
}
