/*
 * Walks the link tables between objectives and their items in either direction. Both item kinds
 * run through the same queries, with the table and column names supplied by a small descriptor.
 * Reading is not free of side effects: the collecting functions delete links with an empty end as
 * they meet them, while the count merely leaves such links out.
 */
#include "research/ObjectiveLinks.h"

#include "platform/db/DbDatabase.h"

#include <QSet>
#include <QString>

namespace {

struct LinkTable
{
    QString table;
    QString itemColumn;
};

// These names are put into the SQL text because identifiers cannot be bound as parameters; they
// must stay fixed literals, while ids go in as bound values.
LinkTable TableOf(ObjectiveItems kind)
{
    return kind == ObjectiveItems::Research
        ? LinkTable{QStringLiteral("[Project to Research Links]"), QStringLiteral("[Research Ref]")}
        : LinkTable{QStringLiteral("[Project to Correspondence Links]"), QStringLiteral("[Correspondence Ref]")};
}

// The links' ids and item ids, in the order of the objective's links (every
// link with objective 0); the links without an item are deleted.
QList<int> ItemsOfLinks(DbDatabase& db, const LinkTable& links, int objective)
{
    // Objective 0 drops the condition and reads the whole table, so callers that mean a single
    // objective must rule out 0 beforehand.
    const QString where = objective > 0 ? QStringLiteral(" WHERE [Project Ref] = ?") : QString();
    const QVariantList params = objective > 0 ? QVariantList{objective} : QVariantList{};
    const QString select = QStringLiteral("SELECT [ID], %1 FROM %2%3 ORDER BY [Project Ref], [Sequence], [ID]")
                               .arg(links.itemColumn, links.table, where);
    QList<int> items;
    for (const QVariantList& row : db.Query(select, params)) {
        const int item = row.value(1).toInt();
        // A null reference converts to 0 and is caught here too.
        if (item <= 0) {
            db.Execute(QStringLiteral("DELETE FROM %1 WHERE [ID] = ?").arg(links.table), {row.value(0)});
            continue;
        }
        items.append(item);
    }
    return items;
}

// The set answers the duplicate test and the list keeps the order of first sight: 4, 7 followed by
// 7, 9 gives 4, 7, 9.
void AppendNew(QList<int>& items, QSet<int>& seen, const QList<int>& found)
{
    for (int item : found) {
        if (!seen.contains(item)) {
            seen.insert(item);
            items.append(item);
        }
    }
}

void CollectSubtree(DbDatabase& db, const LinkTable& links, int objective, QList<int>& items, QSet<int>& seenItems,
    QSet<int>& seenObjectives)
{
    if (seenObjectives.contains(objective))
        return;
    // Marked before the children are visited, so that with A above B and B above A the second
    // arrival at A returns at once.
    seenObjectives.insert(objective);
    AppendNew(items, seenItems, ItemsOfLinks(db, links, objective));
    const QList<QVariantList> children = db.Query(
        QStringLiteral("SELECT [ID] FROM [Project Objectives] WHERE [Parent ID] = ? ORDER BY [Sequence], [ID]"),
        {objective});
    for (const QVariantList& child : children)
        CollectSubtree(db, links, child.value(0).toInt(), items, seenItems, seenObjectives);
}

} // namespace

// The mode for every objective ignores the objective given. Otherwise an objective of 0 or below
// gives an empty list, and a mode that is not the subtree one lists the objective's own links.
QList<int> CollectObjectiveItems(DbDatabase& db, ObjectiveItems kind, int objective, int mode)
{
    const LinkTable links = TableOf(kind);
    QList<int> items;
    QSet<int> seen;
    if (mode == kLinksOfEveryObjective) {
        AppendNew(items, seen, ItemsOfLinks(db, links, 0));
    } else if (objective > 0) {
        if (mode == kLinksOfSubtree) {
            QSet<int> objectives;
            CollectSubtree(db, links, objective, items, seen, objectives);
        } else {
            AppendNew(items, seen, ItemsOfLinks(db, links, objective));
        }
    }
    return items;
}

// Counts links, not distinct items: two links to the same item count as 2, though
// CollectObjectiveItems lists that item once.
int CountObjectiveLinks(DbDatabase& db, ObjectiveItems kind, int objective)
{
    const LinkTable links = TableOf(kind);
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM %1 WHERE [Project Ref] = ? AND %2 > 0")
                             .arg(links.table, links.itemColumn),
                  {objective})
        .toInt();
}

QList<int> CollectItemObjectives(DbDatabase& db, ObjectiveItems kind, int item)
{
    const LinkTable links = TableOf(kind);
    const QString select = QStringLiteral("SELECT [ID], [Project Ref] FROM %1 WHERE %2 = ? ORDER BY [ID]")
                               .arg(links.table, links.itemColumn);
    QList<int> objectives;
    for (const QVariantList& row : db.Query(select, {item})) {
        const int objective = row.value(1).toInt();
        if (objective <= 0) {
            db.Execute(QStringLiteral("DELETE FROM %1 WHERE [ID] = ?").arg(links.table), {row.value(0)});
            continue;
        }
        // An objective linked twice to the item keeps the place of its link with the lowest ID.
        if (!objectives.contains(objective))
            objectives.append(objective);
    }
    return objectives;
}
