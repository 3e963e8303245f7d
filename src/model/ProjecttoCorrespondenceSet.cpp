/*
 * Tells the shared link base which column holds the linked correspondence and binds that column to
 * m_CorrespondenceRef, while the other three columns go to members the set inherits.
 */
#include "model/ProjecttoCorrespondenceSet.h"

CProjecttoCorrespondenceSet::CProjecttoCorrespondenceSet(DbDatabase* database)
    : CProjectLinkSet(database, "Correspondence Ref")
{
}

QString CProjecttoCorrespondenceSet::GetDefaultSQL() const
{
    return QStringLiteral("[Project to Correspondence Links]");
}

void CProjecttoCorrespondenceSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Project Ref]"), m_ProjectRef);
    fx.Long(QStringLiteral("[Correspondence Ref]"), m_CorrespondenceRef);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
}
