#pragma once

#include <QHash>
#include <QList>
#include <QString>

class DbDatabase;

// What the source picker lists: the sources its name or ID filter finds
// and its other filters let pass, and the numbers it filters by.
//
// Guarantees:
// - Typed text reaches SQL only as a bound parameter, its "%" and "_"
//   escaped: a name filter matches names that begin with the text as
//   typed, letter case aside.
// - A source's use count is its citations plus the sources that are
//   parts of it (their [Source Ref] names it).
struct SourcePickFilter
{
    // What the name filter searches.
    enum Field : int { kName = 0, kTitle = 1, kAuthor = 2, kPublisher = 3, kPlace = 4 };

    int id = 0;            // the ID filter's number; 0 for none
    QString text;          // the name filter's text
    int field = kName;
    int place = 0;         // for kPlace: the place name the text was resolved to
    int level = 0;         // 1 to 3; 0 any
    int templateId = 0;    // 0 any
    int repository = 0;    // a repository place; 0 any
    bool flagged = false;  // only sources with [Flags] bit 0x40
    QString useCount;      // a condition on the use count ("0", ">2" ...); empty: any
    // The date filters: a source passes when its date, or the date of its
    // last change, and the filter's date overlap. A sort date of 0: none.
    int dateSort = 0;
    QString dateText;
    int changedSort = 0;
    QString changedText;

    // Whether a filter other than the name and ID filters is set.
    bool HasExtraFilter() const;
};

// The sources the filter lets pass, by ID.
QList<int> ListPickedSources(DbDatabase& db, const SourcePickFilter& filter);
// The use count of every source.
QHash<int, int> SourceUseCounts(DbDatabase& db);

// The picker's level and template choices exclude each other: choosing
// one leaves the other without a choice (-1).
struct SourceKindChoice
{
    int level = -1;
    int templateIndex = -1;

    void ChooseLevel(int index);
    void ChooseTemplate(int index);
};
