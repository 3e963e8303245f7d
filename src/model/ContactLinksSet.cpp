#include "model/ContactLinksSet.h"

#include "model/RecordsetOwner.h"
#include "model/IDNameSet.h"
#include "platform/db/DbDatabase.h"
#include "model/RecordTypes.h"

CContactLinksSet::CContactLinksSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CContactLinksSet::GetDefaultSQL() const
{
    return QStringLiteral("[Contact Links]");
}

void CContactLinksSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Long(QStringLiteral("[Contact Ref]"), m_ContactRef);
    fx.Text(QStringLiteral("[Mailing Name]"), m_MailingName);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Address Type]"), m_AddressType);
    fx.Bool(QStringLiteral("[Preferred]"), m_Preferred);
    fx.Bool(QStringLiteral("[Historical]"), m_Historical);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CContactLinksSet::ReplaceRef(const QString& refType, int oldRef, int newRef, bool marksOnly)
{
    DbDatabase* db = GetDatabase();
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (!db || (marksOnly && !document))
        return 0;
    int moved = 0;
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = ?1 AND [Ref] = ?2"), {refType, oldRef});
    for (const QVariantList& row : rows) {
        const int contact = row.at(0).toInt();
        if (marksOnly && document->SetRecordMark(contact, kTypeContact, CRecordsetOwner::kMarkQuery) != 1)
            continue;
        moved += db->Execute(QStringLiteral("UPDATE OR IGNORE [Contact Links] SET [Ref] = ?1 "
                                            "WHERE [Ref Type] = ?2 AND [Ref] = ?3 AND [Contact Ref] = ?4"),
            {newRef, refType, oldRef, contact});
        db->Execute(QStringLiteral("DELETE FROM [Contact Links] WHERE [Ref Type] = ?1 AND [Ref] = ?2 AND [Contact Ref] = ?3"),
            {refType, oldRef, contact});
    }
    return moved;
}
