/*
 * Keeps the definition rows of flags and the rows that assign flags to objects. The set binds the
 * current row's columns to its members, and the shared definition-row helpers work through those
 * members to find, add, align or delete rows. The two free functions need no open set: they add or
 * check one assignment by SQL, with table and column names supplied by the caller.
 */
#include "model/ObjectFlagNamesSet.h"

#include "model/DefinitionRows.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

CObjectFlagNamesSet::CObjectFlagNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

void CObjectFlagNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CObjectFlagNamesSet::FindOrAddFlagRow(const QString& tag, int language, const QString& name, const QString& definition)
{
    DefinitionRowAccess<CObjectFlagNamesSet> access {m_Tag, m_Language, m_FlagID, m_Definition};
    return FindOrAddDefinition(*this, access, tag, language, name, definition, [] {});
}

int CObjectFlagNamesSet::FindFlagNumberByTag(const QString& tag)
{
    return FindDefinitionByTag(*this, m_Tag, m_FlagID, tag);
}

void CObjectFlagNamesSet::SyncFlagRowsOfTag(const QString& oldTag)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return;
    // Copies are taken first because the callback below reads and overwrites these same members
    // for other rows.
    const QString tag = m_Tag;
    const qint32 number = m_FlagID;
    const qint32 flags = m_Flags;
    // An empty old tag means the tag did not change. After a rename from "A" to "B", the rows
    // still under "A" take "B" with this row's number and flags; language, name and definition
    // stay their own.
    SyncDefinitionRows(*this, m_Tag, oldTag.isEmpty() ? tag : oldTag, [&] {
        if (m_Tag == tag && m_FlagID == number && m_Flags == flags)
            return false;
        m_Tag = tag;
        m_FlagID = number;
        m_Flags = flags;
        return true;
    });
}

int CObjectFlagNamesSet::DeleteFlagWithAssignments(const char* assignmentTable)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    const qint32 number = LongOrZero(m_FlagID);
    int deleted = 0;
    // Five assignments and three definition rows give 8. If no definition row goes, the callback
    // returns false and the result is 0, whatever the first statement counted.
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        deleted = GetDatabase()->Execute(
            QStringLiteral("DELETE FROM [%1] WHERE [Flag ID] = ?").arg(QLatin1String(assignmentTable)), {number});
        const int rows = DeleteDefinitionRows(*this, m_Tag);
        if (rows == 0)
            return false;
        deleted += rows;
        return true;
    });
    return done ? deleted : 0;
}

bool AddObjectFlag(DbDatabase& db, const char* table, const char* objectColumn, int objectId, int flagId)
{
    try {
        // A pair that breaks a uniqueness rule is skipped without an error, so true does not prove
        // that a row was added.
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO [%1] ([%2], [Flag ID]) VALUES (?, ?)")
                       .arg(QLatin1String(table), QLatin1String(objectColumn)),
            {objectId, flagId});
    } catch (const DbException& error) {
        ShowOrPassOn(&db, error);
        return false;
    }
    return true;
}

ObjectFlagLink CheckObjectFlagLink(DbDatabase& db, const char* table, const char* objectColumn,
    const char* ownerTable, const char* namesTable, int objectId, int flagId, bool remove)
{
    const bool ownerExists
        = db.QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [ID] = ?").arg(QLatin1String(ownerTable)), {objectId})
              .isValid();
    // One row with the number is enough, whatever its language. When owner and flag are both
    // missing, the owner is reported.
    if (ownerExists
        && db.QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [Flag ID] = ? LIMIT 1").arg(QLatin1String(namesTable)),
                 {flagId})
               .isValid())
        return ObjectFlagLink::Sound;
    // Removal leaves the result unchanged, so the caller still learns what was missing.
    if (remove)
        db.Execute(QStringLiteral("DELETE FROM [%1] WHERE [%2] = ? AND [Flag ID] = ?")
                       .arg(QLatin1String(table), QLatin1String(objectColumn)),
            {objectId, flagId});
    return ownerExists ? ObjectFlagLink::FlagMissing : ObjectFlagLink::OwnerMissing;
}
