#include "model/DataItems.h"
#include "model/SpousetoFamSet.h"
#include "model/RecordTransaction.h"
#include "model/NotesSet.h"
#include "model/ChildtoFamSet.h"

#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "foundation/NullValues.h"
#include "model/ContactLinksSet.h"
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
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (!db || (marksOnly && !document))
        return 0;
    int count = 0;
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [ID], [Family Ref] FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"), {oldId});
    for (const QVariantList& row : rows) {
        if (marksOnly && document->SetRecordMark(row.at(1).toInt(), kTypeFamily, CRecordsetOwner::kMarkQuery) != 1)
            continue;
        count += db->Execute(QStringLiteral("UPDATE [Spouse to Family Links] SET [Spouse Ref] = ?1 WHERE [ID] = ?2"),
            {newId, row.at(0)});
    }
    return count;
}

int CSpousetoFamSet::MergeDuplicateFamilies(int individual, QList<int>* mergedAway)
{
    DbDatabase* db = GetDatabase();
    if (!db)
        return 0;
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [ID], CASE WHEN [Father] = ?1 THEN [Mother] ELSE [Father] END FROM [Families] "
                       "WHERE [Father] = ?1 OR [Mother] = ?1 ORDER BY [ID]"),
        {individual});
    QHash<int, int> keptBySpouse; // other spouse -> kept family
    CContactLinksSet contactLinks(db);
    int merged = 0;
    QList<int> away;
    const bool done = RunAllOrNothing(db, [&] {
        for (const QVariantList& row : rows) {
            const int family = row.at(0).toInt();
            const int spouse = row.at(1).isNull() ? 0 : row.at(1).toInt();
            // Unknown or missing spouses are not the same person.
            if (spouse == 0 || spouse == -1 || spouse == NO_VALUE)
                continue;
            const auto found = keptBySpouse.constFind(spouse);
            if (found == keptBySpouse.cend()) {
                keptBySpouse.insert(spouse, family);
                continue;
            }
            const int kept = found.value();
            // Research targets about the family, and about a person's parents
            // when the family is the parents', before the children move: a
            // child link that goes takes its parents' targets with it.
            db->Execute(QStringLiteral("UPDATE [Research] SET [Main ID] = ?1 WHERE ([Type] & 255) = 1 AND [Main ID] = ?2"),
                {kept, family});
            db->Execute(QStringLiteral("UPDATE [Research] SET [Sub ID] = ?1 WHERE [Type] = 512 AND [Sub ID] = ?2"),
                {kept, family});
            // A child linked to both families keeps one link.
            CChildtoFamSet(db).MoveChildren(family, kept);
            db->Execute(QStringLiteral("DELETE FROM [Spouse to Family Links] WHERE [Family Ref] = ?"), {family});
            db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Ref] = ?1 "
                                       "WHERE [Data Item Code] BETWEEN ?3 AND ?4 AND [Data Item Ref] = ?2"),
                {kept, family, kFamilyItems.first, kFamilyItems.last});
            CNotesSet(db).ReplaceRef(QStringLiteral("F"), family, kept);
            for (const char* table : {"Multimedia Link", "List Links"}) {
                db->Execute(QStringLiteral("UPDATE OR IGNORE [%1] SET [Ref] = ?1 WHERE [Ref Type] = 'F' AND [Ref] = ?2")
                                .arg(QString::fromLatin1(table)),
                    {kept, family});
            }
            db->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Ref Type] = 'F' AND [Ref] = ?"), {family});
            db->Execute(QStringLiteral("UPDATE OR IGNORE [Field Codes Link] SET [Ref] = ?1 WHERE [Ref Type] = 'F' AND [Ref] = ?2"),
                {kept, family});
            db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE [Ref Type] = 'F' AND [Ref] = ?"), {family});
            contactLinks.ReplaceRef(QStringLiteral("F"), family, kept, false);
            db->Execute(QStringLiteral("DELETE FROM [Families] WHERE [ID] = ?"), {family});
            away.append(family);
            ++merged;
        }
        return true;
    });
    if (!done)
        return 0;
    if (mergedAway)
        mergedAway->append(away);
    return merged;
}
