#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class DbDatabase;

// The record filters of the pickers as plain queries: what a picker lists
// for the filters the user set. Typed texts reach SQL only as bound
// parameters: a typed prefix keeps the user's wildcards "*" and "?" while
// LIKE's own "%" and "_" match only themselves.
//
// Guarantees:
// - The database is only read.
// - Results come in the order given (by ID unless stated).

// Contact groups: the contacts whose [Group] is set.
struct ContactGroupFilter
{
    QString idText;       // a number: only that ID
    QString nameText;     // a prefix of the name, or of [Address 1] with byAddress
    bool byAddress = false;
    int placeId = 0;      // 0: any place
    QString linksCount;   // a number condition on the contact's links
};
QList<int> FindContactGroups(DbDatabase& db, const ContactGroupFilter& filter);

// Place names: the name rows a place picker lists.
struct PlaceNameFilter
{
    QString idText;        // a number: the names of that place
    QString nameText;      // a prefix; text after a comma must match the full name
    int standardNames = 0; // 1 standard names only, 2 other names only
    int lowestLevel = 1;
    int highestLevel = 6;
    int parentId = 0;      // only names with this parent name
    int level = 0;         // 1 and up: only names of that level
    int placeType = 0;     // 1 and up: places of type placeType - 1
    int withinId = 0;      // only names below this name
    QString namesCount;    // number conditions on the place
    QString subPlacesCount;
    QString usesCount;     // records that refer to any name of the place
    int changedDate = 0;   // a typed date or range: the name's change date
    QString changedText;   // must lie in its window
    QList<int> flags;      // the place carries every one
    bool sortByName = false;
    bool descending = false;
};
// The matching name-row IDs.
QList<int> FindPlaceNames(DbDatabase& db, const PlaceNameFilter& filter);
// The full name of a name row: its name and its parents' names, joined by
// ", " from the row up.
QString PlaceFullName(DbDatabase& db, int nameId);

// Media records.
struct MediaFilter
{
    QString idText;
    QString nameText;   // a prefix of the field chosen (its first 100
                        // characters); for notes a text the caption note
                        // begins with, or holds anywhere behind a leading "*"
    int field = 0;      // 0 [Name], 1 [File Name], 2 [Title], 3 the caption
                        // note, 4 [Description], 5 [Location]
    int mediaType = -1; // -1 any
    QList<int> flags;   // the media record carries every one
    QString linksCount; // a number condition on the record's links
    int setting = -1;   // -1 any
    int subject = -1;
    // The record the media must be linked to: kind 1 an individual with his
    // families and events, 2 the individual, 3 his families, 4 his events,
    // 5 a family, 6 an event, 7 a place, 8 a source, 9 a research record;
    // 0 none. An id below 1 takes every record of the kind's type.
    int linkedKind = 0;
    int linkedId = 0;
    // Only media whose file cannot be found (or names a folder); records of
    // type 4 with a file name never pass. resolvePath finds a stored file
    // name on disk.
    bool missingFiles = false;
    std::function<QString(const QString&)> resolvePath;
    // The order: 0 ID, 1 type, 2 change date, 3 the field chosen.
    int sortColumn = 0;
    bool descending = false;
};
QList<int> FindMedia(DbDatabase& db, const MediaFilter& filter);

// Individuals: the name text is searched through every name of each
// individual (surname, given names, or "surname, given" prefixes), each
// individual listed once, with its principal name row when that matched.
struct IndividualFilter
{
    QString idText;
    QString nameText;
    bool soundsLike = false;       // also names whose surname sounds alike
    bool ignoreDiacritics = false; // compare the accent-free search forms
    int birthFrom = 0, birthTo = 0; // sort-date window of [From Date]; 0: open
    int deathFrom = 0, deathTo = 0; // of [To Date]
    // A typed date or range (sort date and stored text): the person's date
    // window must overlap its window. 0: no condition.
    int birthDate = 0, deathDate = 0;
    QString birthText, deathText;
    bool female = false, male = false, unknown = false, other = false;
    QString parentFamilies;  // number conditions
    QString spouseFamilies;
    QString children;
    QList<int> flags;        // the individual has every one
    int partnersOf = 0;      // only the partners of this individual
};
struct IndividualMatch
{
    int individual = 0;
    int nameRow = 0; // the name row that matched; 0 without a name search
    friend bool operator==(const IndividualMatch& left, const IndividualMatch& right)
    {
        return left.individual == right.individual && left.nameRow == right.nameRow;
    }
};
QList<IndividualMatch> FindIndividuals(DbDatabase& db, const IndividualFilter& filter);

// The rows of a query over a list of ids: sql holds "IN (%1)", which is
// filled with bound placeholders chunk by chunk, so that any number of ids
// can be asked; the rows come chunk after chunk.
QList<QVariantList> QueryForIds(DbDatabase& db, const QString& sql, const QList<int>& ids);

// ---- What the pickers' rows show

// The person of each name row (name-row id -> individual id).
QHash<int, int> PersonsOfNameRows(DbDatabase& db, const QList<int>& nameRows);
// Every individual (id > 0), by id, by given names or by surname then given
// names, each order ending with the id.
enum class IndividualOrder { ById, ByGivenNames, BySurname };
QList<int> AllIndividuals(DbDatabase& db, IndividualOrder order, bool descending);
// The facts an individual picker shows and sorts a row by: for name rows
// (byNameRow) the name row's own name, else the person's display name.
struct IndividualRowFacts
{
    int individual = 0;
    QString name;
    QString surname;
    bool principal = true;
    int nameType = 0;
    int born = 0; // sort dates, 0 when unknown
    int died = 0;
};
QHash<int, IndividualRowFacts> ReadIndividualRows(DbDatabase& db, const QList<int>& ids, bool byNameRow);
// The facts of a media picker's row: its type, change date (a day number,
// null when never changed) and the text of the field searched in (field as
// in MediaFilter; the caption note's text is left to the caller).
struct MediaRowFacts
{
    bool found = false;
    int type = 0;
    QVariant changeDate;
    QString field;
};
MediaRowFacts ReadMediaRow(DbDatabase& db, int mediaId, int field);
// The picture a picker previews: a media record's own file, or the primary
// media of another record (letter and id). Its media type and stored file
// name; type 0 when there is none.
struct PreviewFile
{
    int type = 0;
    QString fileName;
};
PreviewFile MediaFileOf(DbDatabase& db, int mediaId);
PreviewFile PrimaryMediaFileOf(DbDatabase& db, const QString& letter, int id);

// ---- The filter state of the record pickers

// The extra filters of each picker kind, as the user set them.
struct IndividualPickFilter
{
    int birthSortDate = 0;
    QString birthText;
    int deathSortDate = 0;
    QString deathText;
    bool male = false, female = false, unknown = false, other = false;
    bool soundsLike = false;
    bool ignoreDiacritics = false;
    QString parentFamilies, children, spouseFamilies;
    QList<int> flagIds;
};
struct PlacePickFilter
{
    int withinId = 0;
    int changedSortDate = 0;
    QString changedText;
    QString usesCount, namesCount, subPlacesCount;
    int levelChoice = -1;
    int typeChoice = -1;
    QList<int> flagIds;
};
struct MediaPickFilter
{
    int setting = -1, subject = -1, mediaType = -1;
    int linkedKind = 0;
    QString recordIdText, recordNameText;
    QString linksCount;
    bool missingFiles = false;
    QList<int> flagIds;
};
// Whether a kind's extra filters narrow the list at all (the sounds-like
// and accent options alone do not).
bool NarrowsList(const IndividualPickFilter& filter);
bool NarrowsList(const PlacePickFilter& filter);
bool NarrowsList(const MediaPickFilter& filter);

// What the user set in a record picker's filter controls: the picker's one
// filter state, and what a browse-list caller keeps between two runs of it.
// Every picker uses the common part and the part of its own kind.
struct PickFilter
{
    QString nameText;
    QString idText;
    int fieldChoice = 0;
    int listMode = 0;
    IndividualPickFilter individuals;
    PlacePickFilter places;
    MediaPickFilter media;
};
