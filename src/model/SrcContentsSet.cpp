#include "model/SrcContentsSet.h"

CSrcContentsSet::CSrcContentsSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSrcContentsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Source Contents]");
}

void CSrcContentsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Source Ref]"), m_SourceRef);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Event]"), m_Event);
    fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    fx.Text(QStringLiteral("[Date]"), m_Date);
    fx.Long(QStringLiteral("[Jurisdiction]"), m_Jurisdiction);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}
