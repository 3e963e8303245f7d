#include "model/ExcerptsSet.h"

CExcerptsSet::CExcerptsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CExcerptsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Excerpts]");
}

void CExcerptsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Citation Ref]"), m_CitationRef);
    fx.Long(QStringLiteral("[Start]"), m_Start);
    fx.Long(QStringLiteral("[Stop]"), m_Stop);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
}
