#include "model/ContactLinksSet.h"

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
