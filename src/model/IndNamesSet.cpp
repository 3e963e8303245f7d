#include "model/IndNamesSet.h"

CIndNamesSet::CIndNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CIndNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individual Names]");
}

void CIndNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Text(QStringLiteral("[Search Name]"), m_SearchName);
    fx.Text(QStringLiteral("[Search Surname]"), m_SearchSurname);
    fx.Text(QStringLiteral("[Phonetic Surname]"), m_PhoneticSurname);
    fx.Text(QStringLiteral("[Phonetic Name]"), m_PhoneticName);
    fx.Bool(QStringLiteral("[Principal]"), m_Principal);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Defining Event]"), m_DefiningEvent);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
