#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Child to Family Links]: links of children to their families.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CChildtoFamSet : public CIDNameSet
{
public:
    explicit CChildtoFamSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_ChildRef = 0; // [Child Ref]
    qint32 m_FamilyRef = 0; // [Family Ref]
    qint32 m_FromDate = 0; // [From Date]
    qint32 m_Flags = 0; // [Flags]
    QString m_Group; // [Group]
    qint32 m_DefiningEvent = 0; // [Defining Event]
    qint32 m_Surety = 0; // [Surety]
    qint32 m_AlternateID = 0; // [Alternate ID]
};
