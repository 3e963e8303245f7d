// The objectives of a record list with every objective below them, found by
// their hierarchy texts ("1", "1.2", "1.2.3").
#include "reports/ListCells.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "model/ListsSet.h"
#include "platform/db/DbDatabase.h"

#include <memory>

// The character after the prefix has to be a point, so "1.2" takes "1.2" and "1.2.3" but not
// "1.20". An empty prefix matches nothing.
bool ObjectiveInSubtree(const QString& prefix, const QString& hierarchy)
{
    if (prefix.isEmpty())
        return false;
    return hierarchy == prefix
        || (hierarchy.size() > prefix.size() && hierarchy.startsWith(prefix) && hierarchy[prefix.size()] == u'.');
}

// Keeps the prefixes from covering each other needlessly: a text under a kept prefix is dropped,
// and one above a kept prefix takes its place. "1.2", "1" and "1.3" offered in turn leave just
// "1".
void OfferObjectivePrefix(QStringList& prefixes, const QString& hierarchy)
{
    if (hierarchy.isEmpty())
        return;
    for (QString& prefix : prefixes) {
        if (ObjectiveInSubtree(hierarchy, prefix)) {
            prefix = hierarchy;
            return;
        }
        if (ObjectiveInSubtree(prefix, hierarchy))
            return;
    }
    prefixes.append(hierarchy);
}

namespace {

QString ObjectiveHierarchyOf(DbDatabase& db, qint64 id)
{
    return db.QueryValue(QStringLiteral("SELECT [Hierarchy] FROM [Project Objectives] WHERE [ID] = ?"), {id})
        .toString();
}

} // namespace

QList<ListObjectiveRow> OpenObjectiveHierarchySet(CTamrixDoc& database, const QList<int>& members)
{
    DbDatabase& db = *database.GetDatabase();
    QStringList prefixes;
    for (qsizetype i = members.size() - 1; i >= 0; --i) {
        const int code = members[i];
        if (code > 0) {
            OfferObjectivePrefix(prefixes, ObjectiveHierarchyOf(db, code));
            continue;
        }
        if (code >= -1)
            continue;
        // Members below -1 are list codes folded into negative numbers: -6 stands for code 5.
        const int listCode = -1 - code;
        int id = listCode, subtype = -1;
        DecodeRefTypeCode(listCode, &id, &subtype);
        int flags = 0;
        // Declared beside the loop so that a set handed over to it lives until the walk has ended.
        std::unique_ptr<CIDNameSet> owned;
        CIDNameSet* set = CListsSet::OpenMemberSet(database, id, subtype, &flags, 1, &owned);
        if (!set)
            continue;
        for (; !set->IsEOF(); set->MoveNext())
            OfferObjectivePrefix(prefixes, ObjectiveHierarchyOf(db, set->m_ID));
    }
    QList<ListObjectiveRow> rows;
    // Without a prefix the WHERE clause would have no condition, so the query must not run.
    if (prefixes.isEmpty())
        return rows;
    // Each prefix is a bound value: the text itself or the text and a point
    // at the start of a longer text, so "1" never takes "10".
    QStringList conditions;
    QVariantList params;
    for (const QString& prefix : prefixes) {
        conditions.append(QStringLiteral("[Hierarchy] = ? OR substr([Hierarchy], 1, ?) = ?"));
        // The length counts the added point: "1.2" binds "1.2", 4 and "1.2.". A row that meets
        // several conditions still comes back once.
        params << prefix << qlonglong(prefix.size() + 1) << QString(prefix + u'.');
    }
    const QList<QVariantList> found = db.Query(
        QStringLiteral("SELECT [ID], [Hierarchy], [Level], [Sequence] FROM [Project Objectives] WHERE ")
            + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY [Hierarchy], [ID]"),
        params);
    for (const QVariantList& r : found)
        rows.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toInt(), r.value(3).toInt()});
    return rows;
}
