#include "model/FamSet.h"

#include "model/RecordsetOwner.h"
#include "model/RecordKinds.h"
#include "platform/db/DbDatabase.h"
#include "model/RecordTypes.h"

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

int CFamSet::ReplaceParent(int oldId, int newId, bool marksOnly)
{
    DbDatabase* db = GetDatabase();
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (!db || (marksOnly && !document))
        return 0;
    int count = 0;
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), {oldId});
    for (const QVariantList& row : rows) {
        const int family = row.at(0).toInt();
        if (marksOnly && document->SetRecordMark(family, kTypeFamily, CRecordsetOwner::kMarkQuery) != 1)
            continue;
        count += db->Execute(QStringLiteral("UPDATE [Families] SET "
                                            "[Father] = CASE WHEN [Father] = ?1 THEN ?2 ELSE [Father] END, "
                                            "[Mother] = CASE WHEN [Mother] = ?1 THEN ?2 ELSE [Mother] END "
                                            "WHERE [ID] = ?3"),
            {oldId, newId, family});
    }
    return count;
}
