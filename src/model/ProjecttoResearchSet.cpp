/*
 * Gives the link base its table and the column of the research target; the name passed there and
 * the one bound to m_ResearchRef must stay the same column.
 */
#include "model/ProjecttoResearchSet.h"

CProjecttoResearchSet::CProjecttoResearchSet(DbDatabase* database)
    : CProjectLinkSet(database, "Research Ref")
{
}

QString CProjecttoResearchSet::GetDefaultSQL() const
{
    return QStringLiteral("[Project to Research Links]");
}

void CProjecttoResearchSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Project Ref]"), m_ProjectRef);
    fx.Long(QStringLiteral("[Research Ref]"), m_ResearchRef);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
}
