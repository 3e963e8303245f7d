// The records that refer to a place or to its names, for the place's links
// page, the place reports and the delete check. The database check's tests
// of place and place-name rows live with the model (PlaceChecks.h), where the
// links check reaches them.
//
// Guarantees:
//   * Listing only reads; ids are bound parameters.
//   * Each referring record counts once per name it refers to (a place
//     below is counted once however many of its names hang below).
#pragma once

#include "model/PlaceChecks.h"

#include <QList>
#include <QString>

#include <array>

class DbDatabase;

// Kinds of references (a bit mask).
enum : int {
    kPlaceRefAll = 0x01,
    kPlaceRefEvents = 0x02,
    kPlaceRefPlacesBelow = 0x04,
    kPlaceRefNamesBelow = 0x08,
    kPlaceRefSources = 0x10,
    kPlaceRefResearch = 0x20,
    kPlaceRefContacts = 0x40,
    kPlaceRefFieldCodes = 0x80,
};

// Modes of ListPlaceReferences.
enum : int {
    kPlaceRefCountOnly = 0x01,
    kPlaceRefStopAtFirst = 0x02,
    kPlaceRefImportTags = 0x04, // reserved for the import's tag table: the tag itself is shown
};

// What a row refers from; the links page opens a row by it, never by the
// row's words, which follow the language.
enum class PlaceRefKind : int {
    Unknown,
    Event,
    PlaceBelow,
    NameBelow,
    Source,
    Target,
    Search,
    Contact,
    FieldCode,
};

// One referring record: its id, its kind, name, date and type texts, the
// id the row stands for (a name below stands for its place), and its kind
// as data.
struct PlaceReferenceRow {
    int id = 0;
    std::array<QString, 4> texts;
    int itemData = 0;
    PlaceRefKind kind = PlaceRefKind::Unknown;
    QString code; // a field code's text kind ([Note Ref Type])
};

// Adds a row (at index, or at the end when index is out of range); item
// data 0 means the record id.
void AddReferenceRow(QList<PlaceReferenceRow>& rows, int index, int id, const std::array<QString, 4>& texts,
    int itemData = 0, PlaceRefKind kind = PlaceRefKind::Unknown, const QString& code = QString());

// Where a referring record is shown: the view kind, the record, the page
// (-1: the view's own) and the item on that page (-1: none).
struct PlaceRefTarget {
    int viewKind = -1;
    int recordId = 0;
    int page = -1;
    int subId = -1;
};
// The window that shows a row's record; view kind -1 when the record is
// gone or no window shows it (a missing note's owner is reported to the
// user).
PlaceRefTarget TargetOfReference(DbDatabase& db, const PlaceReferenceRow& row);

// The references to the place: nameFilter 0 every name of the place, a
// positive name id that name only, a negative value every name but the
// standard one. rows (emptied first; may be null) receives a row per
// reference unless counting only. The number of references.
int ListPlaceReferences(DbDatabase& db, int placeId, int nameFilter, int kinds, int mode, QList<PlaceReferenceRow>* rows);
