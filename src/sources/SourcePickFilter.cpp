/*
 * Finds the sources a filter lets pass and returns their IDs. The name, ID, flag, level, template
 * and repository filters become SQL conditions joined by AND. The use count and the two date
 * filters are tested afterwards on each returned row, since they rely on functions outside the
 * database. The counts come from a second query, run once and looked up by ID.
 */
#include "sources/SourcePickFilter.h"

#include "foundation/Calendars.h"
#include "foundation/NumberCondition.h"
#include "foundation/SortDate.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/LikePattern.h"

#include <QStringList>

namespace {

constexpr int kFlagUser = 0x40;

// The column the name filter searches.
QString ColumnOf(int field)
{
    // These fixed names are joined into the SQL text, never typed input. The caller handles kPlace
    // before coming here; other values search the name.
    switch (field) {
    case SourcePickFilter::kTitle: return QStringLiteral("[Title]");
    case SourcePickFilter::kAuthor: return QStringLiteral("[Author]");
    case SourcePickFilter::kPublisher: return QStringLiteral("[Publisher]");
    default: return QStringLiteral("[Name]");
    }
}

} // namespace

bool SourcePickFilter::HasExtraFilter() const
{
    // Blanks alone in the use count are no filter, which matches the trimming in
    // ListPickedSources.
    return flagged || level > 0 || templateId > 0 || repository > 0 || !useCount.trimmed().isEmpty() || dateSort != 0
        || changedSort != 0;
}

QHash<int, int> SourceUseCounts(DbDatabase& db)
{
    QHash<int, int> counts;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [ID], [Count] FROM [SourceLinks Count]")))
        counts.insert(row.value(0).toInt(), row.value(1).toInt());
    return counts;
}

QList<int> ListPickedSources(DbDatabase& db, const SourcePickFilter& filter)
{
    QStringList conditions;
    // Values bind by position, so each condition with a "?" must add its value in the same step.
    QVariantList params;
    // An ID takes precedence over the name text, but the filters further down still apply to it.
    if (filter.id > 0) {
        conditions << QStringLiteral("[ID] = ?");
        params << filter.id;
    } else if (!filter.text.isEmpty()) {
        // The text only switches this filter on; the comparison uses the resolved place.
        if (filter.field == SourcePickFilter::kPlace) {
            conditions << QStringLiteral("[Place] = ?");
            params << filter.place;
        } else {
            conditions << ColumnOf(filter.field) + QStringLiteral(" LIKE ?") + QLatin1String(kLikeEscapeClause);
            // The "%" is added after escaping so that it alone acts as a wildcard: a typed "10%"
            // finds names beginning with "10%".
            params << EscapeLikeLiteral(filter.text) + QLatin1Char('%');
        }
    }
    if (filter.flagged)
        conditions << QStringLiteral("([Flags] & %1) <> 0").arg(kFlagUser);
    if (filter.level > 0) {
        conditions << QStringLiteral("[Level] = ?");
        params << filter.level;
    }
    if (filter.templateId > 0) {
        conditions << QStringLiteral("[Type] = ?");
        params << filter.templateId;
    }
    if (filter.repository > 0) {
        conditions << QStringLiteral("[Repository Ref] = ?");
        params << filter.repository;
    }
    QString sql = QStringLiteral("SELECT [ID], [Sort Date], [Date], [Change Date] FROM [Sources]");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY [ID]");
    const QString condition = filter.useCount.trimmed();
    const QHash<int, int> counts = condition.isEmpty() ? QHash<int, int>() : SourceUseCounts(db);
    QList<int> ids;
    for (const QVariantList& row : db.Query(sql, params)) {
        const int id = row.value(0).toInt();
        // A source missing from the counts is tested as 0.
        if (!condition.isEmpty() && !MatchNumberCondition(counts.value(id), condition))
            continue;
        // With a date filter set, a source whose sort date is null or 0 is dropped before the
        // overlap test.
        if (filter.dateSort != 0
            && (row.value(1).isNull() || row.value(1).toInt() == 0
                || !DateRangesOverlap(row.value(1).toInt(), row.value(2).toString(), filter.dateSort, filter.dateText)))
            continue;
        if (filter.changedSort != 0) {
            if (row.value(3).isNull())
                continue;
            // The change date is stored as a number, so it is converted to a sort date first; it
            // has no date text to go with it.
            const int changed = SortDateFromDateTime(DbDateTime(row.value(3).toDouble()).ToDateTime());
            if (!DateRangesOverlap(changed, QString(), filter.changedSort, filter.changedText))
                continue;
        }
        ids.append(id);
    }
    return ids;
}

void SourceKindChoice::ChooseLevel(int index)
{
    level = index;
    templateIndex = -1;
}

void SourceKindChoice::ChooseTemplate(int index)
{
    templateIndex = index;
    level = -1;
}
