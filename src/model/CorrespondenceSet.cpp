#include "model/CorrespondenceSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/RecordKinds.h"

CCorrespondenceSet::CCorrespondenceSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindCorrespondence;
}

QString CCorrespondenceSet::GetDefaultSQL() const
{
    return QStringLiteral("[Correspondence]");
}

void CCorrespondenceSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[SR]"), m_SR);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Date]"), m_Date);
    fx.Text(QStringLiteral("[Text Date]"), m_TextDate);
    fx.Long(QStringLiteral("[Corresponding Researcher]"), m_CorrespondingResearcher);
    fx.Long(QStringLiteral("[Correspondent Type]"), m_CorrespondentType);
    fx.Long(QStringLiteral("[Correspondent]"), m_Correspondent);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Storage Filename]"), m_StorageFilename);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CCorrespondenceSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {0, kTypeCorrespondence});
}
