/*
 * Turns correspondence records into display rows, deletes them in batches and searches them. The
 * correspondent functions share one reading of the stored type, which picks the table a name comes
 * from. A search runs in two stages: SQL narrows by id or typed text, then each record found is
 * loaded into the set and tested against the filter in memory.
 */
#include "research/CorrespondenceLog.h"

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "model/CorrespondenceSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesSet.h"
#include "model/RecordTransaction.h"
#include "model/ResearchersSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

constexpr int kOldPlaceType = 50;
constexpr unsigned kListDateForm = 16;

} // namespace

// Applying this to its own result changes nothing, so callers may pass either a stored type or a
// kind already mapped.
int CorrespondentKind(int storedType)
{
    if (storedType == CCorrespondenceSet::kIndividual)
        return CCorrespondenceSet::kIndividual;
    if (storedType == CCorrespondenceSet::kPlace || storedType == kOldPlaceType)
        return CCorrespondenceSet::kPlace;
    return CCorrespondenceSet::kResearcherType;
}

QString CorrespondentRefType(int storedType)
{
    switch (CorrespondentKind(storedType)) {
    case CCorrespondenceSet::kIndividual: return QStringLiteral("I");
    case CCorrespondenceSet::kPlace: return QStringLiteral("P");
    default: return QStringLiteral("R");
    }
}

QString CorrespondentName(DbDatabase& db, int storedType, int id)
{
    // An id of 0 or below means no correspondent, so no table is opened for it.
    if (id <= 0)
        return {};
    switch (CorrespondentKind(storedType)) {
    case CCorrespondenceSet::kIndividual: {
        CIndividualsSet individuals(&db);
        return individuals.OpenChecked() && individuals.FindByID(id) ? individuals.FormatDisplayName(0, 0, QString())
                                                                      : QString();
    }
    case CCorrespondenceSet::kPlace: {
        CPlacesSet places(&db);
        return places.OpenChecked() && places.FindByID(id) ? places.GetDisplayName() : QString();
    }
    default: {
        CResearchersSet researchers(&db);
        return researchers.OpenChecked() && researchers.FindByID(id) ? researchers.GetDisplayName() : QString();
    }
    }
}

// Reads the set's current record, so the caller must have placed the set on one first. The set
// itself is not changed.
CorrespondenceRow ReadCorrespondenceRow(CCorrespondenceSet& set)
{
    CorrespondenceRow row;
    row.id = LongOrZero(set.m_ID);
    row.type = LongOrZero(set.m_Type);
    row.direction = set.m_SR;
    row.correspondentKind = CorrespondentKind(LongOrZero(set.m_CorrespondentType));
    row.correspondent = LongOrZero(set.m_Correspondent);
    row.correspondentName = CorrespondentName(*set.GetDatabase(), row.correspondentKind, row.correspondent);
    // A correspondent that yields no name is shown as none at all, so the row never carries an id
    // without a name beside it.
    if (row.correspondentName.isEmpty())
        row.correspondent = 0;
    const int date = LongOrZero(set.m_Date);
    // Either a sort date or a date text is enough to fill the cell; it stays empty only when both
    // are missing.
    row.date = date != 0 || !set.m_TextDate.isEmpty() ? FormatDate(date, set.m_TextDate, kListDateForm) : QString();
    row.subject = set.m_Name;
    return row;
}

bool DeleteCorrespondenceRecords(DbDatabase* db, const QList<int>& ids)
{
    if (!db || ids.isEmpty())
        return false;
    return RunAllOrNothing(db, [&] {
        CCorrespondenceSet set(db);
        if (!set.OpenChecked())
            return false;
        for (int id : ids) {
            // One id that cannot be deleted fails the whole batch: returning false here also gives
            // up the deletions made before it in the loop.
            if (set.DeleteRecord(id, 0) <= 0)
                return false;
        }
        return true;
    });
}

bool CorrespondenceFilter::IsActive() const
{
    // List indexes count from 1 upward only, because 0 and -1 both stand for any.
    return dateSortKey != 0 || typeIndex > 0 || directionIndex > 0 || correspondent > 0 || kindIndex > 0
        || !subjectWord.isEmpty();
}

bool CorrespondenceFilter::Passes(const CCorrespondenceSet& set) const
{
    // A record without a date is not one of a given date.
    if (dateSortKey != 0
        && (LongOrZero(set.m_Date) == 0 || !DateRangesOverlap(LongOrZero(set.m_Date), set.m_TextDate, dateSortKey, dateText)))
        return false;
    // The list has an entry for any at 0, so types are shifted by one: typeIndex 3 lets type 2
    // through.
    if (typeIndex > 0 && typeIndex != LongOrZero(set.m_Type) + 1)
        return false;
    // Text that is not a number converts to 0, so index 1 also takes records whose direction is
    // empty.
    if (directionIndex > 0 && directionIndex != set.m_SR.toInt() + 1)
        return false;
    const int kind = LongOrZero(set.m_CorrespondentType);
    if (kindIndex == 1 && kind != CCorrespondenceSet::kIndividual)
        return false;
    if (kindIndex == 2 && kind != CCorrespondenceSet::kPlace)
        return false;
    if (kindIndex == 3 && (kind == CCorrespondenceSet::kIndividual || kind == CCorrespondenceSet::kPlace))
        return false;
    // Only the id is compared, not the kind: 7 matches a person 7 as well as a place 7 unless
    // kindIndex narrows it.
    if (correspondent > 0 && correspondent != LongOrZero(set.m_Correspondent))
        return false;
    return subjectWord.isEmpty() || set.m_Name.contains(subjectWord, Qt::CaseInsensitive);
}

QList<int> FindCorrespondence(DbDatabase& db, const QString& idText, const QString& typedText,
    const CorrespondenceFilter& filter)
{
    CCorrespondenceSet set(&db);
    if (!set.OpenChecked())
        return {};
    QString condition;
    QVariantList params;
    if (!idText.trimmed().isEmpty()) {
        condition = QStringLiteral("[ID] = ?");
        // Text that is not a number converts to 0, so the query then asks for ID 0 instead of
        // failing.
        params = {idText.trimmed().toInt()};
    } else if (!typedText.trimmed().isEmpty()) {
        condition = set.BuildFilter(typedText.trimmed());
        // Going on with an empty condition would drop the WHERE clause and list every record, so a
        // text that describes nothing must end here.
        if (condition.isEmpty())
            return {};
        params = set.FilterParams();
    }
    QList<QVariantList> rows;
    try {
        rows = db.Query(QStringLiteral("SELECT [ID] FROM [Correspondence]")
                + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) + QStringLiteral(" ORDER BY [ID]"),
            params);
    } catch (const DbException&) {
        return {}; // a text the engine cannot take finds nothing
    }
    QList<int> ids;
    for (const QVariantList& row : rows) {
        const int id = row.value(0).toInt();
        // FindByID has to come first, since Passes reads whatever record the set currently holds.
        // A record that can no longer be found is skipped.
        if (set.FindByID(id) && filter.Passes(set))
            ids.append(id);
    }
    return ids;
}
