/*
 * Lists the ids of research targets, researchers and objectives that match what was typed into a
 * picker. For targets and objectives, the id or name text becomes the WHERE clause of one query,
 * and the remaining filters are then tested row by row in memory, where the first failing test
 * drops the row. Count conditions use a separate grouped recordset that is opened only when a
 * condition was typed. Researchers have no extra filters, so SQL does all the work there. The ids
 * come back in ascending order because the queries sort by [ID].
 */
#include "research/ResearchPickFilter.h"

#include "foundation/Calendars.h"
#include "foundation/SortDate.h"
#include "foundation/ValueSet.h"
#include "model/ProjectSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/LikePattern.h"

#include <QDate>

#include <memory>

namespace {

// The day of a change stamp as an exact sort date; 0 for none.
int ChangeDay(const QVariant& stamp)
{
    // No stamp gives 0, although the callers below already drop rows with a null stamp before
    // asking.
    if (stamp.isNull())
        return 0;
    // The stamp counts days from 30 December 1899, with the time of day as its fraction. The cast
    // cuts the time off, so 2.75 becomes 1 January 1900.
    const QDate day = QDate(1899, 12, 30).addDays(qint64(stamp.toDouble()));
    return MakeSortDate(day.year(), day.month(), day.day(), 2);
}

std::unique_ptr<CValueSet> CountsFor(DbDatabase& db, const QString& condition, const QString& sql)
{
    // A blank condition returns a null pointer. The row loops read that as "no count filter", and
    // the grouped query is never run.
    if (condition.trimmed().isEmpty())
        return {};
    auto counts = std::make_unique<CValueSet>(&db);
    counts->OpenList(sql);
    return counts;
}

// The condition of a picker's id filter (which wins) or name prefix, with
// its bound value.
QString IdOrNameCondition(const QString& idText, const QString& nameText, QVariantList& params)
{
    // Text that is not a number converts to 0 and is still used as the id to look for; it does not
    // fall back to the name.
    if (!idText.trimmed().isEmpty()) {
        params = {idText.trimmed().toInt()};
        return QStringLiteral(" WHERE [ID] = ?");
    }
    // The name is not trimmed, so typed blanks are part of the prefix. With neither text given,
    // params stays empty to match a query without placeholders.
    if (!nameText.isEmpty()) {
        params = {JetPatternToLike(nameText) + QLatin1Char('%')};
        return QStringLiteral(" WHERE [Name] LIKE ?") + QLatin1String(kLikeEscapeClause);
    }
    return QString();
}

} // namespace

bool ResearchPickFilter::IsActive() const
{
    // Choices of -1 and 0 both mean no choice, and an id text counts only when it reads as a
    // number above 0, the same test FindResearchTargets applies.
    return changeSortDate != 0 || mainKindChoice > 0 || subKindChoice > 0 || !linksCount.trimmed().isEmpty()
        || !searchesCount.trimmed().isEmpty() || mainIdText.trimmed().toInt() > 0 || subIdText.trimmed().toInt() > 0;
}

QList<int> FindResearchTargets(DbDatabase& db, const QString& idText, const QString& nameText,
    const ResearchPickFilter& filter)
{
    QVariantList params;
    const QString condition = IdOrNameCondition(idText, nameText, params);
    const QList<QVariantList> rows =
        db.Query(QStringLiteral("SELECT [ID], [Change Date], [Type], [Main ID], [Sub ID] FROM [Research]") + condition
                + QStringLiteral(" ORDER BY [ID]"),
            params);
    // The outer join keeps targets without links, and counting the joined column gives them 0;
    // count(*) would give 1 for the row the join fills with nulls.
    const std::unique_ptr<CValueSet> links = CountsFor(db, filter.linksCount,
        QStringLiteral("SELECT [Research].[ID] AS [ID], count([Project to Research Links].[Project Ref]) AS [Count]"
                       " FROM [Research] LEFT JOIN [Project to Research Links]"
                       " ON [Research].[ID] = [Project to Research Links].[Research Ref] GROUP BY [Research].[ID]"));
    const std::unique_ptr<CValueSet> searches = CountsFor(db, filter.searchesCount,
        QStringLiteral("SELECT [Research].[ID] AS [ID], count([Searches].[ID]) AS [Count] FROM [Research]"
                       " LEFT JOIN [Searches] ON [Research].[ID] = [Searches].[Research ID] GROUP BY [Research].[ID]"));
    // Blank or non-numeric text gives 0, which switches the test off in the loop.
    const int mainId = filter.mainIdText.trimmed().toInt();
    const int subId = filter.subIdText.trimmed().toInt();
    QList<int> ids;
    for (const QVariantList& row : rows) {
        const int id = row.value(0).toInt();
        const int type = row.value(2).toInt();
        // A target without a change date cannot pass once a change date is asked for. The stamp is
        // a single day with no date text of its own, hence the empty string.
        if (filter.changeSortDate != 0
            && (row.value(1).isNull()
                || !DateRangesOverlap(ChangeDay(row.value(1)), QString(), filter.changeSortDate, filter.changeText)))
            continue;
        // The low byte of [Type] holds the main kind and the next byte the sub kind, both from 0,
        // while the choices start at 1. A type of 0x0201 therefore matches main choice 2 and sub
        // choice 3.
        if (filter.mainKindChoice > 0 && (type & 0xFF) + 1 != filter.mainKindChoice)
            continue;
        if (filter.subKindChoice > 0 && ((type >> 8) & 0xFF) + 1 != filter.subKindChoice)
            continue;
        if (mainId > 0 && row.value(3).toInt() != mainId)
            continue;
        if (subId > 0 && row.value(4).toInt() != subId)
            continue;
        if (links && !links->MatchCount(id, filter.linksCount.trimmed()))
            continue;
        if (searches && !searches->MatchCount(id, filter.searchesCount.trimmed()))
            continue;
        ids.append(id);
    }
    return ids;
}

QString ResearcherNamePattern(const QString& typed)
{
    QString text = typed;
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    // Only the last blank gets the wildcard: "Anna Maria Sm" becomes "Anna Maria *Sm". A trailing
    // blank is left alone, as nothing follows it yet.
    if (blank > 0 && blank < text.size() - 1)
        text.insert(blank + 1, QLatin1Char('*'));
    return JetPatternToLike(text) + QLatin1Char('%');
}

// Unlike the other two pickers, an id and a name given together must both match. The placeholders
// are positional, so params has to be filled in the order the conditions are added to the SQL.
QList<int> FindResearchers(DbDatabase& db, const QString& idText, const QString& nameText)
{
    QString sql = QStringLiteral("SELECT [ID] FROM [Researchers] WHERE [ID] > 0");
    QVariantList params;
    if (!nameText.isEmpty()) {
        sql += QStringLiteral(" AND [Name] LIKE ?") + QLatin1String(kLikeEscapeClause);
        params.append(ResearcherNamePattern(nameText));
    }
    if (!idText.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND [ID] = ?");
        params.append(idText.trimmed().toInt());
    }
    QList<int> ids;
    for (const QVariantList& row : db.Query(sql + QStringLiteral(" ORDER BY [ID]"), params))
        ids.append(row.value(0).toInt());
    return ids;
}

bool ObjectivePickFilter::IsActive() const
{
    return changeSortDate != 0 || startSortDate != 0 || priorityChoice > 0 || statusChoice > 0 || depthChoice > 0
        || subtreeOf > 0 || !childrenCount.trimmed().isEmpty() || !researchCount.trimmed().isEmpty();
}

QList<int> FindObjectives(DbDatabase& db, const QString& idText, const QString& nameText,
    const ObjectivePickFilter& filter)
{
    QVariantList params;
    const QString condition = IdOrNameCondition(idText, nameText, params);
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Change Date], [Start Sort Date], [Start Date], [Priority], [Status], [Level]"
                       " FROM [Project Objectives]")
            + condition + QStringLiteral(" ORDER BY [ID]"),
        params);
    // Objectives without sub-objectives have no row in this list, unlike the outer joins used for
    // targets, so MatchCount is also asked about ids the list does not hold. The research list
    // below works the same way.
    const std::unique_ptr<CValueSet> children = CountsFor(db, filter.childrenCount,
        QStringLiteral("SELECT [Parent ID] AS [ID], count(*) AS [Count] FROM [Project Objectives]"
                       " WHERE [Parent ID] > 0 GROUP BY [Parent ID]"));
    const std::unique_ptr<CValueSet> research = CountsFor(db, filter.researchCount,
        QStringLiteral("SELECT [Project Ref] AS [ID], count(*) AS [Count] FROM [Project to Research Links]"
                       " GROUP BY [Project Ref]"));
    // Opened by the first row that reaches the subtree test and then reused for the rest, so a
    // search without a subtree never opens it.
    CProjectSet tree(&db);
    QList<int> ids;
    for (const QVariantList& row : rows) {
        const int id = row.value(0).toInt();
        if (filter.changeSortDate != 0
            && (row.value(1).isNull()
                || !DateRangesOverlap(ChangeDay(row.value(1)), QString(), filter.changeSortDate, filter.changeText)))
            continue;
        // The start date is stored as a sort date plus its text, and both go into the overlap
        // test.
        if (filter.startSortDate != 0
            && (row.value(2).isNull()
                || !DateRangesOverlap(row.value(2).toInt(), row.value(3).toString(), filter.startSortDate, filter.startText)))
            continue;
        if (filter.priorityChoice > 0 && row.value(4).toInt() != filter.priorityChoice - 1)
            continue;
        if (filter.statusChoice > 0 && row.value(5).toInt() != filter.statusChoice - 1)
            continue;
        // This is an upper limit, not an exact match: choice 3 keeps levels 0, 1 and 2. Outside 1
        // to 4 the level is not tested.
        if (filter.depthChoice > 0 && filter.depthChoice <= 4 && row.value(6).toInt() > filter.depthChoice - 1)
            continue;
        if (filter.subtreeOf > 0) {
            if (!tree.IsOpen())
                tree.OpenChecked();
            // FindByID must come first, because IsDescendantOf is given only the ancestor and
            // works on the record just found.
            if (!tree.FindByID(id) || !tree.IsDescendantOf(filter.subtreeOf))
                continue;
        }
        if (children && !children->MatchCount(id, filter.childrenCount.trimmed()))
            continue;
        if (research && !research->MatchCount(id, filter.researchCount.trimmed()))
            continue;
        ids.append(id);
    }
    return ids;
}
