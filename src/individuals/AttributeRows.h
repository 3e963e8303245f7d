// The rows of the individual's attributes page: one per attribute event of
// the individual (an event whose tag is an attribute tag, with its value in
// [Text]), one empty row per attribute type the individual has no event of,
// and how the edited rows are written back.
//
// Guarantees:
// - Used attributes come first, in the order of their sort dates; vacant
//   types follow in the order of the type list.
// - Saving writes only what changed: a value that differs from the stored
//   [Text], a new event for a vacant type given a value. A vacant type left
//   empty writes nothing, and an emptied value keeps its event.
// - All or nothing: an engine failure at any row write leaves the database
//   as it was, the rows as they were, and reports failure.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DbDatabase;

// The sort key of a vacant type's row: after every dated attribute.
inline constexpr int kVacantAttributeSortDate = 999912312;

// An attribute type: a cached tag with the attribute flag.
struct AttributeType
{
    int cacheIndex = 0; // the entry's index in the document's tag cache
    QString tag;        // without leading "!"
    QString name;
};

// One of the individual's events with an attribute tag.
struct AttributeEvent
{
    int id = 0;
    QString tag;
    QString label; // its detail label
    QString text;  // [Text]
    int sortDate = 0;
};

struct AttributeRow
{
    int data = 0;      // the event id; ~cacheIndex for a vacant type; 0 the new row
    QString type;      // the label shown in the type column
    QString value;
    int sortDate = 0;
    bool exists() const { return data > 0; }
    bool operator==(const AttributeRow&) const = default;
};

// The item data of a vacant type's row and back; -1 for other data.
inline int VacantAttributeData(int cacheIndex)
{
    return ~cacheIndex;
}
inline int CacheIndexOfVacant(int data)
{
    return data < 0 ? ~data : -1;
}

QList<AttributeRow> BuildAttributeRows(const QList<AttributeEvent>& events, const QList<AttributeType>& types);

// Writes the rows of the individual: changed values of existing events,
// new events of vacant types given a value (their rows then carry the new
// ids). tagOf gives a vacant row's tag by cache index. Whether it went
// through; changed, when given, receives the number of rows written.
bool SaveAttributeRows(DbDatabase& db, int individual, QList<AttributeRow>& rows, const QList<AttributeType>& types,
    int* changed = nullptr);

// Whole years from a birth sort key to the day; -1 without a birth year
// or for a day before it. A birth of an unknown month or day counts from
// the start of its year or month.
int AgeInYears(int birthSortDate, const QDate& today);
// Whole years between two sort keys (a death's, say), as WholeYearsBetween
// counts them; -1 without either year or for an end before the birth.
int AgeInYears(int birthSortDate, int untilSortDate);
