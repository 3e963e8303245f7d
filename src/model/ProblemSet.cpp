/*
 * Binds four list columns to members, so a caller's query has to deliver all four, whatever tables
 * it reads.
 */
#include "model/ProblemSet.h"

#include "model/RecordKinds.h"

CProblemSet::CProblemSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindIndividual;
    m_DefaultType = dbOpenSnapshot;
}

QString CProblemSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individuals]");
}

void CProblemSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Text(QStringLiteral("[Description]"), m_Description);
}

// On a set that cannot be updated the call does nothing and reports nothing.
void CProblemSet::Delete()
{
    // The base also tells the document that its graph and counts are stale.
    if (CanUpdate())
        CIDNameSet::Delete();
}

QString CProblemSet::GetDescription()
{
    return m_Description;
}
