#include "model/IndividualsSet.h"

#include "model/RecordKinds.h"

CIndividualsSet::CIndividualsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindIndividual;
}

QString CIndividualsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individuals]");
}

void CIndividualsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Parents]"), m_Parents);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Text(QStringLiteral("[Search Name]"), m_SearchName);
    fx.Text(QStringLiteral("[Search Surname]"), m_SearchSurname);
    fx.Text(QStringLiteral("[Sex]"), m_Sex);
    fx.Long(QStringLiteral("[From Date]"), m_FromDate);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[To Date]"), m_ToDate);
    fx.Long(QStringLiteral("[Generation]"), m_Generation);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
