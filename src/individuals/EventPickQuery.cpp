/*
 * Finds the ids of the events that match a pick filter, in the order asked for. Individual, id and
 * tag become SQL conditions with bound values; date and place are tested row by row afterwards,
 * because they need range overlap and the place hierarchy. The parameters must be added in the
 * order of their question marks.
 */
#include "individuals/EventPickQuery.h"

#include "foundation/Calendars.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

// A tag prefix as a LIKE pattern with its own wildcards escaped.
QString PrefixPattern(const QString& prefix)
{
    QString pattern;
    for (const QChar c : prefix) {
        // The backslash is escaped too, since it is the escape character named in the query. The
        // prefix "A_B" becomes "A\_B%", which matches a literal underscore.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

QString OrderClause(EventPickFilter::Order order, bool descending)
{
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    switch (order) {
    case EventPickFilter::ByType: return QStringLiteral(" ORDER BY [Tag]") + direction + QStringLiteral(", [ID]");
    case EventPickFilter::ByDate: return QStringLiteral(" ORDER BY [Sort Date]") + direction + QStringLiteral(", [ID]");
    case EventPickFilter::ByPlace: return QStringLiteral(" ORDER BY [Place]") + direction + QStringLiteral(", [ID]");
    case EventPickFilter::ById: break;
    }
    return QStringLiteral(" ORDER BY [ID]") + direction;
}

} // namespace

QList<int> FindPickableEvents(DbDatabase& db, const EventPickFilter& filter)
{
    // The condition that always holds lets each filter below append its own AND, whichever of them
    // are set.
    QString sql = QStringLiteral("SELECT [ID], [Sort Date], [Date], [Place] FROM [Events] WHERE 1 = 1");
    QVariantList params;
    if (filter.individual != 0) {
        sql += QStringLiteral(" AND ([Primary] = ? OR [Spouse] = ? OR [Other] = ?)");
        params << filter.individual << filter.individual << filter.individual;
    }
    if (!filter.idText.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND [ID] = ?");
        // An id takes the place of the tag prefix, but the exact tag below still applies. Text
        // that is not a number is looked up as 0.
        params << filter.idText.trimmed().toInt();
    } else if (!filter.tagPrefix.isEmpty()) {
        sql += QStringLiteral(" AND [Tag] LIKE ? ESCAPE '\\'");
        params << PrefixPattern(filter.tagPrefix);
    }
    if (!filter.tag.isEmpty()) {
        sql += QStringLiteral(" AND [Tag] = ?");
        params << filter.tag;
    }
    // Orders other than by id end in an ascending [ID], so events with equal values keep a fixed
    // order in either direction.
    sql += OrderClause(filter.order, filter.descending);
    QList<int> ids;
    try {
        CPlacesNamesSet places(&db);
        for (const QVariantList& row : db.Query(sql, params)) {
            if (filter.dateSortDate != 0) {
                const int sortDate = row.value(1).toInt();
                // Once a date is asked for, an event without a sort date is left out.
                if (sortDate == 0 || !DateRangesOverlap(sortDate, row.value(2).toString(), filter.dateSortDate, filter.dateText))
                    continue;
            }
            if (filter.placeName > 0) {
                const int place = row.value(3).toInt();
                if (place <= 0)
                    continue;
                if (place != filter.placeName) {
                    // The places are opened when the first event with a different place needs
                    // them. If they cannot be opened, events at exactly the place asked for are
                    // still found.
                    if (!places.IsOpen() && !places.OpenChecked())
                        continue;
                    // An event also matches when the place asked for is an ancestor of its own
                    // place.
                    if (!places.HasAncestor(filter.placeName, place))
                        continue;
                }
            }
            ids.append(row.value(0).toInt());
        }
    } catch (const DbException&) {
        // The events found so far are listed.
    }
    return ids;
}
