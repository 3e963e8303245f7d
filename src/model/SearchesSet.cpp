/*
 * Maps the rows of [Searches] to members and adds a filter test on the loaded row and access to
 * two text columns by note type. Both text accessors ask one helper which member a note type
 * means, then hand that member to the base to read or write for the given id.
 */
#include "model/SearchesSet.h"

#include "foundation/NullValues.h"

CSearchesSet::CSearchesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSearchesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Searches]");
}

void CSearchesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Research ID]"), m_ResearchID);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Start Date]"), m_StartDate);
    fx.Long(QStringLiteral("[Stop Date]"), m_StopDate);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Findings]"), m_Findings);
    fx.Long(QStringLiteral("[Status]"), m_Status);
    fx.Long(QStringLiteral("[Priority]"), m_Priority);
    fx.Long(QStringLiteral("[Source ID]"), m_SourceID);
    fx.Long(QStringLiteral("[Repository ID]"), m_RepositoryID);
    fx.Text(QStringLiteral("[Where In Repository]"), m_WhereInRepository);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// The bits are alternatives, not joint conditions: kFilterOpen with kFilterFirstPriority also
// passes a finished search of priority 1. A filter of 0 passes nothing.
bool CSearchesSet::MatchesFilter(int filter) const
{
    const bool open = LongOrZero(m_StopDate) == 0;
    return (filter & kFilterAll) || ((filter & kFilterOpen) && open) || ((filter & kFilterFinished) && !open)
        || ((filter & kFilterFirstPriority) && LongOrZero(m_Priority) == 1);
}

namespace {

// The column a note type of a search names; none for other types.
QString* SearchTextOf(CSearchesSet& set, const QString& noteType)
{
    if (noteType == QLatin1String("G"))
        return &set.m_Description;
    if (noteType == QLatin1String("F"))
        return &set.m_Findings;
    return nullptr;
}

} // namespace

bool CSearchesSet::GetTextByCode(int id, const QString& noteType, QString& text)
{
    QString* column = SearchTextOf(*this, noteType);
    // An unknown note type ends here, before any row is looked up, and leaves text as the caller
    // had it.
    if (!column)
        return false;
    ReadRowText(id, *column, text);
    return true;
}

bool CSearchesSet::SetTextByCode(int id, const QString& noteType, const QString& text)
{
    QString* column = SearchTextOf(*this, noteType);
    if (!column)
        return false;
    return WriteRowText(id, *column, text);
}
