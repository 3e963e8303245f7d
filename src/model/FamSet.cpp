#include "model/FamSet.h"

#include "platform/db/DbDatabase.h"
#include "model/RecordKinds.h"

CFamSet::CFamSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindFamily;
}

QString CFamSet::GetDefaultSQL() const
{
    return QStringLiteral("[Families]");
}

void CFamSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Father]"), m_Father);
    fx.Long(QStringLiteral("[Mother]"), m_Mother);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Byte(QStringLiteral("[Number of Children]"), m_NumberofChildren);
    fx.Long(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Marriage Date]"), m_MarriageDate);
    fx.Long(QStringLiteral("[Alternate ID]"), m_AlternateID);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Lookups --------------------------------------------------------------

int CFamSet::FindByParents(int father, int mother)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    if (!SetIndex(QStringLiteral("FatherKey"), false) || !Seek(QStringLiteral("="), {father, mother}))
        return 0;
    const int family = m_ID;
    DbDatabase* db = GetDatabase();
    for (const int spouse : {father, mother}) {
        if (spouse <= 0)
            continue;
        if (db->QueryValue(QStringLiteral("SELECT 1 FROM [Spouse to Family Links] WHERE [Spouse Ref] = ? AND [Family Ref] = ?"),
                  {spouse, family})
                .isNull())
            db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) "
                                       "VALUES (?, ?, 0)"),
                {spouse, family});
    }
    return family;
}
