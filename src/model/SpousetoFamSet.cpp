#include "model/SpousetoFamSet.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

CSpousetoFamSet::CSpousetoFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSpousetoFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Spouse to Family Links]");
}

void CSpousetoFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Spouse Ref]"), m_SpouseRef);
    fx.Long(QStringLiteral("[Family Ref]"), m_FamilyRef);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CSpousetoFamSet::ReplaceSpouse(int oldId, int newId, bool marksOnly)
{
    DbDatabase* db = GetDatabase();
    CTamrixDoc* document = GetRecordsetDocument(this);
    if (!db || (marksOnly && !document))
        return 0;
    int count = 0;
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [ID], [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {oldId});
    for (const QVariantList& row : rows) {
        if (marksOnly && document->SetRecordMark(row.at(1).toInt(), 12, CTamrixDoc::kMarkQuery) != 1)
            continue;
        count += db->Execute(QStringLiteral("UPDATE [Spouse to Family Links] SET [Spouse Ref] = ?1 WHERE [ID] = ?2"),
            {newId, row.at(0)});
    }
    return count;
}
