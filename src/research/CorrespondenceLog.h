// What the correspondence windows show of a record and the rules they apply
// to many records at once: the correspondent's name by its kind, the cells
// of a log row, the picker's extra filters and the deletion of several
// letters.
//
// Guarantees:
//   * Reading a row writes nothing: an old correspondent kind (50 for a
//     place) is shown as what it means, and the stored value stays.
//   * Deleting several records runs each through the record's own cascade
//     (objective links, list entries, notes, mark) as one all-or-nothing
//     change: an engine error leaves every record in place.
#pragma once

#include <QList>
#include <QString>

class CCorrespondenceSet;
class DbDatabase;

// The correspondent kind a stored [Correspondent Type] means: 0 an
// individual, 54 a place (50 is an old form of it), anything else a
// researcher (60).
int CorrespondentKind(int storedType);

// The reference letter of the correspondent's kind, under which its
// addresses are linked: "I", "P" or "R".
QString CorrespondentRefType(int storedType);

// The correspondent's name: an individual's display name, a place's
// display name or a researcher's; empty when there is no such record.
QString CorrespondentName(DbDatabase& db, int storedType, int id);

// The cells of one row of the log and of the picker.
struct CorrespondenceRow
{
    int id = 0;
    int type = 0;
    QString direction;
    int correspondentKind = 0;
    int correspondent = 0;
    QString correspondentName;
    QString date;
    QString subject;
};
CorrespondenceRow ReadCorrespondenceRow(CCorrespondenceSet& set);

// Deletes the records by id, each with what hangs on it; false (nothing
// deleted) when one failed.
bool DeleteCorrespondenceRecords(DbDatabase* db, const QList<int>& ids);

// The extra filters of the correspondence picker, as the user set them.
struct CorrespondenceFilter
{
    int dateSortKey = 0;      // 0: no date condition
    QString dateText;
    int typeIndex = -1;       // 1 and up: [Type] + 1; 0 or -1 any
    int directionIndex = -1;  // 1 and up: the number in [SR] + 1
    int kindIndex = -1;       // 1 individual, 2 place, 3 researcher
    int correspondent = 0;    // 1 and up: that correspondent
    QString subjectWord;      // a word the subject holds (any letter case)

    // Whether any condition narrows the list.
    bool IsActive() const;
    // Whether the set's current record passes every condition set.
    bool Passes(const CCorrespondenceSet& set) const;
};

// The records a correspondence picker lists, by id: with an id text only
// that record; else with a typed text the records its display text
// describes (none when it describes nothing); else every record; in each
// case only those that pass the extra filters.
QList<int> FindCorrespondence(DbDatabase& db, const QString& idText, const QString& typedText,
    const CorrespondenceFilter& filter);
