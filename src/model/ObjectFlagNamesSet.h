#pragma once

#include "model/IDNameSet.h"

#include <QString>

class DbDatabase;

// Gives a record (of [Media Flags] or [Place Flags], by its object column)
// a flag unless it has it. False after showing an engine error; inside an
// enclosing transaction the error passes on to it.
bool AddObjectFlag(DbDatabase& db, const char* table, const char* objectColumn, int objectId, int flagId);

// What the links check finds of one row of [Media Flags] or [Place Flags].
enum class ObjectFlagLink { Sound, FlagMissing, OwnerMissing };

// Checks that the row's record (ownerTable) and its flag (namesTable, where a
// flag is known by the number its language rows share) both exist; a flag
// is only looked for on a record that exists. With remove, a broken row is
// deleted. An engine error passes on to the caller.
ObjectFlagLink CheckObjectFlagLink(DbDatabase& db, const char* table, const char* objectColumn,
    const char* ownerTable, const char* namesTable, int objectId, int flagId, bool remove);

// The base of the recordsets on [Media Flag Names] and [Place Flag Names]:
// the flag definitions of media and of places, one row per flag and
// language. The two tables have the same columns, so the binding is made
// here once, every column in the tables' order; [ID], [Name], [Researcher]
// and [Change Date] go to the members of CIDNameSet. Each derived class
// names its table.
class CObjectFlagNamesSet : public CIDNameSet
{
public:
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_FlagID = 0; // [Flag ID]
    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    QString m_Definition; // [Definition]
    qint32 m_Flags = 0; // [Flags]

protected:
    explicit CObjectFlagNamesSet(DbDatabase* database);

    // The rules both kinds of flags share; the derived classes give them
    // their names.
    // The [Flag ID] of the tag in the language (0: the interface language),
    // adding the flag, or a row of a further language for a known tag.
    int FindOrAddFlagRow(const QString& tag, int language, const QString& name, const QString& definition);
    // The [Flag ID] of the tag's first row (letter case ignored); 0 when none.
    int FindFlagNumberByTag(const QString& tag);
    // Every row of oldTag (empty: the current row's tag) takes the current
    // row's [Tag], [Flag ID] and [Flags].
    void SyncFlagRowsOfTag(const QString& oldTag);
    // Deletes the current row's flag: its rows in the table that sets it on
    // records (a name of the program's, never typed), the current row and
    // every other row of its tag, all or nothing. The rows deleted.
    int DeleteFlagWithAssignments(const char* assignmentTable);
};
