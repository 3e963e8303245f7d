/*
 * Each function runs one SQL statement on the caller's DbDatabase and copies the answer into plain
 * values or small structs. Nothing is kept between calls and no transaction is opened here, so a
 * caller that needs several steps to hold together must provide one. Columns are read by position,
 * so the order of a SELECT list and the value(n) indexes after it must change together. Engine
 * errors pass to the caller, except in TableRowCount.
 */
#include "database/BrowserQueries.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"

QList<IdAndName> ObjectivesUnder(DbDatabase& db, int parentId)
{
    // A NULL parent would never match "= ?", so the top level has its own query, where NULL, 0 and
    // -1 all count as no parent. [ID] settles the order of equal [Sequence] values.
    const QList<QVariantList> rows = parentId > 0
        ? db.Query(QStringLiteral("SELECT [ID], [Name] FROM [Project Objectives] WHERE [Parent ID] = ?"
                                  " ORDER BY [Sequence], [ID]"),
                   {parentId})
        : db.Query(QStringLiteral("SELECT [ID], [Name] FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) <= 0"
                                  " ORDER BY [Sequence], [ID]"));
    QList<IdAndName> objectives;
    objectives.reserve(rows.size());
    for (const QVariantList& row : rows)
        objectives.append({row.value(0).toInt(), row.value(1).toString()});
    return objectives;
}

// A flag that no record carries has no entry in the hash, rather than an entry of 0.
QHash<int, int> FlagUseCounts(DbDatabase& db, const QString& flagsTable)
{
    QHash<int, int> counts;
    for (const QVariantList& row :
         db.Query(QStringLiteral("SELECT [Flag ID], count(*) FROM %1 GROUP BY [Flag ID]").arg(DbQuoteName(flagsTable))))
        counts.insert(row.value(0).toInt(), row.value(1).toInt());
    return counts;
}

QList<int> NamedFlagIds(DbDatabase& db, const QString& namesTable)
{
    QList<int> ids;
    for (const QVariantList& row :
         db.Query(QStringLiteral("SELECT DISTINCT [Flag ID] FROM %1 ORDER BY [Flag ID]").arg(DbQuoteName(namesTable))))
        ids.append(row.value(0).toInt());
    return ids;
}

// Counts link rows, so a member linked twice counts as two. Hidden lists are counted too, while a
// list without links has no entry.
QHash<int, int> ListMemberCounts(DbDatabase& db)
{
    QHash<int, int> counts;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [List Ref], count(*) FROM [List Links] GROUP BY [List Ref]")))
        counts.insert(row.value(0).toInt(), row.value(1).toInt());
    return counts;
}

QList<UserListRow> UserLists(DbDatabase& db)
{
    QList<UserListRow> lists;
    // NULL [Flags] count as 0; a list with any flag bit set, such as a hidden one, is left out.
    for (const QVariantList& row : db.Query(QStringLiteral(
             "SELECT [ID], [Name], [Ref Type] FROM [Lists] WHERE COALESCE([Flags], 0) = 0 ORDER BY [Name], [ID]")))
        lists.append({row.value(0).toInt(), row.value(1).toString(), row.value(2).toString()});
    return lists;
}

qint64 TableRowCount(DbDatabase& db, const QString& table)
{
    try {
        return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(DbQuoteName(table))).toLongLong();
    } catch (const DbException&) {
        // -1 keeps an unreadable table apart from an empty one, which gives 0.
        return -1;
    }
}

QList<int> IdsWithEmptyField(DbDatabase& db, const QString& table, const QString& field)
{
    QList<int> ids;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT [ID] FROM %1 WHERE %2 IS NULL ORDER BY [ID]")
                                                .arg(DbQuoteName(table), DbQuoteName(field))))
        ids.append(row.value(0).toInt());
    return ids;
}

QString StoredNoteText(DbDatabase& db, int noteId)
{
    return db.QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = ?"), {noteId}).toString();
}

int FamilyShownPerson(DbDatabase& db, int familyId)
{
    // Without a matching row, value(0) gives an empty list, and both parents then read as 0.
    const QVariantList parents
        = db.Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {familyId}).value(0);
    const int father = parents.value(0).toInt();
    const int mother = parents.value(1).toInt();
    if (father > 0)
        return father;
    return mother > 0 ? mother : 0;
}

int EventShownPerson(DbDatabase& db, int eventId)
{
    // The column order is the order of preference: with [Other] 0, [Primary] 7 and [Spouse] 9 the
    // loop below returns 7.
    const QVariantList people
        = db.Query(QStringLiteral("SELECT [Other], [Primary], [Spouse] FROM [Events] WHERE [ID] = ?"), {eventId}).value(0);
    for (const QVariant& person : people) {
        if (person.toInt() > 0)
            return person.toInt();
    }
    return 0;
}

int RemoveRepeatedListLinks(DbDatabase& db, int listId, const QString& letter, int ref, int ref2)
{
    // The row with the lowest rowid stays: of rows 5, 8 and 9, the last two go and the result is
    // 2. ?1 to ?4 are each bound once but used twice, so both conditions select the same member. A
    // NULL [Ref2] matches a ref2 of 0.
    return db.Execute(
        QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = ?1 AND [Ref Type] = ?2 AND [Ref] = ?3"
                       " AND COALESCE([Ref2], 0) = ?4 AND rowid <> (SELECT MIN(rowid) FROM [List Links]"
                       " WHERE [List Ref] = ?1 AND [Ref Type] = ?2 AND [Ref] = ?3 AND COALESCE([Ref2], 0) = ?4)"),
        {listId, letter, ref, ref2});
}

ListProperties ReadListProperties(DbDatabase& db, int listId)
{
    const QVariantList row
        = db.Query(QStringLiteral("SELECT [Name], [Ref Type], [Description], [Change Date] FROM [Lists] WHERE [ID] = ?"),
                   {listId})
              .value(0);
    ListProperties properties;
    // Only this tells a missing list from one whose texts are empty, since the reads below give
    // defaults for both.
    properties.found = !row.isEmpty();
    properties.name = row.value(0).toString();
    properties.refType = row.value(1).toString();
    properties.description = row.value(2).toString();
    properties.changeDate = row.value(3);
    return properties;
}

bool ListNameTaken(DbDatabase& db, const QString& name, int listId)
{
    // Leaving out listId lets a list keep its own name. Hidden lists still hold theirs, as [Flags]
    // is not tested.
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [Name] = ? AND [ID] <> ?"), {name, listId})
               .toInt()
        > 0;
}

bool WriteListProperties(DbDatabase& db, int listId, const QString& name, const QString& description, double changeDate)
{
    // The name is written without a check for duplicates; ListNameTaken answers that beforehand.
    return db.Execute(QStringLiteral("UPDATE [Lists] SET [Name] = ?, [Description] = ?, [Change Date] = ? WHERE [ID] = ?"),
                      {name, DbTextOrNull(description), changeDate, listId})
        == 1;
}
