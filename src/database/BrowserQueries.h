// The plain queries behind the database browser's tree, list and the list
// properties: counts for the tree, the rows a category shows, the record a
// row opens and the few writes the browser makes. Windows call these; they
// hold no SQL of their own.
//
// Guarantees:
// - Table and column names come from the program, never from the user;
//   every value is a bound parameter.
// - Reads change nothing; a missing row answers 0, an empty text or an
//   empty list.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class DbDatabase;

struct IdAndName
{
    int id = 0;
    QString name;
    friend bool operator==(const IdAndName&, const IdAndName&) = default;
};

// ---- The tree

// The objectives under one objective (parentId > 0) or at the top of the
// project (parentId <= 0: no parent, or a parent below 1), in their order.
QList<IdAndName> ObjectivesUnder(DbDatabase& db, int parentId);
// How many records carry each flag, from a flags table ("Individual Flags",
// "Place Flags", "Media Flags").
QHash<int, int> FlagUseCounts(DbDatabase& db, const QString& flagsTable);
// The flags a flag-names table names, each once, in id order.
QList<int> NamedFlagIds(DbDatabase& db, const QString& namesTable);
// The members of every user list, by list id.
QHash<int, int> ListMemberCounts(DbDatabase& db);
// The user lists the tree shows (no flags set), by name then id.
struct UserListRow
{
    int id = 0;
    QString name;
    QString refType; // the record-type letter as stored
};
QList<UserListRow> UserLists(DbDatabase& db);
// The rows of a table; -1 when the engine cannot read it.
qint64 TableRowCount(DbDatabase& db, const QString& table);

// ---- The list

// The ids of a table's records whose field is empty (NULL), in id order:
// the records an index that ignores empty keys leaves out.
QList<int> IdsWithEmptyField(DbDatabase& db, const QString& table, const QString& field);
// The stored text of a note (rich or plain); empty for no note.
QString StoredNoteText(DbDatabase& db, int noteId);
// The person whose window shows a family: its father, else its mother; 0
// when it has neither.
int FamilyShownPerson(DbDatabase& db, int familyId);
// The person whose window shows an event: the first of its [Other],
// [Primary] and [Spouse] that names one; 0 when none does.
int EventShownPerson(DbDatabase& db, int eventId);
// Leaves one row of a member of a user list where the list holds it several
// times (same type letter, reference and second reference); the rows
// removed. Runs inside the caller's transaction.
int RemoveRepeatedListLinks(DbDatabase& db, int listId, const QString& letter, int ref, int ref2);

// ---- The list properties
struct ListProperties
{
    bool found = false;
    QString name;
    QString refType;
    QString description;
    QVariant changeDate; // null when the list was never changed
};
ListProperties ReadListProperties(DbDatabase& db, int listId);
// Whether another list than listId is called name.
bool ListNameTaken(DbDatabase& db, const QString& name, int listId);
// Renames and describes a list, stamped with the change date (a day
// number); false when no list has that id. An engine error throws.
bool WriteListProperties(DbDatabase& db, int listId, const QString& name, const QString& description, double changeDate);
