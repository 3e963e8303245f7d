/*
 * Turns attribute events and unused attribute types into one sorted list of rows, and writes the
 * edited list back. The sign of a row's data decides its path on saving: a positive id updates an
 * event, a negative value leads back to a type and adds one. The age functions work on sort keys
 * alone.
 */
#include "individuals/AttributeRows.h"

#include "foundation/Calendars.h"
#include "model/EventsSet.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbException.h"

#include <algorithm>

QList<AttributeRow> BuildAttributeRows(const QList<AttributeEvent>& events, const QList<AttributeType>& types)
{
    QList<AttributeRow> rows;
    QList<QString> used;
    for (const AttributeEvent& event : events) {
        rows.append({event.id, event.label, event.text, event.sortDate});
        used.append(event.tag);
    }
    for (const AttributeType& type : types) {
        if (!used.contains(type.tag))
            rows.append({VacantAttributeData(type.cacheIndex), type.name, QString(), kVacantAttributeSortDate});
    }
    // Vacant rows share one sort key, so only a stable sort keeps them in the order of the type
    // list.
    std::stable_sort(rows.begin(), rows.end(), [](const AttributeRow& a, const AttributeRow& b) { return a.sortDate < b.sortDate; });
    return rows;
}

bool SaveAttributeRows(DbDatabase& db, int individual, QList<AttributeRow>& rows, const QList<AttributeType>& types,
    int* changed)
{
    if (changed)
        *changed = 0;
    CEventsSet events(&db);
    if (individual <= 0 || !events.OpenChecked())
        return false;
    // Edits go to a copy, so new ids reach the caller's rows only after the transaction succeeded.
    QList<AttributeRow> written = rows;
    int count = 0;
    const bool done = RunAllOrNothing(&db, [&] {
        for (AttributeRow& row : written) {
            if (row.exists()) {
                // A row whose event no longer exists is skipped and does not make the save fail.
                if (!events.FindByID(row.data) || events.m_Text == row.value)
                    continue;
                events.Edit();
                events.m_Text = row.value;
                events.Update();
                ++count;
                continue;
            }
            // Index 4 is stored as -5 and comes back as 4; data 0 gives -1 and is passed over.
            const int index = CacheIndexOfVacant(row.data);
            if (index < 0 || row.value.trimmed().isEmpty())
                continue;
            auto type = std::find_if(types.begin(), types.end(), [&](const AttributeType& at) { return at.cacheIndex == index; });
            if (type == types.end())
                continue;
            events.AddNew();
            QString tag = type->tag;
            while (tag.startsWith(QLatin1Char('!')))
                tag.remove(0, 1);
            events.m_Tag = tag;
            events.m_Primary = individual;
            events.m_Text = row.value;
            events.Update();
            // The set must stand on the added row before its new id can be read.
            events.SetBookmarkSafe(events.GetLastModifiedBookmark());
            row.data = events.m_ID;
            ++count;
        }
        return true;
    });
    if (!done)
        return false;
    rows = written;
    if (changed)
        *changed = count;
    return true;
}

int AgeInYears(int birthSortDate, int untilSortDate)
{
    // Dividing by 100000 leaves the year, so a key without one stops here.
    if (birthSortDate / 100000 <= 0 || untilSortDate / 100000 <= 0)
        return -1;
    const int age = WholeYearsBetween(birthSortDate, untilSortDate);
    return age < 0 ? -1 : age;
}

int AgeInYears(int birthSortDate, const QDate& today)
{
    if (!today.isValid())
        return -1;
    // 9 May 2024 becomes 202400000 + 5000 + 90 = 202405090.
    return AgeInYears(birthSortDate, today.year() * 100000 + today.month() * 1000 + today.day() * 10);
}
