#include "model/ResearchSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "platform/db/DbDatabase.h"
#include "model/RecordKinds.h"

CResearchSet::CResearchSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindResearch;
}

QString CResearchSet::GetDefaultSQL() const
{
    return QStringLiteral("[Research]");
}

void CResearchSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Main ID]"), m_MainID);
    fx.Long(QStringLiteral("[Sub ID]"), m_SubID);
    fx.Text(QStringLiteral("[Main Name]"), m_MainName);
    fx.Text(QStringLiteral("[Sub Name]"), m_SubName);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Targets of a record --------------------------------------------------

int CResearchSet::DeleteTargets(int type, int mainId, int subId)
{
    if (subId == 0)
        return DeleteTargetsWhere(QStringLiteral("[Type] = ?1 AND [Main ID] = ?2"), {type, mainId});
    return DeleteTargetsWhere(QStringLiteral("[Type] = ?1 AND [Main ID] = ?2 AND [Sub ID] = ?3"), {type, mainId, subId});
}

int CResearchSet::DeleteSubTargets(int type, int subId)
{
    return DeleteTargetsWhere(QStringLiteral("[Type] = ?1 AND [Sub ID] = ?2"), {type, subId});
}

int CResearchSet::DeleteTargetsWhere(const QString& condition, const QVariantList& params)
{
    DbDatabase* db = GetDatabase();
    const QList<QVariantList> rows
        = db->Query(QStringLiteral("SELECT [ID] FROM [Research] WHERE ") + condition, params);
    int count = 0;
    for (const QVariantList& row : rows) {
        const QVariantList target {row.value(0)};
        // What hangs on a target: its searches, its place in projects, its
        // notes and list entries.
        db->Execute(QStringLiteral("DELETE FROM [Searches] WHERE [Research ID] = ?"), target);
        db->Execute(QStringLiteral("DELETE FROM [Project to Research Links] WHERE [Research Ref] = ?"), target);
        db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'K' AND [Ref] = ?"), target);
        db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = 'K' AND [Ref] = ?"), target);
        count += db->Execute(QStringLiteral("DELETE FROM [Research] WHERE [ID] = ?"), target);
    }
    return count;
}

int CResearchSet::ReplaceSubRef(int type, int oldSub, int newSub)
{
    return GetDatabase()->Execute(QStringLiteral("UPDATE [Research] SET [Sub ID] = ? WHERE [Type] = ? AND [Sub ID] = ?"),
        {newSub, type, oldSub});
}

int CResearchSet::ReplaceRef(int typeMask, int oldMain, int newMain)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    return db->Execute(QStringLiteral("UPDATE [Research] SET [Main ID] = ?1 WHERE [Main ID] = ?2 AND ([Type] & 255) = ?3"),
        {newMain, oldMain, typeMask});
}

int CResearchSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {0, kTypeResearchTarget});
}
