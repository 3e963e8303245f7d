#include "model/ResearchersSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/RecordKinds.h"

CResearchersSet::CResearchersSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindResearcher;
}

QString CResearchersSet::GetDefaultSQL() const
{
    return QStringLiteral("[Researchers]");
}

void CResearchersSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Text(QStringLiteral("[Languages]"), m_Languages);
    fx.Text(QStringLiteral("[RFN]"), m_RFN);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

namespace {
// The kind's label in the question before a deletion.
constexpr int kStrResearcherLabel = 547;
} // namespace

int CResearchersSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {kStrResearcherLabel, kTypeResearcher});
}
